/*
 * Builds the widgets of the frame field dialog and fills them from the field being edited. The
 * constructor creates the outer and inner pages first, lets one builder fill each page, and
 * connects the handlers last. When a field is loaded, its values go into the controls under a
 * loading scope, and the two list editors are bound to the field's line and pattern lists. Edits
 * from the fill and position frames travel the other way, through callbacks that report to the
 * base class. The number of the frame kind doubles as the index of the inner tab, so tab order and
 * field values depend on each other.
 */
#include "dialogs/layout/dlg_feld_rahmen.h"

#include "base/osk_canvas.h"
#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "controls/paint_box.h"
#include "controls/panels.h"
#include "controls/texture_box.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/dlg_feld_rahmen_grid.h"
#include "dialogs/layout/feld_rahmen_core.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "document/feld_handles.h"
#include "pictures/bild_basis.h"
#include "document/frames/feld_rahmen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int FrameFieldHelpContext = 86;

// Holds the one folder source that the setter and the getter below share. As a function-local
// static it is constructed on first use, so it does not depend on the initialisation order of
// other files.
std::function<QString()>& SymbolFolderSource()
{
    static std::function<QString()> source;
    return source;
}

TImgButton* Button(const QString& caption, QWidget* parent, const char* name)
{
    auto* button = Named(new TImgButton(parent), name);
    button->SetCaption(caption);
    return button;
}

// A label, the input and an optional unit in one row.
QHBoxLayout* InputRow(QWidget* parent, const QString& label, QWidget* input, const QString& unit = {})
{
    // The row has no parent yet; the caller must add it to a layout, which then takes ownership.
    // The labels and the trailing stretch keep the input at its own width on the left.
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, parent));
    row->addWidget(input);
    if (!unit.isEmpty())
        row->addWidget(new QLabel(unit, parent));
    row->addStretch();
    return row;
}

} // namespace

void SetSymbolPictureFolderSource(std::function<QString()> source)
{
    SymbolFolderSource() = std::move(source);
}

QString SymbolPictureFolderForDialogs()
{
    // The source is asked again on each call, so a folder that changes while the program runs is
    // picked up. The test comes first because calling an empty std::function throws; without a
    // source the answer is an empty string.
    return SymbolFolderSource() ? SymbolFolderSource()() : QString();
}

TDlgFeldClass& TDlgFeldRahmen::Class()
{
    // The state is built once, on the first call, and returned by reference, so Instance(),
    // ClassState() and the tab menu all work on the same object. The Create lambda can reach the
    // private constructor because it is written inside a member function.
    static TDlgFeldClass cls = [] {
        TDlgFeldClass state;
        state.Create = [] { return static_cast<TDlgFeldBasis*>(new TDlgFeldRahmen); };
        return state;
    }();
    return cls;
}

TDlgFeldRahmen& TDlgFeldRahmen::Instance()
{
    // The cast is unchecked. It holds because Create in Class() makes a TDlgFeldRahmen and nothing
    // else; a different factory there would break it.
    return static_cast<TDlgFeldRahmen&>(Class().GetInstance());
}

bool TDlgFeldRahmen::Execute(TFeldRahmen* field, TPreview* preview, int tabIndex)
{
    return Instance().Run(field, preview, tabIndex);
}

