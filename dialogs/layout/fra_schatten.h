#pragma once
// TFraSchatten, the shadow tab of the field dialogs ("Feldschatten", "Formschatten",
// "Bildschatten"): the kind of edge effect (none, shadow, glow, gradient to transparent), its
// width, and the direction, colours and hardness. It edits the field's TFeldSchatten in place
// and reports every change through OnChange; the owning dialog then calls FieldChanged.
// Only the group of the chosen kind is enabled; "Kein Schatten ..." disables all settings but
// keeps their values.

#include "controls/control_events.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

class QLabel;
class TDataComboBox;
class TExtDialog;
class TFeldSchatten;
class TFloatInput;
class TImageList;
class TImgSpeedBtn;
class TMultilineCheckBox;
class TOskColorBox;
class TOskGroupBox;

// The pictures of the direction buttons, 16 by 16: a square with its shadow towards the
// direction (0 bottom right, 1 bottom left, 2 top left, 3 top right).
QImage ShadowDirectionGlyph(uint8_t direction);
// The four direction glyphs as the direction buttons show them.
TImageList& ShadowDirectionImages();

class TFraSchatten : public QWidget {
    Q_OBJECT
public:
    explicit TFraSchatten(QWidget* parent = nullptr);

    // Binds the frame to a shadow object and fills it.
    void LoadSchatten(TFeldSchatten* shadow);
    TFeldSchatten* Schatten() const { return m_shadow; }

    TDataComboBox* CBSchattenArt = nullptr;
    QLabel* LbArt = nullptr;
    TOskGroupBox* GBSchattenArt = nullptr;
    TFloatInput* FIBreite = nullptr;
    TOskGroupBox* GBSchatten = nullptr;
    TImgSpeedBtn* BtnSchattenUR = nullptr;
    TImgSpeedBtn* BtnSchattenUL = nullptr;
    TImgSpeedBtn* BtnSchattenOL = nullptr;
    TImgSpeedBtn* BtnSchattenOR = nullptr;
    TOskColorBox* CBSchattenFarbe = nullptr;
    TMultilineCheckBox* CBHarterSchatten = nullptr;
    TOskGroupBox* GBGluehen = nullptr;
    TOskColorBox* CBGluehFarbe = nullptr;
    TOskGroupBox* GBVerlauf = nullptr;
    TOskColorBox* CBVerlaufFarbe = nullptr;
    TExtDialog* MsgRangeError = nullptr;

    // After every change, which the frame has already written into the shadow object.
    TNotifyEvent OnChange;

    // The handlers, also for tests that act as the user would.
    void CBSchattenArtChange();
    void DirectionClick(uint8_t direction);
    void ColorChanged(TOskColorBox* box);

private:
    void UpdateEnabling();
    void Changed();

    TFeldSchatten* m_shadow = nullptr;
    int m_loading = 0;
};
