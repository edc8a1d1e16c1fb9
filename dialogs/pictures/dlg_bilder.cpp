/*
 * Lets the user pick a picture and adjust its crop, transparency, effect, colours and border in
 * one modal dialog, built once and reused. Execute hands over to Run, which opens Core on the
 * picture, fills the controls, shows the dialog and writes back only after a confirmed close.
 * Handlers put changes into Core.Werte; RenderAndRepaint then has Core render for the current tab,
 * and the paint boxes draw the result. m_filling silences handlers while code sets controls, and
 * m_ready holds back rendering until Run has prepared everything. The scanner is hooked up at each
 * opening and released again before the results are read.
 */
#include "dialogs/pictures/dlg_bilder.h"

#include "base/cursors.h"
#include "base/ext_clipboard.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/file_filters.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/labels.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "controls/up_down.h"
#include "controls/zoom_track_bar.h"
#include "pictures/bild_basis.h"
#include "pictures/picture_preview.h"
#include "dialogs/pictures/scan_options_dialog.h"
#include "pictures/scanner.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_image_attributes.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int HelpContextBilder = 136;
constexpr int PipetteCursor = 200; // registered by the program at start

// Held in a function-local static, so it exists as soon as anything asks for it, whatever the
// order of start-up. It is empty until SetBilderScannerGetter fills it, so SetupScanner tests it
// before calling.
TScannerGetter& ScannerGetter()
{
    static TScannerGetter getter;
    return getter;
}

// Empty until SetCollectionPictureHooks is called; FillControls disables the collection button in
// that case, and BtnQMFDateiClick tests again before it calls.
TCollectionChooser& CollectionChooser()
{
    static TCollectionChooser chooser;
    return chooser;
}

// Called at the end of each Run, confirmed or not, if it has been set.
std::function<void()>& CollectionFree()
{
    static std::function<void()> free;
    return free;
}

// The one dialog, owned here: Instance creates it and FreeInstance deletes it.
TDlgBilder* TheInstance = nullptr;

// Resets the pointer after the delete, so a later call of Instance would build a new dialog and
// not return a dangling one.
void FreeInstance()
{
    delete TheInstance;
    TheInstance = nullptr;
}

// The position in this list is the effect number kept in Core.Werte.Effekt: the combo box is
// filled in this order and its index is stored as it is. Reordering the names would change the
// meaning of stored numbers, and EffectHasStrength would have to follow.
const QStringList& EffectNames()
{
    static const QStringList names { QStringLiteral("Kein Effekt"),
        QStringLiteral("Monochrome Alterung (Sepia)"), QStringLiteral("Farbige Alterung (Sepia)"),
        QStringLiteral("Relief"), QStringLiteral("Verwackelt"), QStringLiteral("Gaußsche Unschärfe"),
        QStringLiteral("Graues Rauschen"), QStringLiteral("Farbiges Rauschen"), QStringLiteral("Mosaik"),
        QStringLiteral("Verschmiert"), QStringLiteral("Dreiecks-Kräuselung"),
        QStringLiteral("Sägezahn-Kräuselung"), QStringLiteral("Zufällige Kräuselung"),
        QStringLiteral("Farbverfälschung"), QStringLiteral("Solarisation") };
    return names;
}

// The two effects without a strength are 0 (Kein Effekt) and 3 (Relief) by their places in
// EffectNames; for them the strength panel is disabled.
bool EffectHasStrength(int effect)
{
    return effect != 0 && effect != 3;
}

TCustomLabel* TransparentLabel(const QString& caption, QWidget* parent)
{
    auto* label = new TCustomLabel(parent);
    label->SetCaption(caption);
    label->SetTransparent(true);
    return label;
}

// The frequency is the distance between ticks. The callers pass one that divides their range
// evenly: 51 in 0 to 255 gives ticks at 0, 51, 102, 153, 204 and 255, and 50 in -100 to 100 gives
// five.
TZoomTrackBar* MakeTrackBar(int min, int max, int frequency, QWidget* parent)
{
    auto* bar = new TZoomTrackBar(parent);
    bar->SetMin(min);
    bar->SetMax(max);
    bar->SetFrequency(frequency);
    bar->SetLineSize(1);
    bar->SetPageSize(10);
    bar->setMinimumWidth(180);
    bar->setFixedHeight(40); // room for the ticks and their labels
    return bar;
}

// The limits given here are the ones a range message names; the constructor connects that message
// after the pages are built.
TIntInput* MakeIntInput(int min, int max, QWidget* parent)
{
    auto* input = new TIntInput(parent);
    input->SetMin(min);
    input->SetMax(max);
    input->setFixedWidth(70);
    input->setMaximumHeight(24);
    return input;
}

QIcon GlyphIcon(TImgButtonKind kind)
{
    // With the glyph drawn at twice the size for a scaled screen.
    const TImageList& glyphs = DefaultButtonImages();
    // Kinds count from 1 and the image list from 0, hence the subtraction; a kind with the value 0
    // would ask for image -1.
    QIcon icon(QPixmap::fromImage(glyphs.Image(int(kind) - 1)));
    icon.addPixmap(QPixmap::fromImage(glyphs.ImageFor(int(kind) - 1, 2)));
    return icon;
}

// A flat-bed scanner with its lid raised: the toolbar has no built-in glyph for it.
QIcon ScannerIcon()
{
    // The half-pixel coordinates below are deliberate: a pen one pixel wide is centred on its
    // line, so at 9.5 it fills exactly one pixel row, while at 9 antialiasing would spread it over
    // two.
    QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(1.5, 9.5, 15, 6));
    p.setBrush(QColor(120, 170, 230));
    p.drawRect(QRectF(3.5, 11.5, 11, 2));
    p.setBrush(QColor(170, 170, 180));
    // Drawn last, over the body. Its open side runs from (16.5, 9.5) back to (1.5, 9.5), closed by
    // drawPolygon, and so lies on the upper edge of the body.
    QPolygonF lid;
    lid << QPointF(1.5, 9.5) << QPointF(4.5, 2.5) << QPointF(16.5, 2.5) << QPointF(16.5, 9.5);
    p.drawPolygon(lid);
    return QIcon(QPixmap::fromImage(image));
}

// The hint may be empty, as for the scanner button, whose text is set once the state of the
// scanner is known.
QToolButton* MakeToolButton(const QIcon& icon, const QString& hint, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(icon);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

// Lines the widgets up from left to right without margins. Adding them to the layout makes the new
// row their parent, so the parent they were created with matters only until then. The stretch at
// the end keeps them to the left at their own width.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets, bool stretch = true)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    if (stretch)
        layout->addStretch();
    return row;
}

} // namespace

// The getter is asked anew at each opening of the dialog, so a change takes effect the next time
// Run is called.
void SetBilderScannerGetter(TScannerGetter getter)
{
    ScannerGetter() = std::move(getter);
}

// The chooser fills bytes, theme and name and returns whether a picture was picked. The second
// function is called after the dialog closes, when Core has already been closed.
void SetCollectionPictureHooks(TCollectionChooser choose, std::function<void()> freePictureData)
{
    CollectionChooser() = std::move(choose);
    CollectionFree() = std::move(freePictureData);
}

// --- paint box -----------------------------------------------------------------------------------

TBilderPaintBox::TBilderPaintBox(QWidget* parent)
    : QWidget(parent)
{
    // Without tracking, Qt reports moves only while a button is held; the zone cursors over the
    // crop frame and the pipette both need moves with no button pressed.
    setMouseTracking(true);
    // Qt no longer clears the background before painting, which avoids flicker but obliges the
    // OnPaint handler to cover the whole box.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The handler gets a painter already opened on this box and must not keep it: it ends with this
// call.
void TBilderPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (OnPaint)
        OnPaint(painter);
}

void TBilderPaintBox::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(event);
}

void TBilderPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event);
}

void TBilderPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(event);
}

// Needed for the pipette: no move event arrives after the pointer has left, so this is the only
// notice that it is off the picture.
void TBilderPaintBox::leaveEvent(QEvent*)
{
    if (OnMouseLeave)
        OnMouseLeave();
}

// --- the dialog ------------------------------------------------------------------------------------

TDlgBilder& TDlgBilder::Instance()
{
    // Creates widgets, so the application object has to exist before the first call. Later calls
    // get the same dialog, which is why Run resets zoom, controls and scanner at each opening.
    if (!TheInstance) {
        TheInstance = new TDlgBilder;
        // Widgets must go before the application object does.
        qAddPostRoutine(FreeInstance);
    }
    return *TheInstance;
}

// Returns true only for a close with the confirming button; in that case alone does Run write the
// settings back to the picture.
bool TDlgBilder::Execute(TBildBasis& picture, bool allowBorder)
{
    return Instance().Run(picture, allowBorder);
}

