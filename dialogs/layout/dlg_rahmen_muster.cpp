/*
 * Lets the user edit one frame pattern and hands it back on confirmation. Execute copies the
 * caller's pattern into m_muster through LoadControls, runs the dialog modally and writes m_muster
 * back if the result is mrYes. In between, the input handlers write straight into m_muster and
 * request repaints, and the sketch, the list items and the preview draw from m_muster rather than
 * from the inputs. While m_loading is set the handlers do nothing, so filling the controls cannot
 * alter the pattern being shown.
 */
#include "dialogs/layout/dlg_rahmen_muster.h"

#include "base/colour_names.h"
#include "base/osk_canvas.h"
#include "base/rounding.h"
#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/num_input.h"
#include "controls/paint_box.h"
#include "dialogs/layout/dlg_feld_basis.h"
#include "dialogs/layout/dlg_rahmen_muster_shared.h"
#include "dialogs/layout/rahmen_muster_core.h"
#include "document/frames/pattern_frame.h"

#include <array>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace {

constexpr int32_t TRMusterInfo::*AnteilFields[8]
    = { &TRMusterInfo::AnteilA, &TRMusterInfo::AnteilB, &TRMusterInfo::AnteilC, &TRMusterInfo::AnteilD,
          &TRMusterInfo::AnteilE, &TRMusterInfo::AnteilF, &TRMusterInfo::AnteilG, &TRMusterInfo::AnteilH };
// Indexed by slope, not by segment: slope s belongs to segment 2 * s + 1, so slope 2 is segment 5,
// which is F.
constexpr uint8_t TRMusterInfo::*SteigFields[4]
    = { &TRMusterInfo::SteigB, &TRMusterInfo::SteigD, &TRMusterInfo::SteigF, &TRMusterInfo::SteigH };

// Sketch coordinates: segment i starts at x 12 + 48 i; levels at y 37, 60 and 83.
constexpr int SketchLeft = 12;
// Nine segments of 48 from x 12 end at x 444, where the sketch draws its closing line. Labels,
// inputs and slope lists are placed with the same constants, so they move together with the
// drawing.
constexpr int SegmentWidth = 48;
constexpr int TopLevel = 37;
constexpr int MiddleLine = 60;
constexpr int BottomLevel = 83;
constexpr int SketchWidth = 470;
constexpr int SketchHeight = 214;

// Preview background for very light patterns, which would hardly show on white.
constexpr TColor LightSampleBack = 0x808080;

// Gathers the segment shares from the single fields into the array form that SegmentRemainder and
// SegmentChangeAllowed take.
TSegmentLengths LengthsOf(const TRMusterInfo& m)
{
    TSegmentLengths lengths {};
    for (size_t i = 0; i < lengths.size(); ++i)
        lengths[i] = m.*AnteilFields[i];
    return lengths;
}

// Turns a slope figure into a path of its own, starting at figure.Start. A curve needs exactly
// three points, two control points and the end; with any other number the points are joined by
// straight lines, so no missing point is read.
QPainterPath PathOf(const TSlopeFigure& figure)
{
    QPainterPath path(figure.Start);
    if (figure.Bezier && figure.Points.size() == 3)
        path.cubicTo(figure.Points[0], figure.Points[1], figure.Points[2]);
    else
        for (const QPointF& p : figure.Points)
            path.lineTo(p);
    return path;
}

// Disabled takes precedence over selected: an item with both flags gets the disabled text colour.
QColor ItemFontColor(const QWidget* owner, unsigned state)
{
    if (state & odDisabled)
        return owner->palette().color(QPalette::Disabled, QPalette::Text);
    return owner->palette().color(state & odSelected ? QPalette::HighlightedText : QPalette::Text);
}

void FillItem(QPainter& painter, const QWidget* owner, const QRect& rect, unsigned state)
{
    painter.fillRect(
        rect, owner->palette().color((state & odSelected) ? QPalette::Highlight : QPalette::Base));
}

