#pragma once
// TDlgColors ("Farben"): the program's colour chooser. The page "Standard" offers a table of
// 143 named colours, the page "Erweitert" a hue/saturation/value field with a slider and six
// numeric inputs. Below the table it shows nothing, a "transparent" check box or an opacity
// slider, depending on the entry point. Each call creates the form and frees it afterwards.

#include "base/colors.h"
#include "controls/color_dialog_core.h"
#include "controls/form.h"

#include <cstdint>

class QObject;
class QPoint;
class QStackedWidget;
class QTabWidget;
class QWidget;
class TExtDialog;
class TImgButton;
class TInfoLabel;
class TMyCheckBox;
class TMultilineCheckBox;
class TNumUpDown;
class TOskPanel;
class TZoomTrackBar;

namespace colordlg {
class TColorGrid;
class THSVFieldBox;
class THSVSliderBox;
class TSwatch;
} // namespace colordlg

class TDlgColors : public TForm {
    Q_OBJECT
public:
    // The pages of NBZusatz.
    enum TZusatz { zsNichts, zsTransparent, zsDeckung };

    explicit TDlgColors(QWidget* parent = nullptr);
    ~TDlgColors() override;

    // The colour dialog; with allowTransparent a check box offers the transparent marker
    // (clNoColor). True on OK, the colour then replaced; on cancel it stays.
    static bool ExecuteColorDialog(TColor& color, bool allowTransparent);
    // The colour dialog with an opacity slider in percent. True on OK, colour and alpha then
    // replaced.
    static bool ExecuteColorOpacityDialog(TColor& color, uint8_t& alpha);

    // Prepares the form for a colour before it is shown.
    void Open(TColor color, TZusatz zusatz, uint8_t alpha = 255);
    // The results after OK.
    TColor ResultColor() const;
    uint8_t ResultAlpha() const;

    const colordlg::TColorDialogState& State() const { return m_state; }
    bool StandardPageActive() const;
    bool TransparentChecked() const;
    // Where a table cell lies in DGColors, for pointer input.
    static QPoint TableCellCentre(colordlg::TCell cell);

    // The components, for the owner and the tests.
    QTabWidget* PageControl1;
    QWidget* TSStandard;
    QWidget* TSErweitert;
    QWidget* DGColors;
    TInfoLabel* TxtFarbe;
    QStackedWidget* NBZusatz;
    TMultilineCheckBox* CBTransparent;
    TZoomTrackBar* TBDeckung;
    TOskPanel* PnFarbraum;
    QWidget* PBFarbraum;
    QWidget* PBSlider;
    TNumUpDown* NUDColorH;
    TNumUpDown* NUDColorS;
    TNumUpDown* NUDColorV;
    TNumUpDown* NUDColorR;
    TNumUpDown* NUDColorG;
    TNumUpDown* NUDColorB;
    QWidget* ShNeu; // the colour being chosen
    QWidget* ShAkt; // the colour the dialog was opened with
    TImgButton* BtnOK;
    TImgButton* BtnCancel;
    TImgButton* BtnHelp;
    TExtDialog* MsgRangeError = nullptr;

private:
    friend class colordlg::TColorGrid;
    friend class colordlg::THSVFieldBox;
    friend class colordlg::THSVSliderBox;

    void BuildStandardPage();
    void BuildExtendedPage();
    void FormKeyDown(int& key);
    void FormKeyPress(QChar& key);
    void PageChanged(int index);
    void TransparentClick();
    void CellPressed(colordlg::TCell cell);
    void FieldPicked(int x, int y, bool held);
    void SliderPicked(int y, bool held);
    void HueInput();
    void SaturationInput();
    void ValueInput();
    void RGBInput();
    // Inputs, swatch, field, slider and name after a change of the colour.
    void ColorChanged();
    void UpdateName();

    colordlg::TSwatch* m_shNeu = nullptr;
    colordlg::TSwatch* m_shAkt = nullptr;
    colordlg::TColorDialogState m_state;
    bool m_held = false;
    bool m_updating = false;
};

// The entry points the program calls.
bool ExecuteColorDialog(TColor& color, bool allowTransparent);
bool ExecuteColorOpacityDialog(TColor& color, uint8_t& alpha);
// The handler of a colour box button (TOCBBtnClick) that runs the colour dialog with opacity;
// `changed` says whether the user confirmed, and only then are colour and opacity written.
void PickColorWithOpacity(QObject* sender, uint32_t& color, uint8_t& alpha, bool& changed);
