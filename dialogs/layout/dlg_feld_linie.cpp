/*
 * Builds the line-field dialog and keeps its controls and the edited field in step in both
 * directions. LoadControls copies the field into the controls inside a loading scope, while the
 * handlers set up by BindHandlers write single values back through Change, which does nothing
 * during loading. ShowPatternState derives the enabled state of the pattern controls from the tick
 * and the chosen kind, and runs after loading as well as after a change of either. The pattern
 * list paints its rows from a field object, so changes to colours or proportions have to repaint
 * it too.
 */
#include "dialogs/layout/dlg_feld_linie.h"

#include "base/program_state.h"
#include "controls/blend_picker.h"
#include "controls/check_boxes.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/form.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "document/feld_handles.h"
#include "document/feld_linie.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int LineFieldHelpContext = 25;
constexpr int LinieHelpContext = 148;
constexpr int MusterHelpContext = 147;
constexpr int MusterItemHeight = 22;

// The internal names of the pattern kinds, in list order.
const char* const MusterTypeNames[]
    = { "mtKeins", "mtRechteck", "mtOval", "mtRaute", "mtSechseck", "mtSchraeg1", "mtSchraeg2" };

TColorBlend* MakeBlend(QWidget* parent, const char* name)
{
    auto* blend = new TColorBlend(parent);
    blend->setObjectName(QLatin1String(name));
    blend->setFixedWidth(340);
    // Both ends of the blend open the same colour picker, so the line and the pattern offer the
    // same choice of colour and opacity.
    blend->OnColorBox1Click = PickColorWithOpacity;
    blend->OnColorBox2Click = PickColorWithOpacity;
    return blend;
}

} // namespace

TDlgFeldClass& TDlgFeldLinie::Class()
{
    // The function-local static is set up once, on the first call, and every later call returns
    // the same record. The cast in Create fixes the lambda's return type to the base pointer.
    static TDlgFeldClass cls = [] {
        TDlgFeldClass state;
        state.Create = [] { return static_cast<TDlgFeldBasis*>(new TDlgFeldLinie); };
        return state;
    }();
    return cls;
}

TDlgFeldLinie& TDlgFeldLinie::Instance()
{
    // The downcast holds because the Create function of this class record makes nothing but a
    // TDlgFeldLinie.
    return static_cast<TDlgFeldLinie&>(Class().GetInstance());
}

bool TDlgFeldLinie::Execute(TFeldLinie* field, TPreview* preview, int tabIndex)
{
    return Instance().Run(field, preview, tabIndex);
}