// The order matters: the pages must exist before the Build methods put layouts on them, and the
// controls and list editors must exist before BindHandlers() connects them. Each Build method may
// run only once, since Qt refuses a second layout on a widget that already has one.
TDlgFeldRahmen::TDlgFeldRahmen()
{
    setObjectName(QStringLiteral("DlgFeldRahmen"));
    setWindowTitle(QStringLiteral("Eigenschaften des Rahmen-Feldes:"));
    SetHelpContext(FrameFieldHelpContext);

    // The calls follow the order of the enum TabRahmenInfos, TabFuellung, TabLageGroesse.
    // BindFrames() addresses the position page by its enum value, so a page inserted here needs a
    // matching enum entry.
    TSRahmenInfos = Named(AddPage(QStringLiteral("Eigenschaften des Rahmens"), 86), "TSRahmenInfos");
    TSFuellung = Named(AddPage(QStringLiteral("Füllung des inneren Bereiches"), 96), "TSFuellung");
    TSLageGroesse = Named(AddPage(QStringLiteral("Lage + Größe des Feldes"), 2), "TSLageGroesse");

    auto* infos = new QVBoxLayout(TSRahmenInfos);
    infos->setContentsMargins(6, 6, 6, 6);
    PCRahmen = Named(new QTabWidget(TSRahmenInfos), "PCRahmen");
    infos->addWidget(PCRahmen);
    // The inner pages are created without a parent; addTab() below reparents them, and from then
    // on Qt deletes them together with PCRahmen.
    TSRaLinien = Named(new QWidget, "TSRaLinien");
    TSRaBild = Named(new QWidget, "TSRaBild");
    TSSymbol = Named(new QWidget, "TSSymbol");
    TSRaMuster = Named(new QWidget, "TSRaMuster");
    TSRaSchmuck = Named(new QWidget, "TSRaSchmuck");
    // The tab order is fixed by the field's Art: LoadControls() uses values 0 to 3 directly as tab
    // indexes, so Art 2 opens the symbol page. Moving a tab would show the wrong settings for
    // existing fields.
    PCRahmen->addTab(TSRaLinien, QStringLiteral("Linien-Rahmen"));
    PCRahmen->addTab(TSRaBild, QStringLiteral("Bilder-Rahmen"));
    PCRahmen->addTab(TSSymbol, QStringLiteral("Symbol-Rahmen"));
    PCRahmen->addTab(TSRaMuster, QStringLiteral("Muster-Rahmen"));
    PCRahmen->addTab(TSRaSchmuck, QStringLiteral("Schmuck-Rahmen"));
    // The ornament kind has no settings of its own; its page is never offered.
    PCRahmen->setTabVisible(4, false);

    BuildLinePage();
    BuildPicturePage();
    BuildSymbolPage();
    BuildPatternPage();
    BuildFillPage();

    FraLageGroesse = new TFraLageGroesse(TSLageGroesse);
    FillPageWithFrame(TSLageGroesse, FraLageGroesse);

    m_sampleCanvas = std::make_unique<TOskCanvas>(TOskCanvas::uTenthMM);
    m_lines = std::make_unique<TValueListCore<TRLinienInfo>>(1);
    m_patterns = std::make_unique<TValueListCore<TRMusterInfo>>(1);
    FormCreate(std::make_unique<TFeldRahmen>(nullptr, nullptr, 0, 0));
    BindHandlers();
}

// Defaulted here and not in the header, because the unique_ptr members point to types that are
// only forward declared there. Their deleters need the complete types, which this file includes.
TDlgFeldRahmen::~TDlgFeldRahmen() = default;