// Builds the controls and connects their handlers; the values come later, from FillControls. The
// order matters: PCBild and PBVorschauBild must exist before the pages that add themselves to it
// and connect to it, and BtnVerwerfen before the number inputs that are given it as their cancel
// button.
TDlgBilder::TDlgBilder()
    : TForm(nullptr)
    , MsgRangeError(std::make_unique<TExtDialog>(this))
{
    setWindowTitle(QStringLiteral("Informationen zum Bild:"));
    SetHelpContext(HelpContextBilder);
    SetPosition(poMainFormCenter);
    MsgRangeError->Title = QStringLiteral("Fehlerhafter Wert!");
    MsgRangeError->DialogType = mtError;
    MsgRangeError->Info = QStringList { QStringLiteral("Der eingegebene Wert muss"),
        QStringLiteral("zwischen %s und %s liegen!") };

    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    main->addLayout(top, 1);
    auto* left = new QVBoxLayout;
    top->addLayout(left);
    BuildSourceGroup();
    left->addWidget(GBBildQuelle);
    BuildOptionGroups();
    left->addWidget(RGBildFormat);
    left->addWidget(GBKeinBild);
    left->addWidget(GBRahmen);
    left->addWidget(GBStreifen);
    left->addStretch();

    PCBild = new QTabWidget(this);
    PCBild->setDocumentMode(false);
    auto* vorschau = new QWidget;
    auto* vl = new QVBoxLayout(vorschau);
    PBVorschauBild = new TBilderPaintBox(vorschau);
    vl->addWidget(PBVorschauBild);
    PCBild->addTab(vorschau, QStringLiteral("Vorschau"));
    // The order of these calls fixes the tab numbers: Vorschau is 0, then Transparent 1, Effekte
    // 2, Farbe 3 and Original-Bild 4. The current number is passed to Core.Render, and
    // NewPictureRefresh selects the last page by bsOriginal, so a page inserted here shifts both.
    BuildTransparentPage();
    BuildEffectPage();
    BuildColourPage();
    BuildOriginalPage();
    top->addWidget(PCBild, 1);
    PCBild->setMinimumSize(460, 420);

    PnButtons = new TOskPanel(this);
    PnButtons->SetBevelOuter(bvNone);
    PnButtons->SetParentBackground(true);
    auto* buttons = new QHBoxLayout(PnButtons);
    BtnUebernehmen = new TImgButton(bkOK, QStringLiteral("&Übernehmen"), PnButtons);
    BtnUebernehmen->SetModalResult(mrYes);
    BtnUebernehmen->SetDefault(true);
    BtnVerwerfen = new TImgButton(bkCancel, QStringLiteral("&Verwerfen"), PnButtons);
    BtnVerwerfen->SetModalResult(mrNo);
    BtnVerwerfen->SetCancel(true);
    BtnHilfe = new TImgButton(bkHelp, QStringLiteral("&Hilfe"), PnButtons);
    // Kept in the middle however the window is sized.
    buttons->addStretch();
    buttons->addWidget(BtnUebernehmen);
    buttons->addWidget(BtnVerwerfen);
    buttons->addWidget(BtnHilfe);
    buttons->addStretch();
    main->addWidget(PnButtons);

    // Every number input says its range when a value outside it is confirmed.
    const auto range = [this](QObject*, const QString& min, const QString& max, const QString&) {
        // Shared by the number inputs, each of which supplies its own limits as text.
        ShowRangeError(min, max);
    };
    for (TIntInput* input : { IIStreifen, IISchwelle, IIEffektStaerke, IIDeckungsgrad }) {
        input->SetCancelButton(BtnVerwerfen);
        input->OnRangeError = range;
    }
    for (TIntInput* input : { IIOFKAufnahme, IIOFKBild })
        input->OnRangeError = range;
    FIRahmenDicke->SetCancelButton(BtnVerwerfen);
    FIRahmenDicke->OnRangeError = range;
    // A thickness typed out of range is not taken over.
    OnCloseQuery = [this](QObject*, bool& canClose) {
        // Only a confirming close is checked, and only while the thickness can be edited; when the
        // border panel is disabled its input is disabled with it, so an unused number cannot hold
        // the dialog open.
        if (ModalResult() != mrYes || !FIRahmenDicke->isEnabled())
            return;
        const double value = FIRahmenDicke->Value();
        if (value >= FIRahmenDicke->Min() && value <= FIRahmenDicke->Max())
            return;
        // With limits of 0 and 30, a typed 35 ends here: the dialog stays open, the range is
        // reported and the cursor goes back into the input.
        canClose = false;
        FIRahmenDicke->ReportRange(false);
        FIRahmenDicke->NumEdit()->setFocus();
    };
    // The zoomed boxes follow their scroll boxes, which get their size when their page shows.
    SBOriginalBild->viewport()->installEventFilter(this);
    SBTransparentBild->viewport()->installEventFilter(this);
    resize(900, 600);
}

TDlgBilder::~TDlgBilder()
{
    // The scanner is not owned by the dialog and may outlive it, so the callbacks that capture
    // this dialog have to be removed. After a normal Run this has already happened and the call
    // returns at once.
    LeaveScanner();
}

// Builds the four source pages. Their tab order has to match m_sourceTabs, which translates a tab
// number into a source and back.
void TDlgBilder::BuildSourceGroup()
{
    GBBildQuelle = new TOskGroupBox(QStringLiteral("Bildquelle: "), this);
    auto* gl = new QVBoxLayout(GBBildQuelle);
    PCBildQuelle = new QTabWidget(GBBildQuelle);
    gl->addWidget(PCBildQuelle);

    TSDatei = new QWidget;
    auto* dl = new QVBoxLayout(TSDatei);
    LbDatei = TransparentLabel(QStringLiteral("Bild-Datei/-Name:"), TSDatei);
    TxtBQDatei = new TInfoLabel(TSDatei);
    TxtBQDatei->SetAutoSize(false);
    TxtBQDatei->setFixedHeight(21);
    TxtBQDatei->setMinimumWidth(240);
    auto* bar = new QToolBar(TSDatei);
    BtnBQDatei = MakeToolButton(GlyphIcon(bkFileOpen), QStringLiteral("Laden einer Bild-Datei"), bar);
    BtnBQZwAblage
        = MakeToolButton(GlyphIcon(bkPaste), QStringLiteral("Bild aus Zwischenablage einfügen"), bar);
    BtnBQScanner = MakeToolButton(ScannerIcon(), QString(), bar);
    PMScanner = new QMenu(BtnBQScanner);
    BtnBQScanner->setMenu(PMScanner);
    // Splits the button in two: a click on its face scans, a click on the arrow opens the list of
    // devices.
    BtnBQScanner->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(BtnBQDatei);
    bar->addWidget(BtnBQZwAblage);
    bar->addWidget(BtnBQScanner);
    dl->addWidget(LbDatei);
    dl->addWidget(TxtBQDatei);
    dl->addWidget(bar);
    connect(BtnBQDatei, &QToolButton::clicked, this, [this] { BtnBQDateiClick(); });
    connect(BtnBQZwAblage, &QToolButton::clicked, this, [this] { BtnBQZwAblageClick(); });
    connect(BtnBQScanner, &QToolButton::clicked, this, [this] { BtnBQScannerClick(); });

    // Pictures of another program: the page is never shown.
    TSOFK = new QWidget;
    auto* ol = new QHBoxLayout(TSOFK);
    IIOFKAufnahme = MakeIntInput(0, 9999, TSOFK);
    IIOFKAufnahme->setObjectName(QStringLiteral("IIOFKAufnahme"));
    IIOFKBild = MakeIntInput(0, 9999, TSOFK);
    IIOFKBild->setObjectName(QStringLiteral("IIOFKBild"));
    ol->addWidget(IIOFKAufnahme);
    ol->addWidget(IIOFKBild);
    ol->addStretch();

    // Pictures named by mail-merge data: shown for such a picture, its controls do nothing.
    TSSerDruck = new QWidget;
    auto* sl = new QGridLayout(TSSerDruck);
    TxtBQSerDVerz = new TInfoLabel(TSSerDruck);
    TxtBQSerDVerz->SetAutoSize(false);
    CBBQSerDFeld = new TDataComboBox(TSSerDruck);
    BtnDQSerDVerzeichnis = new TImgSpeedBtn(TSSerDruck);
    BtnDQSerDVerzeichnis->SetKind(bkFileOpen);
    BtnBQSerDStandard = new TImgSpeedBtn(TSSerDruck);
    BtnBQSerDStandard->SetKind(bkUndo);
    BtnBQSerDStandard->setToolTip(QStringLiteral("Zurücksetzen auf\nStandard-Verzeichnis"));
    sl->addWidget(TransparentLabel(QStringLiteral("Dateiverz.:"), TSSerDruck), 0, 0);
    sl->addWidget(TxtBQSerDVerz, 0, 1);
    sl->addWidget(BtnDQSerDVerzeichnis, 0, 2);
    sl->addWidget(BtnBQSerDStandard, 0, 3);
    sl->addWidget(TransparentLabel(QStringLiteral("Aus Feld:"), TSSerDruck), 1, 0);
    sl->addWidget(CBBQSerDFeld, 1, 1);

    TSQMF = new QWidget;
    auto* ql = new QVBoxLayout(TSQMF);
    TxtBQQMF = new TInfoLabel(TSQMF);
    TxtBQQMF->SetAutoSize(false);
    TxtBQQMF->setFixedHeight(21);
    BtnQMFDatei = new TImgButton(bkFileOpen, QStringLiteral("Motiv-Fundus..."), TSQMF);
    ql->addWidget(TransparentLabel(QStringLiteral("Bild-Datei/-Name:"), TSQMF));
    ql->addWidget(TxtBQQMF);
    ql->addWidget(Row(TSQMF, { BtnQMFDatei }));
    BtnQMFDatei->OnClick = [this](QObject*) { BtnQMFDateiClick(); };

    PCBildQuelle->addTab(TSDatei, QStringLiteral("Datei"));
    PCBildQuelle->addTab(TSOFK, QStringLiteral("OFK"));
    PCBildQuelle->addTab(TSSerDruck, QStringLiteral("Seriendruck-Datei"));
    PCBildQuelle->addTab(TSQMF, QStringLiteral("Oskavel's Motiv-Fundus"));
    // Tab 0 stands for bqDatei, 1 for bqOFK, 2 for bqSerDruck and 3 for bqQMF. SourcePageChanged
    // reads the list by tab number, FillControls searches it by source.
    m_sourceTabs = { bqDatei, bqOFK, bqSerDruck, bqQMF };
    // A hidden tab keeps its number, so the collection page stays at 3 and the list above still
    // fits.
    PCBildQuelle->setTabVisible(1, false);
    PCBildQuelle->setTabVisible(2, false);
    // Connected after the tabs have been added, because Qt already reports a change of page when
    // the first tab goes in.
    connect(PCBildQuelle, &QTabWidget::currentChanged, this, [this](int tab) { SourcePageChanged(tab); });
}

