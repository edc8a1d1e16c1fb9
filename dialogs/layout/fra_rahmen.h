#pragma once
// TFraRahmen3, the border frame of area-like fields: whether the border is drawn, its
// thickness, dash kind and caps, where the fill ends against it, the brush of the line, the
// brush of the gaps of a dashed line, and a list of overlaid strokes (one TFraMultiLine row
// each). The frame edits the field's TLineInfo in place and reports every change through
// OnChange; the border-on flag is the field's, so the owner copies BorderOn() on each change.

#include "controls/control_events.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class TCheckPageControl;
class TCheckTabSheet;
class TColorBlend;
class TDataComboBox;
class TExtDialog;
class TFillLine;
class TFloatInput;
class TGPHatchStyleBox;
class TGPMusterBox;
struct TSheetStores;
class TImgButton;
class TImgSpeedBtn;
class TIntInput;
class TLineInfo;
class TMultiLineInfo;
class TMyRadioButton;
class TOskCheckPanel;
class TOskColorBox;
class TOskPanel;
class TOskScrollBox;

// The pictures of the position buttons (0 centre, 1 inner, 2 outer: where the fill ends
// against the line) and of the dash cap buttons (0 flat, 2 round, 3 triangle), 16 by 16.
QImage LinePositionGlyph(uint8_t position);
QImage DashCapGlyph(int32_t dashCap);

using TRowIndexEvent = std::function<void(QObject* Sender, int Index)>;

// One overlaid stroke: its colour, where it starts and how wide it is (percent of the line
// width), and buttons to move it up or down the list or delete it.
class TFraMultiLine : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowHeight = 30;

    explicit TFraMultiLine(QWidget* parent = nullptr);

    // Shows the stroke (not owned) as row `index` of `count`.
    void LoadStroke(TMultiLineInfo* stroke, int index, int count);
    // The row and its panel together; enabled buttons follow the position rules.
    void SetEnabled(bool enabled);
    bool Enabled() const { return m_enabled; }
    TMultiLineInfo* Stroke() const { return m_stroke; }
    int Index() const { return m_index; }

    TOskPanel* PnMultiLine = nullptr;
    TOskColorBox* CBLineColor = nullptr;
    TIntInput* IILinePos = nullptr;
    TIntInput* IILineWidth = nullptr;
    TImgSpeedBtn* BtnMoveUp = nullptr;
    TImgSpeedBtn* BtnMoveDown = nullptr;
    TImgSpeedBtn* BtnDelete = nullptr;

    TNotifyEvent OnChange;
    TRowIndexEvent OnDelete;
    TRowIndexEvent OnMoveDown;
    TRowIndexEvent OnMoveUp;

private:
    void UpdateButtons();
    void Changed();

    TMultiLineInfo* m_stroke = nullptr;
    int m_index = 0;
    int m_count = 0;
    bool m_enabled = true;
    int m_loading = 0;
};

class TFraRahmen3 : public QWidget {
    Q_OBJECT
public:
    explicit TFraRahmen3(QWidget* parent = nullptr);
    ~TFraRahmen3() override;

    // Binds the frame to a line (not owned; nullptr unbinds), the border-on flag and the stores
    // of the line's document (whose textures the texture boxes offer; none for no document),
    // and fills every control.
    void LoadLineInfo(TLineInfo* line, bool borderOn, const TSheetStores* stores);
    TLineInfo* LineInfo() const { return m_line; }
    bool BorderOn() const { return m_borderOn; }
    // The rows of the strokes, in stroke order.
    const QList<TFraMultiLine*>& Rows() const { return m_rows; }

