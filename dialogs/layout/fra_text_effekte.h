#pragma once
// TFraSchriftEffekte, the text effects frame of the text-bearing field dialogs, on five pages:
// "Effekte" (shadow, relief, engraving, extrusion, glow), "Umrisslinien" (outlines of the
// letters), "Füllung" (what fills the letters), "Texthintergrund" (glow, oversized copy or a
// plate behind the text) and "Tanzende Zeichen" (characters turned and shifted one by one
// from lists). It edits the field's TSchriftInfo in place and reports every change through
// OnChange. Lengths show in millimetres and are stored in tenths; percentages are stored as
// fractions.

#include "controls/control_events.h"
#include "platform/gdiplus/gp_types.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QStackedWidget;
class QTabWidget;
class TDataComboBox;
class TExtDialog;
class TFraFuellung3;
class TFraTanzendeZeichen;
class TFloatInput;
class TImgSpeedBtn;
class TListEditorBase;
class TMyCheckBox;
class TMyRadioButton;
class TMultilineCheckBox;
class TOskColorBox;
class TOskGroupBox;
class TOskPanel;
class TSchriftInfo;
class TValueListGrid;
struct TSheetStores;
template <typename T> class TListEditor;

// --- Widget-free rules ---------------------------------------------------------------------

// Which panels the kinds of a record enable.
struct TSchriftEffekteEnabling {
    bool Schatten = false, Relief = false, Extruiert = false, Gluehen = false, Weitere = false;
    bool Abgerundet = false, Linie1 = false, FarbeUl1 = false, Linie2 = false, GluehLinie = false,
         MehrfLinie = false;
    bool Fuellung = false, MehrfFuellung = false;
    bool HGGluehen = false, HGOversized = false, HGPolygon = false;
    bool operator==(const TSchriftEffekteEnabling&) const = default;
};
TSchriftEffekteEnabling SchriftEffekteEnabling(
    uint8_t effect, uint8_t outline, uint8_t fill, uint8_t background);

// The size input under the plate form: 0 none, 1 rounding, 2 flattening, 3 hexagon, 4 bulge.
int PlateSizePage(uint8_t plateForm);

// Help contexts of the five pages.
inline constexpr std::array<int, 5> SchriftEffektePageHelp = { 45, 56, 46, 55, 49 };

// --- The frame ----------------------------------------------------------------------------

using TGetCharCountEvent = std::function<int(QObject* Sender)>;

class TFraSchriftEffekte : public QWidget {
    Q_OBJECT
public:
    explicit TFraSchriftEffekte(QWidget* parent = nullptr);
    ~TFraSchriftEffekte() override;

    // Binds the frame to the record (not owned) and fills every control; the stores are those of
    // the document the text lies in (none for no document), handed to the fill dialog.
    void LoadSchriftInfo(TSchriftInfo* info, const TSheetStores* stores);
    TSchriftInfo* SchriftInfo() const { return m_info; }

    TNotifyEvent OnChange;
    TNotifyEvent OnValueTextChange;
    TGetCharCountEvent OnGetCharCount;

    enum TPage { tpEffekte, tpUmriss, tpFuellung, tpHintergrund, tpTanzend };
    QTabWidget* PageControl = nullptr;
    std::array<QWidget*, 5> Pages {};

    // "Effekte"
    std::array<TMyRadioButton*, 6> RBEffekt {}; // RBOhneEffekt .. RBGluehen by kind
    TOskPanel* PnSchatten = nullptr;
    TFloatInput* FISchatten = nullptr;
    TOskColorBox* CBSchatten = nullptr;
    TOskPanel* PnRelief = nullptr;
    TFloatInput* FIRelief = nullptr;
    TOskColorBox* CBReliefHell = nullptr;
    TOskColorBox* CBReliefDunkel = nullptr;
    TOskPanel* PnExtruiert = nullptr;
    TFloatInput* FIExtruiert = nullptr;
    TOskColorBox* CBExtruiert = nullptr;
    TOskPanel* PnGluehen = nullptr;
    TFloatInput* FIGluehen = nullptr;
    TOskColorBox* CBGluehen = nullptr;
    TOskGroupBox* GBWeitere = nullptr;
    std::array<TImgSpeedBtn*, 4> BtnRichtung {}; // UR, UL, OL, OR by direction
    TMultilineCheckBox* CBHarterRand = nullptr;

