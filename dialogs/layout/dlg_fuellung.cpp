/*
 * Edits a fill in one modal dialog: background, pattern with its own fill, and an overlaid
 * structure. Execute runs Prepare, ShowModal and Finish in that order; Prepare copies the fill
 * into a TFuellungWork, the handlers here act on that copy, and Finish writes it back for mrOk
 * alone. The copy holds a candidate for each kind, so trying another kind loses no settings. A
 * null m_work means that no fill is being edited, and the handlers then leave the data alone.
 * Changes mark the preview dirty, and the next paint renders it anew into a cached image.
 */
#include "dialogs/layout/dlg_fuellung.h"

#include "controls/form_helpers.h"

#include "base/file_services.h"
#include "base/gdip_stuff.h"
#include "base/my_graphics.h"
#include "controls/ext_dlg.h"
#include "controls/file_filters.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/paint_box.h"
#include "controls/panels.h"
#include "dialogs/layout/dialog_instance.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_pattern_fill.h"
#include "dialogs/layout/strip_button.h"
#include "fills/fill_info.h"
#include "fills/pattern_flowers_stars.h"
#include "fills/pattern_rays_stripes.h"
#include "fills/pattern_threads.h"
#include "fills/pattern_tiles.h"
#include "fills/pattern_tile_shapes.h"
#include "fills/pattern_vichy_tartan.h"
#include "fills/plain_fills.h"
#include "fills/textures.h"
#include "platform/filer/exceptions.h"
#include "platform/gdiplus/gp_graphics.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A tab widget that asks for its whole row of tabs: Qt's own asks for only 200 pixels of a row
// that scrolls, so the row would scroll even where the screen has room for all of it.
class TWholeRowTabs final : public QTabWidget {
public:
    using QTabWidget::QTabWidget;
    QSize sizeHint() const override
    {
        // expandedTo takes the larger value of each dimension, so the height 0 leaves the base
        // hint's height as it is. A base hint of 400 by 300 with a row of tabs 636 wide gives 640
        // by 300.
        return QTabWidget::sizeHint().expandedTo(QSize(tabBar()->sizeHint().width() + 4, 0));
    }
};

constexpr double kPreviewScale = 0.4;
constexpr int kStructureRowHeight = 40;
constexpr int kStructureColumnWidth = 64;

struct TPageInfo {
    const char* Caption;
    int HelpContext;
};
// The index is the pattern code: FormCreate gives it to the page as its tag, and PCMusterChange
// stores that tag as PatternKind. The order therefore has to follow the pat codes, with the entry
// of patTartan last. A help context of 0 leaves the page without one of its own.
const TPageInfo kPatternPages[10] = {
    { "Ohne Muster", 1000 },
    { "Blumen", 1003 },
    { "Polygone/Sterne", 1013 },
    { "Kreise", 1012 },
    { "Strahlen", 1014 },
    { "Streifen", 1015 },
    { "Fäden", 1004 },
    { "Kacheln", 0 }, // from its active tile page
    { "Vichy-Muster", 1017 },
    { "Tartan-Muster", 1016 },
};
// The index is the tile code. It becomes the page's tag and then TileKind, which picks the entry
// of TFuellungWork::Tiles, so the order here and the tile codes have to agree.
const TPageInfo kTilePages[6] = {
    { "Rechtecke", 1010 },
    { "Rauten", 1009 },
    { "Sechsecke", 1011 },
    { "Achtecke", 1006 },
    { "Ellenbogenverband", 1007 },
    { "Parkettverband", 1008 },
};

// The kinds whose drawing lays the pattern fill under the pattern's elements.
bool PatternUsesPatternFill(uint8_t kind)
{
    // Asked in two places that have to agree: TFuellungWork::Draw chooses DrawWithBackground by
    // it, and PCMusterChange shows or hides the tab of the pattern fill by it.
    return kind == patFlower || kind == patStar || kind == patCircles || kind == patRays || kind == patTiles;
}

// A working pattern of the kind: a copy of the fill's pattern when of that kind, else a new one.
template <class T> std::unique_ptr<T> WorkingPattern(const TPatternBasic& pattern, uint8_t code)
{
    return pattern.Code == code ? std::make_unique<T>(pattern) : std::make_unique<T>();
}

TImageList& StructureAddImages()
{
    // Built on the first call and kept for the rest of the run; the callers share this one list
    // and must not delete it.
    static TImageList* images = [] {
        auto* list = new TImageList(16, 16);
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Squares of 3 pixels at a step of 4 leave gaps of 1 pixel: the columns start at x = 1, 5
        // and 9, the rows at y = 4, 8 and 12.
        QPainter p(&image);
        // A small tiled sheet with a plus.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                p.fillRect(
                    1 + x * 4, 4 + y * 4, 3, 3, (x + y) % 2 ? QColor(120, 120, 120) : QColor(190, 190, 190));
        p.setPen(QPen(QColor(0, 110, 0), 2));
        p.drawLine(12, 1, 12, 9);
        p.drawLine(8, 5, 16, 5);
        p.end();
        list->Add(image);
        return list;
    }();
    return *images;
}