// The panels are nested by dependence: PnBild holds what belongs to the picture, and PnBildAusr
// inside it holds the two alignment lists. Hiding or disabling the outer panel therefore takes the
// inner one with it.
void TDlgFeldRahmen::BuildFillPage()
{
    auto* page = new QVBoxLayout(TSFuellung);
    page->setContentsMargins(8, 8, 8, 8);
    CBFuellInnen
        = CheckBox(TSFuellung, "CBFuellInnen", QStringLiteral("Nur den inneren Bereich des Rahmens füllen"));
    page->addWidget(CBFuellInnen);
    FraFuellung = Named(new TFraFuellung3(TSFuellung), "FraFuellung");
    FraFuellung->setFixedHeight(120);
    page->addWidget(FraFuellung);
    CBBildZeigen
        = CheckBox(TSFuellung, "CBBildZeigen", QStringLiteral("Zusätzlich ein Bild im Rahmen anzeigen:"));
    page->addWidget(CBBildZeigen);
    PnBild = PlainPanel(TSFuellung, "PnBild");
    auto* bild = new QVBoxLayout(PnBild);
    bild->setContentsMargins(20, 0, 0, 0);
    BtnBild = Button(QStringLiteral("Bild-Infos"), PnBild, "BtnBild");
    BtnBild->setFixedWidth(120);
    bild->addWidget(BtnBild);
    CBRahmenAnBild = CheckBox(
        PnBild, "CBRahmenAnBild", QStringLiteral("Rahmen an Bildgröße anpassen und Bild dabei ..."));
    bild->addWidget(CBRahmenAnBild);
    PnBildAusr = PlainPanel(PnBild, "PnBildAusr");
    auto* ausr = new QGridLayout(PnBildAusr);
    ausr->setContentsMargins(20, 0, 0, 0);
    CBBildHAusr = Named(new TMyComboBox(PnBildAusr), "CBBildHAusr");
    CBBildHAusr->SetStyle(csDropDownList);
    // The position of an item is the value kept in the field's BildHAusr: 0 is left, 1 centred, 2
    // right. The vertical list below follows the same scheme with top, centre and bottom, so
    // neither list may be sorted or extended at the front.
    for (const char* item : { "nach links verschieben", "zentrieren", "nach rechts verschieben" })
        CBBildHAusr->Items().Add(QString::fromUtf8(item));
    CBBildVAusr = Named(new TMyComboBox(PnBildAusr), "CBBildVAusr");
    CBBildVAusr->SetStyle(csDropDownList);
    for (const char* item : { "nach oben verschieben", "zentrieren", "nach unten verschieben" })
        CBBildVAusr->Items().Add(QString::fromUtf8(item));
    ausr->addWidget(CBBildHAusr, 0, 0);
    ausr->addWidget(new QLabel(QStringLiteral("... im Feld horizontal"), PnBildAusr), 0, 1);
    ausr->addWidget(CBBildVAusr, 1, 0);
    ausr->addWidget(new QLabel(QStringLiteral("... im Feld vertikal"), PnBildAusr), 1, 1);
    ausr->setColumnStretch(2, 1);
    bild->addWidget(PnBildAusr);
    page->addWidget(PnBild);
    page->addStretch();
}

void TDlgFeldRahmen::BuildLinePage()
{
    auto* page = new QHBoxLayout(TSRaLinien);
    page->setContentsMargins(6, 6, 6, 6);
    DGLinien = Named(new TRahmenGrid(6, TSRaLinien), "DGLinien");
    DGLinien->SetColWidths({ 50, 58, 70, 58, 50, 58 });
    DGLinien->SetRowHeights(21, 21);
    // The sum repeats the column widths set above and adds 24, giving 344 + 24 = 368 pixels.
    // Change both places together, or the columns no longer fit the minimum width.
    DGLinien->setMinimumWidth(50 + 58 + 70 + 58 + 50 + 58 + 24);
    page->addWidget(DGLinien, 1);

    auto* side = new QVBoxLayout;
    BtnLRHinzufuegen = Button(QStringLiteral("Linie hinzufügen"), TSRaLinien, "BtnLRHinzufuegen");
    BtnLREinfuegen = Button(QStringLiteral("Linie einfügen"), TSRaLinien, "BtnLREinfuegen");
    BtnLREntfernen = Button(QStringLiteral("Linie entfernen"), TSRaLinien, "BtnLREntfernen");
    for (TImgButton* b : { BtnLRHinzufuegen, BtnLREinfuegen, BtnLREntfernen })
        side->addWidget(b);
    side->addSpacing(8);
    FILiDicke = MakeFloat(TSRaLinien, "FILiDicke", 0.1, 5.0, 0.1);
    FILiAbstand = MakeFloat(TSRaLinien, "FILiAbstand", 0.0, 10.0, 0.1);
    FILiGroesse = MakeFloat(TSRaLinien, "FILiGroesse", 1.0, 50.0, 0.1);
    CBLiFarbe = Named(new TOskColorBox(TSRaLinien), "CBLiFarbe");
    CBLiFarbe->setFixedSize(110, TOskColorBox::BoxHeight);
    CBLiEcken = Named(new TMyComboBox(TSRaLinien), "CBLiEcken");
    CBLiEcken->SetStyle(csOwnerDrawFixed);
    CBLiEcken->SetItemHeight(23);
    CBLiEcken->setFixedWidth(110);
    // The list follows CornerStyleOrder, so an item's position must not be taken for its style
    // number. The style is handed over with the caption for that reason.
    for (const uint8_t style : CornerStyleOrder)
        CBLiEcken->Items().AddPictured(CornerStyleName(style), style);
    auto* form = new QGridLayout;
    // Label and input share a row because only the second call of each pair increments the
    // counter: the thickness pair lands in row 0, the colour pair in row 1, and the size pair in
    // row 4. Swapping the two calls of a pair would push its label one row down.
    int row = 0;
    form->addWidget(new QLabel(QStringLiteral("Dicke:"), TSRaLinien), row, 0);
    form->addWidget(FILiDicke, row++, 1);
    form->addWidget(new QLabel(QStringLiteral("Farbe:"), TSRaLinien), row, 0);
    form->addWidget(CBLiFarbe, row++, 1);
    form->addWidget(new QLabel(QStringLiteral("Abstand:"), TSRaLinien), row, 0);
    form->addWidget(FILiAbstand, row++, 1);
    form->addWidget(new QLabel(QStringLiteral("Ecken:"), TSRaLinien), row, 0);
    form->addWidget(CBLiEcken, row++, 1);
    form->addWidget(new QLabel(QStringLiteral("Größe:"), TSRaLinien), row, 0);
    form->addWidget(FILiGroesse, row++, 1);
    side->addLayout(form);
    side->addStretch();
    page->addLayout(side);
}

