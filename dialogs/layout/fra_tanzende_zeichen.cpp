/*
 * Builds two tickable panels, one for turning characters one by one and one for shifting them,
 * each with a value grid, inputs for the current value and five list buttons. The constructor
 * creates the inputs and grids first, then BuildTurns and BuildShifts lay them out and connect
 * them to a TListEditor each. The editor shows its current value in the inputs, and a changed
 * input goes back into the list when IsEditable() allows it. Load sets the ticks and hands over
 * the lists, and Unbind releases them.
 */
#include "dialogs/layout/fra_tanzende_zeichen.h"

#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/fra_text_lists.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// The margin of -1 keeps the layout's default margins, since the constructor sets them only from 0
// up.
const TTanzendeZeichenLook TextEffectsLook = { -1, 48, "Aktuell:", true, 1, 0, false, true };
const TTanzendeZeichenLook GraphicTextLook = { 8, 36, "Aktuell;", false, 0, 0.1, true, false };

namespace {

struct TDancingButtons {
    TImgSpeedBtn *Insert, *Append, *Delete, *Count, *Random;
};

// The five buttons of one list, named after `prefix`, in the row.
TDancingButtons DancingListButtons(QWidget* parent, QBoxLayout* row, const char* prefix, const QString& what,
    const char* randomHint, bool countBeforeRandom)
{
    const QByteArray p(prefix);
    // Joins prefix and tail, so "BtnRot" and "Insert" give "BtnRotInsert". The temporary array
    // lives until the ListButton call it is passed to has returned, which keeps constData() valid.
    auto name = [&p](const char* tail) { return QByteArray(p + tail); };
    TDancingButtons made {};
    made.Insert = ListButton(parent, name("Insert").constData(), 0,
        QStringLiteral("Einfügen einer weiteren %1\nan die aktuell ausgewählte Stelle").arg(what));
    made.Append = ListButton(
        parent, name("Add").constData(), 1, QStringLiteral("Hinzufügen einer weiteren %1").arg(what));
    made.Delete = ListButton(
        parent, name("Delete").constData(), 2, QStringLiteral("Entfernt die aktuelle %1").arg(what));
    made.Count
        = ListButton(parent, name("Anzahl").constData(), 3, QStringLiteral("Werteanzahl = Zeichenanzahl"));
    made.Random = ListButton(parent, name("Zufall").constData(), 4, QString::fromUtf8(randomHint));
    for (TImgSpeedBtn* button : { made.Insert, made.Append, made.Delete })
        row->addWidget(button);
    // Only the place in the row depends on the look. Both buttons are created in the same order
    // and keep their picture numbers, 3 for the count and 4 for random.
    row->addWidget(countBeforeRandom ? made.Count : made.Random);
    row->addWidget(countBeforeRandom ? made.Random : made.Count);
    return made;
}

TOskCheckPanel* DancingPanel(QWidget* parent, const char* name, const char* caption)
{
    auto* panel = new TOskCheckPanel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->SetCaption(QString::fromUtf8(caption));
    panel->SetGroupBoxFrame(true);
    return panel;
}

} // namespace

TFraTanzendeZeichen::TFraTanzendeZeichen(const TTanzendeZeichenLook& look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
    setObjectName(QStringLiteral("FraTanzendeZeichen"));
    auto* column = new QVBoxLayout(this);
    if (look.Margin >= 0)
        column->setContentsMargins(look.Margin, look.Margin, look.Margin, look.Margin);
    CPRotate = DancingPanel(this, "CPRotate", "Zeichen einzeln drehen:");
    CPOffset = DancingPanel(this, "CPOffset", "Zeichen einzeln verschieben:");
    column->addWidget(CPRotate);
    column->addWidget(CPOffset);
    column->addStretch();
    // Made in tab order: the text effects tab through all inputs before the grids.
    FIMaxRotate = Input(CPRotate, "FIMaxRotate", 0, 25, 1, 0);
    FIAktRotate = Input(CPRotate, "FIAktRotate", -25, 25, 1, look.TurnDecimals);
    // Qt's default tab order follows creation, so the place of this line decides whether the turn
    // grid comes before or after the shift inputs. Exactly one of the two branches creates it, and
    // BuildTurns needs it to exist.
    if (!look.GridsLastInTabOrder)
        DGRotates = new TValueListGrid(1, look.CellWidth, 40, CPRotate);
    FIMaxOffsetX = Input(CPOffset, "FIMaxOffsetX", 0, 9.9, 0.1, 1);
    FIMaxOffsetY = Input(CPOffset, "FIMaxOffsetY", look.MinOffsetY, 9.9, 0.1, 1);
    FIAktOffsetX = Input(CPOffset, "FIAktOffsetX", -9.9, 9.9, 0.1, 1);
    FIAktOffsetY = Input(CPOffset, "FIAktOffsetY", -9.9, 9.9, 0.1, 1);
    if (look.GridsLastInTabOrder)
        DGRotates = new TValueListGrid(1, look.CellWidth, 40, CPRotate);
    DGOffsets = new TValueListGrid(2, look.CellWidth, 64, CPOffset);
    DGRotates->setObjectName(QStringLiteral("DGRotates"));
    DGOffsets->setObjectName(QStringLiteral("DGOffsets"));
    BuildTurns();
    BuildShifts();
    // Unticked once the contents exist: a panel switches only the controls it holds when its
    // tick changes, and loading an unticked field changes nothing.
    CPRotate->SetChecked(false);
    CPOffset->SetChecked(false);
}