// Builds the groups below the source pages. Most of their handlers only enable or disable
// neighbouring controls; the values are collected by ReadControls when the dialog has been
// confirmed.
void TDlgBilder::BuildOptionGroups()
{
    RGBildFormat = new TMyRadioGroup(this);
    // The item number is stored in Core.BildFormat as it is. The transparency check box relies on
    // 3 being the optimal size and 4 the one that fills the area completely.
    RGBildFormat->SetCaption(QStringLiteral("Bildformat: "));
    RGBildFormat->SetItems({ QStringLiteral("Original Größe"), QStringLiteral("Höhe wie Ausgabe-Bereich"),
        QStringLiteral("Breite wie Ausgabe-Bereich"), QStringLiteral("Optimale Größe"),
        QStringLiteral("Komplett ausfüllend") });

    GBKeinBild = new TOskGroupBox(QStringLiteral("Wenn kein Bild gefunden wird ... "), this);
    auto* kl = new QVBoxLayout(GBKeinBild);
    RBFuellen = new TMyRadioButton(QStringLiteral("... Fläche füllen: "), GBKeinBild);
    RBNichts = new TMyRadioButton(QStringLiteral("... nichts ausgeben."), GBKeinBild);
    CBFuellung = new TOskColorBox(GBKeinBild);
    CBFuellung->setFixedWidth(90);
    kl->addWidget(Row(GBKeinBild, { RBFuellen, CBFuellung }));
    kl->addWidget(RBNichts);
    GBKeinBild->setVisible(false);
    RBFuellen->OnClick = [this](QObject*) { CBFuellung->SetEnabled(true); };
    RBNichts->OnClick = [this](QObject*) { CBFuellung->SetEnabled(false); };
    // The colour box passes its colour by reference; ChooseColour changes it and sets the flag
    // only if the colour dialog was confirmed.
    CBFuellung->OnBtnClick
        = [this](QObject*, uint32_t& color, uint8_t&, bool& changed) { ChooseColour(color, changed); };

    GBRahmen = new TOskGroupBox(QStringLiteral("Rahmen: "), this);
    auto* rl = new QVBoxLayout(GBRahmen);
    RBRahmenOhne = new TMyRadioButton(QStringLiteral("Ohne Rahmen"), GBRahmen);
    RBRahmenMit = new TMyRadioButton(QStringLiteral("Mit Rahmen:"), GBRahmen);
    PnRahmen = new TOskPanel(GBRahmen);
    PnRahmen->SetBevelOuter(bvNone);
    PnRahmen->SetParentBackground(true);
    auto* pl = new QHBoxLayout(PnRahmen);
    pl->setContentsMargins(16, 0, 0, 0);
    // Works in millimetres with one decimal, while Core keeps tenths of a millimetre: FillControls
    // divides by 10 and ReadControls multiplies by 10.
    FIRahmenDicke = new TFloatInput(PnRahmen);
    FIRahmenDicke->SetMin(0);
    FIRahmenDicke->SetMax(30);
    FIRahmenDicke->SetIncrement(1);
    FIRahmenDicke->SetPrecision(1);
    FIRahmenDicke->setFixedWidth(70);
    pl->addWidget(TransparentLabel(QStringLiteral("Dicke: "), PnRahmen));
    pl->addWidget(FIRahmenDicke);
    pl->addWidget(TransparentLabel(QStringLiteral("mm"), PnRahmen));
    pl->addSpacing(12);
    pl->addWidget(TransparentLabel(QStringLiteral("Farbe:"), PnRahmen));
    CBRahmenFarbe = new TOskColorBox(PnRahmen);
    CBRahmenFarbe->setFixedWidth(90);
    CBRahmenFarbe->OnBtnClick
        = [this](QObject*, uint32_t& color, uint8_t&, bool& changed) { ChooseColour(color, changed); };
    pl->addWidget(CBRahmenFarbe);
    pl->addStretch();
    rl->addWidget(RBRahmenOhne);
    rl->addWidget(RBRahmenMit);
    rl->addWidget(PnRahmen);
    RBRahmenOhne->OnClick = [this](QObject*) { PnRahmen->SetEnabled(false); };
    RBRahmenMit->OnClick = [this](QObject*) { PnRahmen->SetEnabled(true); };

    GBStreifen = new TOskGroupBox(QStringLiteral("Streifen (nur Schmalseitenbereich): "), this);
    auto* stl = new QVBoxLayout(GBStreifen);
    RBKomplett = new TMyRadioButton(QStringLiteral("Komplettes Bild"), GBStreifen);
    RBStreifen = new TMyRadioButton(QStringLiteral("Bild in Streifen aufteilen:"), GBStreifen);
    IIStreifen = MakeIntInput(1, 20, GBStreifen);
    IIStreifen->setObjectName(QStringLiteral("IIStreifen"));
    stl->addWidget(RBKomplett);
    stl->addWidget(RBStreifen);
    stl->addWidget(
        Row(GBStreifen, { TransparentLabel(QStringLiteral("Streifen-Nummer: "), GBStreifen), IIStreifen }));
    GBStreifen->setVisible(false);
}

// Builds the page for the transparent colour. The colour and threshold act as a colour key when a
// preview is painted, not when the picture is rendered, so the handlers here repaint without
// calling Core.Render.
void TDlgBilder::BuildTransparentPage()
{
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    CBTransparent = new TMyCheckBox(QStringLiteral("Transparente Farbe verwenden:"), page);
    PnTransparent = new TOskPanel(page);
    PnTransparent->SetBevelOuter(bvNone);
    PnTransparent->SetParentBackground(true);
    auto* pl = new QGridLayout(PnTransparent);
    pl->setContentsMargins(16, 0, 0, 0);
    RBTransAuto = new TMyRadioButton(QStringLiteral("Automatisch"), PnTransparent);
    RBTransFarbe = new TMyRadioButton(QStringLiteral("festgelegte Farbe:"), PnTransparent);
    PnTransFarbe = new TOskPanel(PnTransparent);
    PnTransFarbe->SetBevelOuter(bvNone);
    PnTransFarbe->SetParentBackground(true);
    auto* fl = new QHBoxLayout(PnTransFarbe);
    fl->setContentsMargins(0, 0, 0, 0);
    BtnTransFarbe = new TImgSpeedBtn(PnTransFarbe);
    BtnTransFarbe->SetKind(bkColor);
    // A group of its own that may be all up turns the button into a switch: a click presses it in,
    // the next one releases it. Whether it is down is the only record of the pipette being active.
    BtnTransFarbe->SetGroupIndex(1);
    BtnTransFarbe->SetAllowAllUp(true);
    BtnTransFarbe->setToolTip(QStringLiteral("Farbe eines Bild-Pixels als\ntransparente Farbe festlegen"));
    BtnTransFarbe->setFixedSize(25, 25);
    CBTransFarbe = new TOskColorBox(PnTransFarbe);
    CBTransFarbe->setFixedWidth(120);
    CBTransFarbe->setToolTip(QStringLiteral("Legt eine transparente Farbe fest"));
    fl->addWidget(BtnTransFarbe);
    fl->addWidget(CBTransFarbe);
    fl->addStretch();
    TBSchwelle = MakeTrackBar(0, 255, 51, PnTransparent);
    IISchwelle = MakeIntInput(0, 255, PnTransparent);
    IISchwelle->setObjectName(QStringLiteral("IISchwelle"));
    pl->addWidget(RBTransAuto, 0, 0);
    pl->addWidget(RBTransFarbe, 1, 0);
    pl->addWidget(PnTransFarbe, 1, 1);
    pl->addWidget(TransparentLabel(QStringLiteral("Schwelle:"), PnTransparent), 2, 0);
    pl->addWidget(Row(PnTransparent, { TBSchwelle, IISchwelle }), 2, 1);

    UDTransZoom = new TMyUpDown(page);
    // The same limits, 1 to 4, are applied again in SetTransZoom; change both together.
    UDTransZoom->SetMin(1);
    UDTransZoom->SetMax(4);
    UDTransZoom->setFixedSize(17, 22);
    TxtTransZoom = TransparentLabel(QStringLiteral("1 x"), page);
    SBTransparentBild = new QScrollArea(page);
    SBTransparentBild->setObjectName(QStringLiteral("SBTransparentBild"));
    // A stop of its own for its scroll keys; a reader hears what it shows.
    SBTransparentBild->setAccessibleName(QStringLiteral("Transparentes Bild"));
    PBTransparentBild = new TBilderPaintBox;
    SBTransparentBild->setWidget(PBTransparentBild);
    // The box keeps the size that SizeTransBox gives it. If the scroll area sized it to fit, a
    // zoomed picture would never get scroll bars.
    SBTransparentBild->setWidgetResizable(false);
    SBTransparentBild->setAlignment(Qt::AlignCenter);
    l->addWidget(CBTransparent);
    l->addWidget(PnTransparent);
    l->addWidget(Row(page, { TransparentLabel(QStringLiteral("Zoom: "), page), UDTransZoom, TxtTransZoom }));
    l->addWidget(SBTransparentBild, 1);
    PCBild->addTab(page, QStringLiteral("Transparent"));

    CBTransparent->OnClick = [this](QObject*) {
        if (m_filling)
            return;
        // Ending the pipette first puts the stored colour back into the colour box, which may be
        // showing the pixel under the pointer.
        SetPipette(false);
        Core.Werte.Transparent = CBTransparent->Checked();
        // Covering the whole area leaves no place where the background could show.
        if (Core.Werte.Transparent && RGBildFormat->ItemIndex() == 4)
            RGBildFormat->SetItemIndex(3);
        UpdateTransparentPanels();
        RepaintPreviews();
    };
    RBTransAuto->OnClick = [this](QObject*) {
        if (m_filling)
            return;
        SetPipette(false);
        Core.Werte.TransAuto = true;
        UpdateTransparentPanels();
        RepaintPreviews();
    };
    RBTransFarbe->OnClick = [this](QObject*) {
        if (m_filling)
            return;
        Core.Werte.TransAuto = false;
        UpdateTransparentPanels();
        RepaintPreviews();
    };
    CBTransFarbe->OnBtnClick = [this](QObject*, uint32_t& color, uint8_t&, bool& changed) {
        // With the pipette up, mouse moves over the picture no longer write into the colour box,
        // so they cannot replace the colour being chosen.
        SetPipette(false);
        ChooseColour(color, changed);
    };
    CBTransFarbe->OnChanged = [this](QObject*) {
        Core.Werte.TransFarbe = CBTransFarbe->GetARGB();
        RepaintPreviews();
    };
    BtnTransFarbe->OnClick = [this](QObject*) {
        // Runs after the button has switched. Up means the user released the pipette by hand, so
        // it is ended here; down only needs the repaint, because PaintPreview leaves out the
        // colour key while the pipette is in use.
        if (!BtnTransFarbe->Down())
            EndPipette();
        RepaintPreviews();
    };
    TBSchwelle->OnScroll = [this](QObject*, TScrollCode code, int& pos) {
        // Only the end of a movement counts; the positions passed while dragging are ignored.
        if (code != scEndScroll || m_filling || !m_ready)
            return;
        IISchwelle->SetValue(pos);
        Core.Werte.Schwelle = pos;
        // The threshold only changes the colour key that PaintPreview asks Core for, so painting
        // the two keyed boxes again is enough and the picture need not be rendered.
        PBTransparentBild->update();
        PBVorschauBild->update();
    };
    IISchwelle->OnChangeValue = [this](QObject*) {
        // A typed number only moves the track bar; the value in Core is assigned in the bar's
        // OnScroll handler. While m_filling is set, the controls are given their values one by one
        // and must not drive each other.
        if (!m_filling)
            TBSchwelle->SetPosition(IISchwelle->Value());
    };
    UDTransZoom->OnChange = [this](QObject*) { SetTransZoom(UDTransZoom->Position()); };
    PBTransparentBild->OnPaint = [this](QPainter& p) { PaintPreview(PBTransparentBild, p, true); };
    PBTransparentBild->OnMouseMove = [this](QMouseEvent* e) { TransMouseMove(e); };
    PBTransparentBild->OnMouseUp = [this](QMouseEvent* e) { TransMouseUp(e); };
    PBTransparentBild->OnMouseLeave = [this] {
        if (PipetteDown()) {
            // Off the picture: the box shows no colour and the cursor is the normal one.
            Core.PipetteShow(std::nullopt);
            ShowPipetteColour();
            PBTransparentBild->unsetCursor();
        }
    };
    // This box was created in the constructor and is connected here because it paints as the
    // transparent page does, with the colour key; the effect and colour pages paint without it.
    PBVorschauBild->OnPaint = [this](QPainter& p) { PaintPreview(PBVorschauBild, p, true); };
}

