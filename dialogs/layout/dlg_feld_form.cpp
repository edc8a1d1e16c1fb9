/*
 * Edits a form field: its shape, text, font, effects, border, fill, shadow and position. The shape
 * number ties the code together, since it indexes both the combo box and FormKindTable, whose row
 * picks the parameter page, labels, limits and help. BindHandlers runs once in the constructor,
 * while BindFrames binds the position frame for the field at hand. LoadControls fills everything
 * under a loading scope and ends up in ShowFormType, which a change of shape also calls. Handlers
 * write into the field, drop its cache where needed and report through FieldChanged. The two
 * BindTextField functions take any dialog whose field is a TFeldTextBasis.
 */
#include "dialogs/layout/dlg_feld_form.h"

#include "base/gdip_stuff.h"
#include "base/help_viewer.h"
#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "controls/prompt_edit.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "dialogs/layout/fra_rahmen.h"
#include "dialogs/layout/fra_schatten.h"
#include "dialogs/layout/fra_schrift.h"
#include "dialogs/layout/fra_text.h"
#include "dialogs/layout/fra_text_effekte.h"
#include "dialogs/layout/fra_text_infos.h"
#include "document/feld_form.h"
#include "document/feld_handles.h"
#include "document/font_info.h"
#include "document/text_info.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

// --- Widget-free rules ---------------------------------------------------------------------

const std::array<TFormKindInfo, 19>& FormKindTable()
{
    // The row number is the form type, so rows must keep the order of the type constants. The
    // columns are page, help context, label, caption, lowest corner count and whether sharpness
    // applies. Row 9, for example, is a polygon page with at least 5 points and no sharpness
    // input. The long run of blanks in the captions of rows 14 and 15 leaves room for the
    // percentage input that BuildParallelPage places there.
    static const std::array<TFormKindInfo, 19> table = { {
        { fpSimply, 18, "", "", 0, false },
        { fpSimply, 21, "Rundung:", "Rundung an den Ecken:", 0, false },
        { fpSimply, 14, "Abflachung:", "Abflachung an den Ecken:", 0, false },
        { fpSimply, 18, "", "", 0, false },
        { fpSimply, 18, "", "", 0, false },
        { fpSimply, 18, "", "", 0, false },
        { fpSimply, 18, "", "", 0, false },
        { fpSimply, 18, "", "", 0, false },
        { fpPolygon, 32, "Anzahl der Ecken:", "", 3, false },
        { fpPolygon, 36, "Anzahl der Spitzen:", "", 5, false },
        { fpPolygon, 33, "Anzahl der Spitzen:", "", 3, true },
        { fpKreuz, 28, "", "", 0, false },
        { fpKreuz, 29, "", "", 0, false },
        { fpKreuz, 27, "", "", 0, false },
        { fpParallel, 30, "Die Basisseite hat eine Länge",
            "von                      % der entsprechenden Feldseite.", 0, false },
        { fpParallel, 39, "Die der Basisseite gegenüberliegende Seite hat eine Länge",
            "von                      % der Basisseite.", 0, false },
        { fpRahmen, 37, "", "", 0, false },
        { fpRahmen, 38, "", "", 0, false },
        { fpStreifen, 39, "", "", 0, false },
    } };
    return table;
}

// An index outside the table gives row 0. This covers the -1 of a combo box without a selection as
// well as a number of 19 or more.
const TFormKindInfo& FormKindInfo(int kind)
{
    const auto& table = FormKindTable();
    return kind >= 0 && kind < int(table.size()) ? table[size_t(kind)] : table[0];
}

// Snaps an angle to the nearest of 0, 90, 180 and 270, for the -180 to 360 that IIDrehung accepts.
// 45 gives 0, 46 gives 90, 225 gives 180 and 226 gives 270; from 316 on the result is 0 again.
// Angles beyond these ranges also give 0.
int FormQuarterTurn(int angle)
{
    if (angle >= 46 && angle <= 135)
        return 90;
    // Negative angles map to their positive equivalent, so -136 gives 180 and -90 gives 270 below.
    // The result is therefore never negative, and CheckQuarterTurn can use it as an index after
    // dividing by 90.
    if ((angle >= 136 && angle <= 225) || (angle >= -180 && angle <= -136))
        return 180;
    if ((angle >= 226 && angle <= 315) || (angle >= -135 && angle <= -46))
        return 270;
    return 0;
}

uint16_t FormDisabledTextOptions(int kind)
{
    // The mask goes to EnableOptions: the diagonal stripe switches off the options of bits 5 to 7,
    // the other shapes none.
    return kind == ftStreifen ? 0xE0 : 0;
}

// Counts the UTF-16 units above 32, which leaves out spaces, tabs and line breaks; a character
// outside the basic plane counts as two. The result is at least 4: "Ab c" has three counted
// characters and returns 4, "Hallo Welt" has nine and returns 9, and an empty text returns 4.
int FieldTextCharCount(const QString& text)
{
    int count = 0;
    for (const QChar c : text)
        if (c.unicode() > 32)
            ++count;
    return count < 4 ? 4 : count;
}

QString StripeOptionHint()
{
    return QStringLiteral("Option ist bei der Form\r\"Diagonaler Streifen\" nicht verfügbar!");
}

// --- Building -------------------------------------------------------------------------------

namespace {

constexpr int FormFieldHelpContext = 18;
// Indexed by tab, in the order in which the constructor adds the pages. The first entry gives way
// to the help of the chosen shape, and the effects entry to that of the inner page if one is
// known.
constexpr std::array<int, 7> PageHelp = { 18, 62, 98, 8, 88, 255, 2 };

int Tenths(double millimetres)
{
    return int(std::lround(millimetres * 10));
}

} // namespace

