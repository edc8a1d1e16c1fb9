/*
 * Shows and edits a picture field through one dialog object that is built once and reused. Execute
 * fetches that object and hands the field to Run in the base class, whose virtual hooks are
 * overridden here. The constructor makes the pages and the lasting handlers, BindFrames adapts the
 * tabs to the field at hand, and LoadControls copies its values into the controls. Clicks then
 * write straight into the field and report through FieldChanged, except for the CBAlignPic tick,
 * which BeforeFinish writes. BeforeFinish also settles pending renders and detaches the frames.
 */
#include "dialogs/layout/dlg_feld_bild.h"

#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/image_buttons.h"
#include "controls/panels.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/fra_bild.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "dialogs/layout/fra_schatten.h"
#include "document/feld_bild.h"
#include "document/feld_handles.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int PictureFieldHelpContext = 101;

} // namespace

// The static local is set up on the first call and shared from then on. It stores just a factory,
// so calling Class() does not build the dialog. The lambda may call the private constructor
// because it stands inside a member function.
TDlgFeldClass& TDlgFeldBild::Class()
{
    static TDlgFeldClass cls = [] {
        TDlgFeldClass state;
        state.Create = [] { return static_cast<TDlgFeldBasis*>(new TDlgFeldBild); };
        return state;
    }();
    return cls;
}

TDlgFeldBild& TDlgFeldBild::Instance()
{
    // The unchecked downcast relies on Create in Class() making a TDlgFeldBild and nothing else.
    return static_cast<TDlgFeldBild&>(Class().GetInstance());
}

bool TDlgFeldBild::Execute(TFeldBild* field, TPreview* preview, int tabIndex)
{
    return Instance().Run(field, preview, tabIndex);
}