// Builds the page for effect and opacity. Unlike the transparency settings, these change the
// rendered picture, so their handlers end in PictureAdjusted.
void TDlgBilder::BuildEffectPage()
{
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    CBBildEffekt = new TDataComboBox(page);
    CBBildEffekt->setObjectName(QStringLiteral("CBBildEffekt"));
    CBBildEffekt->SetStyle(csDropDownList);
    auto* effectLabel = new QLabel(QStringLiteral("&Effekt:"), page);
    effectLabel->setBuddy(CBBildEffekt);
    // The list number also goes along as the data of the item, equal to its index.
    for (int i = 0; i < EffectNames().size(); ++i)
        CBBildEffekt->Items().AddObject(EffectNames()[i], i);
    PnEffektStaerke = new TOskPanel(page);
    PnEffektStaerke->SetBevelOuter(bvNone);
    PnEffektStaerke->SetParentBackground(true);
    auto* el = new QHBoxLayout(PnEffektStaerke);
    el->setContentsMargins(0, 0, 0, 0);
    IIEffektStaerke = MakeIntInput(0, 100, PnEffektStaerke);
    IIEffektStaerke->setObjectName(QStringLiteral("IIEffektStaerke"));
    el->addWidget(TransparentLabel(QStringLiteral("Effekt-Stärke:"), PnEffektStaerke));
    el->addWidget(IIEffektStaerke);
    el->addStretch();
    TBDeckungsgrad = MakeTrackBar(0, 100, 25, page);
    IIDeckungsgrad = MakeIntInput(0, 100, page);
    IIDeckungsgrad->setObjectName(QStringLiteral("IIDeckungsgrad"));
    PBEffektBild = new TBilderPaintBox(page);
    l->addWidget(Row(page, { effectLabel, CBBildEffekt, PnEffektStaerke }));
    l->addWidget(Row(page,
        { TransparentLabel(QStringLiteral("Deckungsgrad\ndes gesamten Bildes:"), page), TBDeckungsgrad,
            IIDeckungsgrad }));
    l->addWidget(PBEffektBild, 1);
    PCBild->addTab(page, QStringLiteral("Effekte"));

    CBBildEffekt->OnChange = [this](QObject*) {
        if (m_filling)
            return;
        // With nothing selected the index is -1; the lower limit turns that into 0, no effect.
        Core.Werte.Effekt = uint8_t(std::max(CBBildEffekt->ItemIndex(), 0));
        PnEffektStaerke->SetEnabled(EffectHasStrength(Core.Werte.Effekt));
        PictureAdjusted();
    };
    IIEffektStaerke->OnChangeValue = [this](QObject*) {
        if (m_filling)
            return;
        Core.Werte.EffektStaerke = IIEffektStaerke->Value();
        PictureAdjusted();
    };
    TBDeckungsgrad->OnScroll = [this](QObject*, TScrollCode code, int& pos) {
        if (code != scEndScroll || m_filling || !m_ready)
            return;
        // The input shows the track position from 0 to 100, while Core holds the value that
        // DeckungsgradOfTrackPos makes of it; FillControls goes the opposite way with
        // TrackPosOfDeckungsgrad.
        IIDeckungsgrad->SetValue(pos);
        Core.Werte.Deckungsgrad = DeckungsgradOfTrackPos(pos);
        PictureAdjusted();
    };
    IIDeckungsgrad->OnChangeValue = [this](QObject*) {
        if (!m_filling)
            TBDeckungsgrad->SetPosition(IIDeckungsgrad->Value());
    };
    PBEffektBild->OnPaint = [this](QPainter& p) { PaintPreview(PBEffektBild, p, false); };
}

// Ties a track bar to one number in Core. The handler keeps the bare pointer for as long as the
// bar lives, so the target must stay at its address; the callers pass fields of Core.Werte.
// Saturation has its own conversion from the track position, the other five share ValueOfTrackPos.
void TDlgBilder::ColourTrackBar(TZoomTrackBar* bar, int* value, bool saturation)
{
    bar->OnScroll = [this, value, saturation](QObject*, TScrollCode code, int& pos) {
        // Does not test m_ready, unlike the threshold and opacity bars: during a reset the value
        // is still stored, and PictureAdjusted merely skips the rendering.
        if (code != scEndScroll || m_filling)
            return;
        *value = saturation ? SaettigungOfTrackPos(pos) : ValueOfTrackPos(pos);
        PictureAdjusted();
    };
}

void TDlgBilder::BuildColourPage()
{
    auto* page = new QWidget;
    auto* l = new QGridLayout(page);
    GBFarbanteile = new TOskGroupBox(QStringLiteral("Farb-Anteile:"), page);
    auto* gl = new QGridLayout(GBFarbanteile);
    PnHKF = new TOskPanel(page);
    PnHKF->SetBevelOuter(bvNone);
    PnHKF->SetParentBackground(true);
    auto* hl = new QGridLayout(PnHKF);
    // Takes the bar by reference to the pointer, so the new bar ends up directly in the member
    // that was passed.
    const auto add
        = [](QGridLayout* grid, int row, const QString& caption, TZoomTrackBar*& bar, QWidget* parent) {
              bar = MakeTrackBar(-100, 100, 50, parent);
              grid->addWidget(TransparentLabel(caption, parent), row, 0);
              grid->addWidget(bar, row, 1);
          };
    add(gl, 0, QStringLiteral("Rot:"), TBRot, GBFarbanteile);
    add(gl, 1, QStringLiteral("Grün:"), TBGruen, GBFarbanteile);
    add(gl, 2, QStringLiteral("Blau:"), TBBlau, GBFarbanteile);
    add(hl, 0, QStringLiteral("Helligkeit:"), TBHelligkeit, PnHKF);
    add(hl, 1, QStringLiteral("Sättigung:"), TBSaettigung, PnHKF);
    add(hl, 2, QStringLiteral("Kontrast:"), TBKontrast, PnHKF);
    CBGraustufen = new TMyCheckBox(QStringLiteral("Bild in Graustufen"), page);
    BtnReset = new TImgButton(bkUndo, QStringLiteral("&Originalwerte"), page);
    BtnReset->setToolTip(QStringLiteral("Setzt alle Einstellungen auf\ndie Standard-Werte zurück"));
    PBFarbeBild = new TBilderPaintBox(page);
    l->addWidget(GBFarbanteile, 0, 0, 2, 1);
    l->addWidget(PnHKF, 0, 1);
    l->addWidget(Row(page, { CBGraustufen, BtnReset }), 1, 1);
    l->addWidget(PBFarbeBild, 2, 0, 1, 2);
    // The preview row takes the spare height, so the controls above it keep theirs when the window
    // grows.
    l->setRowStretch(2, 1);
    PCBild->addTab(page, QStringLiteral("Farbe/Helligk./Kontrast"));

    ColourTrackBar(TBRot, &Core.Werte.Rot, false);
    ColourTrackBar(TBGruen, &Core.Werte.Gruen, false);
    ColourTrackBar(TBBlau, &Core.Werte.Blau, false);
    ColourTrackBar(TBHelligkeit, &Core.Werte.Helligkeit, false);
    ColourTrackBar(TBKontrast, &Core.Werte.Kontrast, false);
    ColourTrackBar(TBSaettigung, &Core.Werte.Saettigung, true);
    CBGraustufen->OnClick = [this](QObject*) {
        if (m_filling)
            return;
        Core.Werte.Graustufen = CBGraustufen->Checked();
        // In grey the separate colour shares cannot be set; their values stay in Core and apply
        // again when the box is unchecked.
        GBFarbanteile->SetEnabled(!Core.Werte.Graustufen);
        PictureAdjusted();
    };
    BtnReset->OnClick = [this](QObject*) { BtnResetClick(); };
    PBFarbeBild->OnPaint = [this](QPainter& p) { PaintPreview(PBFarbeBild, p, false); };
}