// The bound field must be a TFeldTextBasis, as the casts are unchecked. The frames struct may be a
// temporary, as it is in BindHandlers, so the handlers capture the single frame pointers they need
// and not the struct. The dialog and the frames must outlive the handlers.
void BindTextFieldFrames(TDlgFeldBasis& dialog, const TTextFieldFrames& frames)
{
    TDlgFeldBasis* d = &dialog;
    const auto field = [d] { return static_cast<TFeldTextBasis*>(d->Field()); };
    // False while controls are being filled or no field is bound. Handlers that write to the field
    // ask this first, or loading would count as editing.
    const auto live = [d] { return !d->Loading() && d->Field(); };
    // Typing marks the dialog as changed before the value is taken over, without touching the
    // field.
    const auto typing = [d](QObject*) { d->FraDlgButtons->SetChanged(true); };
    const auto changed = [d, live](QObject*) {
        if (live())
            d->FieldChanged(DlgAutoUpdate);
    };
    // The cache is dropped before the change is reported, so that a refresh started by
    // FieldChanged does not find results of the old settings.
    const auto resetAndChanged = [d, live, field](QObject*) {
        if (!live())
            return;
        field()->ResetCache();
        d->FieldChanged(DlgAutoUpdate);
    };
    frames.Text->OnChange = changed;
    TFraSchrift* font = frames.Schrift;
    font->OnChange = [d, live, field, font](QObject*) {
        if (!live())
            return;
        // The frame knows whether the parent font is in use, but the flag is the field's, so it is
        // copied here before the cache goes.
        field()->InheritFont = font->UseParentFont();
        field()->ResetCache();
        d->FieldChanged(DlgAutoUpdate);
    };
    font->OnSizeTextChange = typing;
    frames.Effekte->OnChange = resetAndChanged;
    frames.Effekte->OnValueTextChange = typing;
    // May be asked without a bound field; the empty text then yields the minimum of 4.
    frames.Effekte->OnGetCharCount
        = [d, field](QObject*) { return FieldTextCharCount(d->Field() ? field()->Text : QString()); };
    TFraText* text = frames.Text;
    frames.TextInfos->OnChange = [d, live, field, text](QObject*) {
        if (!live())
            return;
        field()->ResetCache();
        // The text editor follows the layout: 1 centres it, 2 aligns it right and any other value
        // left.
        const int alignment = field()->Layout->Alignment;
        text->MmText->SetAlignment(alignment == 1 ? taCenter
                : alignment == 2                  ? taRightJustify
                                                  : taLeftJustify);
        d->FieldChanged(DlgAutoUpdate);
    };
    frames.TextInfos->OnAngleTextChange = typing;
    frames.Schatten->OnChange = changed;
}

// Call this after BindPositionFrame, because it wraps the OnBereichChange handler found on the
// frame and calls it without a test. The parent font is captured by reference and has to live as
// long as the handler; the form dialog passes the object behind m_parentFont.
void BindTextFieldPosition(TDlgFeldBasis& dialog, TFraLageGroesse* position, TFraSchrift* font,
    TFontInfo& parentFont, bool resetCacheOnArea)
{
    TDlgFeldBasis* d = &dialog;
    const auto field = [d] { return static_cast<TFeldTextBasis*>(d->Field()); };
    auto areaChanged = position->OnBereichChange;
    position->OnBereichChange = [d, field, font, &parentFont, areaChanged, resetCacheOnArea](
                                    QObject* sender, TLayoutBereich* area) {
        if (!d->Field())
            return;
        // The earlier handler goes first, because the inherited font is read from the field
        // afterwards and has to reflect the new area. The shared copy and the font frame are then
        // brought up to date together.
        areaChanged(sender, area);
        parentFont = field()->GetInheritedFontInfo();
        font->SetParentFont(parentFont);
        if (resetCacheOnArea)
            field()->ResetCache();
    };
    // Replaces the frame's handler instead of wrapping it. The distance becomes the field's inner
    // margin, and the cache is dropped before the change is reported.
    position->OnAbstandChange = [d, field](QObject*, REAL distance) {
        if (d->Loading() || !d->Field())
            return;
        field()->InnerMargin = distance;
        field()->ResetCache();
        d->FieldChanged(DlgAutoUpdate);
    };
}

// Holds the shared state and the factory of this dialog; the static local is set up on the first
// call, and the dialog itself is not built here.
TDlgFeldClass& TDlgFeldForm::Class()
{
    static TDlgFeldClass cls = [] {
        TDlgFeldClass state;
        state.Create = [] { return static_cast<TDlgFeldBasis*>(new TDlgFeldForm); };
        return state;
    }();
    return cls;
}

TDlgFeldForm& TDlgFeldForm::Instance()
{
    return static_cast<TDlgFeldForm&>(Class().GetInstance());
}

bool TDlgFeldForm::Execute(TFeldForm* field, TPreview* preview, int tabIndex)
{
    return Instance().Run(field, preview, tabIndex);
}

TDlgFeldForm::TDlgFeldForm()
    : m_parentFont(std::make_unique<TFontInfo>())
{
    setObjectName(QStringLiteral("DlgFeldForm"));
    setWindowTitle(QStringLiteral("Eigenschaften des Formfeldes:"));
    SetHelpContext(FormFieldHelpContext);

    // The order of these calls fixes the tab indices, which PageHelp and CurrentHelpContext depend
    // on. A page inserted here needs its entry at the same place in PageHelp.
    TSFormInfos = Named(AddPage(QStringLiteral("Eigenschaften der Form"), PageHelp[0]), "TSFormInfos");
    TSTextFormat = Named(AddPage(QStringLiteral("Textformatierung"), PageHelp[1]), "TSTextFormat");
    TSEffekte = Named(AddPage(QStringLiteral("Schrifteffekte"), PageHelp[2]), "TSEffekte");
    TSSchrift = Named(AddPage(QStringLiteral("Schrift"), PageHelp[3]), "TSSchrift");
    TSRahmenFuellung = Named(AddPage(QStringLiteral("Rahmen + Füllung"), PageHelp[4]), "TSRahmenFuellung");
    TSSchatten = Named(AddPage(QStringLiteral("Formschatten"), PageHelp[5]), "TSSchatten");
    TSLageGroesse = Named(AddPage(QStringLiteral("Lage + Größe des Feldes"), PageHelp[6]), "TSLageGroesse");

    BuildFormPage();

    auto* textFormat = new QVBoxLayout(TSTextFormat);
    textFormat->setContentsMargins(0, 0, 0, 0);
    FraTextInfos = Named(new TFraTextInfos(TSTextFormat), "FraTextInfos");
    textFormat->addWidget(FraTextInfos);

    auto* effects = new QVBoxLayout(TSEffekte);
    effects->setContentsMargins(0, 0, 0, 0);
    FraSchriftEffekte = Named(new TFraSchriftEffekte(TSEffekte), "FraSchriftEffekte");
    effects->addWidget(FraSchriftEffekte);

    auto* font = new QVBoxLayout(TSSchrift);
    font->setContentsMargins(0, 0, 0, 0);
    FraSchrift = Named(new TFraSchrift(TSSchrift), "FraSchrift");
    font->addWidget(FraSchrift);
    font->addStretch();

    // The rotation check is carried for the file's sake; form fields always turn their fill.
    const TFillBorderPage fillBorder
        = LayFillBorderPage(TSRahmenFuellung, false, QStringLiteral("Füllung mit dem Feld drehen"));
    FraFuellung = fillBorder.Fuellung;
    FraRahmen = fillBorder.Rahmen;
    CBMitDrehen = fillBorder.MitDrehen;

    FraSchatten = new TFraSchatten(TSSchatten);
    FillPageWithFrame(TSSchatten, FraSchatten);

    FraLageGroesse = new TFraLageGroesse(TSLageGroesse);
    FillPageWithFrame(TSLageGroesse, FraLageGroesse);

    // The handlers are attached after FormCreate and after all pages exist, as BindHandlers
    // dereferences the controls without testing them.
    FormCreate(std::make_unique<TFeldForm>(nullptr, nullptr, 0, 0));
    BindHandlers();
    // Connected last, since QTabWidget also emits currentChanged when its first page is added. At
    // that time CurrentHelpContext would read a combo box that does not exist yet.
    connect(
        PageControl1, &QTabWidget::currentChanged, this, [this] { SetHelpContext(CurrentHelpContext()); });
}