TFraTanzendeZeichen::~TFraTanzendeZeichen() = default;

// Creates an input and passes its text changes and range errors on to the frame's callbacks. Those
// are looked up at the time of the event, so the owner may set them after construction. Value
// changes are connected later, and just for the inputs of the current value.
TFloatInput* TFraTanzendeZeichen::Input(
    QWidget* parent, const char* name, double min, double max, double step, int decimals)
{
    auto* input = NewFloatInput(parent, name, min, max, step, decimals);
    if (!m_look.InputBars)
        input->SetShowScrollbar(false);
    input->setFixedWidth(75);
    input->OnChangeText = [this](QObject*) {
        if (OnValueTextChange)
            OnValueTextChange(this);
    };
    input->OnRangeError = [this](QObject*, const QString& minText, const QString& maxText, const QString&) {
        if (OnRangeError)
            OnRangeError(minText, maxText);
    };
    return input;
}

// Lays out the turn panel and ties its grid, buttons and input to the rotation editor.
void TFraTanzendeZeichen::BuildTurns()
{
    auto* layout = new QGridLayout(CPRotate);
    layout->addWidget(Label(CPRotate, QStringLiteral("Max. zufällige Drehung")), 0, 0);
    layout->addWidget(FIMaxRotate, 0, 1);
    layout->addWidget(Label(CPRotate, QStringLiteral("Grad")), 0, 2);
    layout->addWidget(DGRotates, 1, 0, 1, 4);
    auto* row = new QHBoxLayout;
    layout->addLayout(row, 2, 0, 1, 4);
    row->addWidget(Label(CPRotate, QString::fromUtf8(m_look.CurrentCaption)));
    row->addWidget(FIAktRotate);
    const TDancingButtons made = DancingListButtons(
        CPRotate, row, "BtnRot", QStringLiteral("Drehung"), "Zufällige Drehung", m_look.CountBeforeRandom);
    row->addStretch();
    layout->setColumnStretch(3, 1);
    BtnRotInsert = made.Insert;
    BtnRotAdd = made.Append;
    BtnRotDelete = made.Delete;
    BtnRotAnzahl = made.Count;
    BtnRotZufall = made.Random;

    m_rotates = std::make_unique<TListEditor<REAL>>();
    // The callbacks below keep this plain pointer. The editor belongs to m_rotates, so it must not
    // be replaced while they are connected.
    TListEditor<REAL>* e = m_rotates.get();
    e->Bind(DGRotates, made.Insert, made.Append, made.Delete, made.Count, made.Random);
    // The list counts as usable only when the panel is both enabled and ticked.
    e->PanelEnabled = [this] { return CPRotate->Enabled() && CPRotate->Checked(); };
    e->ShowCurrent = [this](const REAL& value) { FIAktRotate->SetValue(value); };
    // ShowCurrent sets this same input, so the write back to the list depends on IsEditable().
    FIAktRotate->OnChangeValue = [this, e](QObject*) {
        if (IsEditable())
            e->SetCurrentValue(REAL(FIAktRotate->Value()));
    };
    // The column is the index into the list; the row is ignored, as this grid has one.
    DGRotates->OnDrawCell = [e](QPainter& painter, int col, int, const QRect& rect, bool selected) {
        DrawNumberCell(painter, rect, selected, e->Core.ValueAt(col), e->Grid);
    };
    CPRotate->OnChange = [this, e](QObject*) {
        DGRotates->update();
        e->UpdateState();
    };
    // Besides the refresh, a tick is reported to the owner, with true standing for the turns; the
    // shift panel passes false.
    CPRotate->OnChecked = [this, e](QObject*) {
        DGRotates->update();
        e->UpdateState();
        if (IsEditable() && OnTickChange)
            OnTickChange(true, CPRotate->Checked());
    };
}