void TDlgBilder::BuildOriginalPage()
{
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    RBBildKomplett = new TMyRadioButton(QStringLiteral("Komplett"), page);
    RBBildAusschnitt = new TMyRadioButton(QStringLiteral("Nur markieren Bereich"), page);
    UDOrgZoom = new TMyUpDown(page);
    UDOrgZoom->SetMin(1);
    UDOrgZoom->SetMax(10);
    UDOrgZoom->setFixedSize(17, 22);
    TxtOrgZoom = TransparentLabel(QStringLiteral("1 x"), page);
    SBOriginalBild = new QScrollArea(page);
    SBOriginalBild->setObjectName(QStringLiteral("SBOriginalBild"));
    // A stop of its own for its scroll keys; a reader hears what it shows.
    SBOriginalBild->setAccessibleName(QStringLiteral("Original-Bild"));
    PBOriginalBild = new TBilderPaintBox;
    SBOriginalBild->setWidget(PBOriginalBild);
    SBOriginalBild->setWidgetResizable(false);
    l->addWidget(Row(page,
        { TransparentLabel(QStringLiteral("Verwenden:"), page), RBBildKomplett, RBBildAusschnitt,
            TransparentLabel(QStringLiteral("   Zoom:"), page), UDOrgZoom, TxtOrgZoom }));
    l->addWidget(SBOriginalBild, 1);
    PCBild->addTab(page, QStringLiteral("Original-Bild"));

    // Serves both radio buttons by looking at the state of one of them. A repaint of the original
    // is enough, since only the red frame comes or goes there; the other pages are rendered afresh
    // when the user changes to them.
    const auto cropChoice = [this](QObject*) {
        if (m_filling)
            return;
        Core.Werte.Komplett = RBBildKomplett->Checked();
        PBOriginalBild->update();
    };
    RBBildKomplett->OnClick = cropChoice;
    RBBildAusschnitt->OnClick = cropChoice;
    UDOrgZoom->OnChange = [this](QObject*) { SetOrgZoom(UDOrgZoom->Position()); };
    PBOriginalBild->OnPaint = [this](QPainter& p) { PaintOriginal(p); };
    PBOriginalBild->OnMouseDown = [this](QMouseEvent* e) { OrgMouseDown(e); };
    PBOriginalBild->OnMouseMove = [this](QMouseEvent* e) { OrgMouseMove(e); };
    PBOriginalBild->OnMouseUp = [this](QMouseEvent* e) { OrgMouseUp(e); };

    // Connected last, when the five pages are in place, so that adding tabs does not start a
    // rendering.
    connect(PCBild, &QTabWidget::currentChanged, this, [this](int) {
        if (m_filling)
            return;
        // The effect shows only on the first three pages.
        RenderAndRepaint();
        // The rendered picture may now have another size, for example after a new crop, so the
        // zoomed box is fitted after the rendering and not before.
        SizeTransBox();
    });
}

// --- opening and closing --------------------------------------------------------------------------

bool TDlgBilder::Run(TBildBasis& picture, bool allowBorder)
{
    // Both flags stay in force until the controls match the picture: m_filling stops handlers from
    // writing half-filled controls into Core, m_ready stops rendering and resizing.
    m_ready = false;
    m_filling = true;
    // The dialog is reused, so the zoom of the previous picture has to be undone by hand in the
    // numbers, the buttons and the captions.
    m_transZoom = m_orgZoom = 1;
    UDTransZoom->SetPosition(1);
    UDOrgZoom->SetPosition(1);
    TxtTransZoom->SetCaption(QStringLiteral("1 x"));
    TxtOrgZoom->SetCaption(QStringLiteral("1 x"));
    Core.Open(picture);
    // Stays null when there is no picture. PaintOriginal and the crop handlers take that as the
    // sign to do nothing with a frame.
    m_originalBitmap = Core.Original().isNull() ? nullptr : std::make_unique<TGPBitmap>(Core.Original());
    FillControls(picture);
    GBRahmen->SetEnabled(allowBorder);
    if (allowBorder)
        PnRahmen->SetEnabled(Core.Rahmen);

    BtnBQZwAblage->setEnabled(ExtClipboard().HasPicture());
    // The button follows the clipboard while the dialog is open. The connection is kept so that it
    // can be cut after closing; otherwise each opening would add one more.
    m_clipboardWatch = connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
        [this] { BtnBQZwAblage->setEnabled(ExtClipboard().HasPicture()); });
    SetupScanner();
    m_filling = false;

    // Called directly because RenderAndRepaint does nothing until m_ready is set. The boxes are
    // sized afterwards, as SizeTransBox needs the size of the rendered picture.
    Core.Render(PCBild->currentIndex());
    m_adjustedBitmap = Core.Adjusted().isNull() ? nullptr : std::make_unique<TGPBitmap>(Core.Adjusted());
    SizeOrgBox();
    SizeTransBox();
    m_ready = true;
    const int result = ShowModal();

    // Has to come before ReadControls: with the pipette still down, the colour box may show the
    // pixel under the pointer, and that would be read as the chosen colour. Ending the pipette
    // puts the colour from Core back into the box.
    SetPipette(false);
    // From here on a scan still under way can no longer change the picture that is about to be
    // written back.
    LeaveScanner();
    disconnect(m_clipboardWatch);
    const bool confirmed = result == mrYes;
    if (confirmed) {
        ReadControls();
        Core.WriteBack(picture);
    }
    // Closed only after WriteBack, which still needs what Core holds; the two bitmaps made from
    // its pictures go right after it.
    Core.Close();
    m_originalBitmap.reset();
    m_adjustedBitmap.reset();
    if (CollectionFree())
        CollectionFree()();
    return confirmed;
}

// Copies the settings from Core into the controls. It expects m_filling to be set, as Run does;
// otherwise handlers would react to controls that are only partly filled.
void TDlgBilder::FillControls(const TBildBasis& picture)
{
    const TImageInfo& w = Core.Werte;
    CBGraustufen->SetChecked(w.Graustufen);
    GBFarbanteile->SetEnabled(!w.Graustufen);
    TBRot->SetPosition(TrackPosOfValue(w.Rot));
    TBGruen->SetPosition(TrackPosOfValue(w.Gruen));
    TBBlau->SetPosition(TrackPosOfValue(w.Blau));
    TBHelligkeit->SetPosition(TrackPosOfValue(w.Helligkeit));
    TBKontrast->SetPosition(TrackPosOfValue(w.Kontrast));
    TBSaettigung->SetPosition(TrackPosOfSaettigung(w.Saettigung));
    // An effect number beyond the list is displayed as no effect. The number in Core stays as it
    // was, because ReadControls does not read this box.
    CBBildEffekt->SetItemIndex(w.Effekt < EffectNames().size() ? int(w.Effekt) : 0);
    IIEffektStaerke->SetValue(w.EffektStaerke);
    PnEffektStaerke->SetEnabled(EffectHasStrength(w.Effekt));

    const int quelle = picture.Quelle;
    PCBildQuelle->setTabVisible(0, true);
    // A source missing from the list gives -1, which becomes 0, the file page.
    const int tab = std::max<int>(m_sourceTabs.indexOf(Core.SourcePage()), 0);
    PCBildQuelle->setCurrentIndex(tab);
    GBStreifen->setVisible(false);
    // What to do when no picture is found can be set only for these two sources, where the picture
    // is looked up later; AfterSourceLoad disables the group once another picture has been loaded.
    GBKeinBild->SetEnabled(quelle == bqOFK || quelle == bqSerDruck);
    TxtBQDatei->SetCaption(Core.FileCaption());
    TxtBQQMF->SetCaption(Core.CollectionCaption());
    BtnQMFDatei->setEnabled(bool(CollectionChooser()));

    RBFuellen->SetChecked(Core.Fuellen);
    RBNichts->SetChecked(!Core.Fuellen);
    CBFuellung->SetEnabled(Core.Fuellen && GBKeinBild->Enabled());
    CBFuellung->SetInnerColor(Core.FuellFarbe);
    CBRahmenFarbe->SetInnerColor(Core.RahmenFarbe);
    RGBildFormat->SetItemIndex(Core.BildFormat);
    RBRahmenMit->SetChecked(Core.Rahmen);
    RBRahmenOhne->SetChecked(!Core.Rahmen);
    PnRahmen->SetEnabled(Core.Rahmen);
    // Stored in tenths of a millimetre: 25 is shown as 2.5.
    FIRahmenDicke->SetValue(Core.RahmenDicke / 10.0);

    RBBildKomplett->SetChecked(w.Komplett);
    RBBildAusschnitt->SetChecked(!w.Komplett);

    CBTransparent->SetChecked(w.Transparent);
    RBTransAuto->SetChecked(w.TransAuto);
    RBTransFarbe->SetChecked(!w.TransAuto);
    CBTransFarbe->SetARGB(w.TransFarbe);
    UpdateTransparentPanels();
    TBSchwelle->SetPosition(w.Schwelle);
    IISchwelle->SetValue(w.Schwelle);

    // Converted once and given to both controls, so bar and number start out equal.
    const int opacity = TrackPosOfDeckungsgrad(w.Deckungsgrad);
    TBDeckungsgrad->SetPosition(opacity);
    IIDeckungsgrad->SetValue(opacity);
}