// The cells of the structure grid: white, the picture stretched into the cell less 2 pixels,
// and the chosen cell framed 3 pixels wide inside the cell less 1 pixel.
class TStructureDelegate : public QStyledItemDelegate {
public:
    // Takes a function instead of a column number, so the choice is asked for at each paint. After
    // a change of structure a repaint of the grid is enough; the delegate itself needs no news of
    // it.
    TStructureDelegate(QObject* parent, std::function<int()> current)
        : QStyledItemDelegate(parent)
        , m_current(std::move(current))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const QRect cell = option.rect;
        painter->fillRect(cell, Qt::white);
        // The cell carries a bare pointer, put there by FillStructureGrid and not owned by the
        // grid, so the structure has to live as long as the item. A cell without data gives null
        // and stays white.
        auto* structure = static_cast<TStruktur*>(index.data(Qt::UserRole).value<void*>());
        if (structure) {
            const QRect inner = cell.adjusted(2, 2, -2, -2);
            TMyGraphics graphics(painter, false, true);
            structure->DrawPicture(graphics,
                TGPRectF(REAL(inner.x()), REAL(inner.y()), REAL(inner.width()), REAL(inner.height())));
        }
        if (index.column() == m_current()) {
            painter->setPen(QPen(option.palette.color(QPalette::Active, QPalette::Highlight), 3));
            painter->setBrush(Qt::NoBrush);
            // A pen 3 wide reaches 1.5 pixels to either side of its line, hence the further inset
            // of 1.5. In a cell 64 wide the line runs from 2.5 to 61.5 and the frame covers 1 to 4
            // and 60 to 63.
            painter->drawRect(QRectF(cell.adjusted(1, 1, -1, -1)).adjusted(1.5, 1.5, -1.5, -1.5));
        }
        painter->restore();
    }

private:
    std::function<int()> m_current;
};

bool IsSameFolder(const QString& a, const QString& b)
{
    // canonicalPath resolves links and "..", so two spellings of one folder compare equal. It is
    // empty for a folder that does not exist; the test for that keeps two missing folders from
    // passing as the same one.
    const QString first = QDir(a).canonicalPath();
    return !first.isEmpty() && first == QDir(b).canonicalPath();
}

} // namespace

// --- Working objects ---------------------------------------------------------------------------

TPlainCandidates::TPlainCandidates()
    : Picture(std::make_unique<TFillImage>())
    , Blending(std::make_unique<TFillBlending>())
    , Texture(std::make_unique<TFillTexture>())
    , Hatch(std::make_unique<TFillHatch>())
{
}

TPlainCandidates::~TPlainCandidates() = default;

// Makes an object for each of the four kinds, not just for the one in use, because the user may
// switch the kind and StoreInto dereferences the object that Kind then names. A code above
// fillHatch counts as fillNone.
TPlainCandidates::TPlainCandidates(const TFillBasic& fill)
    : Kind(fill.Code <= fillHatch ? fill.Code : uint8_t(fillNone))
    , Picture(TFillImage::CreateCopy(fill))
    , Blending(TFillBlending::CreateCopy(fill))
    , Texture(TFillTexture::CreateCopy(fill))
    , Hatch(TFillHatch::CreateCopy(fill))
{
}

// The pointer stays owned by the candidates and dies with them. Null stands for no fill, so
// callers test the answer before they draw with it.
TFillBasic* TPlainCandidates::OfKind(uint8_t kind) const
{
    switch (kind) {
    case fillImage:
        return Picture.get();
    case fillBlending:
        return Blending.get();
    case fillTexture:
        return Texture.get();
    case fillHatch:
        return Hatch.get();
    default:
        return nullptr;
    }
}

TFuellungWork::TFuellungWork()
    : Flower(std::make_unique<TPatternFlower>())
    , Star(std::make_unique<TPatternStar>())
    , Circles(std::make_unique<TPatternCircles>())
    , Rays(std::make_unique<TPatternRays>())
    , Stripes(std::make_unique<TPatternStripes>())
    , Threads(std::make_unique<TPatternThreads>())
    , Vichy(std::make_unique<TPatternVichy>())
    , Tartan(std::make_unique<TPatternTartan>())
    , Structure(EmptyStructure())
{
    for (uint8_t code = 0; code < Tiles.size(); ++code)
        Tiles[code] = NewPatternTile(code);
}

TFuellungWork::~TFuellungWork() = default;

// BaseFill, SecondFill and Pattern have to answer an object, as each is dereferenced here. A
// pattern code above kMaxPatternCode becomes patNone, and a missing structure becomes
// EmptyStructure, which Draw and SelectStructure treat as no picture.
TFuellungWork::TFuellungWork(const TFillInfo& fill)
    : Background(*fill.BaseFill())
    , PatternFill(*fill.SecondFill())
    , PatternKind(fill.Pattern()->Code <= kMaxPatternCode ? fill.Pattern()->Code : uint8_t(patNone))
    , StructureOn(fill.StructureOn)
    , Structure(fill.Structure ? fill.Structure : EmptyStructure())
{
    const TPatternBasic& pattern = *fill.Pattern();
    Flower = WorkingPattern<TPatternFlower>(pattern, patFlower);
    Star = WorkingPattern<TPatternStar>(pattern, patStar);
    Circles = WorkingPattern<TPatternCircles>(pattern, patCircles);
    Rays = WorkingPattern<TPatternRays>(pattern, patRays);
    Stripes = WorkingPattern<TPatternStripes>(pattern, patStripes);
    Threads = WorkingPattern<TPatternThreads>(pattern, patThreads);
    Vichy = WorkingPattern<TPatternVichy>(pattern, patVichy);
    Tartan = WorkingPattern<TPatternTartan>(pattern, patTartan);
    const TPatternTileBasic* shape = nullptr;
    // The cast holds only for patTiles, so the code is tested first. With any other pattern the
    // shape stays null, TileKind falls back to tileRechteck and the tiles below are all new.
    if (pattern.Code == patTiles)
        shape = static_cast<const TPatternTiles&>(pattern).Shape.get();
    TileKind = shape && shape->Code < Tiles.size() ? shape->Code : uint8_t(tileRechteck);
    // Only the tile of the fill's own shape is cloned. For a shape of code 3, Tiles[3] is its copy
    // and the other entries are fresh ones, ready in case the user turns to their pages.
    for (uint8_t code = 0; code < Tiles.size(); ++code)
        Tiles[code] = shape && shape->Code == code ? shape->Clone() : NewPatternTile(code);
}