TDlgFeldBild::TDlgFeldBild()
{
    setObjectName(QStringLiteral("DlgFeldBild"));
    setWindowTitle(QStringLiteral("Eigenschaften des Bildfeldes:"));
    SetHelpContext(PictureFieldHelpContext);

    // The pages must be added in the order of the tab enum in the header, because BindFrames shows
    // and hides them by those indices.
    TSBildInfos = AddPage(QStringLiteral("Eigenschaften des Bildes"), 101);
    TSBildInfos->setObjectName(QStringLiteral("TSBildInfos"));
    TSBildLage = AddPage(QStringLiteral("Ausrichtung"), 213);
    TSBildLage->setObjectName(QStringLiteral("TSBildLage"));
    TSSchatten = AddPage(QStringLiteral("Bildschatten"), 254);
    TSSchatten->setObjectName(QStringLiteral("TSSchatten"));
    TSLageGroesse = AddPage(QStringLiteral("Lage + Größe des Feldes"), 2);
    TSLageGroesse->setObjectName(QStringLiteral("TSLageGroesse"));

    auto* infos = new QVBoxLayout(TSBildInfos);
    infos->setContentsMargins(0, 0, 0, 0);
    FraBild = new TFraBild(TSBildInfos);
    infos->addWidget(FraBild);

    auto* lage = new QVBoxLayout(TSBildLage);
    lage->setContentsMargins(10, 10, 10, 10);
    auto* intro
        = new QLabel(QStringLiteral("Falls das ausgegebene Bild die Feldfläche nicht komplett ausfüllt,\n"
                                    "dann wird das Bild im Bezug auf das Feld wie folgt ausgerichtet:"),
            TSBildLage);
    lage->addWidget(intro);
    // Builds the three buttons of one axis and stores them in the members passed by reference. The
    // box is their parent, and Qt makes radio buttons exclusive among siblings, so the horizontal
    // choice does not disturb the vertical one.
    auto group
        = [this](const QString& caption, const char* name, TMyRadioButton*& nearButton, const char* nearName,
              const QString& nearCaption, TMyRadioButton*& centre, const char* centreName,
              TMyRadioButton*& farButton, const char* farName, const QString& farCaption) {
              auto* box = new TOskGroupBox(caption, TSBildLage);
              box->setObjectName(QLatin1String(name));
              auto* column = new QVBoxLayout(box);
              nearButton = new TMyRadioButton(nearCaption, box);
              nearButton->setObjectName(QLatin1String(nearName));
              centre = new TMyRadioButton(QStringLiteral("zentriert"), box);
              centre->setObjectName(QLatin1String(centreName));
              farButton = new TMyRadioButton(farCaption, box);
              farButton->setObjectName(QLatin1String(farName));
              column->addWidget(nearButton);
              column->addWidget(centre);
              column->addWidget(farButton);
              return box;
          };
    GBHAlign = group(QStringLiteral("Horizontale Ausrichtung:"), "GBHAlign", RBHAlignNear, "RBHAlignNear",
        QStringLiteral("am linken Rand"), RBHAlignCenter, "RBHAlignCenter", RBHAlignFar, "RBHAlignFar",
        QStringLiteral("am rechten Rand"));
    GBVAlign = group(QStringLiteral("Vertikale Ausrichtung:"), "GBVAlign", RBVAlignNear, "RBVAlignNear",
        QStringLiteral("am oberen Rand"), RBVAlignCenter, "RBVAlignCenter", RBVAlignFar, "RBVAlignFar",
        QStringLiteral("am unteren Rand"));
    lage->addWidget(GBHAlign);
    lage->addWidget(GBVAlign);
    CBAlignPic = new TMultilineCheckBox(
        QStringLiteral(
            "Alle Aktionen im Hauptfenster bei \"Position\" und \"Ausrichten / Größe\" beziehen sich "
            "auf das dargestellte Bild und nicht auf das umgebende Feld."),
        TSBildLage);
    CBAlignPic->setObjectName(QStringLiteral("CBAlignPic"));
    CBAlignPic->setMaximumWidth(520);
    lage->addWidget(CBAlignPic);
    lage->addStretch();

    FraSchatten = new TFraSchatten(TSSchatten);
    FillPageWithFrame(TSSchatten, FraSchatten);

    FraLageGroesse = new TFraLageGroesse(TSLageGroesse);
    FillPageWithFrame(TSLageGroesse, FraLageGroesse);

    // Ownership of this field passes to the base class. The handlers below are attached
    // afterwards, so they do not hear anything the controls report during FormCreate.
    FormCreate(std::make_unique<TFeldBild>(nullptr, nullptr, 0, 0));

    FraBild->OnChange = [this](QObject*) { FieldChanged(DlgAutoUpdate); };
    FraBild->OnTextChange = [this](QObject*) { FraDlgButtons->SetChanged(true); };
    // The values 0, 1 and 2 stand for near, centre and far, and must match the order of the button
    // lists in LoadControls.
    RBHAlignNear->OnClick = [this](QObject*) { AlignClick(true, 0); };
    RBHAlignCenter->OnClick = [this](QObject*) { AlignClick(true, 1); };
    RBHAlignFar->OnClick = [this](QObject*) { AlignClick(true, 2); };
    RBVAlignNear->OnClick = [this](QObject*) { AlignClick(false, 0); };
    RBVAlignCenter->OnClick = [this](QObject*) { AlignClick(false, 1); };
    RBVAlignFar->OnClick = [this](QObject*) { AlignClick(false, 2); };
    // The tick marks a change without writing the field, since BeforeFinish copies it on
    // acceptance. The Loading test keeps LoadControls from counting as a change.
    CBAlignPic->OnClick = [this](QObject*) {
        if (!Loading())
            FieldChanged(false);
    };
}

TFeldBild* TDlgFeldBild::BildField() const
{
    // The cast is unchecked, and a null Field() stays null, which BeforeFinish tests for.
    return static_cast<TFeldBild*>(Field());
}

void TDlgFeldBild::AssignField(TFeldBasis& target, const TFeldBasis& source)
{
    static_cast<TFeldBild&>(target).Assign(static_cast<const TFeldBild&>(source));
}