// Collects what the handlers have not already stored, above all format, border and fill, and takes
// the transparency and crop choices once more from their controls. Values set by track bar are
// left out on purpose: they are in Core already, and reading the positions back would round
// numbers the user never touched.
void TDlgBilder::ReadControls()
{
    Core.BildFormat = RGBildFormat->ItemIndex();
    Core.Rahmen = RBRahmenMit->Checked();
    // Back to tenths of a millimetre, rounded to a whole number: 2.5 becomes 25, and 2.46 would
    // become 24.6 and then 25.
    Core.RahmenDicke = float(std::lround(FIRahmenDicke->Value() * 10.0));
    Core.Fuellen = RBFuellen->Checked();
    Core.FuellFarbe = CBFuellung->InnerColor();
    Core.RahmenFarbe = CBRahmenFarbe->InnerColor();
    Core.Werte.TransFarbe = CBTransFarbe->GetARGB();
    Core.Werte.Komplett = RBBildKomplett->Checked();
    Core.Werte.Transparent = CBTransparent->Checked();
    Core.Werte.TransAuto = RBTransAuto->Checked();
}

// The colour choice needs both the check box and the radio button for a fixed colour, so it is
// recalculated whenever one of them changes. It reads the controls, not Core, and therefore also
// works during filling.
void TDlgBilder::UpdateTransparentPanels()
{
    PnTransparent->SetEnabled(CBTransparent->Checked());
    PnTransFarbe->SetEnabled(CBTransparent->Checked() && RBTransFarbe->Checked());
}

// --- scanner ------------------------------------------------------------------------------------------

void TDlgBilder::SetupScanner()
{
    // Asked at each opening. Both a missing getter and a null result mean that there is no
    // scanner, and the button is then disabled.
    m_scanner = ScannerGetter() ? ScannerGetter()() : nullptr;
    m_scanWhenFound = false;
    PMScanner->clear();
    if (!m_scanner || !m_scanner->IsAvailable()) {
        BtnBQScanner->setEnabled(false);
        BtnBQScanner->setToolTip(QString());
        return;
    }
    // These callbacks hold a bare pointer to the dialog and are valid only until LeaveScanner
    // clears them.
    m_scanner->OnCloseRequest = [this] { ScanEnded(); };
    m_scanner->OnTransferDone = [this] { ScanArrived(); };
    m_scanner->OnTransferError = [this](const ETwainError& error) {
        // Remembered first, because ScanEnded clears the flag. An error is reported only if a scan
        // was still expected; one that arrives after the scan was ended stays silent.
        const bool pending = m_scanPending;
        ScanEnded();
        if (pending)
            ShowScanFailure(error);
    };
    // With a finished list there is nothing to wait for, and the menu can be filled at once.
    if (m_scanner->SourcesKnown() && !m_scanner->SourceSearchRunning()) {
        FillScannerMenu();
        return;
    }
    // Searching the devices can take seconds (the network): the dialog does not wait for it.
    QPointer<TDlgBilder> self(this);
    // Kept for comparison in the callbacks, which can arrive late: the guarded pointer covers a
    // deleted dialog, the comparison a closed one, whose m_scanner is null.
    TTwain32* scanner = m_scanner;
    m_scanner->StartSourceSearch(
        [self, scanner] {
            if (self && self->m_scanner == scanner)
                self->ScannerSourcesFound();
        },
        [self, scanner] {
            if (self && self->m_scanner == scanner)
                self->ShowSearchProgress();
        });
    // Shows the state at once and does not wait for the first report of progress.
    ShowSearchProgress();
}

// While the network is asked, and after a few seconds without its answer, the menu says so
// beside the devices that did answer.
QString TDlgBilder::SearchStateText() const
{
    // Needs m_scanner to be set; its callers run only while the dialog holds a scanner.
    return m_scanner->NetworkSilent() ? NetworkScannersSilentText : ScannerSearchText;
}

// What the running search has found so far. Once SANE is free the local devices can be chosen
// and scanned from while the network is still asked.
void TDlgBilder::ShowSearchProgress()
{
    // Once SANE is free the normal menu takes over, and it adds the note about the network itself.
    if (!m_scanner->SaneBusy()) {
        FillScannerMenu();
        return;
    }
    PMScanner->clear();
    // Listed but not yet selectable, as a device cannot be used while SANE is busy.
    for (const TTwainSource& source : m_scanner->LocalSources())
        PMScanner->addAction(QStringLiteral("Quelle: ") + source.ProductName)->setEnabled(false);
    PMScanner->addAction(SearchStateText())->setEnabled(false);
    // Stays enabled during the search so that a click can be remembered; BtnBQScannerClick notes
    // it in m_scanWhenFound and the scan follows later.
    BtnBQScanner->setEnabled(true);
    BtnBQScanner->setToolTip(SearchStateText());
}

void TDlgBilder::ScannerSourcesFound()
{
    FillScannerMenu();
    // Reads and clears the remembered click in one step, so it leads to one attempt at most. The
    // button is disabled if the search brought neither a device nor an error to report, and then
    // nothing is started.
    if (std::exchange(m_scanWhenFound, false) && BtnBQScanner->isEnabled())
        BtnBQScannerClick();
}

// One radio item per source; rebuilt when the options step searched the devices again.
void TDlgBilder::FillScannerMenu()
{
    // Rebuilt from scratch, so that the position of each entry equals the number of its source;
    // SelectScannerSource depends on that.
    PMScanner->clear();
    // A source number below 0 means that no device is selected.
    const bool available = m_scanner->GetSourceIndex() >= 0;
    const bool searching = m_scanner->SourceSearchRunning(); // the network is still asked
    // After a failed search the button tells why and searches again.
    const bool failed = !available && !searching && m_scanner->SearchFailed();
    BtnBQScanner->setEnabled(available || searching || failed);
    if (available) {
        auto* group = new QActionGroup(PMScanner);
        const QList<TTwainSource>& sources = m_scanner->GetSources();
        for (int i = 0; i < sources.size(); ++i) {
            QAction* item = PMScanner->addAction(QStringLiteral("Quelle: ") + sources[i].ProductName);
            item->setCheckable(true);
            item->setChecked(i == m_scanner->GetSourceIndex());
            group->addAction(item);
            connect(item, &QAction::triggered, this, [this, i] { SelectScannerSource(i); });
        }
    }
    // The notes come after the devices and never before them, which keeps the numbering of the
    // entries. A search in progress or a silent network is named ahead of a failed search.
    if (searching || m_scanner->NetworkSilent())
        PMScanner->addAction(SearchStateText())->setEnabled(false);
    else if (failed)
        PMScanner->addAction(ScannerSearchFailedText)->setEnabled(false);
    // Chosen in this order: the selected device, then the running search, then the failure. With
    // none of them the button is disabled and has no hint.
    BtnBQScanner->setToolTip(available ? QStringLiteral("Einscannen von\n") + m_scanner->SourceName()
            : searching                ? SearchStateText()
            : failed                   ? ScannerSearchFailedText
                                       : QString());
}

// Cuts the connection to the scanner. The callbacks go first, so that cancelling the transfer
// cannot call back into a dialog that is closing. A second call finds m_scanner null and returns.
void TDlgBilder::LeaveScanner()
{
    if (!m_scanner)
        return;
    m_scanner->OnCloseRequest = nullptr;
    m_scanner->OnTransferDone = nullptr;
    m_scanner->OnTransferError = nullptr;
    m_scanner->OnOptionsShown = nullptr;
    m_scanWhenFound = false;
    // A scan still running is stopped; whatever it delivers later is dropped.
    if (m_scanner->TransferRunning())
        m_scanner->CancelTransfer();
    // Clears the mark of an expected scan and removes the progress window, for which no callback
    // would come any more.
    ScanEnded();
    m_scanner = nullptr;
}

void TDlgBilder::SelectScannerSource(int index)
{
    if (!m_scanner)
        return;
    m_scanner->SelectSource(index);
    // Entry i belongs to source i. A note at the end has a higher number than the last source, so
    // it is never the one checked.
    const QList<QAction*> items = PMScanner->actions();
    // Read back from the scanner and not taken from the argument, so the menu shows the source
    // that is really selected.
    const int current = m_scanner->GetSourceIndex();
    for (int i = 0; i < items.size(); ++i)
        items[i]->setChecked(i == current);
    BtnBQScanner->setToolTip(QStringLiteral("Einscannen von\n") + m_scanner->SourceName());
}