void TDlgFeldRahmen::BuildPicturePage()
{
    auto* page = new QVBoxLayout(TSRaBild);
    page->setContentsMargins(8, 8, 8, 8);
    auto* look = Named(new TOskGroupBox(QStringLiteral("Darstellung:"), TSRaBild), "GBBRaArt");
    auto* lookRows = new QVBoxLayout(look);
    RBBRaFlach = Radio(look, "RBBRaFlach", QStringLiteral("flach"));
    RBBRaErhoben = Radio(look, "RBBRaErhoben", QStringLiteral("erhoben"));
    RBBRaVertieft = Radio(look, "RBBRaVertieft", QStringLiteral("vertieft"));
    for (TMyRadioButton* b : { RBBRaFlach, RBBRaErhoben, RBBRaVertieft })
        lookRows->addWidget(b);
    // The width may be 0 here, whereas the line and pattern thicknesses start at 0.1.
    FIBRaBreite = MakeFloat(look, "FIBRaBreite", 0.0, 99.0, 0.1);
    lookRows->addLayout(InputRow(look, QStringLiteral("Rahmen-Breite:"), FIBRaBreite, QStringLiteral("mm")));
    page->addWidget(look);

    auto* fill = Named(new TOskGroupBox(QStringLiteral("Füllung des Rahmens:"), TSRaBild), "GBBRaFuellung");
    auto* fillRows = new QGridLayout(fill);
    RBBRaKeine = Radio(fill, "RBBRaKeine", QStringLiteral("Keine"));
    RBBRaFarbe = Radio(fill, "RBBRaFarbe", QStringLiteral("Farbe:"));
    RBBRaMuster = Radio(fill, "RBBRaMuster", QStringLiteral("Muster:"));
    CBBRaFarbe = Named(new TOskColorBox(fill), "CBBRaFarbe");
    CBBRaFarbe->setFixedSize(150, TOskColorBox::BoxHeight);
    MBBRaMuster = Named(new TGPMusterBox(fill), "MBBRaMuster");
    MBBRaMuster->SetBtnWidth(85);
    MBBRaMuster->AutoLoad = true;
    MBBRaMuster->setFixedSize(260, 26);
    fillRows->addWidget(RBBRaKeine, 0, 0);
    fillRows->addWidget(RBBRaFarbe, 1, 0);
    fillRows->addWidget(CBBRaFarbe, 1, 1);
    fillRows->addWidget(RBBRaMuster, 2, 0);
    fillRows->addWidget(MBBRaMuster, 2, 1);
    fillRows->setColumnStretch(2, 1);
    page->addWidget(fill);
    page->addStretch();
}

