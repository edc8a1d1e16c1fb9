#pragma once
// TDlgFeldRahmen, the property dialog of frame fields: the kind of frame and its settings on
// one inner page per kind (lines, picture band, symbols, pattern lines; the ornament kind's
// page stays hidden), the inner fill with the optional picture, and position and size. The
// line and pattern-line grids are drawn by the dialog; their rows are dragged to reorder the
// lists. The pattern, colour-sequence and symbol-character dialogs each edit a copy.

#include "base/colors.h"
#include "dialogs/layout/dlg_feld_basis.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QTabWidget;
class TCustomInput;
class TFeldRahmen;
class TFloatInput;
class TFraFuellung3;
class TFraLageGroesse;
class TGPMetafile;
class TGPMusterBox;
class TImgButton;
class TIntInput;
class TMyCheckBox;
class TMyComboBox;
class TMyRadioButton;
class TOskCanvas;
class TOskColorBox;
class TOskGroupBox;
class TOskPanel;
class TPaintBox;
class TRahmenGrid;
class TRSMetaInfo;
struct TRLinienInfo;
struct TRMusterInfo;
struct TRZeichenInfo;
template <typename T> class TValueListCore;

// Draws the sample of a corner style: the rectangle filled with the painter's brush, the
// corner figure in a centred square of the rectangle's height with a 1-pixel pen in `penColor`.
// Styles outside 0..16 leave the rectangle empty.
void DrawCornerStyleSample(QPainter& canvas, const QRect& rect, int style, const QColor& penColor);

// The folder the symbol metafiles are chosen from; the program sets it at start.
void SetSymbolPictureFolderSource(std::function<QString()> source);
QString SymbolPictureFolderForDialogs();

class TDlgFeldRahmen : public TDlgFeldBasis {
    Q_OBJECT
public:
    // The dialog on a frame field; true when closed with "Übernehmen". A negative tab opens the
    // tab of the last run.
    static bool Execute(TFeldRahmen* field, TPreview* preview, int tabIndex);
    static TDlgFeldRahmen& Instance();
    static TDlgFeldClass& Class();
    ~TDlgFeldRahmen() override;

    void LoadControls() override;
    void ButtonAction(QObject* Sender, uint8_t Code) override;

    TFeldRahmen* RahmenField() const;
    int CurrentLine() const;
    void SelectLine(int index);
    void SelectPatternLine(int index);
    // The working copies of the symbol metafiles (empty when none).
    QByteArray SymbolMetafileH() const;
    QByteArray SymbolMetafileV() const;

    // The outer pages.
    enum { TabRahmenInfos = 0, TabFuellung = 1, TabLageGroesse = 2 };

    QWidget* TSRahmenInfos = nullptr;
    QWidget* TSFuellung = nullptr;
    QWidget* TSLageGroesse = nullptr;
    QTabWidget* PCRahmen = nullptr;
    QWidget* TSRaLinien = nullptr;
    QWidget* TSRaBild = nullptr;
    QWidget* TSSymbol = nullptr;
    QWidget* TSRaMuster = nullptr;
    QWidget* TSRaSchmuck = nullptr;

    // Inner fill and picture.
    TMyCheckBox* CBFuellInnen = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
    TMyCheckBox* CBBildZeigen = nullptr;
    TOskPanel* PnBild = nullptr;
    TImgButton* BtnBild = nullptr;
    TMyCheckBox* CBRahmenAnBild = nullptr;
    TOskPanel* PnBildAusr = nullptr;
    TMyComboBox* CBBildHAusr = nullptr;
    TMyComboBox* CBBildVAusr = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

    // Line frame.
    TRahmenGrid* DGLinien = nullptr;
    TImgButton* BtnLRHinzufuegen = nullptr;
    TImgButton* BtnLREinfuegen = nullptr;
    TImgButton* BtnLREntfernen = nullptr;
    TFloatInput* FILiDicke = nullptr;
    TFloatInput* FILiAbstand = nullptr;
    TOskColorBox* CBLiFarbe = nullptr;
    TMyComboBox* CBLiEcken = nullptr;
    TFloatInput* FILiGroesse = nullptr;

    // Picture frame.
    TMyRadioButton* RBBRaFlach = nullptr;
    TMyRadioButton* RBBRaErhoben = nullptr;
    TMyRadioButton* RBBRaVertieft = nullptr;
    TFloatInput* FIBRaBreite = nullptr;
    TMyRadioButton* RBBRaKeine = nullptr;
    TMyRadioButton* RBBRaFarbe = nullptr;
    TMyRadioButton* RBBRaMuster = nullptr;
    TOskColorBox* CBBRaFarbe = nullptr;
    TGPMusterBox* MBBRaMuster = nullptr;