// The options step comes first; then the picture is read beside the event loop while a
// progress window with "Abbrechen" stands over the dialog. Cancelling stops the device and
// leaves the dialog as it was.
void TDlgBilder::BtnBQScannerClick()
{
    // Scans once SANE is free (the local devices listed, or SANE ended after a broken scan), or,
    // with no device to scan from yet, once the network has answered.
    if (m_scanner
        && (m_scanner->SaneBusy() || (m_scanner->NetworkSearchRunning() && m_scanner->GetSourceIndex() < 0))) {
        // Only the first click registers the callback; further clicks while waiting find the flag
        // set and are dropped, so several impatient clicks still lead to one scan.
        if (!std::exchange(m_scanWhenFound, true)) {
            QPointer<TDlgBilder> self(this);
            TTwain32* scanner = m_scanner;
            auto again = [self, scanner] {
                if (self && self->m_scanner == scanner)
                    self->ScannerSourcesFound();
            };
            // Waits for the shorter of the two where possible: a free SANE is enough to use the
            // local devices, and the end of the search is awaited only when SANE is free but no
            // device is known.
            if (m_scanner->SaneBusy())
                m_scanner->WhenSaneFree(again);
            else
                m_scanner->WhenSearchDone(again);
        }
        return;
    }
    // One transfer at a time; a click during a running scan has no effect.
    if (!m_scanner || m_scanner->TransferRunning())
        return;
    // A member and not a local variable, because the transfer goes on after this method has
    // returned and delivers into it; ScanArrived picks the picture up from there.
    m_scanImage = QImage();
    // Set before the call, since the callbacks use it to tell an expected result from one that
    // comes too late.
    m_scanPending = true;
    try {
        m_scanner->AcquireBitmap(&m_scanImage);
    } catch (const ETwainError& error) {
        // Nothing was started, so no result is expected; the menu is refreshed because the attempt
        // may have changed the state of the search.
        m_scanPending = false;
        FillScannerMenu();
        ShowScanFailure(error);
        // The pointer is tested again because the message before it ran its own event loop, in
        // which the dialog may have let go of the scanner. SetupScanner then attaches to the new
        // search.
        if (m_scanner && m_scanner->SourceSearchRunning()) // searching again after a failed search
            SetupScanner();
        return;
    }
    // Noted now for the progress text and, later, for the name of the picture, when another source
    // might be selected.
    m_scanSource = m_scanner->SourceName();
    // A transfer that is already over, or was never begun, needs no progress window.
    if (!m_scanner->TransferRunning())
        return;
    // From the click on: the helper opens the device meanwhile, which may take the whole
    // time-out; the window steps aside for the options step.
    m_scanProgress = new TScanProgressDialog(*m_scanner, this);
    m_scanProgress->setWindowModality(Qt::WindowModal);
    m_scanProgress->SetLabelText(QStringLiteral("Der Scanner „%1“ wird geöffnet ...").arg(m_scanSource));
    // Called with true when the options step opens and with false when it is done. Once the scan
    // has ended the progress window is gone and the call is ignored.
    m_scanner->OnOptionsShown = [this](bool shown) {
        if (!m_scanProgress)
            return;
        if (shown) {
            m_scanProgress->hide();
            return;
        }
        FillScannerMenu(); // the options step may have searched the devices again
        m_scanSource = m_scanner->SourceName();
        m_scanProgress->SetLabelText(QStringLiteral("Das Bild wird von „%1“ gelesen ...").arg(m_scanSource));
        m_scanProgress->show();
    };
    m_scanProgress->show();
}

// Common end for a finished, failed, closed or abandoned scan. It may be called repeatedly:
// without a progress window it only clears the flag.
void TDlgBilder::ScanEnded()
{
    m_scanPending = false;
    if (!m_scanProgress)
        return;
    m_scanProgress->ScanEnded();
    // Freed by the event loop and not here, so that a call which came out of the window itself can
    // still return into it.
    m_scanProgress->deleteLater();
    m_scanProgress = nullptr;
}

void TDlgBilder::ShowScanFailure(const ETwainError& error)
{
    TExtDialog message(this);
    message.Title = QStringLiteral("Einscannen nicht möglich");
    message.DialogType = mtInformation;
    // The scanner may already be gone when the message is shown, in which case the text is made
    // without a device name.
    message.Info = { ScanFailureText(error, m_scanner ? m_scanner->SourceName() : QString()) };
    message.Run();
}

void TDlgBilder::ScanArrived()
{
    // Saved before ScanEnded clears it. A picture that arrives after cancelling finds the flag
    // false and is dropped, as is an empty one.
    const bool pending = m_scanPending;
    ScanEnded();
    if (!pending || m_scanImage.isNull())
        return;
    Core.TakeBitmap(m_scanImage, ScannerPictureName(m_scanSource));
    TxtBQDatei->SetCaption(Core.FileCaption());
    NewPictureRefresh();
}

// --- picture sources ---------------------------------------------------------------------------------