void TDlgFeldBild::BindFrames()
{
    TFeldBild* field = BildField();
    // A field must be bound at this point, as the pointer is read without a test.
    const bool hasArea = field->Bereich != nullptr;
    if (hasArea) {
        FraLageGroesse->PnAbstand->hide();
        const TFieldDrawingObjects& objects = FieldDrawingObjects();
        FraLageGroesse->SetAnchorLists(objects.HorzAnchorCaptions, objects.VertAnchorCaptions);
        BindPositionFrame(FraLageGroesse);
    }
    FraSchatten->OnChange = [this](QObject*) { FieldChanged(DlgAutoUpdate); };
    // Visibility is set both ways on each bind, because the reused dialog still has the state the
    // previous field left behind.
    PageControl1->setTabVisible(TabSchatten, hasArea);
    PageControl1->setTabVisible(TabLageGroesse, hasArea);
}

void TDlgFeldBild::LoadControls()
{
    // While this scope lives, Loading() holds, so AlignClick and the CBAlignPic handler ignore the
    // changes made by filling the controls.
    TLoadingScope loading(*this);
    TFeldBild* field = BildField();
    FraBild->BtnBild->setFocus(Qt::OtherFocusReason);
    // The frame gets a raw pointer to the field's own picture settings, not ownership. That is why
    // BeforeFinish has to take it away again.
    FraBild->LoadBild(field->BildInfo.get());
    if (field->Bereich)
        FraLageGroesse->LoadField(field);
    // The list position is the stored value: a HorzAlign of 1 selects RBHAlignCenter.
    SelectRadio({ RBHAlignNear, RBHAlignCenter, RBHAlignFar }, field->HorzAlign);
    SelectRadio({ RBVAlignNear, RBVAlignCenter, RBVAlignFar }, field->VertAlign);
    CBAlignPic->SetChecked(field->FitToPicture);
    FraSchatten->LoadSchatten(field->Shadow.get());
}

// Writes one axis directly into the bound field. A click on "am rechten Rand" arrives as (true, 2)
// and sets HorzAlign to 2, leaving VertAlign alone.
void TDlgFeldBild::AlignClick(bool horizontal, uint8_t value)
{
    if (Loading() || !Field())
        return;
    (horizontal ? BildField()->HorzAlign : BildField()->VertAlign) = value;
    FieldChanged(DlgAutoUpdate);
}

void TDlgFeldBild::BeforeShow()
{
    TFeldBild* field = BildField();
    if (!field->IsNew)
        return;
    // A new field asks for its picture first; the property dialog opens whatever it answers.
    RunPictureDialog(*field->BildInfo, true);
    // The picture dialog's result is not looked at, so a new field is reported as changed even if
    // that dialog was cancelled.
    FieldChanged(DlgAutoUpdate);
}

void TDlgFeldBild::ButtonAction(QObject* Sender, uint8_t Code)
{
    // The copy that assign takes must hold the picture as rendered from its settings.
    if (Code == daZuweisen)
        FraBild->FlushPendingRender();
    TDlgFeldBasis::ButtonAction(Sender, Code);
}

void TDlgFeldBild::BeforeFinish(int modalResult)
{
    // A render still waiting must not reach a field the caller may delete next.
    if (modalResult == mrYes) {
        // On acceptance the waiting render is completed, while any other result drops it. Both
        // must happen before LoadBild(nullptr) below takes the picture from the frame.
        FraBild->FlushPendingRender();
        if (BildField())
            BildField()->FitToPicture = CBAlignPic->Checked();
    } else {
        FraBild->StopPendingRender();
    }
    // Nothing that arrives later reaches the field's picture or shadow.
    FraBild->LoadBild(nullptr);
    FraSchatten->LoadSchatten(nullptr);
}

void FillFeldBildTabPagesMenu(QMenu* menu)
{
    FillTabPagesMenu(TDlgFeldBild::Class(), menu);
}