// Creates the percent input of one segment. The limits here bound a single value; whether the
// segments still fit together is checked separately by SegmentChangeAllowed. Negative shares are
// possible except for A, which starts the pattern at 0 or later.
TIntInput* SegmentInput(QWidget* parent, int index)
{
    auto* input = new TIntInput(parent);
    input->setObjectName(QStringLiteral("IntInput") + QChar(u'A' + index));
    if (index == 0) {
        input->SetMin(0);
        input->SetMax(50);
    } else if (index % 2 == 1) { // B, D, F, H
        input->SetMin(-90);
        input->SetMax(150);
    } else { // C, E, G
        input->SetMin(-50);
        input->SetMax(70);
    }
    input->SetIncrement(1);
    return input;
}

// Limits and step are in millimetres. One decimal matches the tenths of a millimetre in which the
// pattern stores its measures.
TFloatInput* MillimetreInput(QWidget* parent, const char* name, double min, double max, double step)
{
    auto* input = new TFloatInput(parent);
    input->setObjectName(QLatin1String(name));
    input->SetMin(min);
    input->SetMax(max);
    input->SetIncrement(step);
    input->SetPrecision(1);
    return input;
}

// A list whose items are painted by the caller, who must set OnDrawItem afterwards; the fixed
// style gives all items the same height.
TDataComboBox* DrawnList(QWidget* parent, const QString& name, int itemHeight)
{
    auto* list = new TDataComboBox(parent);
    list->setObjectName(name);
    list->SetStyle(csOwnerDrawFixed);
    list->SetItemHeight(itemHeight);
    return list;
}

} // namespace

