#pragma once
// TDlgFeldForm, the property dialog of form fields: the kind of form with the parameters of
// that kind on a notebook page, the text, the text layout, the text effects, the font,
// border and fill, the shadow and the position. The frames and inputs edit the live field.

#include "dialogs/layout/dlg_feld_basis.h"

#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QMenu;
class QStackedWidget;
class TDataComboBox;
class TFeldForm;
class TFloatInput;
class TFontInfo;
class TFraFuellung3;
class TFraLageGroesse;
class TFraRahmen3;
class TFraSchatten;
class TFraSchrift;
class TFraSchriftEffekte;
class TFraText;
class TFraTextInfos;
class TIntInput;
class TMyCheckBox;
class TMyRadioButton;
class TOskCheckPanel;
class TOskColorBox;
class TOskGroupBox;
class TOskPanel;

// --- Widget-free rules ---------------------------------------------------------------------

// The notebook pages of the first tab.
enum TFormPage : uint8_t { fpSimply, fpPolygon, fpKreuz, fpParallel, fpRahmen, fpStreifen };

// What a form kind shows on the first tab.
struct TFormKindInfo {
    TFormPage Page;
    int HelpContext;
    const char* Label; // rounding label, corner count label or first side label
    const char* Caption; // corner group caption or second side label
    int MinCorners; // polygon page
    bool Sharpness; // polygon page
};
// By form kind 0..18.
const std::array<TFormKindInfo, 19>& FormKindTable();
// The kind of a combo index; indices outside the table give kind 0's entry.
const TFormKindInfo& FormKindInfo(int kind);

// The quarter turn (0, 90, 180, 270) that a parallelogram or trapezoid shows for an angle.
int FormQuarterTurn(int angle);
// The cross indentation and the side and stripe percentages, limited also when a value
// comes through without a range check.
inline int ClampCrossIndent(int value)
{
    return value > 45 ? 45 : value;
}
inline int ClampPercent(int value)
{
    return value > 100 ? 100 : value;
}
// The text layout options the kind disables (circular, along a path, filling the form).
uint16_t FormDisabledTextOptions(int kind);
// The character count the text effects frame works with: characters above a blank, at least 4.
int FieldTextCharCount(const QString& text);
// Kind 18's hint on a disabled text direction option.
QString StripeOptionHint();

// --- Shared with the shape dialog ------------------------------------------------------------

// The frames of a dialog on a field that carries a text (form and shape fields).
struct TTextFieldFrames {
    TFraText* Text;
    TFraSchrift* Schrift;
    TFraTextInfos* TextInfos;
    TFraSchriftEffekte* Effekte;
    TFraSchatten* Schatten;
};
// Binds what such dialogs handle alike: a changed text, font (inherited or not), text layout
// (the editor takes the alignment) or text effect empties the field's cache and counts as a
// change, as does a changed shadow; typing in a frame marks the dialog changed.
void BindTextFieldFrames(TDlgFeldBasis& dialog, const TTextFieldFrames& frames);
// Call after BindPositionFrame: another area gives the font frame the area's font (and empties
// the cache when resetCacheOnArea is set); the text distance goes into the field.
void BindTextFieldPosition(TDlgFeldBasis& dialog, TFraLageGroesse* position, TFraSchrift* font,
    TFontInfo& parentFont, bool resetCacheOnArea);

// --- The dialog ---------------------------------------------------------------------------

class TDlgFeldForm : public TDlgFeldBasis {
    Q_OBJECT
public:
    static bool Execute(TFeldForm* field, TPreview* preview, int tabIndex);
    static TDlgFeldForm& Instance();
    static TDlgFeldClass& Class();
    ~TDlgFeldForm() override;

    void LoadControls() override;
    void ButtonAction(QObject* Sender, uint8_t Code) override;
    TFeldForm* FormField() const;

    // Shows the kind chosen in CBFormType: page, labels, help, text options.
    void ShowFormType();
    // The help context the dialog has now (follows the tab and, on the first, the kind).
    int CurrentHelpContext() const;

    enum {
        TabFormInfos,
        TabTextFormat,
        TabEffekte,
        TabSchrift,
        TabRahmenFuellung,
        TabSchatten,
        TabLageGroesse
    };

    QWidget* TSFormInfos = nullptr;
    QWidget* TSTextFormat = nullptr;
    QWidget* TSEffekte = nullptr;
    QWidget* TSSchrift = nullptr;
    QWidget* TSRahmenFuellung = nullptr;
    QWidget* TSSchatten = nullptr;
    QWidget* TSLageGroesse = nullptr;

