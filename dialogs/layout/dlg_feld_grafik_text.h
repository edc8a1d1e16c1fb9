#pragma once
// TDlgFeldGrafikText, the property dialog of graphic-text fields: the text in a graphic font
// with its character height and line spacing, new or changed graphic fonts through the
// graphic-font editor, the direction and alignment of the text, the dancing characters (turns
// and shifts from lists), border and fill, the shadow and the position. Typing goes into the
// field at once; the text is laid out anew half a second after the last keystroke.

#include "dialogs/layout/dlg_feld_basis.h"
#include "platform/gdiplus/gp_types.h"

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QStackedWidget;
class QTimer;
class TDataComboBox;
class TFeldGrafikText;
class TFloatInput;
class TFraFuellung3;
class TFraLageGroesse;
class TFraRahmen3;
class TFraSchatten;
class TFraTanzendeZeichen;
class TFraTextPfad;
class TGraphicFont;
class TImgButton;
class TIntInput;
class TMyCheckBox;
class TMyRadioButton;
class TOskGroupBox;
class TOskPanel;
class TPromptMemo;
class TTextDirectionGroup;

class TDlgFeldGrafikText : public TDlgFeldBasis {
    Q_OBJECT
public:
    static bool Execute(TFeldGrafikText* field, TPreview* preview, int tabIndex);
    static TDlgFeldGrafikText& Instance();
    static TDlgFeldClass& Class();
    ~TDlgFeldGrafikText() override;

    // The graphic-font editor on a font (a new one has no name); true when the user saved it.
    // `saved` receives the font written, which for a new font may be an installed one of the
    // same name. Tests replace it.
    using TFontEditor = std::function<bool(QWidget* owner, TGraphicFont* font, TGraphicFont** saved)>;
    static TFontEditor& FontEditor();

    void LoadControls() override;
    TFeldGrafikText* GrafikTextField() const;

    enum { TabGrafikText, TabTextFormat, TabTanzende, TabRahmenFuellung, TabSchatten, TabLageGroesse };

    QWidget* TSGrafikText = nullptr;
    QWidget* TSTextFormat = nullptr;
    QWidget* TSTanzende = nullptr;
    QWidget* TSRahmenFuellung = nullptr;
    QWidget* TSSchatten = nullptr;
    QWidget* TSLageGroesse = nullptr;

    // "Eigenschaften des Grafiktextes"
    TPromptMemo* MmText = nullptr;
    TDataComboBox* CBSchrift = nullptr;
    TImgButton* BtnSchriftNew = nullptr;
    TImgButton* BtnSchriftEdit = nullptr;
    TFloatInput* FIFontSize = nullptr;
    TFloatInput* FILineSpace = nullptr;
    QTimer* Timer1 = nullptr;

    // "Textformatierung"
    TOskGroupBox* GBTextRichtung = nullptr;
    // By orientation 0..6.
    std::array<TMyRadioButton*, 7> RBRichtung {};
    TMyRadioButton* RBRichtNormal = nullptr;
    TMyRadioButton* RBRichtNachUnten = nullptr;
    TMyRadioButton* RBRichtNachOben = nullptr;
    TMyRadioButton* RBRichtGedreht = nullptr;
    TMyRadioButton* RBRichtSenkrecht = nullptr;
    TMyRadioButton* RBRichtKreisfoermig = nullptr;
    TMyRadioButton* RBRichtGeschwungen = nullptr;
    TOskPanel* PnGedreht = nullptr;
    TFloatInput* FIGedreht = nullptr;
    TOskGroupBox* GBAusrichtung = nullptr;
    TDataComboBox* CBHorzAusrichtung = nullptr;
    QLabel* LbVertAusrichtung = nullptr;
    TDataComboBox* CBVertAusrichtung = nullptr;
    QStackedWidget* PCTextRichtung = nullptr;
    QWidget* TSLeer = nullptr;
    QWidget* TSKreisfoermig = nullptr;
    TFraTextPfad* TSGeschwungen = nullptr;
    TOskGroupBox* GBKreisfoermig = nullptr;
    TMyRadioButton* RBVollkreis = nullptr;
    TMyRadioButton* RBHalbOben = nullptr;
    TMyRadioButton* RBHalbUnten = nullptr;
    TIntInput* FIVonWinkel = nullptr;
    TIntInput* FIBisWinkel = nullptr;
    TMyRadioButton* RBNormal = nullptr;
    TMyRadioButton* RBUmgekehrt = nullptr;

    // "Tanzende Zeichen"
    TFraTanzendeZeichen* FraTanzende = nullptr;

    // "Rahmen + Füllung", "Feldschatten", "Lage + Größe des Feldes"
    TMyCheckBox* CBMitDrehen = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
    TFraRahmen3* FraRahmen = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

    // Handlers, public so that tests act as the user does.
    void MmTextChange();
    void Timer1Timer();
    bool StepPending() const;
    void CBSchriftChange();
    void BtnSchriftNewClick();
    void BtnSchriftEditClick();
    void DirectionClick(uint8_t orientation);

protected:
    TDlgFeldClass& ClassState() const override { return Class(); }
    void AssignField(TFeldBasis& target, const TFeldBasis& source) override;
    void BindFrames() override;
    void BeforeFinish(int modalResult) override;

private:
    TDlgFeldGrafikText();
    void BuildGrafikTextPage();
    void BuildTextFormatPage();
    void BuildTanzendePage();
    TFloatInput* Input(QWidget* parent, const char* name, double min, double max, double step, int decimals);
    void FillFontList();
    void SelectFont(TGraphicFont* font);
    void UpdateDirectionPages();
    void UpdateSingleLineOptions();
    void UpdateMemoAlignment();
    // A setting that changes the layout was written into the field.
    void LayoutChanged();

    TAreaPages m_areaPages;
    TTextDirectionGroup* m_directions = nullptr;
};

// The main window's tab submenu for graphic-text fields (see FillTabPagesMenu).
void FillFeldGrafikTextTabPagesMenu(QMenu* menu);