TDlgFeldLinie::TDlgFeldLinie()
{
    setObjectName(QStringLiteral("DlgFeldLinie"));
    setWindowTitle(QStringLiteral("Eigenschaften des Linie-Feldes:"));
    SetHelpContext(LineFieldHelpContext);
    MsgRangeError->Info.first() = QStringLiteral("Der eingegebene Wert muss");

    // The order of the two AddPage calls must match TabLinienInfos = 0 and TabLageGroesse = 1,
    // because BindFrames shows or hides the position tab by its index.
    TSLinienInfos = AddPage(QStringLiteral("Eigenschaften der Linie"), 25);
    TSLinienInfos->setObjectName(QStringLiteral("TSLinienInfos"));
    TSLageGroesse = AddPage(QStringLiteral("Lage + Größe des Feldes"), 2);
    TSLageGroesse->setObjectName(QStringLiteral("TSLageGroesse"));

    auto* page = new QVBoxLayout(TSLinienInfos);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);

    GBLinie = new TOskGroupBox(QStringLiteral(" Linie / Hintergrund: "), TSLinienInfos);
    GBLinie->setObjectName(QStringLiteral("GBLinie"));
    ::SetHelpContext(GBLinie, LinieHelpContext);
    auto* linie = new QGridLayout(GBLinie);
    linie->setHorizontalSpacing(12);
    RBHLinie = new TMyRadioButton(QStringLiteral("Horizontal"), GBLinie);
    RBHLinie->setObjectName(QStringLiteral("RBHLinie"));
    RBVLinie = new TMyRadioButton(QStringLiteral("Vertikal"), GBLinie);
    RBVLinie->setObjectName(QStringLiteral("RBVLinie"));
    RBRahmen = new TMyRadioButton(QStringLiteral("Rahmen"), GBLinie);
    RBRahmen->setObjectName(QStringLiteral("RBRahmen"));
    linie->addWidget(RBHLinie, 0, 0);
    linie->addWidget(RBVLinie, 0, 1);
    linie->addWidget(RBRahmen, 0, 2);
    auto* dicke = new QHBoxLayout;
    dicke->addWidget(new QLabel(QStringLiteral("Dicke: "), GBLinie));
    FIDicke = new TFloatInput(GBLinie);
    FIDicke->setObjectName(QStringLiteral("FIDicke"));
    // The input works in millimetres with one decimal while the field keeps tenths, so 0 to 50
    // here means 0 to 500 in Dicke.
    FIDicke->SetMin(0.0);
    FIDicke->SetMax(50.0);
    FIDicke->SetIncrement(1.0);
    FIDicke->SetPrecision(1);
    FIDicke->setFixedWidth(70);
    dicke->addWidget(FIDicke);
    dicke->addSpacing(4);
    dicke->addWidget(new QLabel(QStringLiteral("mm"), GBLinie));
    dicke->addStretch();
    linie->addLayout(dicke, 1, 0, 1, 3);
    CBFarbe = MakeBlend(GBLinie, "CBFarbe");
    linie->addWidget(CBFarbe, 2, 0, 1, 3);
    page->addWidget(GBLinie);

    CBMuster = new TMyCheckBox(QStringLiteral("Muster:"), TSLinienInfos);
    CBMuster->setObjectName(QStringLiteral("CBMuster"));
    ::SetHelpContext(CBMuster, MusterHelpContext);
    page->addWidget(CBMuster);

    PnMuster = new TOskPanel(TSLinienInfos);
    PnMuster->setObjectName(QStringLiteral("PnMuster"));
    PnMuster->SetBevelOuter(bvNone);
    PnMuster->SetParentBackground(true);
    ::SetHelpContext(PnMuster, MusterHelpContext);
    auto* muster = new QGridLayout(PnMuster);
    muster->setContentsMargins(18, 0, 0, 0);
    muster->setVerticalSpacing(4);
    CBMusterType = new TDataComboBox(PnMuster);
    CBMusterType->setObjectName(QStringLiteral("CBMusterType"));
    CBMusterType->SetStyle(csOwnerDrawFixed);
    CBMusterType->SetItemHeight(MusterItemHeight);
    CBMusterType->SetDropDownCount(7);
    // The row number is the pattern kind: the row painter receives it as the kind and OnChange
    // stores it in MusterType. Reordering or inserting names would therefore change the meaning of
    // stored fields. The names themselves are not painted, since each row shows a sample instead.
    for (int kind = 0; kind < 7; ++kind)
        CBMusterType->Items().AddObject(QLatin1String(MusterTypeNames[kind]), kind);
    CBMusterType->setFixedWidth(300);
    muster->addWidget(CBMusterType, 0, 0, 1, 2);
    muster->addWidget(new QLabel(QStringLiteral("Dicke in % der Linien-Dicke:"), PnMuster), 1, 0);
    IIMusterDicke = MakeInt(PnMuster, "IIMusterDicke", 10, 100);
    muster->addWidget(IIMusterDicke, 1, 1, Qt::AlignLeft);
    CBMusterFarbe = MakeBlend(PnMuster, "CBMusterFarbe");
    muster->addWidget(CBMusterFarbe, 2, 0, 1, 2);
    CBOhneHintergrund = new TMyCheckBox(QStringLiteral("Ohne Hintergrund"), PnMuster);
    CBOhneHintergrund->setObjectName(QStringLiteral("CBOhneHintergrund"));
    muster->addWidget(CBOhneHintergrund, 3, 0, 1, 2);
    // A child of PnMuster with its own enabled state, because length and gap need a real pattern
    // kind as well as the tick.
    PnMuster2 = new TOskPanel(PnMuster);
    PnMuster2->setObjectName(QStringLiteral("PnMuster2"));
    PnMuster2->SetBevelOuter(bvNone);
    PnMuster2->SetParentBackground(true);
    auto* muster2 = new QGridLayout(PnMuster2);
    muster2->setContentsMargins(0, 0, 0, 0);
    muster2->addWidget(new QLabel(QStringLiteral("Länge in % der Muster-Dicke:"), PnMuster2), 0, 0);
    IIMusterLaenge = MakeInt(PnMuster2, "IIMusterLaenge", 10, 400);
    muster2->addWidget(IIMusterLaenge, 0, 1, Qt::AlignLeft);
    muster2->addWidget(new QLabel(QStringLiteral("Abstand in % der Muster-Dicke:"), PnMuster2), 1, 0);
    IIMusterAbstand = MakeInt(PnMuster2, "IIMusterAbstand", 10, 400);
    muster2->addWidget(IIMusterAbstand, 1, 1, Qt::AlignLeft);
    muster2->setColumnStretch(2, 1);
    muster->addWidget(PnMuster2, 4, 0, 1, 2);
    muster->setColumnStretch(2, 1);
    page->addWidget(PnMuster);
    page->addStretch();

    FraLageGroesse = new TFraLageGroesse(TSLageGroesse);
    FillPageWithFrame(TSLageGroesse, FraLageGroesse);

    // Hands FormCreate ownership of a line field that has no area. BindHandlers dereferences the
    // controls, so it must stay behind their creation.
    FormCreate(std::make_unique<TFeldLinie>(nullptr, nullptr, 0, 0));
    BindHandlers();
}