    TOskGroupBox* GBArt = nullptr;
    TDataComboBox* CBFormType = nullptr;
    QStackedWidget* NBArt = nullptr;
    TFraText* FraText = nullptr;
    TFraTextInfos* FraTextInfos = nullptr;
    TFraSchriftEffekte* FraSchriftEffekte = nullptr;
    TFraSchrift* FraSchrift = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
    TFraRahmen3* FraRahmen = nullptr;
    TMyCheckBox* CBMitDrehen = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

    // SimplyForm
    TMyCheckBox* CBGleichseitig = nullptr;
    TOskPanel* PnRundung = nullptr;
    TMyRadioButton* RBRundungG = nullptr;
    TOskPanel* PnRundungG = nullptr;
    QLabel* LbRundung = nullptr;
    TFloatInput* FIRundungG = nullptr;
    TMyRadioButton* RBRundungU = nullptr;
    TOskPanel* PnRundungU = nullptr;
    TFloatInput* FIRundungH = nullptr;
    TFloatInput* FIRundungV = nullptr;
    TOskGroupBox* GBEffektEcken = nullptr;
    TMyCheckBox* CBEckeOL = nullptr;
    TMyCheckBox* CBEckeOR = nullptr;
    TMyCheckBox* CBEckeUL = nullptr;
    TMyCheckBox* CBEckeUR = nullptr;
    // PolygonForm
    QLabel* LbEckenAnz = nullptr;
    TIntInput* IIEcken = nullptr;
    TIntInput* IIDrehung = nullptr;
    TOskPanel* PnSchaerfe = nullptr;
    TIntInput* IISchaerfe = nullptr;
    // KreuzForm
    TMyRadioButton* RBKrRelativ = nullptr;
    TOskPanel* PnKrRelativ = nullptr;
    TIntInput* IIKrRelativ = nullptr;
    TMyRadioButton* RBKrFest = nullptr;
    TOskPanel* PnKrFest = nullptr;
    TFloatInput* FIKrFest = nullptr;
    // ParalellForm
    QLabel* LbBasisseite = nullptr;
    QLabel* LbBasisLaenge = nullptr;
    TIntInput* IIRelBasis = nullptr;
    TOskGroupBox* GBDrehung = nullptr;
    std::array<TMyRadioButton*, 4> RBDeg {}; // 0, 90, 180, 270
    // RahmenForm
    TFloatInput* FIRahmenBreite = nullptr;
    TOskGroupBox* GBRaFuellung = nullptr;
    TMyRadioButton* RBRaAuto = nullptr;
    TMyRadioButton* RBRaAngabe = nullptr;
    TOskPanel* PnRaAngabe = nullptr;
    TOskColorBox* CBRahmenHell = nullptr;
    TOskColorBox* CBRahmenDunkel = nullptr;
    TOskCheckPanel* CPTafelLinien = nullptr;
    TFloatInput* FITLDicke = nullptr;
    TOskColorBox* CBTLFarbe = nullptr;
    TDataComboBox* CBTLStil = nullptr;
    // StreifenForm
    TIntInput* IIDStrHoehe = nullptr;
    TOskGroupBox* GBDStrPosition = nullptr;
    std::array<TMyRadioButton*, 4> RBDStr {}; // top left, top right, bottom left, bottom right

protected:
    TDlgFeldClass& ClassState() const override { return Class(); }
    void AssignField(TFeldBasis& target, const TFeldBasis& source) override;
    void BindFrames() override;
    void BeforeShow() override;
    void BeforeFinish(int modalResult) override;

private:
    TDlgFeldForm();
    void BuildFormPage();
    QWidget* BuildSimplyPage();
    QWidget* BuildPolygonPage();
    QWidget* BuildKreuzPage();
    QWidget* BuildParallelPage();
    QWidget* BuildRahmenPage();
    QWidget* BuildStreifenPage();
    void BindHandlers();
    // A parameter written into the live field: cache reset (unless not asked) and changed.
    void ParamChanged(bool resetCache = true);
    void HeightEnabled(bool enabled);
    void CheckQuarterTurn(int angle);
    void LoadFontFrame();

    // What the font frame shows as the area's font; the frame keeps a reference.
    std::unique_ptr<TFontInfo> m_parentFont;
};

void FillFeldFormTabPagesMenu(QMenu* menu);