// Same build as the turn panel, but a list entry is a point, so one grid column shows two numbers
// and two inputs edit them.
void TFraTanzendeZeichen::BuildShifts()
{
    // Horizontal shifts in the upper row of the grid, vertical ones in the lower.
    auto* layout = new QGridLayout(CPOffset);
    layout->addWidget(Label(CPOffset, QStringLiteral("Max. zufälliger Versatz (h/v):")), 0, 0);
    layout->addWidget(FIMaxOffsetX, 0, 1);
    layout->addWidget(FIMaxOffsetY, 0, 2);
    layout->addWidget(DGOffsets, 1, 0, 1, 4);
    auto* row = new QHBoxLayout;
    layout->addLayout(row, 2, 0, 1, 4);
    row->addWidget(Label(CPOffset, QString::fromUtf8(m_look.CurrentCaption)));
    row->addWidget(FIAktOffsetX);
    row->addWidget(FIAktOffsetY);
    const TDancingButtons made = DancingListButtons(CPOffset, row, "BtnOff", QStringLiteral("Verschiebung"),
        "Zufälliger Versatz", m_look.CountBeforeRandom);
    row->addStretch();
    layout->setColumnStretch(3, 1);
    BtnOffInsert = made.Insert;
    BtnOffAdd = made.Append;
    BtnOffDelete = made.Delete;
    BtnOffAnzahl = made.Count;
    BtnOffZufall = made.Random;

    m_offsets = std::make_unique<TListEditor<TGPPointF>>();
    TListEditor<TGPPointF>* e = m_offsets.get();
    e->Bind(DGOffsets, made.Insert, made.Append, made.Delete, made.Count, made.Random);
    e->PanelEnabled = [this] { return CPOffset->Enabled() && CPOffset->Checked(); };
    // Fills both inputs from the one point and has the grid redrawn.
    e->ShowCurrent = [this](const TGPPointF& value) {
        FIAktOffsetX->SetValue(value.X);
        FIAktOffsetY->SetValue(value.Y);
        DGOffsets->update();
    };
    // Either input stores the whole point, taking the other coordinate from its input. With 0.3
    // showing for Y, changing X to 1.5 stores (1.5, 0.3).
    for (TFloatInput* input : { FIAktOffsetX, FIAktOffsetY })
        input->OnChangeValue = [this, e](QObject*) {
            if (IsEditable())
                e->SetCurrentValue(TGPPointF(REAL(FIAktOffsetX->Value()), REAL(FIAktOffsetY->Value())));
        };
    DGOffsets->OnDrawCell = [e](QPainter& painter, int col, int row, const QRect& rect, bool selected) {
        const TGPPointF value = e->Core.ValueAt(col);
        // Row 0 shows X and row 1 shows Y of the point in this column.
        DrawNumberCell(painter, rect, selected, row == 0 ? value.X : value.Y, e->Grid);
    };
    CPOffset->OnChange = [this, e](QObject*) {
        DGOffsets->update();
        e->UpdateState();
    };
    CPOffset->OnChecked = [this, e](QObject*) {
        DGOffsets->update();
        e->UpdateState();
        if (IsEditable() && OnTickChange)
            OnTickChange(false, CPOffset->Checked());
    };
}

// Each tick is set before its list is loaded, so PanelEnabled already answers for the new field
// when the editor fills its grid. The lists are passed by reference and not copied here.
void TFraTanzendeZeichen::Load(QList<REAL>& rotations, bool rotate, QList<TGPPointF>& offsets, bool offset)
{
    CPRotate->SetChecked(rotate);
    m_rotates->Load(rotations);
    CPOffset->SetChecked(offset);
    m_offsets->Load(offsets);
}

// Releases both lists together. The buttons and grids are not refreshed here; UpdateState does
// that for the two editors.
void TFraTanzendeZeichen::Unbind()
{
    m_rotates->Core.Unbind();
    m_offsets->Core.Unbind();
}

void TFraTanzendeZeichen::UpdateState()
{
    m_rotates->UpdateState();
    m_offsets->UpdateState();
}