    // Symbol frame.
    TMyRadioButton* RBSRZeichen = nullptr;
    TOskPanel* PnSRZeichen = nullptr;
    QLabel* TxtSRZeichen = nullptr;
    TImgButton* BtnRSZeichen = nullptr;
    TMyRadioButton* RBSRGrafik = nullptr;
    TOskPanel* PnSRGrafik = nullptr;
    TPaintBox* PBSRGrafikH = nullptr;
    TPaintBox* PBSRGrafikV = nullptr;
    TImgButton* BtnSRGrafikH = nullptr;
    TImgButton* BtnSRGrafikV = nullptr;
    TOskPanel* PnSRGrafikH = nullptr;
    TOskPanel* PnSRGrafikV = nullptr;
    TFloatInput* FISRBreiteH = nullptr;
    TFloatInput* FISRHoeheH = nullptr;
    TFloatInput* FISRBreiteV = nullptr;
    TFloatInput* FISRHoeheV = nullptr;
    TMyCheckBox* CBSRVertikal = nullptr;
    TMyCheckBox* CBSRSpiegeln = nullptr;
    TFloatInput* FISRMinAbstand = nullptr;
    TMyRadioButton* RBFixAbstand = nullptr;
    TMyRadioButton* RBVarAbstand = nullptr;
    TMyComboBox* CBSRVarGroesse = nullptr;
    TOskPanel* PnSRMinGroesse = nullptr;
    TIntInput* IISRMinGroesse = nullptr;

    // Pattern frame.
    TRahmenGrid* DGMuster = nullptr;
    TImgButton* BtnMRHinzufuegen = nullptr;
    TImgButton* BtnMREinfuegen = nullptr;
    TImgButton* BtnMREntfernen = nullptr;
    TFloatInput* FIMuDicke = nullptr;
    TFloatInput* FIMuAbstand = nullptr;
    TOskColorBox* CBMuFarbe = nullptr;
    TImgButton* BtnMRMuster = nullptr;
    TImgButton* BtnMRFarbe = nullptr;

    // The sub-dialogs and the file choice, replaceable by tests.
    std::function<bool(TRMusterInfo& pattern)> RunPatternDialog;
    std::function<bool(QList<TColor>& colours, int32_t& spacing, bool& oscillating)> RunColorSequenceDialog;
    std::function<bool(TRZeichenInfo& symbol)> RunSymbolCharDialog;
    // Title, start folder and filter; answers the chosen file or an empty text.
    std::function<QString(const QString& title, const QString& folder, const QString& filter)> ChooseMetafile;

    // The handlers, also for tests that act as the user would.
    void PCRahmenChange();
    void AddLine();
    void InsertLine();
    void RemoveLine();
    void MoveLine(int fromRow, int toRow);
    void AddPatternLine();
    void InsertPatternLine();
    void RemovePatternLine();
    void MovePatternLine(int fromRow, int toRow);
    void ChooseSymbolMetafile(bool horizontal);
    void CBSRVertikalClick();

protected:
    TDlgFeldClass& ClassState() const override { return Class(); }
    void AssignField(TFeldBasis& target, const TFeldBasis& source) override;
    void BindFrames() override;
    void BeforeFinish(int modalResult) override;

private:
    TDlgFeldRahmen();
    void BuildLinePage();
    void BuildPicturePage();
    void BuildSymbolPage();
    void BuildPatternPage();
    void BuildFillPage();
    void BindHandlers();
    void BindLineHandlers();
    void BindPictureHandlers();
    void BindSymbolHandlers();
    void BindPatternHandlers();

    void LoadPictureFrame();
    void LoadSymbolFrame();
    void ApplyInnerFillRule();
    void ApplyPictureOptionsRule();
    void ApplyPictureFrameEnabling();
    void ApplySymbolEnabling();
    void ShowSymbolCharacter();
    void ShowInnerPageHelp();
    void Changed();
    void LinesChanged();
    void PatternsChanged();

    void DrawLineCell(QPainter& painter, int col, int row, const QRect& rect, bool selected);
    // A line cell as a reader hears it: row, column and what the cell shows.
    QString LineCellName(int col, int row) const;
    void DrawPatternCell(QPainter& painter, int col, int row, const QRect& rect, bool selected);
    void DrawFixedCell(QPainter& painter, int col, int row, const QRect& rect, const char* const* headers);
    void DrawMetafileBox(QPainter& painter, QWidget* box, const TRSMetaInfo* work);

    int m_infoHelp = 86; // the help of the frame page: that of the inner page shown
    // The list editors on the field's lines and pattern lines: current entry and index rules.
    std::unique_ptr<TValueListCore<TRLinienInfo>> m_lines;
    std::unique_ptr<TValueListCore<TRMusterInfo>> m_patterns;
    // The symbol metafiles' working copies (played once, for the paint boxes), kept while the
    // field has none.
    std::unique_ptr<TRSMetaInfo> m_workH;
    std::unique_ptr<TRSMetaInfo> m_workV;
    std::unique_ptr<TOskCanvas> m_sampleCanvas;
};

// The main window's tab submenu for frame fields (see FillTabPagesMenu).
void FillFeldRahmenTabPagesMenu(QMenu* menu);