void TDlgFeldRahmen::BuildSymbolPage()
{
    auto* page = new QVBoxLayout(TSSymbol);
    page->setContentsMargins(8, 8, 8, 8);
    auto* symbol = Named(new TOskGroupBox(QStringLiteral("Symbol:"), TSSymbol), "GBSymbol");
    auto* rows = new QGridLayout(symbol);
    RBSRZeichen = Radio(symbol, "RBSRZeichen", QStringLiteral("Zeichen:"));
    PnSRZeichen = PlainPanel(symbol, "PnSRZeichen");
    auto* zeichen = new QHBoxLayout(PnSRZeichen);
    zeichen->setContentsMargins(0, 0, 0, 0);
    TxtSRZeichen = Named(new QLabel(PnSRZeichen), "TxtSRZeichen");
    TxtSRZeichen->setAlignment(Qt::AlignCenter);
    TxtSRZeichen->setFixedSize(60, 48);
    TxtSRZeichen->setAutoFillBackground(true);
    BtnRSZeichen = Button(QStringLiteral("Auswählen ..."), PnSRZeichen, "BtnRSZeichen");
    zeichen->addWidget(TxtSRZeichen);
    zeichen->addWidget(BtnRSZeichen);
    zeichen->addStretch();
    rows->addWidget(RBSRZeichen, 0, 0, Qt::AlignTop);
    rows->addWidget(PnSRZeichen, 0, 1);

    RBSRGrafik = Radio(symbol, "RBSRGrafik", QStringLiteral("Grafik:"));
    PnSRGrafik = PlainPanel(symbol, "PnSRGrafik");
    auto* grafik = new QGridLayout(PnSRGrafik);
    grafik->setContentsMargins(0, 0, 0, 0);
    // Builds the controls for one direction: sample box, choose button and a panel with width and
    // height. The pointers come in by reference, so the call fills the dialog's own members. One
    // call occupies two grid columns, the box in the given column across rows 1 and 2, the button
    // and the size panel in the next; row 0 is left for the heading.
    const auto side
        = [this, grafik](int column, TPaintBox*& box, const char* boxName, TImgButton*& button,
              const char* buttonName, TOskPanel*& panel, const char* panelName, TFloatInput*& width,
              const char* widthName, TFloatInput*& height, const char* heightName) {
              box = Named(new TPaintBox(PnSRGrafik), boxName);
              box->setFixedSize(48, 48);
              button = Button(QStringLiteral("Auswählen ..."), PnSRGrafik, buttonName);
              panel = PlainPanel(PnSRGrafik, panelName);
              auto* sizes = new QGridLayout(panel);
              sizes->setContentsMargins(0, 0, 0, 0);
              width = MakeFloat(panel, widthName, 2.0, 30.0, 0.1);
              height = MakeFloat(panel, heightName, 2.0, 30.0, 0.1);
              sizes->addWidget(new QLabel(QStringLiteral("B:"), panel), 0, 0);
              sizes->addWidget(width, 0, 1);
              sizes->addWidget(new QLabel(QStringLiteral("H:"), panel), 1, 0);
              sizes->addWidget(height, 1, 1);
              grafik->addWidget(box, 1, column, 2, 1);
              grafik->addWidget(button, 1, column + 1);
              grafik->addWidget(panel, 2, column + 1);
          };
    // The horizontal heading spans columns 0 and 1, the check box for a different vertical symbol
    // spans 2 and 3. The calls with 0 and 2 below place each set under its heading, and column 4
    // takes the spare width.
    grafik->addWidget(new QLabel(QStringLiteral("horizontal:"), PnSRGrafik), 0, 0, 1, 2);
    CBSRVertikal = CheckBox(PnSRGrafik, "CBSRVertikal", QStringLiteral("vertikal anders:"));
    grafik->addWidget(CBSRVertikal, 0, 2, 1, 2);
    side(0, PBSRGrafikH, "PBSRGrafikH", BtnSRGrafikH, "BtnSRGrafikH", PnSRGrafikH, "PnSRGrafikH", FISRBreiteH,
        "FISRBreiteH", FISRHoeheH, "FISRHoeheH");
    side(2, PBSRGrafikV, "PBSRGrafikV", BtnSRGrafikV, "BtnSRGrafikV", PnSRGrafikV, "PnSRGrafikV", FISRBreiteV,
        "FISRBreiteV", FISRHoeheV, "FISRHoeheV");
    grafik->setColumnStretch(4, 1);
    rows->addWidget(RBSRGrafik, 1, 0, Qt::AlignTop);
    rows->addWidget(PnSRGrafik, 1, 1);
    page->addWidget(symbol);

    auto* options = new QGridLayout;
    CBSRSpiegeln = CheckBox(TSSymbol, "CBSRSpiegeln", QStringLiteral("Symbole drehen"));
    options->addWidget(CBSRSpiegeln, 0, 0, 1, 2);
    FISRMinAbstand = MakeFloat(TSSymbol, "FISRMinAbstand", 0.0, 10.0, 0.1);
    options->addLayout(
        InputRow(TSSymbol, QStringLiteral("Abstand der Symbole: "), FISRMinAbstand, QStringLiteral("mm")), 1,
        0);
    CBSRVarGroesse = Named(new TMyComboBox(TSSymbol), "CBSRVarGroesse");
    CBSRVarGroesse->SetStyle(csOwnerDrawFixed);
    CBSRVarGroesse->SetItemHeight(22);
    CBSRVarGroesse->setFixedWidth(150);
    // These texts are identifiers, not captions for the user, and the list is set to an
    // owner-drawn style. Positions run from 0 for rsvGleich to 6 for rsvGroesser; reordering them
    // changes what an item index refers to.
    for (const char* item : { "rsvGleich", "rsvIKleiner", "rsvIGroesser", "rsvWKleiner", "rsvWGroesser",
             "rsvKleiner", "rsvGroesser" })
        CBSRVarGroesse->Items().Add(QLatin1String(item));
    options->addLayout(InputRow(TSSymbol, QStringLiteral("Symbol-Größe:"), CBSRVarGroesse), 2, 0);
    // Label, input and percent sign sit in a panel of their own, so they can be shown, hidden or
    // disabled in one call without touching the size list beside them.
    PnSRMinGroesse = PlainPanel(TSSymbol, "PnSRMinGroesse");
    auto* minRow = new QHBoxLayout(PnSRMinGroesse);
    minRow->setContentsMargins(0, 0, 0, 0);
    IISRMinGroesse = Named(new TIntInput(PnSRMinGroesse), "IISRMinGroesse");
    IISRMinGroesse->SetMin(20);
    IISRMinGroesse->SetMax(80);
    IISRMinGroesse->setFixedWidth(60);
    minRow->addWidget(new QLabel(QStringLiteral("Verkleinerung:"), PnSRMinGroesse));
    minRow->addWidget(IISRMinGroesse);
    minRow->addWidget(new QLabel(QStringLiteral("%"), PnSRMinGroesse));
    minRow->addStretch();
    options->addWidget(PnSRMinGroesse, 2, 1);
    page->addLayout(options);

    auto* whole
        = Named(new TOskGroupBox(QStringLiteral("Damit nur ganze Symbole ausgegeben werden ..."), TSSymbol),
            "GBAbstand");
    auto* wholeRows = new QVBoxLayout(whole);
    RBVarAbstand
        = Radio(whole, "RBVarAbstand", QStringLiteral("... die Abstände der Symbole ggf. vergrößern."));
    RBFixAbstand = Radio(
        whole, "RBFixAbstand", QStringLiteral("... die Breite bzw. die Höhe des Rahmens verkleinern."));
    wholeRows->addWidget(RBVarAbstand);
    wholeRows->addWidget(RBFixAbstand);
    page->addWidget(whole);
    page->addStretch();
}