TDlgRahmenMuster::TDlgRahmenMuster(QWidget* parent)
    : TForm(parent)
    , m_canvas(std::make_unique<TOskCanvas>(TOskCanvas::uTenthMM))
{
    setObjectName(QStringLiteral("DlgRahmenMuster"));
    setWindowTitle(QStringLiteral("Rahmen-Muster bearbeiten ..."));
    SetPosition(poMainFormCenter);
    SetHelpContext(174);
    auto* rows = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Muster-Typ:"), this), 0, 0);
    DBType = DrawnList(this, QStringLiteral("DBType"), 26);
    DBType->setMinimumWidth(110);
    // The item's object is the type number itself, so GetValue and SetValue work directly with
    // Typ, without a translation table.
    for (int typ = 0; typ < 4; ++typ)
        DBType->Items().AddObject(QString::number(typ), typ);
    DBType->OnDrawItem = [this](QObject*, QPainter& painter, int index, const QRect& rect, unsigned state) {
        DrawTypeItem(painter, index, rect, state);
    };
    top->addWidget(DBType, 1, 0);
    CBDynamisch = new TMyCheckBox(this);
    CBDynamisch->setObjectName(QStringLiteral("CBDynamisch"));
    CBDynamisch->setText(QStringLiteral("Muster-Länge dynamisch ausgleichen"));
    top->addWidget(CBDynamisch, 0, 2);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(new QLabel(QStringLiteral("Muster-Länge (in mm):"), this));
    FILaenge = MillimetreInput(this, "FILaenge", 1.0, 50.0, 1.0);
    lengthRow->addWidget(FILaenge);
    lengthRow->addStretch();
    top->addLayout(lengthRow, 1, 2);
    top->setColumnMinimumWidth(1, 20);
    top->setColumnStretch(3, 1);
    rows->addLayout(top);

    // Sketch and inputs share this one widget: the labels, inputs and slope lists below are its
    // children, so their geometry is in the same coordinates PaintSketch draws in.
    PnMTypeA = new TPaintBox(this, [this](QPainter& painter) { PaintSketch(painter); });
    PnMTypeA->setObjectName(QStringLiteral("PnMTypeA"));
    // The extra 150 pixels on the right hold the two height inputs, which start at x 466, clear of
    // the sketch.
    PnMTypeA->setFixedSize(SketchWidth + 150, SketchHeight);
    std::array<QLabel*, 9> letters {};
    for (int i = 0; i < 9; ++i) {
        auto* letter = new QLabel(QString(QChar(u'A' + i)), PnMTypeA);
        letters[size_t(i)] = letter;
        letter->setAlignment(Qt::AlignCenter);
        letter->setGeometry(SketchLeft + SegmentWidth * i, 10, SegmentWidth, 18);
    }
    // Inputs of the straight segments in the first row, of the slopes in the second, each
    // centred under its segment.
    for (int i = 0; i < 8; ++i) {
        TIntInput* input = SegmentInput(PnMTypeA, i);
        const int centre = SketchLeft + SegmentWidth * i + SegmentWidth / 2;
        // An input is 64 wide but a segment only 48, so neighbours would overlap in a single row.
        // With two rows, inputs in the same row are 96 apart. Segment B, for example, has its
        // centre at 12 + 48 + 24 = 84 and its input at x 52, y 126.
        input->setGeometry(centre - 32, i % 2 == 0 ? 94 : 126, 64, input->sizeHint().height());
        IntInputs[size_t(i)] = input;
        // A reader hears the segment's letter and what the number means.
        input->setAccessibleName(letters[size_t(i)]->text() + QStringLiteral(" in % der Muster-Länge"));
    }
    // The named members point to the same widgets as the array; the code below works through the
    // array.
    IntInputA = IntInputs[0];
    IntInputB = IntInputs[1];
    IntInputC = IntInputs[2];
    IntInputD = IntInputs[3];
    IntInputE = IntInputs[4];
    IntInputF = IntInputs[5];
    IntInputG = IntInputs[6];
    IntInputH = IntInputs[7];
    Txt1I = new QLabel(QStringLiteral("100"), PnMTypeA);
    Txt1I->setObjectName(QStringLiteral("Txt1I"));
    Txt1I->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Txt1I->setGeometry(SketchLeft + SegmentWidth * 8, 96, SegmentWidth - 8, 20);
    const char* slopeNames[4] = { "CBSteigB", "CBSteigD", "CBSteigF", "CBSteigH" };
    for (int s = 0; s < 4; ++s) {
        TDataComboBox* list = DrawnList(PnMTypeA, QLatin1String(slopeNames[s]), 21);
        for (int form = 0; form < SlopeFormCount; ++form)
            list->Items().AddObject(QString(QChar(u'A' + form)), form);
        // Slope s sits under segment 2 * s + 1; for s = 3 that is H, with the centre at 12 + 48 *
        // 7 + 24 = 372.
        const int centre = SketchLeft + SegmentWidth * (2 * s + 1) + SegmentWidth / 2;
        list->setGeometry(centre - 32, 158, 64, 26);
        // The slope number is captured by value, because one form looks different depending on
        // which slope of the pattern it is drawn for.
        list->OnDrawItem = [this, s](QObject*, QPainter& painter, int index, const QRect& rect,
                               unsigned state) { DrawSlopeItem(s, painter, index, rect, state); };
        CBSteig[size_t(s)] = list;
        letters[size_t(2 * s + 1)]->setBuddy(list); // the slope's form, under its letter
    }
    CBSteigB = CBSteig[0];
    CBSteigD = CBSteig[1];
    CBSteigF = CBSteig[2];
    CBSteigH = CBSteig[3];
    auto* percent = new QLabel(QStringLiteral("in % der Muster-Länge"), PnMTypeA);
    percent->setGeometry(SketchLeft, 190, 240, 20);
    auto* heightTop = new QLabel(QStringLiteral("Höhe oben:"), PnMTypeA);
    heightTop->setGeometry(SketchWidth - 4, 14, 140, 18);
    FIHoeheO = MillimetreInput(PnMTypeA, "FIHoeheO", 0.0, 10.0, 0.1);
    FIHoeheO->setGeometry(SketchWidth - 4, 32, 84, FIHoeheO->sizeHint().height());
    auto* heightBottom = new QLabel(QStringLiteral("Höhe unten:"), PnMTypeA);
    heightBottom->setGeometry(SketchWidth - 4, 66, 140, 18);
    FIHoeheU = MillimetreInput(PnMTypeA, "FIHoeheU", 0.0, 10.0, 0.1);
    FIHoeheU->setGeometry(SketchWidth - 4, 84, 84, FIHoeheU->sizeHint().height());
    for (TFloatInput* input : { FIHoeheO, FIHoeheU }) {
        auto* unit = new QLabel(QStringLiteral("mm"), PnMTypeA);
        unit->setGeometry(input->geometry().right() + 4, input->y(), 30, input->height());
    }
    rows->addWidget(PnMTypeA);

    rows->addWidget(new QLabel(QStringLiteral("Vorschau:"), this));
    PaintBox1 = new TPaintBox(this, [this](QPainter& painter) { PaintPreview(painter); });
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setFixedHeight(84);
    rows->addWidget(PaintBox1);

    const TSubDialogButtons buttons = AddSubDialogButtons(this, rows);
    BtnUebernehmen = buttons.Uebernehmen;
    BtnVerwerfen = buttons.Verwerfen;
    BtnHilfe = buttons.Hilfe;
    MsgRangeError = MakeRangeErrorDialog(this, QStringLiteral("Der eingegebene Wert muss"));
    // The casts give the list one element type, as the measure inputs are TFloatInput and the
    // wiring takes the common base.
    for (TCustomInput* input : { static_cast<TCustomInput*>(FILaenge), static_cast<TCustomInput*>(FIHoeheO),
             static_cast<TCustomInput*>(FIHoeheU) })
        WireSubDialogInput(input, BtnVerwerfen, MsgRangeError);

    for (int i = 0; i < 8; ++i) {
        TIntInput* input = IntInputs[size_t(i)];
        WireSubDialogInput(input, BtnVerwerfen, MsgRangeError);
        // Asked before a step takes effect, so a step that breaks the sum is refused without the
        // value changing. Loading is exempt: the inputs are then filled one after another while
        // m_muster already holds the complete pattern.
        input->OnBeforeChanging = [this, i](QObject*, bool& allow, int value) {
            if (!m_loading)
                allow = SegmentChangeAllowed(LengthsOf(m_muster), i, value);
        };
        input->OnChangeValue = [this, i](QObject*) { SegmentChanged(i); };
    }
    // Wires one measure input to its field. The inner handler captures input and field by value,
    // so it stays valid after this local helper is gone.
    const auto storeMillimetres = [this](TFloatInput* input, int32_t TRMusterInfo::*field) {
        input->OnChangeValue = [this, input, field](QObject*) {
            if (m_loading)
                return;
            // Millimetres become whole tenths, so 2.5 is stored as 25. Rounding absorbs the small
            // floating point error of the product, which plain truncation could turn into a value
            // one too low.
            m_muster.*field = RoundHalfEven(input->Value() * 10);
            PaintBox1->update();
        };
    };
    storeMillimetres(FILaenge, &TRMusterInfo::Laenge);
    storeMillimetres(FIHoeheO, &TRMusterInfo::HoeheO);
    storeMillimetres(FIHoeheU, &TRMusterInfo::HoeheU);
    CBDynamisch->OnClick = [this](QObject*) {
        if (m_loading)
            return;
        m_muster.Dynamisch = CBDynamisch->isChecked();
        PaintBox1->update();
    };
    DBType->OnChange = [this](QObject*) { TypeChanged(); };
    for (int s = 0; s < 4; ++s)
        CBSteig[size_t(s)]->OnChange = [this, s](QObject*) { SlopeChanged(s); };
}

