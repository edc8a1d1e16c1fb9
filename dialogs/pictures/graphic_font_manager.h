#pragma once
// The graphic-font manager: the installed graphic fonts in a list, all characters of the
// selected one, and the way into the editor for a new font or the selected one.

#include "controls/form.h"

class QListWidget;
class TCustomLabel;
class TGraphicFont;
class TOskGroupBox;

class TDlgGraphicsFontVerw : public TForm {
    Q_OBJECT
public:
    // Shows the one form (made on first use) modally; the answer is not used.
    static bool Execute();
    static TDlgGraphicsFontVerw* Instance();

    // Fills the list from the pool; no font is selected.
    void FillList();
    TGraphicFont* CurrentFont() const { return m_current; }
    void SelectFont(TGraphicFont* font);

    TCustomLabel* Label1 = nullptr;
    QListWidget* LBSchriften = nullptr;
    TImgButton* BtnNeu = nullptr;
    TImgButton* BtnAendern = nullptr;
    TImgButton* BtnLoeschen = nullptr;
    TImgButton* BtnSchliessen = nullptr;
    TImgButton* BtnHilfe = nullptr;
    TOskGroupBox* OskGroupBox1 = nullptr;
    QWidget* PBSchrift = nullptr;

private:
    TDlgGraphicsFontVerw();
    void LBSchriftenClick();
    void BtnNeuClick();
    void BtnAendernClick();

    TGraphicFont* m_current = nullptr;
};
