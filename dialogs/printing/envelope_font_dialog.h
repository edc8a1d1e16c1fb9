#pragma once
// The font chooser of the envelope texts: an installed family, bold and italic, a size of 8
// to 24 points and a colour, with a sample; "Übernehmen" hands the choice to the caller's
// preview without closing. Underline and strike-out are not offered: the layout file's font
// form does not keep them.

#include "controls/form.h"
#include "printing/seriendruck_info.h"

#include <functional>

class QLabel;
class TImgButton;
class TMyCheckBox;
class TMyComboBox;
class TOskColorBox;

inline constexpr int EnvelopeFontMinPoints = 8;
inline constexpr int EnvelopeFontMaxPoints = 24;

// The families offered: the installed ones, sorted, without the system's hidden faces; a
// family that is not installed but given is put first, so that a stored name stays chosen.
QStringList EnvelopeFontFamilies(const QString& current);

// A merge font as a screen font of its size in points.
QFont ScreenFontOf(const TMergeFont& font);

class TDlgEnvelopeFont : public TForm {
    Q_OBJECT
public:
    explicit TDlgEnvelopeFont(const TMergeFont& font, QWidget* parent = nullptr);

    // The font as the controls show it.
    TMergeFont Chosen() const;

    std::function<void(const TMergeFont&)> OnApply;

    TMyComboBox* CBFamily = nullptr;
    TMyComboBox* CBSize = nullptr;
    TMyCheckBox* CBBold = nullptr;
    TMyCheckBox* CBItalic = nullptr;
    TOskColorBox* CBColor = nullptr;
    QLabel* LbSample = nullptr;
    TImgButton* BtnOK = nullptr;
    TImgButton* BtnAbbrechen = nullptr;
    TImgButton* BtnUebernehmen = nullptr;

private:
    void ShowSample();
};

// Shows the chooser for the font; true on OK with the font changed. apply, when given, is
// called with the chosen font on "Übernehmen".
bool ExecuteEnvelopeFontDialog(
    TMergeFont& font, const std::function<void(const TMergeFont&)>& apply, QWidget* parent = nullptr);