// Defaulted here, where TOskCanvas is a complete type, as the unique_ptr needs that to delete the
// canvas.
TDlgRahmenMuster::~TDlgRahmenMuster() = default;

// Returns true and overwrites the caller's pattern only on mrYes; otherwise the pattern stays as
// it was. The whole structure is copied back, so fields without a control here, such as Farbe,
// keep their values.
bool TDlgRahmenMuster::Execute(TRMusterInfo& muster)
{
    TDlgRahmenMuster dialog;
    dialog.LoadControls(muster);
    if (dialog.ShowModal() != mrYes)
        return false;
    muster = dialog.m_muster;
    return true;
}

void TDlgRahmenMuster::LoadControls(const TRMusterInfo& muster)
{
    // Must be set before the first SetValue: a change handler running halfway would write into
    // m_muster or check a sum against it. It is cleared before the final repaint.
    m_loading = true;
    m_muster = muster;
    // The clamp concerns what the list shows; m_muster keeps the loaded number until the user
    // picks a type. The slope forms below are capped in the same way.
    DBType->SetValue(std::clamp(m_muster.Typ, 0, 3));
    CBDynamisch->setChecked(m_muster.Dynamisch);
    FILaenge->SetValue(m_muster.Laenge / 10.0);
    FIHoeheO->SetValue(m_muster.HoeheO / 10.0);
    FIHoeheU->SetValue(m_muster.HoeheU / 10.0);
    for (size_t i = 0; i < IntInputs.size(); ++i)
        IntInputs[i]->SetValue(m_muster.*AnteilFields[i]);
    for (size_t s = 0; s < CBSteig.size(); ++s)
        CBSteig[s]->SetValue(std::min<int>(m_muster.*SteigFields[s], SlopeFormCount - 1));
    ShowRemainder();
    m_loading = false;
    RepaintAll();
}