void TDlgFeldRahmen::BuildPatternPage()
{
    auto* page = new QHBoxLayout(TSRaMuster);
    page->setContentsMargins(6, 6, 6, 6);
    DGMuster = Named(new TRahmenGrid(5, TSRaMuster), "DGMuster");
    DGMuster->SetColWidths({ 50, 58, 70, 58, 100 });
    DGMuster->SetRowHeights(21, 31);
    // With this policy Qt gives the grid the focus on a mouse click but leaves it out of the Tab
    // key's round.
    DGMuster->setFocusPolicy(Qt::ClickFocus);
    // As on the line page, the sum must match the column widths above: 336 + 24 = 360 pixels.
    DGMuster->setMinimumWidth(50 + 58 + 70 + 58 + 100 + 24);
    page->addWidget(DGMuster, 1);

    auto* side = new QVBoxLayout;
    BtnMRHinzufuegen = Button(QStringLiteral("Linie hinzufügen"), TSRaMuster, "BtnMRHinzufuegen");
    BtnMREinfuegen = Button(QStringLiteral("Linie einfügen"), TSRaMuster, "BtnMREinfuegen");
    BtnMREntfernen = Button(QStringLiteral("Linie entfernen"), TSRaMuster, "BtnMREntfernen");
    for (TImgButton* b : { BtnMRHinzufuegen, BtnMREinfuegen, BtnMREntfernen })
        side->addWidget(b);
    side->addSpacing(8);
    // Pattern lines stop at a thickness of 2.0, while the lines of the line frame may reach 5.0.
    FIMuDicke = MakeFloat(TSRaMuster, "FIMuDicke", 0.1, 2.0, 0.1);
    FIMuAbstand = MakeFloat(TSRaMuster, "FIMuAbstand", 0.0, 10.0, 0.1);
    CBMuFarbe = Named(new TOskColorBox(TSRaMuster), "CBMuFarbe");
    CBMuFarbe->setFixedSize(110, TOskColorBox::BoxHeight);
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Dicke:"), TSRaMuster), 0, 0);
    form->addWidget(FIMuDicke, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Farbe:"), TSRaMuster), 1, 0);
    form->addWidget(CBMuFarbe, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Abstand:"), TSRaMuster), 2, 0);
    form->addWidget(FIMuAbstand, 2, 1);
    side->addLayout(form);
    BtnMRFarbe = Button(QStringLiteral("Farbverlauf"), TSRaMuster, "BtnMRFarbe");
    BtnMRMuster = Button(QStringLiteral("Muster ändern"), TSRaMuster, "BtnMRMuster");
    side->addWidget(BtnMRFarbe);
    side->addWidget(BtnMRMuster);
    side->addStretch();
    page->addLayout(side);
}

int TDlgFeldRahmen::CurrentLine() const
{
    return int(m_lines->Current());
}

QByteArray TDlgFeldRahmen::SymbolMetafileH() const
{
    // A missing working copy is a normal state and reads as an empty array, so callers need no
    // null check. The vertical getter below behaves the same way.
    return m_workH ? m_workH->Daten() : QByteArray();
}

QByteArray TDlgFeldRahmen::SymbolMetafileV() const
{
    return m_workV ? m_workV->Daten() : QByteArray();
}

TFeldRahmen* TDlgFeldRahmen::RahmenField() const
{
    // Unchecked cast: the dialog must only ever be given frame fields. A null Field() stays null,
    // so code that may run without a field has to test for it before using the result.
    return static_cast<TFeldRahmen*>(Field());
}

void TDlgFeldRahmen::AssignField(TFeldBasis& target, const TFeldBasis& source)
{
    // Both references must be TFeldRahmen objects; the casts do not check this. Casting both sides
    // selects the frame field's own Assign() with its full type.
    static_cast<TFeldRahmen&>(target).Assign(static_cast<const TFeldRahmen&>(source));
}

void TDlgFeldRahmen::BindFrames()
{
    // Assigning the callback replaces an earlier one, so binding again does not make a change
    // report twice.
    FraFuellung->OnChange = [this](QObject*) { FieldChanged(DlgAutoUpdate); };
    // Only a field with a Bereich gets the position page. Without one the tab is hidden and the
    // method stops before it touches the position frame, and LoadControls() applies the same
    // condition before loading that frame.
    const bool hasArea = Field() && Field()->Bereich;
    PageControl1->setTabVisible(TabLageGroesse, hasArea);
    if (!hasArea)
        return;
    const TFieldDrawingObjects& objects = FieldDrawingObjects();
    FraLageGroesse->SetAnchorLists(objects.HorzAnchorCaptions, objects.VertAnchorCaptions);
    FraLageGroesse->PnAbstand->show();
    FraLageGroesse->LbAbstand->setText(QStringLiteral("Abstand des Rahmens zum Rand:"));
    BindPositionFrame(FraLageGroesse);
    FraLageGroesse->OnAbstandChange = [this](QObject*, REAL distance) {
        // Changes that arrive while controls are being loaded are dropped; otherwise filling the
        // input would write back to the field and count as an edit. The field is looked up when
        // the callback fires rather than captured, so the callback keeps no pointer to a
        // particular field.
        if (Loading() || !Field())
            return;
        RahmenField()->InnerMargin = distance;
        FieldChanged(DlgAutoUpdate);
    };
}

void TDlgFeldRahmen::LoadControls()
{
    // The scope object lasts to the end of the method, so it covers the picture and symbol parts
    // loaded last as well. Callbacks that test Loading() can then tell these assignments from user
    // input.
    TLoadingScope loading(*this);
    TFeldRahmen* field = RahmenField();
    if (field->Bereich)
        FraLageGroesse->LoadField(field);
    // The fill belongs to the field alone; there is no element to pass.
    FraFuellung->LoadFill(field->Fuellung.get(), nullptr, StoresOf(*field));
    CBBildZeigen->SetChecked(field->BildZeigen);
    CBRahmenAnBild->SetChecked(field->RahmenAnBild);
    // Values above 2 have no list entry and fall back to 1, centred: a stored 2 selects the third
    // item, a stored 7 the second. Only the display is corrected here; the field keeps its value.
    CBBildHAusr->SetItemIndex(field->BildHAusr <= 2 ? field->BildHAusr : 1);
    CBBildVAusr->SetItemIndex(field->BildVAusr <= 2 ? field->BildVAusr : 1);

    // Art 4 is the ornament kind, whose tab is hidden, so it and anything higher show the line
    // page: 3 gives tab 3, 4 gives tab 0. The field's own Art is not changed by this.
    const int kind = field->Art <= 3 ? field->Art : 0;
    PCRahmen->setCurrentIndex(kind);
    // Runs after the tab is set, because the help belongs to the inner page being shown.
    ShowInnerPageHelp();
    ApplyInnerFillRule();
    ApplyPictureOptionsRule();

    // Bind before selecting, so that the index refers to this field's list and not to that of the
    // field loaded before. The grid has one row more than the list, for the header: three lines
    // give four rows, an empty list gives one. SelectLine(0) is called for an empty list too and
    // must cope with it. The pattern list below goes through the same steps.
    m_lines->Bind(FrameListStore(field->Linien));
    DGLinien->SetRowCount(int(field->Linien.size()) + 1);
    SelectLine(0);
    m_patterns->Bind(FrameListStore(field->Muster));
    DGMuster->SetRowCount(int(field->Muster.size()) + 1);
    SelectPatternLine(0);

    LoadPictureFrame();
    LoadSymbolFrame();
}

void FillFeldRahmenTabPagesMenu(QMenu* menu)
{
    // Works from the class state and does not itself ask for Instance(), so this function needs no
    // field to fill the menu.
    FillTabPagesMenu(TDlgFeldRahmen::Class(), menu);
}
