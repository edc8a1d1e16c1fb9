/*
 * Builds and serves the pages that two kinds of field dialog share: the display choice, border and
 * fill, shadow, and position. A derived dialog places MakeDisplayGroup on its first page and then
 * calls AddSharedPages. BindFrames attaches the callbacks, LoadSharedControls hands the field's
 * line, fill and shadow to the frames, and BeforeFinish takes them away again. Edits go straight
 * into the bound field and are reported through FieldChanged, while the handlers do nothing during
 * loading or without a field.
 */
#include "dialogs/layout/dlg_feld_grafik_objekt.h"

#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/panels.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "dialogs/layout/fra_rahmen.h"
#include "dialogs/layout/fra_schatten.h"
#include "document/feld_flaeche.h"
#include "document/feld_handles.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// Unchecked cast: the dialog's field must derive from TFeldFlaeche. Without a field the result is
// null.
TFeldFlaeche* TDlgFeldGrafikObjekt::FlaecheField() const
{
    return static_cast<TFeldFlaeche*>(Field());
}

TOskGroupBox* TDlgFeldGrafikObjekt::MakeDisplayGroup(
    QWidget* page, const QString& caption, const QString& stretchCaption)
{
    GBAnzeige = new TOskGroupBox(caption, page);
    GBAnzeige->setObjectName(QStringLiteral("GBAnzeige"));
    auto* column = new QVBoxLayout(GBAnzeige);
    RBScale = new TMyRadioButton(QStringLiteral("Seitenverhältnis beibehalten"), GBAnzeige);
    RBScale->setObjectName(QStringLiteral("RBScale"));
    RBStretch = new TMyRadioButton(stretchCaption, GBAnzeige);
    RBStretch->setObjectName(QStringLiteral("RBStretch"));
    column->addWidget(RBScale);
    column->addWidget(RBStretch);
    // Both buttons share this handler, and it reads RBStretch alone: checked writes true,
    // otherwise false, which stands for keeping the aspect ratio. The flag itself belongs to the
    // derived dialog, hence WriteStretch.
    const auto click = [this](QObject*) {
        if (Loading() || !Field())
            return;
        WriteStretch(RBStretch->Checked());
        FieldChanged(DlgAutoUpdate);
    };
    RBScale->OnClick = click;
    RBStretch->OnClick = click;
    return GBAnzeige;
}

void TDlgFeldGrafikObjekt::AddSharedPages()
{
    // The order of these three calls gives the pages the indices 1, 2 and 3 of the enum, provided
    // the derived dialog has added exactly one page before. BindFrames hides tabs by those
    // indices.
    TSRahmenFuellung = AddPage(QStringLiteral("Rahmen + Füllung"), 88);
    TSRahmenFuellung->setObjectName(QStringLiteral("TSRahmenFuellung"));
    TSSchatten = AddPage(QStringLiteral("Feldschatten"), 255);
    TSSchatten->setObjectName(QStringLiteral("TSSchatten"));
    TSLageGroesse = AddPage(QStringLiteral("Lage + Größe des Feldes"), 2);
    TSLageGroesse->setObjectName(QStringLiteral("TSLageGroesse"));

    const TFillBorderPage fillBorder = LayFillBorderPage(TSRahmenFuellung);
    CBMitDrehen = fillBorder.MitDrehen;
    FraFuellung = fillBorder.Fuellung;
    FraRahmen = fillBorder.Rahmen;

    FraSchatten = new TFraSchatten(TSSchatten);
    FillPageWithFrame(TSSchatten, FraSchatten);

    FraLageGroesse = new TFraLageGroesse(TSLageGroesse);
    FillPageWithFrame(TSLageGroesse, FraLageGroesse);
    // The text distance is kept in the field but not offered here.
    FraLageGroesse->PnAbstand->hide();
    // Every tab in view, none behind scroll arrows.
    PageControl1->setMinimumWidth(PageControl1->tabBar()->sizeHint().width() + 12);

    CBMitDrehen->OnClick = [this](QObject*) {
        if (Loading() || !Field())
            return;
        FlaecheField()->RotateContents = CBMitDrehen->Checked();
        FieldChanged(DlgAutoUpdate);
    };
}

void TDlgFeldGrafikObjekt::BindFrames()
{
    // Assigning a callback replaces the earlier one, so binding again does not stack handlers.
    FraRahmen->OnChange = [this](QObject*) {
        if (Loading() || !Field())
            return;
        // The frame has written the line settings already; the border-on flag is the field's.
        FlaecheField()->BorderVisible = FraRahmen->BorderOn();
        FieldChanged(DlgAutoUpdate);
    };
    FraFuellung->OnChange = [this](QObject*) {
        if (!Loading() && Field())
            FieldChanged(DlgAutoUpdate);
    };
    FraSchatten->OnChange = [this](QObject*) {
        if (!Loading() && Field())
            FieldChanged(DlgAutoUpdate);
    };
    // A field without a Bereich, such as a member of a group, loses tabs 2 and 3, and the position
    // frame is left unbound. LoadSharedControls makes the same test before it loads that frame.
    const bool hasArea = Field() && Field()->Bereich;
    PageControl1->setTabVisible(TabSchatten, hasArea);
    PageControl1->setTabVisible(TabLageGroesse, hasArea);
    if (!hasArea)
        return;
    const TFieldDrawingObjects& objects = FieldDrawingObjects();
    // The captions of the anchors go in before the frame is bound.
    FraLageGroesse->SetAnchorLists(objects.HorzAnchorCaptions, objects.VertAnchorCaptions);
    BindPositionFrame(FraLageGroesse);
    FraLageGroesse->OnAbstandChange = [this](QObject*, REAL distance) {
        if (Loading() || !Field())
            return;
        FlaecheField()->InnerMargin = distance;
        FieldChanged(DlgAutoUpdate);
    };
}

// Needs a bound field and the caller's loading scope. The frames receive plain pointers to the
// line, fill and shadow, which the field goes on owning; that is why BeforeFinish must withdraw
// them.
void TDlgFeldGrafikObjekt::LoadSharedControls()
{
    TFeldFlaeche* field = FlaecheField();
    FraRahmen->LoadLineInfo(field->Line.get(), field->BorderVisible, StoresOf(*field));
    FraFuellung->LoadFill(field->Fill.get(), nullptr, StoresOf(*field));
    FraSchatten->LoadSchatten(field->Shadow.get());
    CBMitDrehen->SetChecked(field->RotateContents);
    (ReadStretch() ? RBStretch : RBScale)->SetChecked(true);
    if (field->Bereich)
        FraLageGroesse->LoadField(field);
}

// The current BorderOn() is passed back in, so the border tick keeps its state while the line
// behind it is dropped.
void TDlgFeldGrafikObjekt::BeforeFinish(int)
{
    // Nothing that arrives later reaches the field's line, fill or shadow.
    FraRahmen->LoadLineInfo(nullptr, FraRahmen->BorderOn(), nullptr);
    FraFuellung->FreeFill();
    FraSchatten->LoadSchatten(nullptr);
}