TFeldLinie* TDlgFeldLinie::LinieField() const
{
    // Unchecked cast, so the dialog must only be run on line fields. A null Field() stays null
    // here, and callers test for it where no field may be bound.
    return static_cast<TFeldLinie*>(Field());
}

void TDlgFeldLinie::AssignField(TFeldBasis& target, const TFeldBasis& source)
{
    // Both sides must be line fields; the casts do not check it.
    static_cast<TFeldLinie&>(target).Assign(static_cast<const TFeldLinie&>(source));
}

void TDlgFeldLinie::DrawMusterTypeItem(
    QPainter& painter, const TFeldLinie& field, int kind, const QRect& rect, bool selected)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(selected ? Qt::black : Qt::white, 1));
    // A one-pixel outline covers one pixel more than the rectangle's width and height, hence the
    // -1. A row of 300 by 22 gets its frame on the outermost pixels and leaves 298 by 20 for the
    // sample.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    // Keeps the sample off the frame; the restore below lifts the clip again before the next row
    // is painted.
    painter.setClipRect(inner);
    field.PaintBandOnCanvas(painter, inner, false, kind, inner);
    painter.restore();
}

void TDlgFeldLinie::Change(const std::function<void(TFeldLinie&)>& write, bool samples)
{
    // Setting a control from LoadControls can fire its handler; without this test, that would
    // write values back and report a change the user never made.
    if (Loading() || !Field())
        return;
    // Runs at once and before the repaint, so the samples see the new value and the callers'
    // lambdas may read the controls directly.
    write(*LinieField());
    if (samples) {
        // The samples draw the field's current colours and proportions.
        CBMusterType->update();
        // The drop-down list is a widget of its own, which updating the combo box does not
        // repaint.
        CBMusterType->view()->viewport()->update();
    }
    FieldChanged(DlgAutoUpdate);
}

void TDlgFeldLinie::ShowPatternState()
{
    // The inner panel after the outer one: enabling the outer enables everything inside.
    const bool muster = CBMuster->Checked();
    PnMuster->SetEnabled(muster);
    // With the tick set and mtKeins chosen, thickness and colour stay usable but length and gap do
    // not. No selection, index -1, counts the same way.
    PnMuster2->SetEnabled(muster && CBMusterType->ItemIndex() > mtKeins);
    // A blend picker takes its enabled state from the record it loads; here the tick rules.
    CBMusterFarbe->SetEnabled(muster);
}

void TDlgFeldLinie::BindHandlers()
{
    CBMusterType->OnDrawItem
        = [this](QObject*, QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
              // The list can be painted while no field is bound; the scratch field then supplies
              // the settings, and with neither the row stays empty.
              if (const TFeldLinie* field = Field() ? LinieField() : static_cast<TFeldLinie*>(Scratch()))
                  DrawMusterTypeItem(painter, *field, index, rect, (state & odSelected) != 0);
          };

    const auto kind = [this](TMyRadioButton* button, uint8_t value) {
        // The button and value are captured by copy because the handler outlives this function's
        // locals.
        button->OnClick = [this, button, value](QObject*) {
            if (button->Checked())
                Change([value](TFeldLinie& f) { f.LinienArt = value; }, false);
        };
    };
    kind(RBHLinie, laHorizontal);
    kind(RBVLinie, laVertikal);
    kind(RBRahmen, laRahmen);

    // An edit of the text only marks the dialog as changed; the field itself is written by the
    // OnChangeValue handlers below.
    const auto typing = [this](QObject*) { FraDlgButtons->SetChanged(true); };
    const auto range = [this](QObject*, const QString& minValue, const QString& maxValue, const QString&) {
        RangeError(minValue, maxValue);
    };
    for (TCustomInput* input :
        std::initializer_list<TCustomInput*> { FIDicke, IIMusterDicke, IIMusterLaenge, IIMusterAbstand }) {
        input->OnChangeText = typing;
        input->OnRangeError = range;
    }
    FIDicke->OnChangeValue = [this](QObject*) {
        // Rounds instead of cutting off, so a product of 22.9999 still gives 23 tenths. An input
        // of 2.5 mm is stored as 25.
        const auto tenths = int32_t(std::lround(FIDicke->Value() * 10.0));
        Change([tenths](TFeldLinie& f) { f.Dicke = tenths; }, false);
    };
    // One handler serves three settings through a pointer to member. All three alter the
    // proportions of the pattern, so each change repaints the samples.
    const auto percent = [this](TIntInput* input, int32_t TFeldLinie::*member) {
        input->OnChangeValue = [this, input, member](QObject*) {
            const int32_t value = input->Value();
            Change([member, value](TFeldLinie& f) { f.*member = value; }, true);
        };
    };
    percent(IIMusterDicke, &TFeldLinie::MusterDicke);
    percent(IIMusterLaenge, &TFeldLinie::MusterLaenge);
    percent(IIMusterAbstand, &TFeldLinie::MusterAbstand);

    CBFarbe->OnChange = [this](QObject*) {
        // The line's blend matters to the samples only while the pattern is ticked; otherwise the
        // repaint is left out.
        Change([this](TFeldLinie& f) { CBFarbe->GetBlendColors(f.Farbe); }, CBMuster->Checked());
    };
    CBMusterFarbe->OnChange = [this](QObject*) {
        Change([this](TFeldLinie& f) { CBMusterFarbe->GetBlendColors(f.MusterFarbe); }, true);
    };
    CBMuster->OnClick = [this](QObject*) {
        // Change has the same test, but ShowPatternState would run before it. During loading it
        // would read controls that are only partly filled; LoadControls calls it itself at the
        // end.
        if (Loading())
            return;
        ShowPatternState();
        const bool on = CBMuster->Checked();
        Change([on](TFeldLinie& f) { f.Muster = on; }, on);
    };
    CBMusterType->OnChange = [this](QObject*) {
        if (Loading())
            return;
        ShowPatternState();
        // Without a selection the index is -1, which would turn into 255 in a uint8_t; it is
        // stored as 0 instead.
        const auto type = uint8_t(std::max(CBMusterType->ItemIndex(), 0));
        Change([type](TFeldLinie& f) { f.MusterType = type; }, false);
    };
    CBOhneHintergrund->OnClick = [this](QObject*) {
        // The box says the opposite of the field's flag: ticked means MitHintergrund is false.
        // LoadControls inverts it the same way.
        const bool background = !CBOhneHintergrund->Checked();
        Change([background](TFeldLinie& f) { f.MitHintergrund = background; }, true);
    };
}

