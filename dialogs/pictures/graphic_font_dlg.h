#pragma once
// The question for a replacement of a graphic font a layout names but this computer lacks.

#include "controls/form.h"

class TDataComboBox;
class TFormatLabel;
class TCustomLabel;
class TGraphicFont;
class TGraphicsFontsPool;
class TTextBox;

class TDlgGraphicFont : public TForm {
    Q_OBJECT
public:
    TDlgGraphicFont(QWidget* parent, const TGraphicsFontsPool& pool);

    // The texts and the list as the question shows them; the first font is selected.
    void Fill(const QString& missingName, const QString& fieldText);
    // The font of the selected item, none when the list is empty.
    TGraphicFont* SelectedFont() const;

    TFormatLabel* FLSchrift = nullptr;
    TCustomLabel* Label1 = nullptr;
    TTextBox* TBText = nullptr;
    TCustomLabel* Label2 = nullptr;
    TDataComboBox* CBSchrift = nullptr;
    TImgButton* BtnOK = nullptr;

private:
    const TGraphicsFontsPool& m_pool;
};

// Asks modally (with the error beep) which installed font to use instead; however the question
// is closed, the selected font is the answer. `window` is not used.
TGraphicFont* ChooseReplacementGraphicFont(
    QWidget* window, const QString& missingName, const QString& fieldText);

// Puts the question behind the field reader's hook.
void InstallMissingGraphicFontDialog();