void TDlgRahmenMuster::ShowRemainder()
{
    Txt1I->setText(QString::number(SegmentRemainder(LengthsOf(m_muster))));
}

// Accepts or takes back a new share. m_muster still holds the old value on entry, which serves
// both for the comparison and as the value to restore.
void TDlgRahmenMuster::SegmentChanged(int index)
{
    if (m_loading)
        return;
    TIntInput* input = IntInputs[size_t(index)];
    const int previous = m_muster.*AnteilFields[index];
    const int value = input->Value();
    if (value == previous)
        return;
    // Steps were asked before; a typed value is checked here, and a sum out of bounds keeps
    // the previous value, so that the remainder I never turns negative.
    if (!SegmentChangeAllowed(LengthsOf(m_muster), index, value)) {
        // Restoring the value fires the change handler again; the flag makes that nested call
        // return at once.
        m_loading = true;
        input->SetValue(previous);
        m_loading = false;
        return;
    }
    m_muster.*AnteilFields[index] = value;
    ShowRemainder();
    PaintBox1->update();
}

void TDlgRahmenMuster::TypeChanged()
{
    // An index below 0 means that nothing is selected, so there is no type to take over.
    if (m_loading || DBType->ItemIndex() < 0)
        return;
    m_muster.Typ = int32_t(DBType->GetValue());
    // The type decides which way each slope runs, so the slope lists must be redrawn along with
    // the sketch and the preview.
    RepaintAll();
}

void TDlgRahmenMuster::SlopeChanged(int slope)
{
    TDataComboBox* list = CBSteig[size_t(slope)];
    if (m_loading || list->ItemIndex() < 0)
        return;
    // The forms were added in ascending order from 0, so the item index is the form number.
    m_muster.*SteigFields[slope] = uint8_t(list->ItemIndex());
    PaintBox1->update();
    PnMTypeA->update();
}

void TDlgRahmenMuster::RepaintAll()
{
    PnMTypeA->update();
    PaintBox1->update();
    for (TDataComboBox* list : CBSteig)
        list->update();
}

// Draws a type as a small line with two bumps, each going up or down from the middle.
void TDlgRahmenMuster::DrawTypeItem(QPainter& painter, int index, const QRect& rect, unsigned state)
{
    FillItem(painter, DBType, rect, state);
    const QRect r = rect.adjusted(3, 3, -3, -3);
    const int xl = r.left();
    const int top = r.top() + 1, middle = r.center().y(), bottom = r.bottom() - 1;
    // Type 0 goes up then down, 1 down then up, 2 up twice and 3 down twice.
    const bool firstUp = index == 0 || index == 2;
    const bool secondUp = index == 1 || index == 2;
    QPolygon line;
    // Points are 10 pixels apart: 2 and 3 form the first plateau, 6 and 7 the second, the others
    // lie on the middle line. The slopes arise between points 1 and 2, 3 and 4, 5 and 6, and 7 and
    // 8.
    for (int i = 0; i <= 8; ++i) {
        int y = middle;
        if (i == 2 || i == 3)
            y = firstUp ? top : bottom;
        else if (i == 6 || i == 7)
            y = secondUp ? top : bottom;
        line << QPoint(xl + 10 * i, y);
    }
    line << QPoint(r.right(), middle);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ItemFontColor(DBType, state), 2));
    painter.drawPolyline(line);
    painter.restore();
}

