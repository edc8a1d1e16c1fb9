#pragma once
// TFraLageGroesse, the tab "Lage + Größe des Feldes" of every field dialog: the field's area,
// its horizontal and vertical anchoring with the offset from the anchor, automatic or fixed
// width and height, rotation, the distance of text from the field's edge and the lock against
// moving with the mouse. The arithmetic lives in TAnchorCore.
//
// The frame works on the live field: it writes the area and the lock itself and reports the
// rest through its events, which the owning dialog turns into field changes (typically
// OnSizeChange -> StoreAll, OnPositionChange -> StorePosition, then FieldChanged).
//
// After another area is chosen the frame takes the new area's origin, margin rectangle and
// ranges at once. Switching a dimension to "Automatisch" centres it and remembers the centred
// anchor (so a later anchor change keeps the field in place); any change that switches a
// dimension to "Fest:" fires OnSizeChange too, so the field's automatic flags follow the frame.

#include "controls/control_events.h"
#include "dialogs/layout/anchor_core.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class QLabel;
class TDataComboBox;
class TExtDialog;
class TFeldBasis;
class TFloatInput;
class TLayoutBereich;
class TMyCheckBox;
class TMyRadioButton;
class TOskGroupBox;
class TOskPanel;
class TImgSpeedBtn;

using TAnchorList = QList<std::pair<QString, int>>;

class TFraLageGroesse : public QWidget {
    Q_OBJECT
public:
    explicit TFraLageGroesse(QWidget* parent = nullptr);

    // Binds the frame to the field and fills it.
    void LoadField(TFeldBasis* field);
    // Both anchors, both offsets, width, height, both automatic flags, text distance, angle
    // and lock, in this order.
    void StoreAll(TFeldBasis* field);
    // Both anchors and both offsets.
    void StorePosition(TFeldBasis* field);
    // Width, height and both automatic flags.
    void StoreSize(TFeldBasis* field);
    // The entries of the two anchor lists: caption and anchor code.
    void SetAnchorLists(const TAnchorList& horizontal, const TAnchorList& vertical);
    bool HeightEnabled() const { return m_heightEnabled; }

    const TAnchorCore& Core() const { return m_core; }
    TFeldBasis* Field() const { return m_field; }

    TOskGroupBox* GBLage = nullptr;
    TDataComboBox* CBBereich = nullptr;
    TFloatInput* FIPosX = nullptr;
    TDataComboBox* CBRelHPos = nullptr;
    TFloatInput* FIPosY = nullptr;
    TDataComboBox* CBRelVPos = nullptr;
    TOskPanel* PnDrehung = nullptr;
    TFloatInput* FIDrehung = nullptr;
    TImgSpeedBtn* BtnGrad000 = nullptr;
    TImgSpeedBtn* BtnGrad045 = nullptr;
    TImgSpeedBtn* BtnGrad090 = nullptr;
    TImgSpeedBtn* BtnGrad180 = nullptr;
    TImgSpeedBtn* BtnGrad270 = nullptr;
    TImgSpeedBtn* BtnGrad315 = nullptr;
    TOskGroupBox* GBGroesse = nullptr;
    TOskPanel* PnBreite = nullptr;
    TMyRadioButton* RBAutoBreite = nullptr;
    TMyRadioButton* RBFesteBreite = nullptr;
    TOskPanel* PnWidth = nullptr;
    TFloatInput* FIWidth = nullptr;
    TOskPanel* PnHoehe = nullptr;
    TMyRadioButton* RBAutoHoehe = nullptr;
    TMyRadioButton* RBFesteHoehe = nullptr;
    TOskPanel* PnHeight = nullptr;
    TFloatInput* FIHeight = nullptr;
    TOskPanel* PnAbstand = nullptr;
    QLabel* LbAbstand = nullptr;
    TFloatInput* FIAbstand = nullptr;
    TMyCheckBox* CBFixiert = nullptr;
    TExtDialog* MsgRangeError = nullptr;

    TNotifyEvent OnChange;
    std::function<void(QObject* Sender, TLayoutBereich* Bereich)> OnBereichChange;
    std::function<void(QObject* Sender, REAL Abstand)> OnAbstandChange;
    std::function<void(QObject* Sender, REAL Winkel)> OnDrehungChange;
    TNotifyEvent OnSizeChange;
    TNotifyEvent OnPositionChange;

    // The handlers, also for tests that act as the user would.
    void CBBereichChange();
    void CBRelPosChange(bool horizontal);
    void RBAutoClick(bool horizontal);
    void RBFestClick(bool horizontal);
    void FIPosChange(bool horizontal);
    void RotationButton(REAL degrees);

private:
    void SetOffsetRange(bool horizontal, uint8_t kind);
    void UpdateAutoSize();
    void SelectAuto(bool horizontal, bool automatic);
    void UpdateHeightPanel();
    REAL CurrentSize(bool horizontal) const;
    void Fire(const TNotifyEvent& event);

    TAnchorCore m_core;
    TFeldBasis* m_field = nullptr;
    bool m_heightEnabled = true;
    int m_loading = 0;
};