    // "Umrisslinien"
    std::array<TMyRadioButton*, 5> RBUmriss {}; // RBOhneUmriss .. RBMehrfLinie by kind
    TMyCheckBox* CBAbgerundet = nullptr;
    TOskPanel* PnLinie1 = nullptr;
    TFloatInput* FIBreiteUL1 = nullptr;
    TOskColorBox* CBFarbeUl1 = nullptr;
    TOskPanel* PnLinie2 = nullptr;
    TFloatInput* FIBreiteUL2 = nullptr;
    TOskColorBox* CBFarbeUL2 = nullptr;
    TOskPanel* PnGluehLinie = nullptr;
    TFloatInput* FIBreiteGL1 = nullptr;
    TOskColorBox* CBFarbeGL1 = nullptr;
    TFloatInput* FIBreiteGL2 = nullptr;
    TOskColorBox* CBFarbeGL2 = nullptr;
    TOskPanel* PnMehrfLinie = nullptr;
    TValueListGrid* DGMULColors = nullptr;
    TOskColorBox* CBMULCurrentColor = nullptr;
    TImgSpeedBtn* BtnMULColorInsert = nullptr;
    TImgSpeedBtn* BtnMULColorAppend = nullptr;
    TImgSpeedBtn* BtnMULColorDelete = nullptr;
    TImgSpeedBtn* BtnMULAnzahl = nullptr;
    TImgSpeedBtn* BtnMULZufall = nullptr;
    TMyCheckBox* CBMULOszilieren = nullptr;
    TDataComboBox* CBMULColorRange = nullptr;
    TMyCheckBox* CBMULGrayAllowed = nullptr;

    // "Füllung"
    std::array<TMyRadioButton*, 6> RBFuellungArt {}; // RBMaske .. RBMehrfarbig by kind
    TOskPanel* PnFuellung = nullptr;
    // The letter fill's preview and the button to the fill dialog.
    TFraFuellung3* FraFuellung = nullptr;
    TDataComboBox* CBRotFuellung = nullptr;
    TOskPanel* PnMehrfFuellung = nullptr;
    TValueListGrid* DGMFFColors = nullptr;
    TOskColorBox* CBMFFCurrentColor = nullptr;
    TImgSpeedBtn* BtnMFFColorInsert = nullptr;
    TImgSpeedBtn* BtnMFFColorAppend = nullptr;
    TImgSpeedBtn* BtnMFFColorDelete = nullptr;
    TImgSpeedBtn* BtnMFFAnzahl = nullptr;
    TImgSpeedBtn* BtnMFFZufall = nullptr;
    TMyCheckBox* CBMFFOszilieren = nullptr;
    TDataComboBox* CBMFFColorRange = nullptr;
    TMyCheckBox* CBMFFGrayAllowed = nullptr;

    // "Texthintergrund"
    std::array<TMyRadioButton*, 4> RBHintergrund {}; // RBHGOhne .. RBHGPolygon by kind
    TOskPanel* PnHGGluehen = nullptr;
    TFloatInput* FIHGGluehen = nullptr;
    TOskColorBox* CBHGGluehen = nullptr;
    TOskPanel* PnHGOversized = nullptr;
    TFloatInput* FIHGOversized = nullptr;
    TOskColorBox* CBHGOversized = nullptr;
    TOskPanel* PnHGPolygon = nullptr;
    TDataComboBox* CBHGPolygonForm = nullptr;
    TOskColorBox* CBHGPolygon = nullptr;
    TFloatInput* FIHGPolySizeX = nullptr;
    TFloatInput* FIHGPolySizeY = nullptr;
    TFloatInput* FIHGPolyVerlauf = nullptr;
    QStackedWidget* PCPolySize = nullptr;
    TFloatInput* FIHGRoundSize = nullptr;
    TFloatInput* FIHGLevelSize = nullptr;
    TFloatInput* FIHGHexaSize = nullptr;
    TFloatInput* FIHGBulgeSize = nullptr;
    TMyCheckBox* CBHGPolyKomplett = nullptr;

    // "Tanzende Zeichen"
    TFraTanzendeZeichen* FraTanzende = nullptr;

    TExtDialog* MsgRangeError = nullptr;

    // The list editors of the outline and the fill colours.
    TListEditorBase& MULColors() const;
    TListEditorBase& MFFColors() const;

    // Handlers, public so that tests act as the user does.
    void EffektClick(uint8_t kind);
    void UmrissClick(uint8_t kind);
    void FuellungClick(uint8_t kind);
    void HintergrundClick(uint8_t kind);
    void DirectionClick(uint8_t direction);
    void PlateFormChange();
    void PageChange();

private:
    void BuildEffekte();
    void BuildUmriss();
    void BuildFuellung();
    void BuildHintergrund();
    void BuildTanzend();
    void BuildLists();
    TFloatInput* Input(QWidget* parent, const char* name, double min, double max, double step, int decimals,
        REAL TSchriftInfo::*field, double scale, bool respectLoading);
    // Stores the input's value in the field of the record (shown = stored / scale).
    void BindInput(TFloatInput* input, REAL TSchriftInfo::*field, double scale, bool respectLoading);
    TOskColorBox* ColorBox(QWidget* parent, const char* name, ARGB TSchriftInfo::*field);
    void UpdateEnabling();
    void Changed();
    bool Loading() const { return m_loading > 0; }

    struct TInputBinding {
        TFloatInput* Input;
        REAL TSchriftInfo::*Field;
        double Scale; // shown = stored / scale
    };
    QList<TInputBinding> m_inputs;
    struct TColorBinding {
        TOskColorBox* Box;
        ARGB TSchriftInfo::*Field;
    };
    QList<TColorBinding> m_colors;

    std::unique_ptr<TListEditor<ARGB>> m_mulColors;
    std::unique_ptr<TListEditor<ARGB>> m_mffColors;

    TSchriftInfo* m_info = nullptr;
    int m_loading = 0;
};