// Destroying m_parentFont through its unique_ptr needs the complete TFontInfo, which is included
// here.
TDlgFeldForm::~TDlgFeldForm() = default;

void TDlgFeldForm::BuildFormPage()
{
    auto* rows = new QVBoxLayout(TSFormInfos);
    rows->setContentsMargins(6, 6, 6, 6);
    GBArt = Named(new TOskGroupBox(QStringLiteral(" Art der Form: "), TSFormInfos), "GBArt");
    auto* art = new QHBoxLayout(GBArt);
    CBFormType = Named(new TDataComboBox(GBArt), "CBFormType");
    CBFormType->SetStyle(csDropDownList);
    // Entries are added in type order, so the item index equals the form type. ShowFormType and
    // CurrentHelpContext rely on that.
    for (int kind = 0; kind < FormTypeCount; ++kind)
        CBFormType->Items().AddObject(FormTypeNames()[kind], kind);
    auto* kind = new QVBoxLayout;
    auto* kindLabel = new QLabel(QStringLiteral("Form:"), GBArt);
    kindLabel->setBuddy(CBFormType);
    kind->addWidget(kindLabel);
    kind->addWidget(CBFormType);
    kind->addStretch();
    art->addLayout(kind);
    // The pages must be added in the order of the page constants in FormKindTable, because
    // ShowFormType passes info.Page directly to setCurrentIndex.
    NBArt = Named(new QStackedWidget(GBArt), "NBArt");
    NBArt->addWidget(BuildSimplyPage());
    NBArt->addWidget(BuildPolygonPage());
    NBArt->addWidget(BuildKreuzPage());
    NBArt->addWidget(BuildParallelPage());
    NBArt->addWidget(BuildRahmenPage());
    NBArt->addWidget(BuildStreifenPage());
    art->addWidget(NBArt, 1);
    rows->addWidget(GBArt);
    FraText = Named(new TFraText(TSFormInfos), "FraText");
    rows->addWidget(FraText, 1);
}