void TDlgBilder::BtnBQDateiClick()
{
    // Core proposes the folder and name at which the choice starts.
    const QString folder = Core.OpenDialogFolder();
    const QString name = Core.OpenDialogFileName();
    QString chosen;
    // When set, this function replaces the file dialog and returns the chosen path, or an empty
    // text for no choice.
    if (OnChooseFile) {
        chosen = OnChooseFile(folder, name);
    } else {
        QFileDialog dialog(this, QStringLiteral("Bild-Datei auswählen:"), folder);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        SetStoredFileFilter(dialog, PictureFileFilter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (!name.isEmpty())
            dialog.selectFile(name);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    // An empty path means the choice was cancelled; the present picture and its caption stay as
    // they are.
    if (chosen.isEmpty())
        return;
    Core.TakeFile(chosen);
    TxtBQDatei->SetCaption(Core.FileCaption());
    AfterSourceLoad();
}

void TDlgBilder::BtnBQZwAblageClick()
{
    // A bitmap in the clipboard takes precedence over copied picture files, and of several files
    // only the first is used.
    const QImage bitmap = ExtClipboard().GetBitmap();
    if (!bitmap.isNull()) {
        Core.TakeBitmap(bitmap, ClipboardPictureName);
        TxtBQDatei->SetCaption(Core.FileCaption());
        // A pasted or scanned bitmap moves the user to the original page with the whole picture
        // selected; a file goes through AfterSourceLoad, which stays on the current page.
        NewPictureRefresh();
        return;
    }
    QStringList files;
    if (ExtClipboard().GetPictureFiles(files) && !files.isEmpty()) {
        Core.TakeFile(files.first());
        TxtBQDatei->SetCaption(Core.FileCaption());
        AfterSourceLoad();
    }
}

void TDlgBilder::BtnQMFDateiClick()
{
    if (!CollectionChooser())
        return;
    // The current collection picture is preselected in the chooser.
    QByteArray bytes;
    // Copies, so that a chooser that is cancelled cannot leave a half-changed theme or name in
    // Core.
    QString theme = Core.QmfThema, name = Core.QmfName;
    if (!CollectionChooser()(bytes, theme, name))
        return;
    Core.TakeCollectionPicture(bytes, theme, name);
    TxtBQQMF->SetCaption(Core.CollectionCaption());
    AfterSourceLoad();
}

void TDlgBilder::SourcePageChanged(int tab)
{
    // Ignores the change of page made by FillControls and the -1 that Qt reports when no tab is
    // current.
    if (m_filling || tab < 0 || tab >= m_sourceTabs.size())
        return;
    // Only a true result means that the previews have to be brought up to date for the selected
    // source.
    if (Core.SelectSourcePage(m_sourceTabs[tab]))
        AfterSourceLoad();
}

void TDlgBilder::AfterSourceLoad()
{
    GBKeinBild->SetEnabled(false);
    // The bitmap for painting is a separate object, so it has to be made again whenever the
    // original in Core is replaced.
    m_originalBitmap = Core.Original().isNull() ? nullptr : std::make_unique<TGPBitmap>(Core.Original());
    SizeOrgBox();
    RenderAndRepaint();
}

// Follows a picture that came as a bitmap. The radio button and the page are changed under
// m_filling, as their handlers would each start a step of their own; rendering is done once at the
// end.
void TDlgBilder::NewPictureRefresh()
{
    m_filling = true;
    RBBildKomplett->SetChecked(true);
    m_filling = false;
    m_originalBitmap = Core.Original().isNull() ? nullptr : std::make_unique<TGPBitmap>(Core.Original());
    m_filling = true;
    PCBild->setCurrentIndex(bsOriginal);
    m_filling = false;
    // Comes before SizeTransBox, which takes its measure from the newly rendered picture.
    RenderAndRepaint();
    SizeOrgBox();
    SizeTransBox();
}

// --- settings ----------------------------------------------------------------------------------------

void TDlgBilder::PictureAdjusted()
{
    // Common end of the effect and colour handlers. While m_ready is off they may store several
    // values without a rendering after each.
    if (m_ready)
        RenderAndRepaint();
}

void TDlgBilder::BtnResetClick()
{
    // Holds back rendering while six bars and a check box change; their handlers still store the
    // values, and one rendering follows at the end. Effect and opacity are left as they are.
    m_ready = false;
    for (TZoomTrackBar* bar : { TBRot, TBGruen, TBBlau, TBHelligkeit, TBSaettigung, TBKontrast })
        bar->SetPosition(0);
    CBGraustufen->SetChecked(false);
    // Positions already at 0 fire nothing, yet a value may still be off by the rounding.
    Core.ResetColours();
    GBFarbanteile->SetEnabled(true);
    m_ready = true;
    RenderAndRepaint();
}

void TDlgBilder::ShowRangeError(const QString& minValue, const QString& maxValue)
{
    MsgRangeError->RunFmt(minValue, maxValue);
}

// --- previews ---------------------------------------------------------------------------------------

void TDlgBilder::RenderAndRepaint()
{
    if (!m_ready)
        return;
    // Core renders for the page that is visible, so the result depends on the tab number and has
    // to be renewed when the page changes. The bitmap is replaced before the boxes are asked to
    // repaint.
    Core.Render(PCBild->currentIndex());
    m_adjustedBitmap = Core.Adjusted().isNull() ? nullptr : std::make_unique<TGPBitmap>(Core.Adjusted());
    RepaintPreviews();
}

void TDlgBilder::RepaintPreviews()
{
    // Only requests a repaint. Boxes on hidden pages paint when their page is shown, and several
    // requests in a row end in a single painting.
    for (TBilderPaintBox* box :
        { PBVorschauBild, PBTransparentBild, PBEffektBild, PBFarbeBild, PBOriginalBild })
        box->update();
}

void TDlgBilder::PaintPreview(TBilderPaintBox* box, QPainter& painter, bool withKey)
{
    TGPImageAttributes attributes;
    ARGB low = 0, high = 0;
    // While the pipette is down the key is left out, so that the transparent areas can be seen and
    // their true colours picked. Otherwise Core decides whether there is a key and gives its lower
    // and upper colour.
    const bool keyed = withKey && !PipetteDown() && Core.PreviewKey(low, high);
    if (keyed)
        attributes.SetColorKey(low, high);
    TGPRectF fitted;
    // The painted image is kept in the box because TransMouseMove reads the pixel under the
    // pointer from it.
    box->Shown = RenderPicturePreviewRect(
        box->size(), m_adjustedBitmap.get(), keyed ? &attributes : nullptr, fitted);
    painter.drawImage(0, 0, box->Shown);
}

void TDlgBilder::PaintOriginal(QPainter& painter)
{
    TGPRectF fitted;
    PBOriginalBild->Shown
        = RenderPicturePreviewRect(PBOriginalBild->size(), m_originalBitmap.get(), nullptr, fitted);
    painter.drawImage(0, 0, PBOriginalBild->Shown);
    if (!m_originalBitmap)
        return;
    // Tells the crop where the picture lies in the box and how large it really is. This is
    // repeated at each painting, so mouse positions are converted correctly after a change of zoom
    // or size.
    Core.Crop.SetDisplay(
        QRect(qRound(fitted.X), qRound(fitted.Y), qRound(fitted.Width), qRound(fitted.Height)),
        Core.Original().width(), Core.Original().height());
    if (!RBBildAusschnitt->Checked())
        return;
    const TRect frame = Core.Crop.FrameOnScreen();
    painter.setPen(QPen(Qt::red, 3, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    // Normalized because during a drag an edge may be pulled past the opposite one, which would
    // leave the right side smaller than the left.
    painter.drawRect(QRect(QPoint(frame.Left, frame.Top), QPoint(frame.Right, frame.Bottom)).normalized());
}

void TDlgBilder::SizeOrgBox()
{
    // Measured at the scroll area, whose size does not change when scroll bars appear; the 6
    // pixels leave room at the edges. An area 406 wide at zoom 2 gives a box of (406 - 6) * 2 =
    // 800.
    const QSize viewport = SBOriginalBild->size() - QSize(6, 6);
    PBOriginalBild->resize(
        std::max(viewport.width(), 1) * m_orgZoom, std::max(viewport.height(), 1) * m_orgZoom);
    PBOriginalBild->update();
}

// Follows the picture and not the window: 300 x 200 pixels at zoom 2 give a box of 604 x 404,
// including 4 extra pixels each way. Without a picture the box fills the visible part.
void TDlgBilder::SizeTransBox()
{
    if (!Core.Adjusted().isNull())
        PBTransparentBild->resize(
            m_transZoom * Core.Adjusted().width() + 4, m_transZoom * Core.Adjusted().height() + 4);
    else
        PBTransparentBild->resize(SBTransparentBild->viewport()->size());
    PBTransparentBild->update();
}

void TDlgBilder::SetTransZoom(int zoom)
{
    // Keeps the zoom within the limits of its up-down control, as a factor of 0 would shrink the
    // box to nothing but its margin.
    m_transZoom = std::clamp(zoom, 1, 4);
    TxtTransZoom->SetCaption(QStringLiteral("%1 x").arg(m_transZoom));
    SizeTransBox();
}

void TDlgBilder::SetOrgZoom(int zoom)
{
    m_orgZoom = std::clamp(zoom, 1, 10);
    TxtOrgZoom->SetCaption(QStringLiteral("%1 x").arg(m_orgZoom));
    SizeOrgBox();
}

bool TDlgBilder::eventFilter(QObject* watched, QEvent* event)
{
    // Only watches: the event is passed on in the end, so the scroll areas still handle it. The
    // transparent box is concerned only without a picture, since otherwise its size depends on the
    // picture alone.
    if (event->type() == QEvent::Resize && m_ready) {
        if (watched == SBOriginalBild->viewport())
            SizeOrgBox();
        else if (watched == SBTransparentBild->viewport() && Core.Adjusted().isNull())
            SizeTransBox();
    }
    return TForm::eventFilter(watched, event);
}

void TDlgBilder::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    // Resizing also happens while the dialog is being built, when Core has no picture ready to
    // measure.
    if (m_ready) {
        SizeOrgBox();
        SizeTransBox();
    }
}

// --- crop by mouse ------------------------------------------------------------------------------------

namespace {

// The zones count like a grid of three by three, row by row: 1, 3, 7 and 9 are the corners, 2, 4,
// 6 and 8 the sides, and 5 the inside, which moves the frame. Any other value, such as 0 off the
// frame, gives the normal arrow.
Qt::CursorShape ZoneCursor(int zone)
{
    switch (zone) {
    case 1:
    case 9:
        return Qt::SizeFDiagCursor;
    case 2:
    case 8:
        return Qt::SizeVerCursor;
    case 3:
    case 7:
        return Qt::SizeBDiagCursor;
    case 4:
    case 6:
        return Qt::SizeHorCursor;
    case 5:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

void TDlgBilder::OrgMouseDown(QMouseEvent* event)
{
    // Without a picture or with the whole picture in use there is no frame to drag.
    if (!RBBildAusschnitt->Checked() || !m_originalBitmap)
        return;
    const QPoint p = event->position().toPoint();
    // The right button starts a drag anywhere in the box; the left one only on a zone of the
    // existing frame, so a left click beside it does nothing.
    if (event->button() == Qt::RightButton) {
        Core.Crop.RightDown(p);
        PBOriginalBild->setCursor(Qt::DragMoveCursor);
        PBOriginalBild->update();
    } else if (event->button() == Qt::LeftButton) {
        const int zone = Core.Crop.HitTest(p);
        if (zone > 0)
            Core.Crop.LeftDown(p, zone);
    }
}

void TDlgBilder::OrgMouseMove(QMouseEvent* event)
{
    if (!RBBildAusschnitt->Checked() || !m_originalBitmap)
        return;
    const QPoint p = event->position().toPoint();
    if (Core.Crop.Dragging()) {
        // Dragged out of the visible part: the drag ends there.
        const QPoint inViewport = PBOriginalBild->mapTo(SBOriginalBild->viewport(), p);
        if (!SBOriginalBild->viewport()->rect().contains(inViewport)) {
            OrgMouseUp(event);
            return;
        }
        // Left drags begin with a zone above 0, so zone 0 marks a drag of the right button. The
        // button is tested as well, so a move without it changes nothing.
        if (Core.Crop.DragZone() == 0 && (event->buttons() & Qt::RightButton))
            Core.Crop.RightMove(p);
        else if (event->buttons() & Qt::LeftButton)
            Core.Crop.LeftMove(p);
        PBOriginalBild->update();
        return;
    }
    // The cursor is chosen only while no button is held; during a drag it keeps the shape it had
    // at the start.
    if (event->buttons() == Qt::NoButton)
        PBOriginalBild->setCursor(ZoneCursor(Core.Crop.HitTest(p)));
}

void TDlgBilder::OrgMouseUp(QMouseEvent*)
{
    // A release also follows clicks that started no drag, and drags already ended at the edge of
    // the visible part; neither needs a rendering.
    if (!Core.Crop.Dragging())
        return;
    Core.Crop.Release();
    PBOriginalBild->unsetCursor();
    // During the drag only the frame is repainted; the picture is rendered once, with the final
    // crop.
    RenderAndRepaint();
}

// --- pipette -------------------------------------------------------------------------------------------

bool TDlgBilder::PipetteDown() const
{
    return BtnTransFarbe->Down();
}

void TDlgBilder::SetPipette(bool down)
{
    // Nothing happens if the state stays the same, so callers may end the pipette without asking
    // whether it is in use.
    if (down == PipetteDown())
        return;
    BtnTransFarbe->SetDown(down);
    if (!down)
        EndPipette();
    // Needed in both directions, because the colour key is left out while the pipette is down and
    // comes back when it is up.
    RepaintPreviews();
}

void TDlgBilder::ChooseColour(uint32_t& color, bool& changed)
{
    // The absence of a colour is not something the dialog can start from, so black is proposed
    // instead. On cancelling, both the colour and the flag stay untouched.
    TColor chosen = color == clNone ? clBlack : color;
    if (!ExecuteColorDialog(chosen, false))
        return;
    color = chosen;
    changed = true;
}

void TDlgBilder::ShowPipetteColour()
{
    // Without a colour under the pointer the box is given 0.
    CBTransFarbe->SetARGB(Core.PipetteColor.value_or(0));
}

// Lets Core finish the pipette first and then shows the colour that Core now holds, so box and
// settings agree again. The button itself is not changed here; the callers have already released
// it.
void TDlgBilder::EndPipette()
{
    Core.PipetteEnd();
    CBTransFarbe->SetARGB(Core.Werte.TransFarbe);
    PBTransparentBild->unsetCursor();
    PBTransparentBild->update();
    PBVorschauBild->update();
}

void TDlgBilder::TransMouseMove(QMouseEvent* event)
{
    if (!PipetteDown())
        return;
    const QPoint p = event->position().toPoint();
    const QImage& shown = PBTransparentBild->Shown;
    // The pointer may be outside the painted image, and reading a pixel there is not allowed.
    if (!shown.rect().contains(p))
        return;
    // The image was painted at the origin of the box, so the mouse position is also the pixel
    // position, at any zoom.
    Core.PipetteShow(ARGB(shown.pixel(p)));
    ShowPipetteColour();
    PBTransparentBild->setCursor(ScreenCursor(PipetteCursor));
}

void TDlgBilder::TransMouseUp(QMouseEvent* event)
{
    if (!PipetteDown() || event->button() != Qt::LeftButton)
        return;
    // Takes the pixel at the point of release, even if no move came before it. The button is
    // released before EndPipette, so the next painting uses the colour key again.
    TransMouseMove(event);
    BtnTransFarbe->SetDown(false);
    EndPipette();
}
