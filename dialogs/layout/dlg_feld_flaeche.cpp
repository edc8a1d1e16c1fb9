/*
 * Edits the border, fill, shadow and position of an area field in one reused dialog. Execute
 * passes the field to Run in the base class, which works through the hooks overridden here.
 * BindFrames attaches the frame handlers and adapts the tabs, then LoadControls gives the frames
 * pointers into the field, so they change its line, fill and shadow directly. The handlers copy
 * what belongs to the field itself and report through FieldChanged. BeforeFinish takes the
 * pointers back.
 */
#include "dialogs/layout/dlg_feld_flaeche.h"

#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/panels.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "dialogs/layout/fra_rahmen.h"
#include "dialogs/layout/fra_schatten.h"
#include "document/feld_flaeche.h"
#include "document/feld_handles.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int AreaFieldHelpContext = 88;

} // namespace

// Holds the dialog's shared state with its factory. The static local is set up once, on the first
// call, and does not build the dialog by itself.
TDlgFeldClass& TDlgFeldFlaeche::Class()
{
    static TDlgFeldClass cls = [] {
        TDlgFeldClass state;
        state.Create = [] { return static_cast<TDlgFeldBasis*>(new TDlgFeldFlaeche); };
        return state;
    }();
    return cls;
}

TDlgFeldFlaeche& TDlgFeldFlaeche::Instance()
{
    return static_cast<TDlgFeldFlaeche&>(Class().GetInstance());
}

bool TDlgFeldFlaeche::Execute(TFeldFlaeche* field, TPreview* preview, int tabIndex)
{
    return Instance().Run(field, preview, tabIndex);
}

TDlgFeldFlaeche::TDlgFeldFlaeche()
{
    setObjectName(QStringLiteral("DlgFeldFlaeche"));
    setWindowTitle(QStringLiteral("Eigenschaften des Flächenfeldes:"));
    SetHelpContext(AreaFieldHelpContext);

    // The page order must match the tab enum in the header, since BindFrames addresses the
    // position tab by index.
    TSRahmenFuellung = AddPage(QStringLiteral("Rahmen + Füllung"), 88);
    TSRahmenFuellung->setObjectName(QStringLiteral("TSRahmenFuellung"));
    TSSchatten = AddPage(QStringLiteral("Feldschatten"), 255);
    TSSchatten->setObjectName(QStringLiteral("TSSchatten"));
    TSLageGroesse = AddPage(QStringLiteral("Lage + Größe des Feldes"), 2);
    TSLageGroesse->setObjectName(QStringLiteral("TSLageGroesse"));

    // The helper returns the tick and both frames it laid out on the page; the members keep plain
    // pointers to them.
    const TFillBorderPage fillBorder = LayFillBorderPage(TSRahmenFuellung);
    CBMitDrehen = fillBorder.MitDrehen;
    FraFuellung = fillBorder.Fuellung;
    FraRahmen = fillBorder.Rahmen;

    FraSchatten = new TFraSchatten(TSSchatten);
    FillPageWithFrame(TSSchatten, FraSchatten);

    FraLageGroesse = new TFraLageGroesse(TSLageGroesse);
    FillPageWithFrame(TSLageGroesse, FraLageGroesse);

    FormCreate(std::make_unique<TFeldFlaeche>(nullptr, nullptr, 0, 0));

    CBMitDrehen->OnClick = [this](QObject*) {
        // While loading this writes back the value just read; Execute and reset clear the
        // changed state it causes.
        if (!Field())
            return;
        FlaecheField()->RotateContents = CBMitDrehen->Checked();
        FieldChanged(DlgAutoUpdate);
    };
}

TFeldFlaeche* TDlgFeldFlaeche::FlaecheField() const
{
    // Unchecked cast; a null Field() stays null, so callers that may run without a field test
    // Field() first.
    return static_cast<TFeldFlaeche*>(Field());
}

void TDlgFeldFlaeche::AssignField(TFeldBasis& target, const TFeldBasis& source)
{
    static_cast<TFeldFlaeche&>(target).Assign(static_cast<const TFeldFlaeche&>(source));
}

void TDlgFeldFlaeche::BindFrames()
{
    FraRahmen->OnChange = [this](QObject*) {
        if (!Field())
            return;
        // The frame has written the line settings already; the border-on flag is the field's.
        FlaecheField()->BorderVisible = FraRahmen->BorderOn();
        FieldChanged(DlgAutoUpdate);
    };
    FraFuellung->OnChange = [this](QObject*) { FieldChanged(DlgAutoUpdate); };
    FraSchatten->OnChange = [this](QObject*) { FieldChanged(DlgAutoUpdate); };
    // Position and size are relative to the field's area; a field without one has no such tab.
    const bool hasArea = Field() && Field()->Bereich;
    PageControl1->setTabVisible(TabLageGroesse, hasArea);
    if (!hasArea)
        return;
    FraLageGroesse->PnAbstand->hide();
    const TFieldDrawingObjects& objects = FieldDrawingObjects();
    FraLageGroesse->SetAnchorLists(objects.HorzAnchorCaptions, objects.VertAnchorCaptions);
    BindPositionFrame(FraLageGroesse);
}

void TDlgFeldFlaeche::LoadControls()
{
    TLoadingScope loading(*this);
    TFeldFlaeche* field = FlaecheField();
    // The border flag is passed beside the line because it is stored in the field, not in the line
    // settings.
    FraRahmen->LoadLineInfo(field->Line.get(), field->BorderVisible, StoresOf(*field));
    FraFuellung->LoadFill(field->Fill.get(), nullptr, StoresOf(*field));
    FraSchatten->LoadSchatten(field->Shadow.get());
    CBMitDrehen->SetChecked(field->RotateContents);
    if (field->Bereich)
        FraLageGroesse->LoadField(field);
}

// The result is ignored, as the frames are detached in the same way whether the dialog was
// accepted or not. The border frame is given its own current BorderOn() back, so detaching asks
// for no change of the tick.
void TDlgFeldFlaeche::BeforeFinish(int)
{
    // Nothing that arrives later reaches the field's line, fill or shadow.
    FraRahmen->LoadLineInfo(nullptr, FraRahmen->BorderOn(), nullptr);
    FraFuellung->FreeFill();
    FraSchatten->LoadSchatten(nullptr);
}

void FillFeldFlaecheTabPagesMenu(QMenu* menu)
{
    FillTabPagesMenu(TDlgFeldFlaeche::Class(), menu);
}