void TDlgRahmenMuster::DrawSlopeItem(
    int slope, QPainter& painter, int index, const QRect& rect, unsigned state)
{
    TDataComboBox* list = CBSteig[size_t(slope)];
    FillItem(painter, list, rect, state);
    const QRect r = rect.adjusted(2, 2, -2, -2);
    const int side = r.height();
    // The form is drawn in a centred square so that it keeps its proportions. In an item of 60 by
    // 21 the inner area is 56 by 17, so the square has side 17 and starts 19 pixels into it.
    const QRectF square(r.left() + (r.width() - side) / 2, r.top(), side, side);
    // The role depends on the current type, so the same form index can look different after the
    // type changes.
    const TSlopeFigure figure = SlopeFigure(index, SlopeRoleOf(m_muster.Typ, TSlope(slope)), square);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Keeps the thick line and its smoothed edges from spilling into neighbouring items.
    painter.setClipRect(rect);
    painter.setPen(QPen(ItemFontColor(list, state), 2));
    painter.drawPath(PathOf(figure));
    painter.restore();
}

// Draws the pattern schematically: the segments are equally wide and the levels fixed, whatever
// the percentages and heights. Type and slope forms are what change the picture; the true
// proportions appear in the preview.
void TDlgRahmenMuster::PaintSketch(QPainter& painter)
{
    painter.fillRect(QRect(8, 30, 443, 61), Qt::white);
    painter.setPen(QPen(Qt::blue, 1));
    for (int y : { TopLevel, MiddleLine, BottomLevel })
        painter.drawLine(10, y, 456, y);
    painter.setPen(QPen(Qt::red, 1));
    for (int i = 0; i <= 8; ++i)
        painter.drawLine(SketchLeft + SegmentWidth * i, 8, SketchLeft + SegmentWidth * i, 123);
    // The right edge of segment I, which the loop leaves out because it draws left edges only.
    painter.drawLine(444, 29, 444, 123);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    QPainterPath path(QPointF(SketchLeft, MiddleLine));
    const auto levelOf
        = [this](TSlope slope) { return SlopeGoesUp(m_muster.Typ, slope) ? TopLevel : BottomLevel; };
    for (int i = 0; i < 9; ++i) {
        const qreal x0 = SketchLeft + SegmentWidth * i, x1 = x0 + SegmentWidth;
        if (i % 2 == 0) {
            // A straight segment continues at the height where the path stands, so it follows
            // whatever level the previous slope ended on.
            path.lineTo(x1, path.currentPosition().y());
            continue;
        }
        const TSlope slope = TSlope(i / 2);
        const int level = levelOf(slope);
        // The slope's box spans the middle line and its level: y 37 to 60 when it goes up, 60 to
        // 83 when it goes down. Taking minimum and maximum keeps the height positive in both
        // cases.
        const QRectF box(QPointF(x0, std::min(level, MiddleLine)), QPointF(x1, std::max(level, MiddleLine)));
        const TSlopeFigure figure
            = SlopeFigure(m_muster.*SteigFields[int(slope)], SlopeRoleOf(m_muster.Typ, slope), box);
        // The points are appended to the running path instead of using PathOf, which would begin a
        // separate path. figure.Start is not used, so the figure has to begin where the path
        // currently ends.
        if (figure.Bezier)
            path.cubicTo(figure.Points[0], figure.Points[1], figure.Points[2]);
        else
            for (const QPointF& p : figure.Points)
                path.lineTo(p);
    }
    painter.drawPath(path);
}

void TDlgRahmenMuster::PaintPreview(QPainter& painter)
{
    const QRect client = PaintBox1->rect();
    QStyleOptionFrame frame;
    frame.initFrom(PaintBox1);
    frame.rect = client;
    frame.lineWidth = 2;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    PaintBox1->style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, PaintBox1);
    // From a luminance of 224 upwards the pattern colour counts as light and gets the grey
    // background; darker colours are shown on white.
    const TColor back = GetColorLuminance(TColor(m_muster.Farbe)) >= 224 ? LightSampleBack : clWhite;
    m_canvas->BeginPage(600, 100, back, 150);
    // The frame takes 80 of the page's 100 units in height and starts at 10, leaving an equal
    // margin above and below.
    DrawPatternFrameOnOskCanvas(*m_canvas, QRectF(0, 10, 600, 80), m_muster);
    // The inset of 2 matches the line width of the sunken frame, so the page does not paint over
    // it.
    m_canvas->DrawTo(painter, client.adjusted(2, 2, -2, -2));
}