// Writes just the chosen candidate of each group; what was set up in the others is dropped with
// the work. A kind without an object goes to the fill as a null pointer, in place of whatever it
// held before.
void TFuellungWork::StoreInto(TFillInfo& fill) const
{
    switch (Background.Kind) {
    case fillImage:
        fill.SetBaseImage(*Background.Picture);
        break;
    case fillBlending:
        fill.SetBaseBlending(*Background.Blending);
        break;
    case fillTexture:
        fill.SetBaseTexture(*Background.Texture);
        break;
    case fillHatch:
        fill.SetBaseHatch(*Background.Hatch);
        break;
    default:
        fill.SetBaseFill(nullptr);
        break;
    }
    switch (PatternFill.Kind) {
    case fillImage:
        fill.SetSecondImage(*PatternFill.Picture);
        break;
    case fillBlending:
        fill.SetSecondBlending(*PatternFill.Blending);
        break;
    case fillTexture:
        fill.SetSecondTexture(*PatternFill.Texture);
        break;
    case fillHatch:
        fill.SetSecondHatch(*PatternFill.Hatch);
        break;
    default:
        fill.SetSecondFill(nullptr);
        break;
    }
    switch (PatternKind) {
    case patFlower:
        fill.SetPattern(Flower.get());
        break;
    case patStar:
        fill.SetPattern(Star.get());
        break;
    case patCircles:
        fill.SetPattern(Circles.get());
        break;
    case patRays:
        fill.SetPattern(Rays.get());
        break;
    case patStripes:
        fill.SetPattern(Stripes.get());
        break;
    case patThreads:
        fill.SetPattern(Threads.get());
        break;
    case patTiles: {
        // A tile is no pattern by itself, so the chosen one is wrapped in a TPatternTiles for the
        // call. TileKind is used as an index unchecked and has to stay below the size of Tiles.
        const TPatternTiles tiles(*Tiles[TileKind]);
        fill.SetPattern(&tiles);
        break;
    }
    case patVichy:
        fill.SetPattern(Vichy.get());
        break;
    case patTartan:
        fill.SetPattern(Tartan.get());
        break;
    default:
        fill.SetPattern(nullptr);
        break;
    }
    // The switch and the structure are stored apart from each other, so an overlay that is
    // switched off still keeps its chosen structure in the fill.
    fill.StructureOn = StructureOn;
    fill.Structure = Structure;
}

void TFuellungWork::Draw(TGPGraphics& graphics, const TGPRectF& rect) const
{
    // The layers go from the bottom up: checkerboard, background, pattern, structure. The
    // checkerboard shows where the fill is transparent or absent; it belongs to the drawing alone,
    // and StoreInto has no part in it.
    graphics.FillRectangle(&SharedCheckerBrush(), rect);
    if (TFillBasic* background = Background.OfKind(Background.Kind))
        background->Draw(graphics, rect);
    TFillBasic* under = PatternFill.OfKind(PatternFill.Kind);
    // Generic, so that one rule serves all the pattern classes in the switch. The pattern fill is
    // never drawn alone, only through DrawWithBackground. With patStripes, for instance, a chosen
    // pattern fill stays in the work but is not drawn.
    auto draw = [&](auto& pattern) {
        if (under && PatternUsesPatternFill(PatternKind))
            pattern.DrawWithBackground(graphics, rect, *under);
        else
            pattern.Draw(graphics, rect);
    };
    switch (PatternKind) {
    case patFlower:
        draw(*Flower);
        break;
    case patStar:
        draw(*Star);
        break;
    case patCircles:
        draw(*Circles);
        break;
    case patRays:
        draw(*Rays);
        break;
    case patStripes:
        draw(*Stripes);
        break;
    case patThreads:
        draw(*Threads);
        break;
    case patTiles:
        draw(*Tiles[TileKind]);
        break;
    case patVichy:
        draw(*Vichy);
        break;
    case patTartan:
        draw(*Tartan);
        break;
    default:
        break;
    }
    // Drawn last so that it lies over background and pattern alike. An empty structure, as set
    // when the grid has no columns, is passed over even if the overlay is switched on.
    if (StructureOn && Structure && !Structure->IsEmpty())
        Structure->Draw(graphics, rect, false);
}