void TDlgFeldLinie::BindFrames()
{
    // Position and size are relative to the field's area; a member of a group has none.
    const bool hasArea = Field() && Field()->Bereich;
    PageControl1->setTabVisible(TabLageGroesse, hasArea);
    // Without an area the frame stays unbound, and LoadControls skips loading it by the same test
    // on Bereich. The two conditions must stay in agreement.
    if (!hasArea)
        return;
    FraLageGroesse->PnAbstand->hide();
    const TFieldDrawingObjects& objects = FieldDrawingObjects();
    FraLageGroesse->SetAnchorLists(objects.HorzAnchorCaptions, objects.VertAnchorCaptions);
    BindPositionFrame(FraLageGroesse);
}

void TDlgFeldLinie::LoadControls()
{
    // Must come before the first setter and last until the function ends, so that handlers fired
    // by the setters leave the field alone. A field must be bound, as it is dereferenced without a
    // test.
    TLoadingScope loading(*this);
    TFeldLinie* field = LinieField();
    // Reset comes here too: the position frame shows the restored area and place.
    if (field->Bereich)
        FraLageGroesse->LoadField(field);
    // Any kind other than frame or vertical shows as horizontal, so exactly one button is always
    // chosen.
    CheckOnly(field->LinienArt == laRahmen   ? RBRahmen
            : field->LinienArt == laVertikal ? RBVLinie
                                             : RBHLinie,
        { RBHLinie, RBVLinie, RBRahmen });
    // Tenths back to millimetres: 25 shows as 2.5.
    FIDicke->SetValue(field->Dicke / 10.0);
    CBFarbe->LoadFromBlendColors(field->Farbe);
    // Has to follow the load, which sets the picker's enabled state from the record; the line's
    // own blend can always be edited.
    CBFarbe->SetEnabled(true);
    CBMuster->SetChecked(field->Muster);
    // A kind beyond the list is shown as the last entry, mtSchraeg2, and the field keeps its
    // stored value.
    CBMusterType->SetItemIndex(std::min<int>(field->MusterType, mtSchraeg2));
    CBOhneHintergrund->SetChecked(!field->MitHintergrund);
    IIMusterDicke->SetValue(field->MusterDicke);
    IIMusterLaenge->SetValue(field->MusterLaenge);
    IIMusterAbstand->SetValue(field->MusterAbstand);
    CBMusterFarbe->LoadFromBlendColors(field->MusterFarbe);
    // Comes after the tick, the kind and the pattern blend are loaded: it reads the first two and
    // overrides the enabled state that loading gave the third.
    ShowPatternState();
    // The kind may be the same as before while colours or proportions differ, so the visible
    // sample is repainted in any case.
    CBMusterType->update();
}

void FillFeldLinieTabPagesMenu(QMenu* menu)
{
    FillTabPagesMenu(TDlgFeldLinie::Class(), menu);
}