QWidget* TDlgFeldForm::BuildSimplyPage()
{
    auto* page = Named(new QWidget, "SimplyForm");
    auto* grid = new QGridLayout(page);
    CBGleichseitig
        = Named(new TMyCheckBox(QStringLiteral("Alle Seiten sind gleich lang"), page), "CBGleichseitig");
    grid->addWidget(CBGleichseitig, 0, 0, 1, 2);
    // This panel and the corner box beside it serve the two shapes with altered corners;
    // ShowFormType hides them for the other simple shapes.
    PnRundung = Named(new TOskPanel(page), "PnRundung");
    auto* rundung = new QGridLayout(PnRundung);
    RBRundungG = Named(new TMyRadioButton(QStringLiteral("Gleichmäßig:"), PnRundung), "RBRundungG");
    PnRundungG = Named(new TOskPanel(PnRundung), "PnRundungG");
    auto* g = new QHBoxLayout(PnRundungG);
    g->setContentsMargins(0, 0, 0, 0);
    LbRundung = Named(new QLabel(QStringLiteral("Rundung: "), PnRundungG), "LbRundung");
    // The inputs work in millimetres, while the field holds tenths, so 30 here is stored as 300.
    FIRundungG = MakeFloat(PnRundungG, "FIRundungG", 0, 30, 1);
    g->addWidget(LbRundung);
    g->addWidget(FIRundungG);
    g->addWidget(new QLabel(QStringLiteral("mm"), PnRundungG));
    g->addStretch();
    RBRundungU = Named(new TMyRadioButton(QStringLiteral("Unterschiedlich:"), PnRundung), "RBRundungU");
    PnRundungU = Named(new TOskPanel(PnRundung), "PnRundungU");
    auto* u = new QGridLayout(PnRundungU);
    u->setContentsMargins(0, 0, 0, 0);
    FIRundungH = MakeFloat(PnRundungU, "FIRundungH", 0, 30, 1);
    FIRundungV = MakeFloat(PnRundungU, "FIRundungV", 0, 30, 1);
    u->addWidget(new QLabel(QStringLiteral("horizontal:"), PnRundungU), 0, 0);
    u->addWidget(FIRundungH, 0, 1);
    u->addWidget(new QLabel(QStringLiteral("mm"), PnRundungU), 0, 2);
    u->addWidget(new QLabel(QStringLiteral("vertikal:"), PnRundungU), 1, 0);
    u->addWidget(FIRundungV, 1, 1);
    u->addWidget(new QLabel(QStringLiteral("mm"), PnRundungU), 1, 2);
    rundung->addWidget(RBRundungG, 0, 0);
    rundung->addWidget(PnRundungG, 0, 1);
    rundung->addWidget(RBRundungU, 1, 0, Qt::AlignTop);
    rundung->addWidget(PnRundungU, 1, 1);
    grid->addWidget(PnRundung, 1, 0);
    // The caption stays empty here because ShowFormType sets it from the table, as rounding or
    // flattening.
    GBEffektEcken = Named(new TOskGroupBox(QString(), page), "GBEffektEcken");
    auto* corners = new QGridLayout(GBEffektEcken);
    CBEckeOL = Named(new TMyCheckBox(QStringLiteral("oben links"), GBEffektEcken), "CBEckeOL");
    CBEckeOR = Named(new TMyCheckBox(QStringLiteral("oben rechts"), GBEffektEcken), "CBEckeOR");
    CBEckeUL = Named(new TMyCheckBox(QStringLiteral("unten links"), GBEffektEcken), "CBEckeUL");
    CBEckeUR = Named(new TMyCheckBox(QStringLiteral("unten rechts"), GBEffektEcken), "CBEckeUR");
    corners->addWidget(CBEckeOL, 0, 0);
    corners->addWidget(CBEckeOR, 0, 1);
    corners->addWidget(CBEckeUL, 1, 0);
    corners->addWidget(CBEckeUR, 1, 1);
    grid->addWidget(GBEffektEcken, 1, 1, Qt::AlignTop);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* TDlgFeldForm::BuildPolygonPage()
{
    auto* page = Named(new QWidget, "PolygonForm");
    auto* grid = new QGridLayout(page);
    LbEckenAnz = Named(new QLabel(QStringLiteral("Anzahl der Ecken:"), page), "LbEckenAnz");
    // The lower limit of 3 is just a start value; ShowFormType replaces it with the minimum of the
    // chosen shape.
    IIEcken = MakeInt(page, "IIEcken", 3, 50);
    IIDrehung = MakeInt(page, "IIDrehung", -180, 360);
    grid->addWidget(LbEckenAnz, 0, 0);
    grid->addWidget(IIEcken, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Drehung (in °):"), page), 1, 0);
    grid->addWidget(IIDrehung, 1, 1);
    // A panel of its own lets ShowFormType hide label and input together for shapes without
    // sharpness.
    PnSchaerfe = Named(new TOskPanel(page), "PnSchaerfe");
    auto* s = new QHBoxLayout(PnSchaerfe);
    s->setContentsMargins(0, 0, 0, 0);
    IISchaerfe = MakeInt(PnSchaerfe, "IISchaerfe", 0, 99);
    s->addWidget(new QLabel(QStringLiteral("Schärfe:"), PnSchaerfe));
    s->addWidget(IISchaerfe);
    s->addStretch();
    grid->addWidget(PnSchaerfe, 2, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* TDlgFeldForm::BuildKreuzPage()
{
    auto* page = Named(new QWidget, "KreuzForm");
    auto* grid = new QGridLayout(page);
    RBKrRelativ = Named(new TMyRadioButton(QStringLiteral("Relativ:"), page), "RBKrRelativ");
    RBKrRelativ->setChecked(true);
    PnKrRelativ = Named(new TOskPanel(page), "PnKrRelativ");
    auto* r = new QHBoxLayout(PnKrRelativ);
    r->setContentsMargins(0, 0, 0, 0);
    IIKrRelativ = MakeInt(PnKrRelativ, "IIKrRelativ", 0, 45);
    r->addWidget(IIKrRelativ);
    r->addWidget(new QLabel(QStringLiteral("% der kürzeren Seite"), PnKrRelativ));
    r->addStretch();
    RBKrFest = Named(new TMyRadioButton(QStringLiteral("Fest:"), page), "RBKrFest");
    PnKrFest = Named(new TOskPanel(page), "PnKrFest");
    auto* f = new QHBoxLayout(PnKrFest);
    f->setContentsMargins(0, 0, 0, 0);
    // Edits the same stored value as FIRundungG, which is why both have the range 0 to 30 mm. The
    // preset below is replaced when a field is loaded.
    FIKrFest = MakeFloat(PnKrFest, "FIKrFest", 0, 30, 1);
    FIKrFest->SetValue(30);
    f->addWidget(FIKrFest);
    f->addWidget(new QLabel(QStringLiteral("mm"), PnKrFest));
    f->addStretch();
    grid->addWidget(RBKrRelativ, 0, 0);
    grid->addWidget(PnKrRelativ, 0, 1);
    grid->addWidget(RBKrFest, 1, 0);
    grid->addWidget(PnKrFest, 1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* TDlgFeldForm::BuildParallelPage()
{
    auto* page = Named(new QWidget, "ParalellForm");
    auto* rows = new QVBoxLayout(page);
    LbBasisseite = Named(new QLabel(FormKindInfo(ftParallelogramm).Label, page), "LbBasisseite");
    LbBasisLaenge = Named(new QLabel(FormKindInfo(ftParallelogramm).Caption, page), "LbBasisLaenge");
    LbBasisLaenge->setMinimumHeight(26);
    // The input sits in the run of blanks after "von".
    IIRelBasis = MakeInt(LbBasisLaenge, "IIRelBasis", 0, 100);
    IIRelBasis->SetValue(100);
    IIRelBasis->setFixedWidth(60);
    IIRelBasis->move(LbBasisLaenge->fontMetrics().horizontalAdvance(QStringLiteral("von ")), 0);
    rows->addWidget(LbBasisseite);
    rows->addWidget(LbBasisLaenge);
    GBDrehung = Named(new TOskGroupBox(QStringLiteral("Drehung:"), page), "GBDrehung");
    auto* turns = new QHBoxLayout(GBDrehung);
    const char* names[] = { "RBDeg0", "RBDeg90", "RBDeg180", "RBDeg270" };
    const QString captions[]
        = { QStringLiteral("Keine"), QStringLiteral("90° "), QStringLiteral("180°"), QStringLiteral("-90°") };
    // The index is the number of quarter turns: button i stands for i * 90 degrees. The last one,
    // captioned "-90°", is stored as 270.
    for (size_t i = 0; i < RBDeg.size(); ++i) {
        RBDeg[i] = Named(new TMyRadioButton(captions[i], GBDrehung), names[i]);
        turns->addWidget(RBDeg[i]);
    }
    rows->addWidget(GBDrehung);
    rows->addStretch();
    return page;
}

QWidget* TDlgFeldForm::BuildRahmenPage()
{
    auto* page = Named(new QWidget, "RahmenForm");
    auto* grid = new QGridLayout(page);
    auto* width = new QHBoxLayout;
    FIRahmenBreite = MakeFloat(page, "FIRahmenBreite", 0, 30, 0.1);
    width->addWidget(new QLabel(QStringLiteral("Rahmen-Breite:"), page));
    width->addWidget(FIRahmenBreite);
    width->addWidget(new QLabel(QStringLiteral("mm"), page));
    width->addStretch();
    grid->addLayout(width, 0, 0);
    GBRaFuellung = Named(new TOskGroupBox(QStringLiteral("Rahmen-Füllung:"), page), "GBRaFuellung");
    auto* fill = new QGridLayout(GBRaFuellung);
    RBRaAuto = Named(new TMyRadioButton(QStringLiteral("Automatisch"), GBRaFuellung), "RBRaAuto");
    RBRaAuto->setChecked(true);
    RBRaAngabe = Named(new TMyRadioButton(QStringLiteral("wie angegeben:"), GBRaFuellung), "RBRaAngabe");
    PnRaAngabe = Named(new TOskPanel(GBRaFuellung), "PnRaAngabe");
    auto* colours = new QGridLayout(PnRaAngabe);
    colours->setContentsMargins(0, 0, 0, 0);
    CBRahmenHell = Named(new TOskColorBox(PnRaAngabe), "CBRahmenHell");
    CBRahmenDunkel = Named(new TOskColorBox(PnRaAngabe), "CBRahmenDunkel");
    CBRahmenHell->setFixedSize(70, TOskColorBox::BoxHeight);
    CBRahmenDunkel->setFixedSize(70, TOskColorBox::BoxHeight);
    colours->addWidget(new QLabel(QStringLiteral("Helle Seite:"), PnRaAngabe), 0, 0);
    colours->addWidget(CBRahmenHell, 0, 1);
    colours->addWidget(new QLabel(QStringLiteral("Dunkle Seite:"), PnRaAngabe), 1, 0);
    colours->addWidget(CBRahmenDunkel, 1, 1);
    fill->addWidget(RBRaAuto, 0, 0);
    fill->addWidget(RBRaAngabe, 1, 0, Qt::AlignTop);
    fill->addWidget(PnRaAngabe, 1, 1);
    grid->addWidget(GBRaFuellung, 1, 0);
    CPTafelLinien = Named(new TOskCheckPanel(page), "CPTafelLinien");
    CPTafelLinien->SetCaption(QStringLiteral("Linien:"));
    CPTafelLinien->SetGroupBoxFrame(true);
    auto* lines = new QGridLayout(CPTafelLinien);
    FITLDicke = MakeFloat(CPTafelLinien, "FITLDicke", 0.1, 10, 0.1);
    CBTLFarbe = Named(new TOskColorBox(CPTafelLinien), "CBTLFarbe");
    CBTLFarbe->setFixedSize(70, TOskColorBox::BoxHeight);
    CBTLStil = Named(new TDataComboBox(CPTafelLinien), "CBTLStil");
    CBTLStil->SetStyle(csOwnerDrawFixed);
    // The position in this list is the dash style number: the index is cast to DashStyle for
    // drawing and stored in TLStil. The order must therefore follow that enumeration.
    for (const char* style :
        { "DashStyleSolid", "DashStyleDash", "DashStyleDot", "DashStyleDashDot", "DashStyleDashDotDot" })
        CBTLStil->Items().Add(QLatin1String(style));
    CBTLStil->setFixedWidth(100);
    // The list shows drawn line samples in place of the item names, greyed according to the state
    // of the box.
    CBTLStil->OnDrawItem
        = [this](QObject*, QPainter& painter, int index, const QRect& rect, TOwnerDrawState) {
              DrawDashStyleSample(painter, DashStyle(index), rect, CBTLStil->isEnabled());
          };
    lines->addWidget(new QLabel(QStringLiteral("Dicke: "), CPTafelLinien), 0, 0);
    lines->addWidget(FITLDicke, 0, 1, Qt::AlignVCenter);
    lines->addWidget(new QLabel(QStringLiteral("mm"), CPTafelLinien), 0, 2);
    lines->addWidget(new QLabel(QStringLiteral("Farbe:"), CPTafelLinien), 1, 0);
    lines->addWidget(CBTLFarbe, 1, 1);
    lines->addWidget(new QLabel(QStringLiteral("Stil:"), CPTafelLinien), 2, 0);
    lines->addWidget(CBTLStil, 2, 1, 1, 2);
    grid->addWidget(CPTafelLinien, 0, 1, 2, 1);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* TDlgFeldForm::BuildStreifenPage()
{
    auto* page = Named(new QWidget, "StreifenForm");
    auto* rows = new QVBoxLayout(page);
    auto* height = new QHBoxLayout;
    IIDStrHoehe = MakeInt(page, "IIDStrHoehe", 0, 100);
    height->addWidget(new QLabel(QStringLiteral("Der Streifen hat eine Höhe von"), page));
    height->addWidget(IIDStrHoehe);
    height->addWidget(new QLabel(QStringLiteral("% der kleinsten Seitenlänge."), page));
    height->addStretch();
    rows->addLayout(height);
    GBDStrPosition = Named(new TOskGroupBox(QStringLiteral("Position:"), page), "GBDStrPosition");
    auto* grid = new QGridLayout(GBDStrPosition);
    const char* names[] = { "RBDStrObenLinks", "RBDStrObenRechts", "RBDStrUntenLinks", "RBDStrUntenRechts" };
    const QString captions[] = { QStringLiteral("Oben-links"), QStringLiteral("Oben-rechts"),
        QStringLiteral("Unten-links"), QStringLiteral("Unten-rechts") };
    // The index doubles as the stored StreifenPos and as the place in a grid of two columns: 2
    // lands in row 1, column 0, as "Unten-links".
    for (size_t i = 0; i < RBDStr.size(); ++i) {
        RBDStr[i] = Named(new TMyRadioButton(captions[i], GBDStrPosition), names[i]);
        grid->addWidget(RBDStr[i], int(i / 2), int(i % 2));
    }
    rows->addWidget(GBDStrPosition);
    rows->addStretch();
    return page;
}

// --- Handlers -------------------------------------------------------------------------------

void TDlgFeldForm::ParamChanged(bool resetCache)
{
    // A field must be bound when the cache is to be reset, which the callers check. Handlers for
    // colours, the automatic frame fill and the dash style pass false and so keep the cache.
    if (resetCache)
        FormField()->ResetCache();
    FieldChanged(DlgAutoUpdate);
}

void TDlgFeldForm::HeightEnabled(bool enabled)
{
    // Locks the height input of the position frame while the field is kept square, when its height
    // is taken from the width.
    FraLageGroesse->PnHoehe->SetEnabled(enabled);
}

// Attaches the handlers that stay for the life of the dialog, so it runs once. They look up the
// field at the time of the event and thus work for whichever field is bound. The small local
// helpers give several controls the same handler, differing in the member they write.
void TDlgFeldForm::BindHandlers()
{
    const auto live = [this] { return !Loading() && Field(); };
    const auto typing = [this](QObject*) { FraDlgButtons->SetChanged(true); };
    const auto range = [this](QObject*, const QString& minValue, const QString& maxValue, const QString&) {
        RangeError(minValue, maxValue);
    };
    // The inputs are of different classes, so the list type is spelled out to hold them as their
    // common base.
    for (TCustomInput* input :
        std::initializer_list<TCustomInput*> { FIRundungG, FIRundungH, FIRundungV, IIEcken, IIDrehung,
            IISchaerfe, IIKrRelativ, FIKrFest, IIRelBasis, FIRahmenBreite, FITLDicke, IIDStrHoehe }) {
        input->OnChangeText = typing;
        input->OnRangeError = range;
    }

    CBFormType->OnChange = [this, live](QObject*) {
        if (!live())
            return;
        // ShowFormType stores the new type in the field, and for parallelograms a snapped angle
        // too, so it has to run before the change is reported.
        ShowFormType();
        ParamChanged();
    };
    CBGleichseitig->OnClick = [this, live](QObject*) {
        if (!live())
            return;
        TFeldForm* field = FormField();
        field->KeepSquare = CBGleichseitig->Checked();
        HeightEnabled(!field->KeepSquare);
        if (field->KeepSquare) {
            // Turning the option on makes the height equal to the width at once: a field 60 wide
            // and 40 high becomes 60 by 60. Turning it off leaves the size as it is.
            field->SetHeight(field->Width);
            if (field->Bereich) {
                // The position frame has to show the new height, but the values set by loading
                // must not come back as edits. The scope ends before ParamChanged reports the real
                // change.
                TLoadingScope loading(*this);
                FraLageGroesse->LoadField(field);
            }
        }
        ParamChanged();
    };
    // The panels are switched before the live test, so they follow the buttons during loading too;
    // the field is written just for a real click.
    const auto uniform = [this, live](bool on) {
        PnRundungG->SetEnabled(on);
        PnRundungU->SetEnabled(!on);
        if (!live())
            return;
        FormField()->RundungGleich = on;
        ParamChanged();
    };
    RBRundungG->OnClick = [uniform](QObject*) { uniform(true); };
    RBRundungU->OnClick = [uniform](QObject*) { uniform(false); };
    // The member pointer says which value of the field the input writes: 3.5 mm in FIRundungH
    // becomes 35 in RundungH. Input and member are captured by value because they are parameters
    // that end with this call.
    const auto tenthsOf = [this, live](TFloatInput* input, int32_t TFeldForm::*member) {
        input->OnChangeValue = [this, live, input, member](QObject*) {
            if (!live())
                return;
            FormField()->*member = Tenths(input->Value());
            ParamChanged();
        };
    };
    tenthsOf(FIRundungH, &TFeldForm::RundungH);
    tenthsOf(FIRundungV, &TFeldForm::RundungV);
    // The uniform rounding and the cross's fixed indentation are one value: each input shows
    // what the other set.
    const auto shared = [this, live](TFloatInput* input, TFloatInput* other) {
        input->OnChangeValue = [this, live, input, other](QObject*) {
            if (!live())
                return;
            FormField()->RundungG = Tenths(input->Value());
            {
                // Without the loading scope, setting the other input could run its handler and
                // write back to this one. Entering 4.5 stores 45, and the other input then shows
                // 4.5.
                TLoadingScope loading(*this);
                other->SetValue(FormField()->RundungG / 10.0);
            }
            ParamChanged();
        };
    };
    shared(FIRundungG, FIKrFest);
    shared(FIKrFest, FIRundungG);
    const auto corner = [this, live](TMyCheckBox* box, bool TFeldForm::*member) {
        box->OnClick = [this, live, box, member](QObject*) {
            if (!live())
                return;
            FormField()->*member = box->Checked();
            ParamChanged();
        };
    };
    corner(CBEckeOL, &TFeldForm::EckeOL);
    corner(CBEckeOR, &TFeldForm::EckeOR);
    corner(CBEckeUL, &TFeldForm::EckeUL);
    corner(CBEckeUR, &TFeldForm::EckeUR);
    // A null limit stores the input as it is. IIKrRelativ and IIRelBasis both write RelWert, each
    // through its own limit, so the percentage of one shape carries over when the user switches to
    // the other.
    const auto integer = [this, live](TIntInput* input, int32_t TFeldForm::*member, int (*limit)(int)) {
        input->OnChangeValue = [this, live, input, member, limit](QObject*) {
            if (!live())
                return;
            FormField()->*member = limit ? limit(input->Value()) : input->Value();
            ParamChanged();
        };
    };
    integer(IIEcken, &TFeldForm::Ecken, nullptr);
    integer(IIDrehung, &TFeldForm::Drehung, nullptr);
    integer(IISchaerfe, &TFeldForm::Schaerfe, nullptr);
    integer(IIKrRelativ, &TFeldForm::RelWert, &ClampCrossIndent);
    integer(IIRelBasis, &TFeldForm::RelWert, &ClampPercent);
    integer(IIDStrHoehe, &TFeldForm::StreifenHoehe, &ClampPercent);
    // Same pattern as for the rounding: the panels follow at once, the field only outside loading.
    const auto relative = [this, live](bool on) {
        PnKrRelativ->SetEnabled(on);
        PnKrFest->SetEnabled(!on);
        if (!live())
            return;
        FormField()->KrRelativ = on;
        ParamChanged();
    };
    RBKrRelativ->OnClick = [relative](QObject*) { relative(true); };
    RBKrFest->OnClick = [relative](QObject*) { relative(false); };
    for (size_t i = 0; i < RBDeg.size(); ++i)
        RBDeg[i]->OnClick = [this, live, i](QObject*) {
            if (!live())
                return;
            // Writes the same Drehung as the polygon's IIDrehung, here in steps of 90, so the
            // third button stores 180.
            FormField()->Drehung = int32_t(i * 90);
            ParamChanged();
        };
    FIRahmenBreite->OnChangeValue = [this, live](QObject*) {
        if (!live())
            return;
        // Rounded to whole tenths although the member is a REAL, so 1.2 mm is stored as 12.
        FormField()->RahmenBreite = REAL(Tenths(FIRahmenBreite->Value()));
        ParamChanged();
    };
    const auto autoColours = [this, live](bool on) {
        PnRaAngabe->SetEnabled(!on);
        if (!live())
            return;
        FormField()->RahmenAuto = on;
        ParamChanged(false);
    };
    RBRaAuto->OnClick = [autoColours](QObject*) { autoColours(true); };
    RBRaAngabe->OnClick = [autoColours](QObject*) { autoColours(false); };
    // Works on a copy, so the box keeps its colour when the colour dialog is cancelled. The
    // opacity argument is left unnamed and untouched, as the two frame colours are taken without
    // opacity.
    const auto plainColour = [](QObject*, uint32_t& color, uint8_t&, bool& changed) {
        TColor chosen = color;
        changed = ExecuteColorDialog(chosen, false);
        if (changed)
            color = chosen;
    };
    CBRahmenHell->OnBtnClick = plainColour;
    CBRahmenDunkel->OnBtnClick = plainColour;
    CBRahmenHell->OnChanged = [this, live](QObject*) {
        if (!live())
            return;
        FormField()->RahmenHell = CBRahmenHell->InnerColor();
        ParamChanged(false);
    };
    CBRahmenDunkel->OnChanged = [this, live](QObject*) {
        if (!live())
            return;
        FormField()->RahmenDunkel = CBRahmenDunkel->InnerColor();
        ParamChanged(false);
    };
    CPTafelLinien->OnChecked = [this, live](QObject*) {
        if (!live())
            return;
        FormField()->TafelLinien = CPTafelLinien->Checked();
        ParamChanged();
    };
    FITLDicke->OnChangeValue = [this, live](QObject*) {
        if (!live())
            return;
        // Not rounded, unlike the frame width: 0.25 mm is kept as 2.5 tenths.
        FormField()->TLDicke = REAL(FITLDicke->Value() * 10);
        ParamChanged();
    };
    // The line colour is picked and stored with its opacity, so it is read back with GetARGB and
    // not with InnerColor.
    CBTLFarbe->OnBtnClick = PickColorWithOpacity;
    CBTLFarbe->OnChanged = [this, live](QObject*) {
        if (!live())
            return;
        FormField()->TLFarbe = CBTLFarbe->GetARGB();
        ParamChanged(false);
    };
    CBTLStil->OnChange = [this, live](QObject*) {
        if (!live())
            return;
        FormField()->TLStil = CBTLStil->ItemIndex();
        ParamChanged(false);
    };
    for (size_t i = 0; i < RBDStr.size(); ++i)
        RBDStr[i]->OnClick = [this, live, i](QObject*) {
            if (!live())
                return;
            FormField()->StreifenPos = uint8_t(i);
            ParamChanged();
        };

    // The frames.
    BindTextFieldFrames(*this, { FraText, FraSchrift, FraTextInfos, FraSchriftEffekte, FraSchatten });
    // The hint is filled in just for the diagonal stripe, the one shape for which
    // FormDisabledTextOptions switches options off. For other shapes it is left as it came.
    FraTextInfos->OnDisabledHint = [this](QObject*, QWidget*, QString& hint) {
        if (CBFormType->ItemIndex() == ftStreifen)
            hint = StripeOptionHint();
    };
    FraFuellung->OnChange = [this, live](QObject*) {
        if (live())
            ParamChanged();
    };
    FraRahmen->OnChange = [this, live](QObject*) {
        if (!live())
            return;
        // The on or off state of the border is held by the field, not by its line, so it is copied
        // from the frame here.
        FormField()->BorderVisible = FraRahmen->BorderOn();
        ParamChanged();
    };
}

void TDlgFeldForm::BindFrames()
{
    const bool hasArea = Field() && Field()->Bereich;
    // Set in both directions, since the reused dialog may have hidden the tab for the previous
    // field. Without an area the position frame is neither bound here nor loaded in LoadControls.
    PageControl1->setTabVisible(TabLageGroesse, hasArea);
    if (!hasArea)
        return;
    const TFieldDrawingObjects& objects = FieldDrawingObjects();
    FraLageGroesse->SetAnchorLists(objects.HorzAnchorCaptions, objects.VertAnchorCaptions);
    FraLageGroesse->PnAbstand->show();
    // BindPositionFrame has to come first: the steps below take the handlers it leaves on the
    // frame and wrap them. Were it left out on a later bind, the wrappers of the previous bind
    // would be wrapped again.
    BindPositionFrame(FraLageGroesse);
    BindTextFieldPosition(*this, FraLageGroesse, FraSchrift, *m_parentFont, true);
    // The earlier handler is kept and called after the cache is dropped, so that any refresh it
    // starts does not use results for the old angle. The size handler below does the same for the
    // old size.
    auto turned = FraLageGroesse->OnDrehungChange;
    FraLageGroesse->OnDrehungChange = [this, turned](QObject* sender, REAL degrees) {
        if (Field())
            FormField()->ResetCache();
        turned(sender, degrees);
    };
    auto sized = FraLageGroesse->OnSizeChange;
    FraLageGroesse->OnSizeChange = [this, sized](QObject* sender) {
        if (Field())
            FormField()->ResetCache();
        sized(sender);
    };
}

// --- Loading and showing ----------------------------------------------------------------------

TFeldForm* TDlgFeldForm::FormField() const
{
    // Unchecked cast; a null Field() stays null, so callers that may run without a field test
    // Field() or live() first.
    return static_cast<TFeldForm*>(Field());
}

void TDlgFeldForm::AssignField(TFeldBasis& target, const TFeldBasis& source)
{
    static_cast<TFeldForm&>(target).Assign(static_cast<const TFeldForm&>(source));
}

void TDlgFeldForm::LoadFontFrame()
{
    // The inherited font is assigned into the existing object instead of replacing it, because the
    // area handler from BindTextFieldPosition keeps a reference to it.
    TFeldForm* field = FormField();
    *m_parentFont = field->GetInheritedFontInfo();
    FraSchrift->LoadFont(field->Font, *m_parentFont, field->InheritFont, field->Text,
        QStringLiteral("Feldschrift auswählen:"));
}

void TDlgFeldForm::CheckQuarterTurn(int angle)
{
    // The turn divided by 90 picks the button: an angle of 100 snaps to 90 and checks RBDeg[1],
    // and -90 snaps to 270 and checks RBDeg[3].
    const int turn = FormQuarterTurn(angle);
    RBDeg[size_t(turn / 90)]->SetChecked(true);
    // The chosen button's angle is the form's from now on, also when only loading.
    FormField()->Drehung = turn;
}

// Stores the type chosen in the combo box in the field and fits the page, labels, limits and help
// to it. LoadControls calls it under a loading scope, the combo box handler without one. The combo
// box and the square tick must be set beforehand, because both are read here.
void TDlgFeldForm::ShowFormType()
{
    TFeldForm* field = FormField();
    // Without a selection the combo box gives -1, which is treated as type 0 and stored as such.
    const int kind = CBFormType->ItemIndex() < 0 ? 0 : CBFormType->ItemIndex();
    field->FormType = uint8_t(kind);
    const TFormKindInfo& info = FormKindInfo(kind);
    switch (info.Page) {
    case fpSimply: {
        const bool corners = kind == ftAbgerRechteck || kind == ftAchteck;
        if (corners) {
            LbRundung->setText(QString::fromUtf8(info.Label) + u' ');
            GBEffektEcken->SetCaption(QString::fromUtf8(info.Caption));
        }
        PnRundung->setVisible(corners);
        GBEffektEcken->setVisible(corners);
        // The square tick sits on this page, so here it decides about the height input. The
        // polygon, cross, parallelogram and frame cases release the input whatever the tick says.
        HeightEnabled(!CBGleichseitig->Checked());
        break;
    }
    case fpPolygon:
        // The minimum depends on the shape: 3 for the plain polygon, 5 for the star without
        // sharpness, 3 for the star with it.
        IIEcken->SetMin(info.MinCorners);
        LbEckenAnz->setText(QString::fromUtf8(info.Label));
        // Shown afresh because the quarter turn buttons of the parallelogram write the same
        // member.
        IIDrehung->SetValue(field->Drehung);
        PnSchaerfe->setVisible(info.Sharpness);
        HeightEnabled(true);
        break;
    case fpKreuz:
        // RelWert may still hold a parallelogram's percentage, up to 100, so it goes through the
        // cross's own limit before it is shown.
        IIKrRelativ->SetValue(ClampCrossIndent(field->RelWert));
        HeightEnabled(true);
        break;
    case fpParallel:
        LbBasisseite->setText(QString::fromUtf8(info.Label));
        LbBasisLaenge->setText(QString::fromUtf8(info.Caption));
        // Replaces a free angle left by a polygon with the nearest quarter turn, as this page
        // offers no others.
        CheckQuarterTurn(field->Drehung);
        IIRelBasis->SetValue(field->RelWert);
        HeightEnabled(true);
        break;
    case fpRahmen:
        HeightEnabled(true);
        break;
    case fpStreifen:
        break;
    }
    NBArt->setCurrentIndex(info.Page);
    SetHelpContext(CurrentHelpContext());
    FraTextInfos->EnableOptions(FormDisabledTextOptions(kind));
}

// On the first tab the chosen shape decides, so row 8 of the table gives 32. On the effects tab
// the inner page decides, and an inner index outside its table falls through to the entry in
// PageHelp. With no current tab the dialog's general help context is returned.
int TDlgFeldForm::CurrentHelpContext() const
{
    const int tab = PageControl1->currentIndex();
    if (tab == TabFormInfos)
        return FormKindInfo(CBFormType->ItemIndex()).HelpContext;
    if (tab == TabEffekte) {
        const int inner = FraSchriftEffekte->PageControl->currentIndex();
        if (inner >= 0 && inner < int(SchriftEffektePageHelp.size()))
            return SchriftEffektePageHelp[size_t(inner)];
    }
    return tab >= 0 && tab < int(PageHelp.size()) ? PageHelp[size_t(tab)] : FormFieldHelpContext;
}

void TDlgFeldForm::ButtonAction(QObject* Sender, uint8_t Code)
{
    // Help is answered here and does not reach the base class, so that the context is worked out
    // at the time of the click from tab, shape and inner page.
    if (Code == daHilfe) {
        HelpViewer().DisplayHelpByContext(CurrentHelpContext());
        return;
    }
    TDlgFeldBasis::ButtonAction(Sender, Code);
}

// Fills the frames first and the shape controls after them, all under one loading scope, so the
// handlers that test Loading() leave the field alone. The frames receive pointers to the field's
// own fill, line, shadow, effects and layout and edit these in place. BeforeFinish detaches the
// fill, line and shadow frames again.
void TDlgFeldForm::LoadControls()
{
    TLoadingScope loading(*this);
    TFeldForm* field = FormField();
    FraText->LoadText(field, FraSchrift, FraTextInfos);
    FraFuellung->LoadFill(field->Fill.get(), nullptr, StoresOf(*field));
    FraRahmen->LoadLineInfo(field->Line.get(), field->BorderVisible, StoresOf(*field));
    CBMitDrehen->SetChecked(field->RotateContents);
    FraSchatten->LoadSchatten(field->Shadow.get());
    LoadFontFrame();
    FraSchriftEffekte->LoadSchriftInfo(field->Effects.get(), StoresOf(*field));
    FraTextInfos->LoadTextInfo(field->Layout.get(), 0xE0);
    FraTextInfos->SetText(field->GetTreeCaption());
    if (field->Bereich)
        FraLageGroesse->LoadField(field);

    // A stored type beyond the known ones is shown as 0, and ShowFormType below then writes that 0
    // into the field.
    CBFormType->SetItemIndex(field->FormType < FormTypeCount ? field->FormType : 0);
    CBGleichseitig->SetChecked(field->KeepSquare);
    // Provisional for most shapes, since ShowFormType below may enable the height again.
    HeightEnabled(!field->KeepSquare);
    (field->RundungGleich ? RBRundungG : RBRundungU)->SetChecked(true);
    PnRundungG->SetEnabled(field->RundungGleich);
    PnRundungU->SetEnabled(!field->RundungGleich);
    // Stored tenths become millimetres, 25 showing as 2.5. RundungG fills two inputs, this one and
    // FIKrFest below.
    FIRundungG->SetValue(field->RundungG / 10.0);
    FIRundungH->SetValue(field->RundungH / 10.0);
    FIRundungV->SetValue(field->RundungV / 10.0);
    FIKrFest->SetValue(field->RundungG / 10.0);
    IIEcken->SetValue(field->Ecken);
    IIDrehung->SetValue(field->Drehung);
    IISchaerfe->SetValue(field->Schaerfe);
    FIRahmenBreite->SetValue(field->RahmenBreite / 10.0);
    (field->RahmenAuto ? RBRaAuto : RBRaAngabe)->SetChecked(true);
    PnRaAngabe->SetEnabled(!field->RahmenAuto);
    CBRahmenHell->SetInnerColor(field->RahmenHell);
    CBRahmenDunkel->SetInnerColor(field->RahmenDunkel);
    (field->KrRelativ ? RBKrRelativ : RBKrFest)->SetChecked(true);
    PnKrRelativ->SetEnabled(field->KrRelativ);
    PnKrFest->SetEnabled(!field->KrRelativ);
    IIDStrHoehe->SetValue(field->StreifenHoehe);
    for (size_t i = 0; i < RBDStr.size(); ++i)
        RBDStr[i]->SetChecked(field->StreifenPos == i);
    CBEckeOL->SetChecked(field->EckeOL);
    CBEckeOR->SetChecked(field->EckeOR);
    CBEckeUL->SetChecked(field->EckeUL);
    CBEckeUR->SetChecked(field->EckeUR);
    // Must follow the combo box and the square tick, which it reads, and it also sets the cross
    // and parallelogram percentages, which are not loaded above.
    ShowFormType();
    CPTafelLinien->SetChecked(field->TafelLinien);
    FITLDicke->SetValue(field->TLDicke / 10.0);
    CBTLFarbe->SetARGB(field->TLFarbe);
    CBTLStil->SetItemIndex(field->TLStil);
}

void TDlgFeldForm::BeforeShow()
{
    // The start tab is chosen by now; on the first the kind gives the help.
    SetHelpContext(CurrentHelpContext());
}

// The text frame is told whether the result was 6. After that the border, fill and shadow frames
// give up their pointers into the field whatever the result, so later events in them cannot reach
// it. The border frame gets its own state back, which asks for no change of its tick.
void TDlgFeldForm::BeforeFinish(int modalResult)
{
    FraText->DialogClosed(modalResult == 6);
    FraRahmen->LoadLineInfo(nullptr, FraRahmen->BorderOn(), nullptr);
    FraFuellung->FreeFill();
    FraSchatten->LoadSchatten(nullptr);
}

void FillFeldFormTabPagesMenu(QMenu* menu)
{
    // Passes the class state, not the instance, so this line itself does not build the dialog.
    FillTabPagesMenu(TDlgFeldForm::Class(), menu);
}
