/*
 * Shows the settings of one border line and edits them in place: width, dash kind, caps, position,
 * two fills and a list of overlaid strokes. LoadLineInfo binds the line and fills the controls;
 * after that the handlers write user input into the bound objects and report it through Changed.
 * While m_loading is above zero they leave the line alone. Both fill tabs share one set of
 * methods, told apart by an index. Stroke rows hold pointers into the line's stroke list, so a
 * change of that list must be followed by ReloadRows.
 */
#include "dialogs/layout/fra_rahmen.h"

#include "base/colors.h"
#include "base/gdip_stuff.h"
#include "base/my_graphics.h"
#include "controls/blend_picker.h"
#include "controls/check_boxes.h"
#include "controls/check_page.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/hatch_box.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "controls/scroll_box.h"
#include "controls/texture_box.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/dlg_feld_basis.h"
#include "dialogs/layout/fra_fuellung.h"
#include "fills/line_info.h"
#include "fills/textures.h"
#include "platform/gdiplus/gp_pen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Standard images of the button strip.
constexpr int ImageDelete = 13;
constexpr int ImageAdd = 14;
constexpr int ImageUp = 22;
constexpr int ImageDown = 23;

// Pictures 0..2 the positions, 3..5 the dash caps flat, triangle, round.
TImageList& FrameImages()
{
    // Built on the first call and never deleted, so the buttons can keep its address for as long
    // as the program runs. The order of the Add calls fixes the picture numbers that the
    // constructor passes to FrameImageButton.
    static TImageList* images = [] {
        auto* list = new TImageList(16, 16);
        for (uint8_t position = 0; position < 3; ++position)
            list->Add(LinePositionGlyph(position));
        for (const int32_t cap : { DashCapFlat, DashCapTriangle, DashCapRound })
            list->Add(DashCapGlyph(cap));
        return list;
    }();
    return *images;
}

// Buttons with the same group number form one choice: 1 for the line positions, 2 for the dash
// caps. LoadLineInfo presses one button of a group and releases none itself, so it relies on the
// group for that.
TImgSpeedBtn* FrameImageButton(QWidget* parent, const char* name, const QString& hint, int group, int picture)
{
    auto* button = new TImgSpeedBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->SetGroupIndex(group);
    button->SetEnabledImages(&FrameImages());
    button->SetEnabledIndex(picture);
    button->setFixedSize(25, 25);
    return button;
}

TImgSpeedBtn* StripSpeedButton(QWidget* parent, const char* name, const QString& hint, int image)
{
    auto* button = new TImgSpeedBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->SetDefaultImages(true);
    button->SetEnabledIndex(image);
    button->SetDisabledIndex(image);
    button->setFixedSize(25, 25);
    return button;
}

// The input works in whole percent, while the stroke stores fractions; Percent and the row's
// handlers convert between the two.
TIntInput* LinePercentInput(QWidget* parent, const char* name, int min, int max)
{
    auto* input = new TIntInput(parent);
    input->setObjectName(QLatin1String(name));
    input->SetMin(min);
    input->SetMax(max);
    input->SetIncrement(5);
    input->SetAutoRange(false);
    input->SetShowScrollbar(false);
    input->setFixedSize(52, 22);
    return input;
}

// Qt refuses to uncheck the checked button of an auto-exclusive group, so the exclusivity is
// lifted for the moment of the change. LoadBrush needs this to show a fill whose kind has no radio
// button.
void Uncheck(TMyRadioButton* button)
{
    if (!button->Checked())
        return;
    button->setAutoExclusive(false);
    button->SetChecked(false);
    button->setAutoExclusive(true);
}

// Fractions of the line width shown as whole percent.
int Percent(float fraction)
{
    // Rounded, not cut off: 0.29 stored as a float is slightly less than 0.29, and a plain cast of
    // the product would show 28 instead of 29.
    return int(std::lround(double(fraction) * 100));
}

} // namespace

QImage LinePositionGlyph(uint8_t position)
{
    // A filled area at the left with the line at its edge: centred on the edge, inside the
    // area, or outside it.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(QRect(1, 2, 8, 12), QColor(120, 170, 230));
    p.setPen(QPen(QColor(0, 0, 128), 1, Qt::DotLine));
    p.drawLine(8, 0, 8, 15); // the outline the line follows
    // The area fills columns 1 to 8. The bar is four columns wide: from 5 it ends on column 8 and
    // stays inside, from 9 it lies wholly outside, and from 7 it has two columns on either side of
    // the edge.
    const int left = position == 1 ? 5 : position == 2 ? 9 : 7;
    p.fillRect(QRect(left, 1, 4, 14), QColor(0, 0, 0));
    return image;
}