// The text alternates captions and masks, parted by bars. Keep "Alle" first: BtnStrukturAddClick
// preselects the first filter.
QStringList StructureFileFilters()
{
    // "Alle" names every type the structures are read from.
    return FileDialogNameFilters(QStringLiteral(
        "Alle (*.gif;*.png;*.tif;*.zbf;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|"
        "*.gif;*.png;*.tif;*.zbf;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
        "Graphics Interchange Format (*.gif)|*.gif|Portable Network Graphics (*.png)|*.png|"
        "Tag Image File Format (*.tif)|*.tif|JPEG-Grafikdatei (*.jpg)|*.jpg|"
        "JPEG-Grafikdatei (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp"));
}

// --- The dialog ----------------------------------------------------------------------------------

TDlgFuellung::TDlgFuellung(QWidget* parent)
    : TForm(parent)
{
    FormCreate();
}

TDlgFuellung::~TDlgFuellung() = default;

TDlgFuellung& TDlgFuellung::Instance()
{
    // The slot is a QPointer, which turns null when the dialog is deleted by whatever way. The
    // next call then builds a new dialog instead of answering a dangling one.
    QPointer<TDlgFuellung>& instance = InstanceSlot<TDlgFuellung>();
    if (!instance) {
        instance = new TDlgFuellung;
        // Owned by the run, not by the first caller, whose window may go before the program.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance.data(), &QObject::deleteLater);
    }
    return *instance;
}

void TDlgFuellung::FreeInstance()
{
    // Deleting null does nothing, so this may be called without a dialog or twice in a row. The
    // QPointer in the slot clears itself.
    delete InstanceSlot<TDlgFuellung>().data();
}

// Answers true only when the fill was written; a null fill is refused before the dialog is even
// made. The fill has to live until the call returns, because Prepare keeps its address for Finish.
bool TDlgFuellung::Execute(TFillInfo* fill, void* /*element*/, const TSheetStores* stores)
{
    if (!fill)
        return false;
    TDlgFuellung& dialog = Instance();
    dialog.Prepare(*fill, stores);
    int result = mrCancel;
    // The dialog object is used again for the next fill, so even a failed run has to end in
    // Finish. Otherwise the frames would stay bound to the old candidates and m_fill would go on
    // pointing at the caller's fill.
    try {
        result = dialog.ShowModal();
    } catch (...) {
        dialog.Finish(mrCancel);
        throw;
    }
    return dialog.Finish(result);
}