    TOskCheckPanel* CPRahmen = nullptr;
    TFloatInput* FIDicke = nullptr;
    TDataComboBox* CBDashStyle = nullptr;
    TImgSpeedBtn* BtnLinePosCenter = nullptr;
    TImgSpeedBtn* BtnLinePosInner = nullptr;
    TImgSpeedBtn* BtnLinePosOuter = nullptr;
    TOskPanel* PnDashCaps = nullptr;
    TImgSpeedBtn* BtnDashCapNormal = nullptr;
    TImgSpeedBtn* BtnDashCapTriangle = nullptr;
    TImgSpeedBtn* BtnDashCapRound = nullptr;
    TCheckPageControl* CPCRahmen = nullptr;
    TCheckTabSheet* TSFuellung = nullptr;
    TMyRadioButton* RBFVerlauf = nullptr;
    TMyRadioButton* RBFMuster = nullptr;
    TMyRadioButton* RBFSchraffur = nullptr;
    TColorBlend* CBFVerlauf = nullptr;
    TGPMusterBox* MBFMuster = nullptr;
    TOskPanel* PnFSchraffur = nullptr;
    TGPHatchStyleBox* CBFSchraffur = nullptr;
    TOskColorBox* CBFVGFarbe = nullptr;
    TOskColorBox* CBFHGFarbe = nullptr;
    TCheckTabSheet* TSInverse = nullptr;
    TMyRadioButton* RBIVerlauf = nullptr;
    TMyRadioButton* RBIMuster = nullptr;
    TMyRadioButton* RBISchraffur = nullptr;
    TColorBlend* CBIVerlauf = nullptr;
    TGPMusterBox* MBIMuster = nullptr;
    TOskPanel* PnISchraffur = nullptr;
    TGPHatchStyleBox* CBISchraffur = nullptr;
    TOskColorBox* CBIVGFarbe = nullptr;
    TOskColorBox* CBIHGFarbe = nullptr;
    TCheckTabSheet* TSMultiLines = nullptr;
    TOskScrollBox* SBMultiLines = nullptr;
    TImgButton* ImgButton1 = nullptr;
    TExtDialog* MsgRangeError = nullptr;

    // After every change, which the frame has already written into the line.
    TNotifyEvent OnChange;

    // The handlers, public so that tests can act as the user does.
    void CPRahmenChecked();
    void CBDashStyleChange();
    void PositionClick(uint8_t position);
    void DashCapClick(int32_t dashCap);
    void FillSheetChange(int which); // 0 line fill, 1 gap fill
    void MultiLinesClick();
    void ImgButton1Click();
    void RowDelete(int index);
    void RowMove(int index, int target);

private:
    // The controls of one brush: the line's, or the gaps'.
    struct TBrushControls {
        TCheckTabSheet* Sheet;
        TMyRadioButton* RBVerlauf;
        TMyRadioButton* RBMuster;
        TMyRadioButton* RBSchraffur;
        TColorBlend* CBVerlauf;
        TGPMusterBox* MBMuster;
        TOskPanel* PnSchraffur;
        TGPHatchStyleBox* CBSchraffur;
        TOskColorBox* CBVGFarbe;
        TOskColorBox* CBHGFarbe;
    };
    TBrushControls Brush(int which) const;
    TFillLine* BrushFill(int which) const;
    TCheckTabSheet* MakeBrushSheet(const QString& caption, const char* prefix, TMyRadioButton*& verlauf,
        TMyRadioButton*& muster, TMyRadioButton*& schraffur, TColorBlend*& blend, TGPMusterBox*& textures,
        TOskPanel*& hatchPanel, TGPHatchStyleBox*& hatch, TOskColorBox*& fore, TOskColorBox*& back);
    void BindBrush(int which);
    void LoadBrush(int which);
    void EnableBrush(int which);
    void HatchColorChanged(int which, bool fore);
    void ShowInverseTab(bool show);
    void RebuildRows();
    void AddRow();
    void ReloadRows();
    void ReleaseRow(TFraMultiLine* row);
    void UpdateInnerEnabling();
    void Changed();

    TLineInfo* m_line = nullptr;
    const TSheetStores* m_stores = nullptr;
    bool m_borderOn = true;
    QList<TFraMultiLine*> m_rows;
    QWidget* m_rowHost = nullptr;
    int m_loading = 0;
};