QImage DashCapGlyph(int32_t dashCap)
{
    // Two thick dashes whose ends show the cap: square, pointed or round.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0));
    // Each dash is 7 wide, from 0.5 to 7.5 and from 8.5 to 15.5, which leaves a gap of one pixel
    // between them.
    for (const qreal left : { 0.5, 8.5 }) {
        const QRectF dash(left, 4.5, 7, 7);
        if (dashCap == DashCapRound) {
            // A radius of half the side turns the 7 by 7 square into a circle.
            p.drawRoundedRect(dash, 3.5, 3.5);
        } else if (dashCap == DashCapTriangle) {
            // A hexagon with its points at half height. For the left dash they lie at x 0.5 and
            // 7.5, and the flat top and bottom run from 3 to 5.
            const qreal mid = dash.center().y();
            p.drawPolygon(QPolygonF({ { dash.left(), mid }, { dash.left() + 2.5, dash.top() },
                { dash.right() - 2.5, dash.top() }, { dash.right(), mid },
                { dash.right() - 2.5, dash.bottom() }, { dash.left() + 2.5, dash.bottom() } }));
        } else {
            // Any other cap value is drawn as flat. The half-pixel inset puts the edges on whole
            // pixels, 1 to 7 across for the left dash, so antialiasing does not blur them.
            p.drawRect(dash.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
    return image;
}

// --- TFraMultiLine ----------------------------------------------------------------------

TFraMultiLine::TFraMultiLine(QWidget* parent)
    : QWidget(parent)
{
    // One row for one stroke. It writes colour, position and width into the stroke itself, but
    // only asks its owner to move or delete, because that changes the list the stroke belongs to.
    setObjectName(QStringLiteral("TFraMultiLine"));
    setFixedHeight(RowHeight);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PnMultiLine = new TOskPanel(this);
    PnMultiLine->setObjectName(QStringLiteral("PnMultiLine"));
    PnMultiLine->SetBevelOuter(bvNone);
    outer->addWidget(PnMultiLine);

    auto* row = new QHBoxLayout(PnMultiLine);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    CBLineColor = OpacityColorBox(PnMultiLine, "CBLineColor", 60);
    row->addWidget(CBLineColor);
    row->addWidget(new QLabel(QStringLiteral("Pos.:"), PnMultiLine));
    IILinePos = LinePercentInput(PnMultiLine, "IILinePos", 0, 100);
    row->addWidget(IILinePos);
    row->addWidget(new QLabel(QStringLiteral("Dicke:"), PnMultiLine));
    IILineWidth = LinePercentInput(PnMultiLine, "IILineWidth", 10, 90);
    row->addWidget(IILineWidth);
    row->addStretch();
    BtnMoveUp = StripSpeedButton(PnMultiLine, "BtnMoveUp", QStringLiteral("Nach oben"), ImageUp);
    BtnMoveDown = StripSpeedButton(PnMultiLine, "BtnMoveDown", QStringLiteral("Nach unten"), ImageDown);
    BtnDelete = StripSpeedButton(PnMultiLine, "BtnDelete", QStringLiteral("Linie löschen"), ImageDelete);
    row->addWidget(BtnMoveUp);
    row->addWidget(BtnMoveDown);
    row->addWidget(BtnDelete);

    CBLineColor->OnChanged = [this](QObject*) {
        // The row has its own loading counter, apart from the frame's. The null test covers a row
        // that has not been bound yet or has been released.
        if (m_loading || !m_stroke)
            return;
        m_stroke->SetColor(CBLineColor->GetARGB());
        Changed();
    };
    IILinePos->OnChangeValue = [this](QObject*) {
        if (m_loading || !m_stroke)
            return;
        // Back from percent to a fraction: 35 is stored as 0.35.
        m_stroke->SetStart(float(IILinePos->Value()) / 100);
        Changed();
    };
    IILineWidth->OnChangeValue = [this](QObject*) {
        if (m_loading || !m_stroke)
            return;
        m_stroke->SetStrokeWidth(float(IILineWidth->Value()) / 100);
        Changed();
    };
    BtnMoveUp->OnClick = [this](QObject*) {
        // m_index is the place LoadStroke gave last, so the owner gets the right position even
        // after rows were added, removed or swapped.
        if (OnMoveUp)
            OnMoveUp(this, m_index);
    };
    BtnMoveDown->OnClick = [this](QObject*) {
        if (OnMoveDown)
            OnMoveDown(this, m_index);
    };
    BtnDelete->OnClick = [this](QObject*) {
        if (OnDelete)
            OnDelete(this, m_index);
    };
}

// The stroke is borrowed, not owned, and must stay alive until the row is bound to another one or
// to null. Index and count decide which buttons work. Null with 0 and 0 unbinds the row: the
// controls keep their last values, and all three buttons go off, since 0 > 0, 0 < -1 and 0 > 1 are
// all false.
void TFraMultiLine::LoadStroke(TMultiLineInfo* stroke, int index, int count)
{
    m_stroke = stroke;
    m_index = index;
    m_count = count;
    ++m_loading;
    if (stroke) {
        CBLineColor->SetARGB(stroke->GetColor());
        IILinePos->SetValue(Percent(stroke->GetStart()));
        IILineWidth->SetValue(Percent(stroke->GetStrokeWidth()));
    }
    --m_loading;
    UpdateButtons();
}

void TFraMultiLine::SetEnabled(bool enabled)
{
    // Kept in a field so that a later LoadStroke, which also runs UpdateButtons, cannot switch
    // buttons on in a disabled row.
    m_enabled = enabled;
    setEnabled(enabled);
    PnMultiLine->SetEnabled(enabled);
    // Must come last: the limits of the first, last and only row have to win over whatever
    // enabling the panel did to its children.
    UpdateButtons();
}

void TFraMultiLine::UpdateButtons()
{
    // The first row cannot move up, the last not down, and the only one not go.
    BtnMoveUp->setEnabled(m_enabled && m_index > 0);
    BtnMoveDown->setEnabled(m_enabled && m_index < m_count - 1);
    BtnDelete->setEnabled(m_enabled && m_count > 1);
}

// Called after the stroke has been written, so a listener that reads it sees the new value. A row
// without a listener is allowed.
void TFraMultiLine::Changed()
{
    if (OnChange)
        OnChange(this);
}

// --- TFraRahmen3 ------------------------------------------------------------------------

namespace {

// The same width for all three pickers of a fill tab lines up their right edges.
constexpr int kBrushRowWidth = 340;

} // namespace

// Builds one fill tab and hands the new controls back through the pointer references, which the
// constructor ties to the frame's own fields. CPCRahmen must exist before the call, as it is the
// parent of the sheet. No handlers are set here; BindBrush does that later.
TCheckTabSheet* TFraRahmen3::MakeBrushSheet(const QString& caption, const char* prefix,
    TMyRadioButton*& verlauf, TMyRadioButton*& muster, TMyRadioButton*& schraffur, TColorBlend*& blend,
    TGPMusterBox*& textures, TOskPanel*& hatchPanel, TGPHatchStyleBox*& hatch, TOskColorBox*& fore,
    TOskColorBox*& back)
{
    // Puts the tab's letter between kind and rest, so that object names equal the field names:
    // "RB", "F" and "Verlauf" give "RBFVerlauf".
    const auto name = [prefix](const char* kind, const char* rest) -> QString {
        return QLatin1String(kind) + QLatin1String(prefix) + QLatin1String(rest);
    };
    auto* sheet = new TCheckTabSheet(CPCRahmen);
    sheet->setObjectName(QStringLiteral("TS") + QLatin1String(prefix[0] == 'F' ? "Fuellung" : "Inverse"));
    sheet->SetCaption(caption);
    // The frame enables the pickers by tick and kind itself.
    sheet->SetAutoEnable(false);
    auto* grid = new QGridLayout(sheet);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setVerticalSpacing(4);

    verlauf = new TMyRadioButton(QString(), sheet);
    verlauf->setObjectName(name("RB", "Verlauf"));
    blend = new TColorBlend(sheet);
    blend->setObjectName(name("CB", "Verlauf"));
    // Wide enough for both colour boxes and a readable blend list; the pickers keep their own
    // heights.
    blend->setFixedWidth(kBrushRowWidth);
    grid->addWidget(verlauf, 0, 0);
    grid->addWidget(blend, 0, 1);

    muster = new TMyRadioButton(QString(), sheet);
    muster->setObjectName(name("RB", "Muster"));
    textures = new TGPMusterBox(sheet);
    textures->setObjectName(name("MB", "Muster"));
    textures->setFixedWidth(kBrushRowWidth);
    grid->addWidget(muster, 1, 0);
    grid->addWidget(textures, 1, 1);

    schraffur = new TMyRadioButton(QString(), sheet);
    schraffur->setObjectName(name("RB", "Schraffur"));
    hatchPanel = new TOskPanel(sheet);
    hatchPanel->setObjectName(name("Pn", "Schraffur"));
    hatchPanel->SetBevelOuter(bvNone);
    hatchPanel->setFixedSize(kBrushRowWidth, 26);
    auto* row = new QHBoxLayout(hatchPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The temporary byte array lives until the end of this statement, so the character pointer is
    // valid only during the call.
    fore = OpacityColorBox(hatchPanel, name("CB", "VGFarbe").toLatin1().constData(), 60);
    hatch = new TGPHatchStyleBox(hatchPanel);
    hatch->setObjectName(name("CB", "Schraffur"));
    back = OpacityColorBox(hatchPanel, name("CB", "HGFarbe").toLatin1().constData(), 60);
    row->addWidget(fore);
    row->addWidget(hatch, 1);
    row->addWidget(back);
    grid->addWidget(schraffur, 2, 0);
    grid->addWidget(hatchPanel, 2, 1);
    // The empty column 2 and row 3 take all spare space, which keeps the pickers together at the
    // top left.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    return sheet;
}

// The order matters: first all controls are made and given their ranges and items, then the
// handlers are attached. Setting up a control therefore cannot reach a handler that uses one not
// yet made.
TFraRahmen3::TFraRahmen3(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FraRahmen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    CPRahmen = new TOskCheckPanel(this);
    CPRahmen->setObjectName(QStringLiteral("CPRahmen"));
    CPRahmen->SetCaption(QStringLiteral("Rahmen:"));
    CPRahmen->SetGroupBoxFrame(true);
    outer->addWidget(CPRahmen);

    auto* column = new QVBoxLayout(CPRahmen);
    column->setContentsMargins(8, 4, 8, 8);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(new QLabel(QStringLiteral("Dicke:"), CPRahmen));
    FIDicke = new TFloatInput(CPRahmen);
    FIDicke->setObjectName(QStringLiteral("FIDicke"));
    FIDicke->SetPrecision(1);
    FIDicke->SetIncrement(0.1);
    FIDicke->SetMin(0.1);
    // In millimetres. The line stores tenths, so the range 0.1 to 20 stands for a Width of 1 to
    // 200.
    FIDicke->SetMax(20);
    FIDicke->SetAutoRange(false);
    FIDicke->SetShowScrollbar(false);
    FIDicke->setFixedSize(FIDicke->minimumSizeHint().width(), 22);
    head->addWidget(FIDicke);
    head->addWidget(new QLabel(QStringLiteral("mm"), CPRahmen));

    CBDashStyle = new TDataComboBox(CPRahmen);
    CBDashStyle->setObjectName(QStringLiteral("CBDashStyle"));
    CBDashStyle->SetStyle(csOwnerDrawFixed);
    CBDashStyle->SetItemHeight(18);
    for (int kind = 0; kind <= TGPExtPen::kMaxDashKind; ++kind)
        CBDashStyle->Items().AddPictured(DashKindName(uint8_t(kind)), kind);
    CBDashStyle->setFixedWidth(110);
    CBDashStyle->OnDrawItem
        = [this](QObject*, QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
              TMyGraphics graphics(&painter, false, true);
              const TGPRectF area(REAL(rect.x()), REAL(rect.y()), REAL(rect.width()), REAL(rect.height()));
              // The number stored with the item is the dash kind, the same one that LoadLineInfo
              // selects by and CBDashStyleChange reads back.
              const auto dashKind = uint8_t(CBDashStyle->Items().GetObject(index));
              const QPalette pal = CBDashStyle->palette();
              if (state & odSelected) {
                  const TGPSolidBrush highlight(0xFF000000 | pal.color(QPalette::Highlight).rgb());
                  graphics.FillRectangle(&highlight, area);
                  // The pen is shared, so colour, dash kind and width are all set anew for each
                  // item, just before the line is drawn.
                  SetSharedExtPen(0xFF000000 | pal.color(QPalette::HighlightedText).rgb(), dashKind, 4);
              } else {
                  graphics.FillRectangle(&SharedWhiteBrush(), area);
                  SetSharedExtPen(0xFF000000, dashKind, 4);
              }
              const REAL y = REAL(rect.top()) + REAL(rect.height()) / 2 - 2;
              // QRect::right() is one less than the real edge, hence the + 1. The sample line then
              // stops two pixels short on both sides: in a 110 wide item starting at 0 it runs
              // from 2 to 108.
              graphics.DrawLine(&SharedExtPen(), REAL(rect.left() + 2), y, REAL(rect.right() + 1 - 2), y);
          };
    head->addWidget(CBDashStyle);

    BtnLinePosCenter
        = FrameImageButton(CPRahmen, "BtnLinePosCenter", QStringLiteral("Linie mittig auf dem Rand"), 1, 0);
    BtnLinePosInner
        = FrameImageButton(CPRahmen, "BtnLinePosInner", QStringLiteral("Linie innerhalb des Feldes"), 1, 1);
    BtnLinePosOuter
        = FrameImageButton(CPRahmen, "BtnLinePosOuter", QStringLiteral("Linie außerhalb des Feldes"), 1, 2);
    head->addSpacing(6);
    head->addWidget(BtnLinePosCenter);
    head->addWidget(BtnLinePosInner);
    head->addWidget(BtnLinePosOuter);

    PnDashCaps = new TOskPanel(CPRahmen);
    PnDashCaps->setObjectName(QStringLiteral("PnDashCaps"));
    PnDashCaps->SetBevelOuter(bvNone);
    auto* caps = new QHBoxLayout(PnDashCaps);
    caps->setContentsMargins(0, 0, 0, 0);
    caps->setSpacing(0);
    BtnDashCapNormal
        = FrameImageButton(PnDashCaps, "BtnDashCapNormal", QStringLiteral("Striche mit geraden Enden"), 2, 3);
    BtnDashCapTriangle
        = FrameImageButton(PnDashCaps, "BtnDashCapTriangle", QStringLiteral("Striche mit Spitzen"), 2, 4);
    BtnDashCapRound
        = FrameImageButton(PnDashCaps, "BtnDashCapRound", QStringLiteral("Striche mit runden Enden"), 2, 5);
    caps->addWidget(BtnDashCapNormal);
    caps->addWidget(BtnDashCapTriangle);
    caps->addWidget(BtnDashCapRound);
    head->addSpacing(6);
    head->addWidget(PnDashCaps);
    head->addStretch();
    column->addLayout(head);

    CPCRahmen = new TCheckPageControl(CPRahmen);
    CPCRahmen->setObjectName(QStringLiteral("CPCRahmen"));
    CPCRahmen->setAccessibleName(QStringLiteral("Rahmen"));
    CPCRahmen->setMinimumHeight(150);
    column->addWidget(CPCRahmen, 1);
    TSFuellung = MakeBrushSheet(QStringLiteral("Linienfüllung"), "F", RBFVerlauf, RBFMuster, RBFSchraffur,
        CBFVerlauf, MBFMuster, PnFSchraffur, CBFSchraffur, CBFVGFarbe, CBFHGFarbe);
    TSInverse = MakeBrushSheet(QStringLiteral("Inverse Füllung"), "I", RBIVerlauf, RBIMuster, RBISchraffur,
        CBIVerlauf, MBIMuster, PnISchraffur, CBISchraffur, CBIVGFarbe, CBIHGFarbe);

    TSMultiLines = new TCheckTabSheet(CPCRahmen);
    TSMultiLines->setObjectName(QStringLiteral("TSMultiLines"));
    TSMultiLines->SetCaption(QStringLiteral("Überlagerte Linien"));
    TSMultiLines->SetAutoEnable(false);
    auto* lines = new QVBoxLayout(TSMultiLines);
    lines->setContentsMargins(6, 4, 6, 4);
    SBMultiLines = new TOskScrollBox(TSMultiLines);
    SBMultiLines->setObjectName(QStringLiteral("SBMultiLines"));
    SBMultiLines->setWidgetResizable(true);
    SBMultiLines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowHost = new QWidget;
    auto* rows = new QVBoxLayout(m_rowHost);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The stretch stays the last layout item and pushes the rows to the top; AddRow inserts in
    // front of it.
    rows->addStretch();
    SBMultiLines->setWidget(m_rowHost);
    lines->addWidget(SBMultiLines, 1);
    ImgButton1 = new TImgButton(bkCustom, QStringLiteral("Linie hinzufügen"), TSMultiLines);
    ImgButton1->setObjectName(QStringLiteral("ImgButton1"));
    ImgButton1->SetDefaultImages(true);
    ImgButton1->SetEnabledIndex(ImageAdd);
    ImgButton1->SetDisabledIndex(ImageAdd);
    auto* addRow = new QHBoxLayout;
    addRow->addStretch();
    addRow->addWidget(ImgButton1);
    lines->addLayout(addRow);
    CPCRahmen->SetActivePage(TSFuellung);

    MsgRangeError = MakeRangeErrorDialog(this, QStringLiteral("Der eingegebene Wert muss"));

    CPRahmen->OnChecked = [this](QObject*) { CPRahmenChecked(); };
    FIDicke->OnChangeValue = [this](QObject*) {
        if (m_loading || !m_line)
            return;
        // Leaving the input commits also an unchanged value.
        const auto width = float(FIDicke->Value() * 10);
        // Millimetres times ten give the stored tenths, so 2.5 becomes 25. An equal value ends
        // here, and merely leaving the input reports no change.
        if (width == m_line->Width)
            return;
        m_line->Width = width;
        Changed();
    };
    FIDicke->OnRangeError = [this](QObject*, const QString& min, const QString& max, const QString&) {
        MsgRangeError->RunFmt(min, max);
    };
    CBDashStyle->OnChange = [this](QObject*) { CBDashStyleChange(); };
    BtnLinePosCenter->OnClick = [this](QObject*) { PositionClick(lpCentre); };
    BtnLinePosInner->OnClick = [this](QObject*) { PositionClick(lpInner); };
    BtnLinePosOuter->OnClick = [this](QObject*) { PositionClick(lpOuter); };
    BtnDashCapNormal->OnClick = [this](QObject*) { DashCapClick(DashCapFlat); };
    BtnDashCapTriangle->OnClick = [this](QObject*) { DashCapClick(DashCapTriangle); };
    BtnDashCapRound->OnClick = [this](QObject*) { DashCapClick(DashCapRound); };
    // Needs both tabs complete, because BindBrush reads their controls through Brush.
    BindBrush(0);
    BindBrush(1);
    TSMultiLines->OnClickCheck = [this](QObject*) { MultiLinesClick(); };
    ImgButton1->OnClick = [this](QObject*) { ImgButton1Click(); };

    // Brings the controls in line with the ticks before the first line is loaded.
    UpdateInnerEnabling();
}

TFraRahmen3::~TFraRahmen3() = default;

// Index 0 is the fill of the line, anything else the inverse fill. The braces fill TBrushControls
// by position, so their order must match its members: two swapped radio buttons or colour boxes
// would still compile and edit the wrong setting.
TFraRahmen3::TBrushControls TFraRahmen3::Brush(int which) const
{
    if (which == 0)
        return { TSFuellung, RBFVerlauf, RBFMuster, RBFSchraffur, CBFVerlauf, MBFMuster, PnFSchraffur,
            CBFSchraffur, CBFVGFarbe, CBFHGFarbe };
    return { TSInverse, RBIVerlauf, RBIMuster, RBISchraffur, CBIVerlauf, MBIMuster, PnISchraffur,
        CBISchraffur, CBIVGFarbe, CBIHGFarbe };
}

// Null when no line is bound. The handlers ask for the fill each time instead of keeping it,
// because every LoadLineInfo may bind another line.
TFillLine* TFraRahmen3::BrushFill(int which) const
{
    if (!m_line)
        return nullptr;
    return which == 0 ? m_line->LineFill.get() : m_line->GapFill.get();
}

void TFraRahmen3::BindBrush(int which)
{
    const TBrushControls c = Brush(which);
    // The tick and the three kinds share one handler, which reads all four again, so it does not
    // matter which of them was clicked.
    c.Sheet->OnClickCheck = [this, which](QObject*) { FillSheetChange(which); };
    for (TMyRadioButton* radio : { c.RBVerlauf, c.RBMuster, c.RBSchraffur })
        radio->OnClick = [this, which](QObject*) { FillSheetChange(which); };
    c.CBVerlauf->OnChange = [this, which](QObject*) {
        TFillLine* fill = BrushFill(which);
        if (m_loading || !fill)
            return;
        // The picker also reports when it is merely enabled or disabled.
        TBlendInfo blend = fill->Blending->Blend;
        // The picker writes into a copy of the stored blend, so whatever it leaves untouched keeps
        // its value, and the comparison below can tell a real edit from a mere report.
        Brush(which).CBVerlauf->SaveToBlendInfo(blend);
        if (blend == fill->Blending->Blend)
            return;
        fill->Blending->Blend = blend;
        Changed();
    };
    c.CBVerlauf->OnColorBox1Click = PickColorWithOpacity;
    c.CBVerlauf->OnColorBox2Click = PickColorWithOpacity;
    c.MBMuster->OnChange = [this, which](QObject*) {
        TFillLine* fill = BrushFill(which);
        if (m_loading || !fill)
            return;
        fill->Texture->Texture = Brush(which).MBMuster->GetTexture();
        Changed();
    };
    c.CBSchraffur->OnChange = [this, which](QObject*) {
        TFillLine* fill = BrushFill(which);
        if (m_loading || !fill)
            return;
        fill->Hatch->Hatch.Style = Brush(which).CBSchraffur->GetHatchStyle();
        Changed();
    };
    c.CBVGFarbe->OnChanged = [this, which](QObject*) { HatchColorChanged(which, true); };
    c.CBHGFarbe->OnChanged = [this, which](QObject*) { HatchColorChanged(which, false); };
}

// The preview is updated before the guard, so the style list follows the colour boxes also while
// loading or with no line bound. Only the write to the fill and the notice depend on the guard.
void TFraRahmen3::HatchColorChanged(int which, bool fore)
{
    const TBrushControls c = Brush(which);
    const ARGB color = (fore ? c.CBVGFarbe : c.CBHGFarbe)->GetARGB();
    // The style list previews in the new colours.
    if (fore)
        c.CBSchraffur->SetForeARGB(color);
    else
        c.CBSchraffur->SetBackARGB(color);
    TFillLine* fill = BrushFill(which);
    if (m_loading || !fill)
        return;
    (fore ? fill->Hatch->Hatch.ForeColor : fill->Hatch->Hatch.BackColor) = color;
    Changed();
}

// The line is neither copied nor freed here; it must outlive the binding, which lasts until the
// next call. With a null line the controls keep their old contents, the stroke rows disappear, and
// later input changes no line.
void TFraRahmen3::LoadLineInfo(TLineInfo* line, bool borderOn, const TSheetStores* stores)
{
    // A counter, not a flag, so that nested loads would not open the handlers too early.
    ++m_loading;
    // These fields come before the tick is set below, because its handler calls OnChange even
    // during loading, and a listener must then find the new binding already in place.
    m_line = line;
    m_stores = stores;
    m_borderOn = borderOn;
    // The tick runs its handler also now: it writes back the flag just read.
    if (CPRahmen->Checked() != borderOn)
        CPRahmen->SetChecked(borderOn);
    // A cap that is neither round nor triangle shows as flat, and a position that is neither inner
    // nor outer shows as centred. The stored value itself is not changed by this.
    if (line) {
        FIDicke->SetValue(double(line->Width) / 10);
        CBDashStyle->SetValue(line->DashKind);
        (line->DashCap == DashCapRound             ? BtnDashCapRound
                : line->DashCap == DashCapTriangle ? BtnDashCapTriangle
                                                   : BtnDashCapNormal)
            ->SetDown(true);
        (line->Position == lpInner          ? BtnLinePosInner
                : line->Position == lpOuter ? BtnLinePosOuter
                                            : BtnLinePosCenter)
            ->SetDown(true);
        LoadBrush(0);
        LoadBrush(1);
        // Only dash kinds other than 0 offer the tab for the gap fill.
        ShowInverseTab(line->DashKind != 0);
        TSMultiLines->SetChecked(line->MultiLine);
    }
    RebuildRows();
    // Comes after ticks, kinds and rows are in place, since the enabling is worked out from all of
    // them.
    UpdateInnerEnabling();
    --m_loading;
}

void TFraRahmen3::LoadBrush(int which)
{
    const TBrushControls c = Brush(which);
    TFillLine* fill = BrushFill(which);
    if (!fill)
        return;
    c.Sheet->SetChecked(fill->Visible);
    TMyRadioButton* radios[3] = { c.RBVerlauf, c.RBMuster, c.RBSchraffur };
    for (int i = 0; i < 3; ++i) {
        // Relies on the codes for blend, texture and hatch following one another in the order of
        // the radio array. With any other code all three buttons end up unchecked, and
        // FillSheetChange then leaves that code alone.
        if (fill->Code == fillBlending + i)
            radios[i]->SetChecked(true);
        else
            Uncheck(radios[i]);
    }
    c.CBVerlauf->LoadFromBlendInfo(fill->Blending->Blend);
    c.MBMuster->TextureFolder = FillPictureFolders().Textures;
    c.MBMuster->LoadTextures(TexturesFor(m_stores));
    if (fill->Texture->Texture)
        c.MBMuster->SelectTextureName(fill->Texture->Texture->DisplayName);
    // The fill takes over whatever texture the picker now reports, also when the stored name
    // selected nothing. This happens on loading, without a call of Changed.
    fill->Texture->Texture = c.MBMuster->GetTexture();
    c.CBSchraffur->LoadFromHatchInfo(fill->Hatch->Hatch);
    c.CBVGFarbe->SetARGB(fill->Hatch->Hatch.ForeColor);
    c.CBHGFarbe->SetARGB(fill->Hatch->Hatch.BackColor);
}

// Two levels: the kinds can be chosen when both the border and the tab are ticked, and a picker
// works only if its kind is chosen as well. With both ticks set and RBMuster checked, the three
// radio buttons and the texture box are on, while blend and hatch are off. With no kind checked,
// no picker is on.
void TFraRahmen3::EnableBrush(int which)
{
    const TBrushControls c = Brush(which);
    const bool on = CPRahmen->Checked() && c.Sheet->Checked();
    for (TMyRadioButton* radio : { c.RBVerlauf, c.RBMuster, c.RBSchraffur })
        radio->setEnabled(on);
    c.CBVerlauf->SetEnabled(on && c.RBVerlauf->Checked());
    c.MBMuster->SetEnabled(on && c.RBMuster->Checked());
    c.PnSchraffur->SetEnabled(on && c.RBSchraffur->Checked());
}

void TFraRahmen3::UpdateInnerEnabling()
{
    // The check panel switches every child; the rules inside the tabs come after it.
    EnableBrush(0);
    EnableBrush(1);
    const bool lines = CPRahmen->Checked() && TSMultiLines->Checked();
    // AddRow reads this state to enable a new row.
    SBMultiLines->setEnabled(lines);
    ImgButton1->setEnabled(lines);
    for (TFraMultiLine* row : m_rows)
        row->SetEnabled(lines);
}

void TFraRahmen3::FillSheetChange(int which)
{
    // Before the guard, so that the pickers follow the ticks also while loading or without a line.
    EnableBrush(which);
    TFillLine* fill = BrushFill(which);
    if (m_loading || !fill)
        return;
    const TBrushControls c = Brush(which);
    fill->Visible = c.Sheet->Checked();
    // There is no final else on purpose of the data: if no kind is checked, ticking the tab
    // changes only Visible and Code keeps its value.
    if (c.RBVerlauf->Checked())
        fill->Code = fillBlending;
    else if (c.RBMuster->Checked())
        fill->Code = fillTexture;
    else if (c.RBSchraffur->Checked())
        fill->Code = fillHatch;
    Changed();
}

// The tick lives in m_borderOn, apart from the line, so switching the border off and on again
// brings back the same settings. Unlike the other handlers, this one calls Changed even while
// loading or without a line, and a listener has to cope with that.
void TFraRahmen3::CPRahmenChecked()
{
    // Also while loading: the flag follows the tick; the line's settings stay as they are.
    m_borderOn = CPRahmen->Checked();
    UpdateInnerEnabling();
    Changed();
}

void TFraRahmen3::ShowInverseTab(bool show)
{
    // Moves to the first tab before the inverse one is hidden, so that the active page is never a
    // hidden one.
    if (!show && CPCRahmen->ActivePage() == TSInverse)
        CPCRahmen->SetActivePage(TSFuellung);
    TSInverse->SetTabVisible(show);
}

void TFraRahmen3::CBDashStyleChange()
{
    if (m_loading || !m_line)
        return;
    m_line->DashKind = uint8_t(CBDashStyle->GetValue());
    // Only the tab goes away with kind 0. The gap fill keeps its settings and shows them again
    // when another kind is chosen.
    ShowInverseTab(m_line->DashKind != 0);
    Changed();
}

void TFraRahmen3::PositionClick(uint8_t position)
{
    if (m_loading || !m_line)
        return;
    m_line->Position = position;
    Changed();
}

void TFraRahmen3::DashCapClick(int32_t dashCap)
{
    if (m_loading || !m_line)
        return;
    m_line->DashCap = dashCap;
    Changed();
}

void TFraRahmen3::MultiLinesClick()
{
    // Runs before the guard, like the enabling of the fill tabs, because it depends on the ticks
    // and not on the line.
    UpdateInnerEnabling();
    if (m_loading || !m_line)
        return;
    m_line->MultiLine = TSMultiLines->Checked();
    Changed();
}

// The caller must take the row out of m_rows itself. The row leaves the layout at once, but the
// object lives on until control returns to the event loop.
void TFraRahmen3::ReleaseRow(TFraMultiLine* row)
{
    // A row may be the one whose button is being handled: it goes once that handler is done.
    row->OnChange = nullptr;
    row->OnDelete = nullptr;
    row->OnMoveDown = nullptr;
    row->OnMoveUp = nullptr;
    // Drops the pointer to the stroke, which may already be deleted, so that the row's handlers
    // find null and do nothing.
    row->LoadStroke(nullptr, 0, 0);
    row->hide();
    m_rowHost->layout()->removeWidget(row);
    row->deleteLater();
}

void TFraRahmen3::RebuildRows()
{
    for (TFraMultiLine* row : m_rows)
        ReleaseRow(row);
    m_rows.clear();
    // Without a line or a stroke list the tab simply stays empty.
    if (!m_line || !m_line->Strokes)
        return;
    const int count = int(m_line->Strokes->GetCount());
    for (int i = 0; i < count; ++i)
        AddRow();
    // Binding waits until all rows exist. It fills in the position and count that decide which
    // buttons work.
    ReloadRows();
}

// Appends a row without a stroke; the caller must run ReloadRows afterwards. The stroke has to be
// in the list by then, or the row stays unbound.
void TFraRahmen3::AddRow()
{
    const int index = int(m_rows.size());
    auto* row = new TFraMultiLine(m_rowHost);
    row->setObjectName(QStringLiteral("TFraMultiLine%1").arg(index));
    // The index equals the number of rows so far, which is the place right before the closing
    // stretch.
    static_cast<QVBoxLayout*>(m_rowHost->layout())->insertWidget(index, row);
    row->SetEnabled(SBMultiLines->isEnabled());
    row->OnChange = [this](QObject*) { Changed(); };
    row->OnDelete = [this](QObject*, int at) { RowDelete(at); };
    // The row passes its current place, so moving down from 1 asks for a swap with 2. RowMove
    // checks the target against the list.
    row->OnMoveDown = [this](QObject*, int at) { RowMove(at, at + 1); };
    row->OnMoveUp = [this](QObject*, int at) { RowMove(at, at - 1); };
    m_rows.append(row);
    SBMultiLines->verticalScrollBar()->setSingleStep(TFraMultiLine::RowHeight);
}

// Row i always shows stroke i. All rows are bound again, not just the one touched, because a
// single insertion or removal can change the places, the count and thus the buttons of the others.
// Callers must have checked the line and its list for null.
void TFraRahmen3::ReloadRows()
{
    const int count = int(m_line->Strokes->GetCount());
    for (int i = 0; i < m_rows.size() && i < count; ++i)
        m_rows[i]->LoadStroke(m_line->Strokes->GetItem(i), i, count);
}

void TFraRahmen3::ImgButton1Click()
{
    if (m_loading || !m_line || !m_line->Strokes)
        return;
    TMultiLineInfos& strokes = *m_line->Strokes;
    const qsizetype count = strokes.GetCount();
    // A new stroke starts as a copy of the last one. In an empty list it is opaque black, which
    // the row shows as position 0 and width 50 percent.
    if (count > 0)
        strokes.Add(std::make_unique<TMultiLineInfo>(*strokes.GetItem(count - 1)));
    else
        strokes.Add(std::make_unique<TMultiLineInfo>(0xFF000000, 0.0F, 0.5F));
    AddRow();
    // Needed for the older rows too: the former last row can now move down, and a row that was
    // alone can now be deleted.
    ReloadRows();
    SBMultiLines->ensureWidgetVisible(m_rows.constLast());
    Changed();
}

void TFraRahmen3::RowDelete(int index)
{
    if (!m_line || !m_line->Strokes)
        return;
    TMultiLineInfos& strokes = *m_line->Strokes;
    // The list never goes empty (the button is disabled with one row).
    if (strokes.GetCount() <= 1 || index < 0 || index >= strokes.GetCount())
        return;
    strokes.Delete(index);
    // It is the last row that goes, not the one clicked, as the rows only mirror the list.
    // Deleting stroke 1 of three leaves rows 0 and 1, and row 1 then shows the former stroke 2.
    // Until ReloadRows has run, rows may still point to the deleted stroke.
    ReleaseRow(m_rows.takeLast());
    ReloadRows();
    Changed();
}

void TFraRahmen3::RowMove(int index, int target)
{
    if (!m_line || !m_line->Strokes)
        return;
    TMultiLineInfos& strokes = *m_line->Strokes;
    if (index < 0 || target < 0 || index >= strokes.GetCount() || target >= strokes.GetCount())
        return;
    // The strokes change places while the rows stay where they are. Pressing "down" twice on the
    // top row therefore swaps the first two strokes and then swaps them back.
    strokes.Exchange(index, target);
    ReloadRows();
    Changed();
}

// Handlers call this after storing their value, so the listener can read the new state straight
// from the bound line. The listener is optional.
void TFraRahmen3::Changed()
{
    if (OnChange)
        OnChange(this);
}