void TDlgFuellung::FormCreate()
{
    setObjectName(QStringLiteral("DlgFuellung"));
    setWindowTitle(QStringLiteral("Füllung bearbeiten:"));
    SetHelpContext(1000);
    SetPosition(poMainFormCenter);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    column->addLayout(top);

    // Left: the two plain fills and the structure overlay.
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    top->addLayout(left);
    PCFuellung = new QTabWidget(this);
    PCFuellung->setObjectName(QStringLiteral("PCFuellung"));
    PCFuellung->setFixedWidth(408);
    // Makes one tab with a fill frame in it. The frame goes out through the reference parameter,
    // so the member named in the call is set once the lambda returns. Its group box loses its
    // caption, as the tab already carries one.
    auto plainPage = [this](const QString& caption, int help, const char* name, TFraFuellung*& frame) {
        auto* page = new QWidget(PCFuellung);
        page->setObjectName(QLatin1String(name));
        ::SetHelpContext(page, help);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(2, 0, 2, 2);
        frame = new TFraFuellung(page);
        frame->GBFuellung->SetCaption(QString());
        layout->addWidget(frame);
        PCFuellung->addTab(page, caption);
        return page;
    };
    TSHintergrund = plainPage(QStringLiteral("Hintergrundfüllung"), 1001, "TSHintergrund", FraBGFuellung);
    FraBGFuellung->setObjectName(QStringLiteral("FraBGFuellung"));
    TSMusterfuellung = plainPage(QStringLiteral("Musterfüllung"), 1019, "TSMusterfuellung", FraPFFuellung);
    FraPFFuellung->setObjectName(QStringLiteral("FraPFFuellung"));
    left->addWidget(PCFuellung);

    CPStruktur = new TOskCheckPanel(this);
    CPStruktur->setObjectName(QStringLiteral("CPStruktur"));
    CPStruktur->SetCaption(QStringLiteral("Mit Struktur überlagern:"));
    CPStruktur->setFixedSize(409, 89);
    ::SetHelpContext(CPStruktur, 1018);
    auto* structures = new QHBoxLayout(CPStruktur);
    structures->setContentsMargins(6, 2, 6, 6);
    SGStruktur = new QTableWidget(1, 0, CPStruktur);
    SGStruktur->setObjectName(QStringLiteral("SGStruktur"));
    SGStruktur->horizontalHeader()->hide();
    SGStruktur->verticalHeader()->hide();
    SGStruktur->horizontalHeader()->setDefaultSectionSize(kStructureColumnWidth);
    SGStruktur->setSelectionMode(QAbstractItemView::SingleSelection);
    SGStruktur->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGStruktur->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    SGStruktur->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGStruktur->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SGStruktur->setShowGrid(false);
    SGStruktur->setRowHeight(0, kStructureRowHeight);
    // Finds the chosen column by comparing pointers, so the frame follows m_work->Structure and
    // not the table's own selection. The answer -1 matches no column, and then no cell is framed.
    SGStruktur->setItemDelegate(new TStructureDelegate(SGStruktur, [this] {
        if (!m_work)
            return -1;
        for (int c = 0; c < SGStruktur->columnCount(); ++c) {
            QTableWidgetItem* item = SGStruktur->item(0, c);
            if (item && item->data(Qt::UserRole).value<void*>() == m_work->Structure)
                return c;
        }
        return -1;
    }));
    TxtKeineStrukturen
        = new QLabel(QStringLiteral("Es wurden keine Strukturen gefunden bzw. geladen!"), CPStruktur);
    TxtKeineStrukturen->setObjectName(QStringLiteral("TxtKeineStrukturen"));
    TxtKeineStrukturen->setWordWrap(true);
    TxtKeineStrukturen->hide();
    structures->addWidget(SGStruktur, 1);
    structures->addWidget(TxtKeineStrukturen, 1);
    BtnStrukturAdd = new TImgSpeedBtn(CPStruktur);
    BtnStrukturAdd->setObjectName(QStringLiteral("BtnStrukturAdd"));
    BtnStrukturAdd->setToolTip(QStringLiteral("Eine neue Struktur(-datei) hinzufügen."));
    BtnStrukturAdd->SetEnabledImages(&StructureAddImages());
    BtnStrukturAdd->SetEnabledIndex(0);
    BtnStrukturAdd->setFixedSize(25, 25);
    structures->addWidget(BtnStrukturAdd, 0, Qt::AlignTop);
    left->addWidget(CPStruktur);
    left->addStretch();

    // Right: the pattern pages.
    PCMuster = new TWholeRowTabs(this);
    PCMuster->setObjectName(QStringLiteral("PCMuster"));
    // Every page whole: the area takes the size its pages need. On a screen too narrow for the
    // whole row of tabs (large fonts) the row scrolls, each caption whole (shortened to a
    // letter it told nothing).
    PCMuster->setUsesScrollButtons(true);
    PCMuster->setElideMode(Qt::ElideNone);
    for (int tag = 0; tag <= patTartan; ++tag) {
        auto* page = new QWidget(PCMuster);
        page->setObjectName(QStringLiteral("TSMuster%1").arg(tag));
        // The handlers read the code back from this property, so they do not depend on the
        // position of a tab.
        page->setProperty("tag", tag);
        if (kPatternPages[tag].HelpContext)
            ::SetHelpContext(page, kPatternPages[tag].HelpContext);
        const int index = PCMuster->addTab(page, QString::fromUtf8(kPatternPages[tag].Caption));
        PCMuster->setTabToolTip(index, QString::fromUtf8(kPatternPages[tag].Caption));
        m_patternPages[size_t(tag)] = page;
    }
    auto* tilesLayout = new QVBoxLayout(m_patternPages[patTiles]);
    tilesLayout->setContentsMargins(2, 2, 2, 2);
    PCKacheln = new QTabWidget(m_patternPages[patTiles]);
    PCKacheln->setObjectName(QStringLiteral("PCKacheln"));
    for (int tag = 0; tag < 6; ++tag) {
        auto* page = new QWidget(PCKacheln);
        page->setObjectName(QStringLiteral("TSKachel%1").arg(tag));
        page->setProperty("tag", tag);
        ::SetHelpContext(page, kTilePages[tag].HelpContext);
        PCKacheln->addTab(page, QString::fromUtf8(kTilePages[tag].Caption));
        m_tilePages[size_t(tag)] = page;
    }
    tilesLayout->addWidget(PCKacheln);
    top->addWidget(PCMuster, 1);

    Preview = new TPaintBox(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    // The preview takes the room left; it may shrink so that the dialog fits a small screen.
    Preview->setMinimumSize(320, 120);
    Preview->OnPaint = [this](QPainter& painter) { PaintPreview(painter); };
    column->addWidget(Preview, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = StripButton(QStringLiteral("Übernehmen"), bkOK, mrOk, this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->SetDefault(true);
    BtnCancel = StripButton(QStringLiteral("Verwerfen"), bkCancel, mrCancel, this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->SetCancel(true);
    BtnHelp = StripButton(QStringLiteral("Hilfe"), bkHelp, mrNone, this);
    BtnHelp->setObjectName(QStringLiteral("BtnHelp"));
    BtnHelp->OnClick = [this](QObject*) { BtnHelpClick(); };
    for (TImgButton* button : { BtnOK, BtnCancel, BtnHelp }) {
        button->setMinimumWidth(110);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);

    DlgDeleteTartanBand = new TExtDialog(this);
    DlgDeleteTartanBand->setParent(this);
    DlgDeleteTartanBand->Title = QStringLiteral("Löschen?");
    DlgDeleteTartanBand->DialogType = mtConfirmation;
    DlgDeleteTartanBand->SetBtnSystem({ mbYes, mbNo });
    DlgDeleteTartanBand->Position = poActiveCenter;
    DlgDeleteTartanBand->Info = QStringList { QStringLiteral("Wollen Sie das angezeigte Band"),
        QStringLiteral("wirklich löschen?") };

    // The frame works on the candidates that LoadFill handed to it, so only the kind has to be
    // fetched here. The test covers changes that arrive while no fill is loaded.
    FraBGFuellung->OnChange = [this](QObject*) {
        if (!m_work)
            return;
        m_work->Background.Kind = FraBGFuellung->Kind();
        RepaintPreview();
    };
    FraPFFuellung->OnChange = [this](QObject*) {
        if (!m_work)
            return;
        m_work->PatternFill.Kind = FraPFFuellung->Kind();
        RepaintPreview();
    };
    // Connected after the tabs were added, because the first tab put into an empty QTabWidget
    // already emits currentChanged.
    connect(PCMuster, &QTabWidget::currentChanged, this, [this] { PCMusterChange(); });
    connect(PCKacheln, &QTabWidget::currentChanged, this, [this] { PCKachelnChange(); });
    CPStruktur->OnChecked = [this](QObject*) { CPStrukturChecked(); };
    // Two signals are needed: a click on the cell that is already current changes no current cell,
    // and moving by keyboard is no click. A click on another cell runs SelectStructureColumn twice
    // with the same result. The second handler drops -1, which stands for no current cell.
    connect(SGStruktur, &QTableWidget::cellClicked, this,
        [this](int, int column) { SelectStructureColumn(column); });
    connect(SGStruktur, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row >= 0 && column >= 0)
            SelectStructureColumn(column);
    });
    BtnStrukturAdd->OnClick = [this](QObject*) { BtnStrukturAddClick(); };

    // Has to come before the size is set below: sizeHint is to count the contents of the pattern
    // pages as well.
    CreatePatternPages();
    // Showing centres it, within the screen: a small screen takes from the preview and the
    // pattern tabs' captions.
    resize(QSize(958, 576).expandedTo(sizeHint()));
    LetFormShrinkToScreen(this);
}

QWidget* TDlgFuellung::PatternPage(int tag) const
{
    // A tag outside the array answers null instead of reading past it.
    return tag >= 0 && tag < int(m_patternPages.size()) ? m_patternPages[size_t(tag)] : nullptr;
}

QWidget* TDlgFuellung::TilePage(int tag) const
{
    return tag >= 0 && tag < int(m_tilePages.size()) ? m_tilePages[size_t(tag)] : nullptr;
}

void TDlgFuellung::AddPages(std::unique_ptr<TFuellungPages> pages)
{
    m_pages.push_back(std::move(pages));
}

void TDlgFuellung::RepaintPreview()
{
    // The flag is what makes PaintPreview render; without it the old cached image would be shown
    // again. update only queues a paint, so several changes in a row cost one rendering.
    m_previewDirty = true;
    Preview->update();
}

// Loads a fill into the reused dialog. The lists come first, since the grid and the frames are
// filled from them, and the work has to exist before the frames get pointers into it. The fill's
// address is kept until Finish.
void TDlgFuellung::Prepare(TFillInfo& fill, const TSheetStores* stores)
{
    m_fill = &fill;
    m_textures = &TexturesFor(stores);
    m_structures = &StructuresFor(stores);
    m_work = std::make_unique<TFuellungWork>(fill);
    m_previewDirty = true;
    TFuellungWork& work = *m_work;

    FillStructureGrid();
    FraBGFuellung->SetTextureList(*m_textures);
    FraPFFuellung->SetTextureList(*m_textures);
    PatternFillWindow().FraPatternFill1->SetTextureList(*m_textures);

    TPlainCandidates& bg = work.Background;
    FraBGFuellung->LoadFill(
        bg.Kind, bg.Picture.get(), true, bg.Hatch.get(), bg.Texture.get(), bg.Blending.get());
    TPlainCandidates& pf = work.PatternFill;
    FraPFFuellung->LoadFill(
        pf.Kind, pf.Picture.get(), true, pf.Hatch.get(), pf.Texture.get(), pf.Blending.get());

    // The overlay and the structure; the check mark runs its handler, which only repaints.
    CPStruktur->SetChecked(fill.StructureOn);
    // Set directly as well, so that the value does not depend on the handler having run for the
    // check mark.
    work.StructureOn = fill.StructureOn;
    // May change the choice: a structure that is not in the grid is replaced by the first one
    // there, see SelectStructure.
    SelectStructure(work.Structure);

    {
        // The page changes below must not act on half-made pages: the handlers run once after.
        const QSignalBlocker blockMuster(PCMuster);
        const QSignalBlocker blockKacheln(PCKacheln);
        PCMuster->setCurrentWidget(m_patternPages[work.PatternKind]);
        PCKacheln->setCurrentWidget(m_tilePages[work.TileKind]);
    }
    LoadPatternPages();
    // Called directly and not left to the signals, which were blocked and would not come anyway
    // for a page that was current already. Without these calls the pattern fill's tab and the help
    // context could still be those of the fill edited before.
    PCMusterChange();
    PCKachelnChange();
}

// Ends each run, whether accepted, cancelled or broken off. Storing comes first, as it reads the
// work; then the frames are unbound, and only then is the work freed. From there on the null
// m_work turns the handlers' changes off until the next Prepare.
bool TDlgFuellung::Finish(int modalResult)
{
    PatternFillWindow().hide();
    const bool store = modalResult == mrOk && m_fill && m_work;
    if (store)
        m_work->StoreInto(*m_fill);
    // The frames let go of the candidates before they are freed.
    FraBGFuellung->Unbind();
    FraPFFuellung->Unbind();
    m_work.reset();
    m_fill = nullptr;
    m_textures = nullptr;
    m_structures = nullptr;
    m_previewCache = QImage();
    return store;
}

void TDlgFuellung::FillStructureGrid()
{
    // Emptying the table can leave it without a current cell; the handler of currentCellChanged
    // ignores the -1 that this reports, so the chosen structure stays in the work.
    SGStruktur->clear();
    SGStruktur->setColumnCount(0);
    // One column per structure in name order, each structure as its cell's data in row 0;
    // the grid is hidden when there are none.
    const TStrukturen& structures = *m_structures;
    SGStruktur->setVisible(structures.Count() > 0);
    SGStruktur->setRowCount(std::max(SGStruktur->rowCount(), 1));
    SGStruktur->setColumnCount(int(structures.Count()));
    for (qsizetype i = 0; i < structures.Count(); ++i) {
        auto* item = new QTableWidgetItem;
        TStruktur* structure = structures.GetByName(i);
        // The pointer goes in as void*, and readers have to cast it back to TStruktur*. The grid
        // does not own the structures, so it has to be filled again when the list changes, as
        // AddStructureFile does.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(structure)));
        // Drawn as a picture; a reader hears the name of its file.
        item->setData(Qt::AccessibleTextRole, QFileInfo(structure->FileName).completeBaseName());
        SGStruktur->setItem(0, int(i), item);
    }
    SGStruktur->setRowHeight(0, kStructureRowHeight);
    // isHidden and not isVisible: a child of a dialog that is not yet shown is never visible, and
    // as Prepare runs before ShowModal, the notice would then appear beside a full grid.
    TxtKeineStrukturen->setVisible(SGStruktur->isHidden());
}

// Without a work, as between two runs, the answer is EmptyStructure and not null.
TStruktur* TDlgFuellung::ChosenStructure() const
{
    return m_work ? m_work->Structure : EmptyStructure();
}

// Looks for the structure by its address, not by its content. With three columns, a structure held
// in column 2 becomes current there, while an unlisted or empty one leads to column 0. Without
// columns the choice is EmptyStructure; a hidden grid counts as having none.
void TDlgFuellung::SelectStructure(TStruktur* structure)
{
    if (!m_work)
        return;
    const int columns = SGStruktur->isHidden() ? 0 : SGStruktur->columnCount();
    if (structure && structure != EmptyStructure()) {
        for (int column = 0; column < columns; ++column) {
            QTableWidgetItem* item = SGStruktur->item(0, column);
            if (item && item->data(Qt::UserRole).value<void*>() == structure) {
                m_work->Structure = structure;
                // The work is already set, so the signal of the new current cell would only run
                // SelectStructureColumn for the same structure again.
                const QSignalBlocker block(SGStruktur);
                SGStruktur->setCurrentCell(0, column);
                SGStruktur->scrollToItem(item, QAbstractItemView::PositionAtTop);
                // With ScrollPerItem the bar counts columns and not pixels, so the column number
                // itself brings the chosen cell to the left edge, as far as the range of the bar
                // allows.
                SGStruktur->horizontalScrollBar()->setValue(column);
                SGStruktur->viewport()->update();
                RepaintPreview();
                return;
            }
        }
    }
    m_work->Structure = EmptyStructure();
    if (columns > 0) {
        if (QTableWidgetItem* item = SGStruktur->item(0, 0))
            m_work->Structure = static_cast<TStruktur*>(item->data(Qt::UserRole).value<void*>());
        const QSignalBlocker block(SGStruktur);
        SGStruktur->setCurrentCell(0, 0);
        SGStruktur->horizontalScrollBar()->setValue(0);
    }
    // The frame round the chosen cell comes from the delegate and follows the work, so the whole
    // viewport is repainted, not just the cell whose selection changed.
    SGStruktur->viewport()->update();
    RepaintPreview();
}

void TDlgFuellung::SelectStructureColumn(int column)
{
    if (!m_work)
        return;
    // A column without an item, such as one out of range, leaves the choice as it was.
    QTableWidgetItem* item = SGStruktur->item(0, column);
    if (!item)
        return;
    m_work->Structure = static_cast<TStruktur*>(item->data(Qt::UserRole).value<void*>());
    SGStruktur->viewport()->update();
    RepaintPreview();
}

void TDlgFuellung::CPStrukturChecked()
{
    if (!m_work)
        return;
    m_work->StructureOn = CPStruktur->Checked();
    RepaintPreview();
}

void TDlgFuellung::BtnStrukturAddClick()
{
    QFileDialog dialog(this, QStringLiteral("Datei mit Strukturmuster hinzufügen:"));
    dialog.setObjectName(QStringLiteral("OPDStruktur"));
    // Set before the other properties, as Qt asks for this option. The details below, such as the
    // hidden masks and the size grip, are matters of Qt's own dialog; ReadOnly keeps the user from
    // renaming or deleting files in it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setSizeGripEnabled(true);
    const QStringList filters = StructureFileFilters();
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    const QString folder = FillPictureFolders().Structures;
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    AddStructureFile(dialog.selectedFiles().first());
}

// Brings a picture into the structures' folder if it lies elsewhere, lists it and selects it.
// Answers false if there is no folder or no list, if copying fails, or if the file holds no
// readable picture; in the last two cases the user gets a message as well.
bool TDlgFuellung::AddStructureFile(const QString& file)
{
    const QString folder = FillPictureFolders().Structures;
    if (folder.isEmpty() || !m_structures)
        return false;
    QString target = file;
    bool copied = false;
    // A file that lies in the folder already is used where it is, without a second copy. The flag
    // set after copying tells the error path below whether the target is the dialog's own copy.
    if (!IsSameFolder(QFileInfo(file).absolutePath(), folder)) {
        target = CopyFileToFreeName(file, folder);
        if (target.isEmpty()) {
            TExtDialog message(this);
            message.Title = QStringLiteral("Fehler");
            message.DialogType = mtError;
            message.Info
                = QStringList { QStringLiteral("Die Datei \"%1\" konnte nicht in den Ordner der Strukturen "
                                               "kopiert werden.")
                                    .arg(QFileInfo(file).fileName()) };
            message.Run();
            return false;
        }
        copied = true;
    }
    TStruktur* structure = nullptr;
    try {
        // A picture the list holds already is chosen, not listed twice.
        const TStruktur probe(target);
        // The picture is known by checksum and size and not by name, so the same file under
        // another name leads to the entry that exists. Only a picture that is not found is added.
        structure = m_structures->FindEntry(probe.Checksum, probe.Size());
        if (!structure)
            structure = m_structures->AddFile(target);
    } catch (const Exception&) {
        // Removes just a copy made by this call. A file that the user picked inside the folder was
        // there before and must stay, even if it cannot be read.
        if (copied)
            QFile::remove(target);
        TExtDialog message(this);
        message.Title = QStringLiteral("Fehler");
        message.DialogType = mtError;
        message.Info
            = QStringList { QStringLiteral("Die Datei \"%1\" enthält kein lesbares Bild. Die Struktur "
                                           "wurde nicht hinzugefügt.")
                                .arg(QFileInfo(file).fileName()) };
        message.Run();
        return false;
    }
    // The grid is in name order, so a new entry can shift the columns after it. It is therefore
    // rebuilt whole, and the structure is then found again by its address, not by a column number.
    FillStructureGrid();
    SelectStructure(structure);
    TxtKeineStrukturen->hide();
    return true;
}

// Makes the open page the pattern kind, so turning a page is itself a choice. Without a current
// page the tag 0 stands for the page "Ohne Muster".
void TDlgFuellung::PCMusterChange()
{
    QWidget* page = PCMuster->currentWidget();
    const int tag = page ? page->property("tag").toInt() : 0;
    if (m_work)
        m_work->PatternKind = uint8_t(tag);
    const bool under = PatternUsesPatternFill(uint8_t(tag));
    const int underIndex = PCFuellung->indexOf(TSMusterfuellung);
    // Moves to the background page before the tab is hidden, so that the current page is never the
    // hidden one. Going from "Blumen" to "Streifen" with the pattern fill open ends on
    // "Hintergrundfüllung". The pattern fill keeps its settings in the work and is there again on
    // the way back.
    if (!under && PCFuellung->currentIndex() == underIndex)
        PCFuellung->setCurrentWidget(TSHintergrund);
    PCFuellung->setTabVisible(underIndex, under);
    UpdateHelpContext();
    RepaintPreview();
}

void TDlgFuellung::PCKachelnChange()
{
    QWidget* page = PCKacheln->currentWidget();
    // Kept whatever pattern is chosen; Draw and StoreInto read TileKind only for patTiles.
    if (m_work && page)
        m_work->TileKind = uint8_t(page->property("tag").toInt());
    UpdateHelpContext();
    RepaintPreview();
}

void TDlgFuellung::UpdateHelpContext()
{
    QWidget* page = PCMuster->currentWidget();
    // The page of the tiles has no help context of its own, so the open tile page supplies it:
    // with "Rauten" open that is 1009. Both page handlers call this, since either can change the
    // answer.
    if (page == m_patternPages[patTiles])
        page = PCKacheln->currentWidget();
    if (page)
        SetHelpContext(OwnHelpContext(page));
}

void TDlgFuellung::BtnHelpClick()
{
    // The form's context already follows the open page, thanks to UpdateHelpContext.
    ShowHelpContext(HelpContext());
}

void TDlgFuellung::PaintPreview(QPainter& painter)
{
    // Keeps a paint that arrives during the rendering from starting another one on the same cache.
    // It draws nothing itself; the outer call paints the finished image.
    if (m_painting || !m_work)
        return;
    const QSize size = Preview->size();
    // The image is rendered only after a change or for a new size. A paint for other reasons, such
    // as a window moving away, just copies the cache.
    if (m_previewDirty || m_previewCache.size() != size) {
        m_painting = true;
        ++m_previewRenders;
        m_previewCache = QImage(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before anything is drawn on it.
        m_previewCache.fill(Qt::transparent);
        try {
            // The fill as it would cover an area 2.5 times the box, shown at 40 %.
            QPainter canvas(&m_previewCache);
            // The area is reckoned back from the box: 320 by 120 pixels divided by 0.4 give 800 by
            // 300, which the scaling below brings back to 320 by 120.
            const TGPRectF rect(0, 0, REAL(std::lround(size.width() / kPreviewScale)),
                REAL(std::lround(size.height() / kPreviewScale)));
            TMyGraphics graphics(&canvas, false, true);
            graphics.ScaleTransform(REAL(kPreviewScale), REAL(kPreviewScale));
            // Comes after the scaling because rect is in the units of the large area. Set before
            // it, the clip would be taken in pixels of the box and reach far beyond it.
            graphics.IntersectClip(rect);
            m_work->Draw(graphics, rect);
        } catch (...) {
            // A failed drawing leaves the preview as far as it got; painting never throws.
        }
        // Cleared after a failed drawing too, so a fill that cannot be drawn is not tried again at
        // each paint, but only after the next change or resize.
        m_previewDirty = false;
        m_painting = false;
    }
    painter.drawImage(0, 0, m_previewCache);
}
