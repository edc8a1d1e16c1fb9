// Every kind of fill printed on an A5 card to the PDF-file printer: the file stays in
// proportion to the page (a blend repeated in small periods once spelled out every period
// across the whole page, hundreds of megabytes for one flower pattern) and the page looks as
// the same drawing on the screen. Then the generated table: every kind of fill with its settings
// sampled across their ranges, the page view at 100 % and 200 % beside prints at 150 and 300 dpi,
// compared by their structure; and a hatch's period, the same length on the card everywhere.
#include "base/pdf_compactor.h"
#include "base/random.h"
#include "fills/fills_startup.h"
#include "pictures/mem_bilder.h"
#include "platform/gdiplus/gp_pool_tasks.h"
#include "tests/print_into_pdf.h"
#include "tests/printing/pdf_fill_cases.h"
#include "tests/printing/print_landscape_pdf.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <future>
#include <memory>

namespace {

using namespace pdffills;

// Before the environment runs the start-up: the fills' lists and the pattern kinds.
[[maybe_unused]] const bool FillsRegistered = [] {
    RegisterPicturePoolStartup();
    RegisterFillsStartup();
    return true;
}();

constexpr int kDpi = 150;
constexpr qint64 kBytesPerPage = 2 * 1024 * 1024; // a page without photos

// How many of the objects that can swell a PDF it holds, for a failure's message.
QString PdfObjectCounts(const QString& pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return QStringLiteral("functions %1, shadings %2, images %3, patterns %4")
        .arg(bytes.count("/FunctionType"))
        .arg(bytes.count("/ShadingType"))
        .arg(bytes.count("/Subtype /Image"))
        .arg(bytes.count("/PatternType"));
}

QImage PaintScreen(QSize size, const TDraw& draw)
{
    QImage screen(size, QImage::Format_RGB32);
    screen.fill(Qt::white);
    TGPGraphics g(&screen);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.ScaleTransform(REAL(kDpi / 254.0), REAL(kDpi / 254.0));
    draw(g);
    return screen;
}

// Textures and structures from a folder of the test's own, for the whole table.
class FillPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Folders = new TFolders;
        LoadFillPictures(Folders->Textures.path(), Folders->Structures.path());
    }
    static void TearDownTestSuite()
    {
        GPTextures().Clear();
        Strukturen().Clear();
        MemBilder().Clear();
        delete Folders;
    }

    struct TFolders {
        testsupport::TempDir Textures, Structures;
    };
    static inline TFolders* Folders = nullptr;
};

class PdfFills : public FillPictures, public ::testing::WithParamInterface<TFillCase> { };

TEST_P(PdfFills, PrintsSmallAndAsOnTheScreen)
{
    const TFillCase& c = GetParam();
    testsupport::TempDir folder;
    SetRandomSeed(5);
    const QString pdf = folder.file(QStringLiteral("karte.pdf"));
    const qint64 cpuBefore = testsupport::ProcessCpuNs();
    printingtest::PrintLandscapePdf(pdf, c.Draw);
    RecordProperty("print_cpu_ms", int((testsupport::ProcessCpuNs() - cpuBefore) / 1'000'000));
    const qint64 bytes = QFileInfo(pdf).size();
    RecordProperty("bytes", int(std::min<qint64>(bytes, INT_MAX)));
    ASSERT_GT(bytes, 0);
    ASSERT_LT(bytes, kBytesPerPage)
        << PdfObjectCounts(pdf).toStdString(); // else too large to render in any time a viewer would wait
    const QImage page = testsupport::RenderPdfPage(pdf, folder.file(QStringLiteral("seite")), kDpi)
                            .convertToFormat(QImage::Format_RGB32);
    if (page.isNull())
        GTEST_SKIP() << "no PDF renderer";
    SetRandomSeed(5);
    const QImage screen = PaintScreen(page.size(), c.Draw);
    const int off = testsupport::PixelsOffByMoreThanAPixel(page, screen, 64, c.Reduce);
    const int bound = page.width() * page.height() / (c.Reduce * c.Reduce) / 500;
    EXPECT_LE(off, bound) << off << " pixels";
    if (off > bound) {
        testsupport::SaveArtifact(page, QStringLiteral("pdf_fill_%1_page").arg(c.Name));
        testsupport::SaveArtifact(screen, QStringLiteral("pdf_fill_%1_screen").arg(c.Name));
    }
}

std::string TestName(QString name)
{
    for (QChar& ch : name)
        if (!ch.isLetterOrNumber() || ch.unicode() > 127)
            ch = u'_';
    return name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PdfFills, ::testing::ValuesIn(EveryFill()),
    [](const ::testing::TestParamInfo<TFillCase>& info) { return TestName(info.param.Name); });

// ---- The generated table ----------------------------------------------------------------------

const QSizeF kCellPage(kCellPageWidthMM, kCellPageHeightMM);

// Bounds of a cell's cost and size in multiples of the card in one colour printed the same way
// (its processor time taken as at least a millisecond): about four times the dearest cell (tiny
// blended flowers, some 470 times the time; 16 blended circles a motif, some 260 times the
// bytes), so a pattern spelled out figure by figure across the page fails.
constexpr qint64 kCostFactor = 2000;
constexpr qint64 kLeastPlainNs = 1'000'000;
constexpr qint64 kSizeFactor = 1000;

// The page view's painting of a page of `pageMM` at a zoom: as it paints its screen image, a
// graphics in pixels over the image under the mapping of the sheet's tenths of millimetres, 100 %
// being 96 dpi.
QImage PaintPageViewAt(QSizeF pageMM, double dpi, const TDraw& draw)
{
    QImage screen(int(std::lround(pageMM.width() / 25.4 * dpi)),
        int(std::lround(pageMM.height() / 25.4 * dpi)), QImage::Format_RGB32);
    screen.fill(Qt::white);
    TMyGraphics graphics(&screen, false, true);
    graphics.ScaleTransform(REAL(dpi / 254), REAL(dpi / 254));
    draw(graphics);
    return screen;
}

QImage PaintPageView(QSizeF pageMM, int zoom, const TDraw& draw)
{
    return PaintPageViewAt(pageMM, 96.0 * zoom / 100, draw);
}

// The top edge of the border round kCellBox, away from the corners, in the pixels of dpi.
QRect TopEdge(double dpi, float width)
{
    const double perUnit = dpi / 254;
    const int reach = int(std::ceil(width / 2 * perUnit)) + 2;
    const int y = int(std::lround(kCellBox.Y * perUnit));
    return QRect(QPoint(int((kCellBox.X + 50) * perUnit), y - reach),
        QPoint(int((kCellBox.X + kCellBox.Width - 50) * perUnit), y + reach));
}

// What one zoom of a cell showed beside one reader's rendering of one record's page of its print.
struct TCellView {
    testsupport::TPdfReader Reader = testsupport::TPdfReader::Poppler;
    int Zoom = 100;
    int PrinterDpi = 150;
    int Record = 1;
    bool AtPrinter = false; // the page view painted at the printer's resolution beside the reader's
    int SeenDpi = 0; // where AtPrinter: that resolution (the printer's, or that of the picture the PDF holds)
    QRect Strip; // where not empty, the pixels compared: those along the border's top edge
    testsupport::TStructureComparison Match;
    QImage Screen, Page;
};

struct TCellResult {
    QString Name;
    qint64 PrintNs = 0; // processor time of both prints
    qint64 Bytes = 0; // of both files
    std::vector<TCellView> Views;
};

// The page view at 100 % beside the print of a 150-dpi printer, 200 % beside one of 300 dpi, each
// PDF rendered at the zoom's resolution by poppler, and at 100 % by mupdf and Ghostscript as well
// (the cells of finer detail below at the 300-dpi printer's resolution instead).
constexpr std::pair<int, int> kZoomsAndPrinters[] = { { 100, 150 }, { 200, 300 } };

// Cells whose detail the page view's 96 dpi does not resolve, so that each reader resamples it in
// its own way there: judged in all three readers at the resolution of the 300-dpi printer instead,
// the page view painted at 300 dpi beside each reader's rendering at 300 dpi of that printer's
// print (where a line of a device pixel is a pixel on both), and by poppler at 200 % as every cell.
struct TNamedCells {
    const char* Cells; // a pattern of the cells' names
    const char* Reason;
    int Dpi = 0; // where not the printer's resolution: that of the picture the PDF holds the fill as
    // Where not 0, the width of the cells' border (tenths of a millimetre), judged on its own
    // pixels along the card's top edge and at the printer's resolution alone: a hairline is a
    // small share of the card, and the view's pixel at 200 % is still heavier than the printer's.
    float BorderWidth = 0;
};

// A pattern of too many figures whose motifs do not all look alike goes into a PDF as one picture
// of the whole fill at this resolution (its hairlines a pixel of it wide): its detail is that.
constexpr int kPatternPictureDpi = 200;
constexpr TNamedCells kSeenAtThePrinter[] = {
    { "^Stil 12$", "dots of a pixel in turn (50 %): at 96 dpi half a pixel off, each reader another tone" },
    { "^Stil \\d+ ff2a9d8f auf +ffffff$", "a hatch on a clear ground: mupdf mixes the clear pixels lighter at 96 dpi" },
    { "^Form [245] 0.25 Fuge 12 ", "joints of 0.03 mm between small tiles, a pixel of the device wide" },
    { "^(Kreise 16 |Stern 12 60 |Stern 40 60 Verlauf$)",
        "outlines thinner than a pixel round small motifs, a pixel of the device wide" },
    { "^Streifen \\d+ (4|40 Schraffur) ",
        "blends, textures and hatches of 0.1 mm dots across bands of 0.4 mm and less: at 96 dpi mupdf and "
        "Ghostscript sample them apart, poppler into a coarse moire" },
    { "^Strahlen 90 0 ", "blends across 90 rays narrower than a pixel near the centre" },
    { "^Stern 40 60 (Schraffur Gitter|Textur)$",
        "stars of 40 corners with hatches or textures, each star another part of them: too many figures for "
        "the PDF, which holds the fill as one picture; at 300 dpi its outlines are a pixel of the picture wide "
        "and the view's a third thinner (mean colours 9-10 levels apart)",
        kPatternPictureDpi },
    { "^Strich ([1-9]\\d* 0.5 0|([2468]|10) 0.5 [12])$",
        "dashed hairlines of one colour, and of a blend or hatch where their gaps are under two pixels "
        "of 300 dpi, a pixel of the device wide: the print holds them as a mask of their dashes in their "
        "colours, a printer's pixel wide, lighter than the view's pixel at 100 and 200 %",
        0, 0.5f },
};

bool Matching(const QString& cell, const char* pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern)).match(cell).hasMatch();
}

const TNamedCells* NamedSeenAtThePrinter(const QString& cell)
{
    const auto named = std::find_if(std::begin(kSeenAtThePrinter), std::end(kSeenAtThePrinter),
        [&](const TNamedCells& n) { return Matching(cell, n.Cells); });
    return named == std::end(kSeenAtThePrinter) ? nullptr : named;
}

bool SeenAtThePrinter(const QString& cell)
{
    return NamedSeenAtThePrinter(cell) != nullptr;
}

// The width of the border a cell is judged along (tenths of a millimetre); 0: the whole cell.
float JudgedBorderWidth(const QString& cell)
{
    const TNamedCells* named = NamedSeenAtThePrinter(cell);
    return named ? named->BorderWidth : 0;
}

// The resolution at which a cell seen at the printer is judged with the print of `printerDpi`.
int SeenDpi(const QString& cell, int printerDpi)
{
    for (const TNamedCells& named : kSeenAtThePrinter)
        if (named.Dpi > 0 && Matching(cell, named.Cells))
            return std::min(named.Dpi, printerDpi);
    return printerDpi;
}

// Whether the reader's view of the cell at the zoom (or, atPrinter, at the resolution of the
// zoom's printer) is judged: poppler at both zooms, mupdf and Ghostscript at 100 %, the cells
// seen at the printer by all three at 300 dpi instead of at 100 %.
bool Judged(testsupport::TPdfReader reader, int zoom, bool atPrinter, const QString& cell)
{
    if (SeenAtThePrinter(cell))
        return atPrinter
            ? zoom == 200
            : zoom == 200 && reader == testsupport::TPdfReader::Poppler && JudgedBorderWidth(cell) == 0;
    return !atPrinter && (zoom == 100 || reader == testsupport::TPdfReader::Poppler);
}

// mupdf and Ghostscript render the page at four times the view's resolution, and each pixel of
// the view is the mean of the sixteen it covers: the print as a person sees it at the page
// view's scale. At the view's own resolution each reader resamples in its own way what no PDF can
// place on its pixels: mupdf smooths a tile that falls between them (a hatch's lines to about 60 %
// of their strength at 96 dpi), Ghostscript samples tiles and pictures at pixel centres (a hatch
// finer than a pixel shows as a coarse moire, up to five times the strength) and paints every
// pixel a hairline touches. poppler is seen at the view's resolution, as its viewers show it.
constexpr int kSeenAtFinerBy = 4;

QImage MeanOfBlocks(const QImage& image, int side)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QImage out(rgb.width() / side, rgb.height() / side, QImage::Format_RGB32);
    const int n = side * side;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < side; ++dy) {
                const auto* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y * side + dy)) + x * side;
                for (int dx = 0; dx < side; ++dx) {
                    r += qRed(from[dx]);
                    g += qGreen(from[dx]);
                    b += qBlue(from[dx]);
                }
            }
            line[x] = qRgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n);
        }
    }
    return out;
}

QImage RenderAsSeen(testsupport::TPdfReader reader, const QString& pdf, const QString& prefix, int dpi, int record)
{
    if (reader == testsupport::TPdfReader::Poppler)
        return testsupport::RenderPdfPageBy(reader, pdf, prefix, dpi, record);
    const QImage fine = testsupport::RenderPdfPageBy(reader, pdf, prefix, dpi * kSeenAtFinerBy, record);
    return fine.isNull() ? fine : MeanOfBlocks(fine, kSeenAtFinerBy);
}

// The two pictures compared where `strip` lies (all of them where it is empty).
testsupport::TStructureComparison CompareAlong(const QRect& strip, const QImage& screen, const QImage& page)
{
    return strip.isEmpty() ? testsupport::CompareStructure(screen, page)
                           : testsupport::CompareStructure(screen.copy(strip), page.copy(strip));
}

// poppler as the page view at its zoom by pixels; the rest as a person sees the print.
bool JudgedAlike(const TCellView& view)
{
    const bool byPixels = view.Reader == testsupport::TPdfReader::Poppler && !view.AtPrinter;
    return byPixels ? view.Match.Matches() : view.Match.LooksAlike();
}

// A merge's cards as the PDF-file printer writes the job: a page each, in parts (of two pages
// here) joined into one file, each part compacted as it comes and its objects numbered on.
constexpr int kPagesPerPart = 2;

void PrintCards(const QString& pdf, int dpi, int records, const TDraw& draw)
{
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    TPdfJoiner joiner(out);
    for (int first = 0; first < records; first += kPagesPerPart) {
        const QString part = pdf + QStringLiteral(".teil%1").arg(first);
        testsupport::PrintIntoPdf(
            part, kCellPage, dpi,
            [&](TMyGraphics& g) {
                SetRandomSeed(5); // every card as the page view shows it
                draw(g);
            },
            std::min(kPagesPerPart, records - first));
        EXPECT_TRUE(joiner.AddPartFile(part));
        QFile::remove(part);
    }
    EXPECT_TRUE(joiner.Finish());
}

class FillTable : public FillPictures, public ::testing::WithParamInterface<TFillGroup> { };

// Prints and paints each cell on this thread (the program paints on one thread at a time) and
// leaves rendering the PDFs and comparing them to a pool, so that the cells run side by side.
std::vector<TCellResult> RunCells(const std::vector<TFillCase>& cells, const testsupport::TempDir& folder,
    int records = 1)
{
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    std::vector<TCellResult> results(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        TCellResult& result = results[i];
        result.Name = cells[i].Name;
        // The pool holds pointers to the views: as the page view and at the printer's resolution.
        result.Views.reserve(
            std::size(kZoomsAndPrinters) * std::size(testsupport::kPdfReaders) * 2 * size_t(records));
        for (const auto& [zoom, dpi] : kZoomsAndPrinters) {
            const QString pdf = folder.file(QStringLiteral("zelle%1_%2.pdf").arg(i).arg(dpi));
            const qint64 before = testsupport::ThreadCpuNs();
            PrintCards(pdf, dpi, records, cells[i].Draw);
            result.PrintNs += testsupport::ThreadCpuNs() - before;
            result.Bytes += QFileInfo(pdf).size();
            SetRandomSeed(5);
            const QImage screen = PaintPageView(kCellPage, zoom, cells[i].Draw);
            QImage atPrinter;
            for (const testsupport::TPdfReader reader : testsupport::kPdfReaders) {
                for (const bool byPrinter : { false, true }) {
                    if (!Judged(reader, zoom, byPrinter, cells[i].Name))
                        continue;
                    const int seenDpi = SeenDpi(cells[i].Name, dpi);
                    const float border = JudgedBorderWidth(cells[i].Name);
                    const QRect strip = byPrinter && border > 0 ? TopEdge(seenDpi, border) : QRect();
                    if (byPrinter && atPrinter.isNull()) {
                        SetRandomSeed(5);
                        atPrinter = PaintPageViewAt(kCellPage, seenDpi, cells[i].Draw);
                    }
                    for (int record = 1; record <= records; ++record) {
                        result.Views.push_back({ reader, zoom, dpi, record, byPrinter, seenDpi, strip, {},
                            byPrinter ? atPrinter : screen, {} });
                        TCellView* view = &result.Views.back();
                        const QString prefix = folder.file(QStringLiteral("seite%1_%2_%3_%4%5")
                                                               .arg(i)
                                                               .arg(dpi)
                                                               .arg(testsupport::PdfReaderName(reader))
                                                               .arg(record)
                                                               .arg(byPrinter ? "_drucker" : ""));
                        StartInPool(pool, [view, pdf, prefix] {
                            const int dpiSeen = view->AtPrinter ? view->SeenDpi : 96 * view->Zoom / 100;
                            view->Page = view->AtPrinter
                                ? testsupport::RenderPdfPageBy(view->Reader, pdf, prefix, dpiSeen, view->Record)
                                : RenderAsSeen(view->Reader, pdf, prefix, dpiSeen, view->Record);
                            if (!view->Page.isNull())
                                view->Match = CompareAlong(view->Strip, view->Screen, view->Page);
                        });
                    }
                }
            }
        }
    }
    WaitForPoolTasks(pool);
    return results;
}

TEST_P(FillTable, PrintsWhatThePageViewShows)
{
    const TFillGroup& group = GetParam();
    testsupport::TempDir folder;
    // The reference of cost and size: the card in one colour, printed the same way.
    const std::vector<TCellResult> plain = RunCells(
        { { QStringLiteral("einfarbig"), CellFill([](TFillInfo& f) {
               f.SetBaseFill(TFillBlending::CreateWithColors(bfColor1, 0xFF3A86FF, 0xFF3A86FF).release());
           }) } },
        folder, group.Records);
    for (const TCellView& view : plain[0].Views)
        ASSERT_GT(view.Match.Pixels, 0) << testsupport::PdfReaderName(view.Reader)
                                        << " did not render (scripts/install-deps.sh installs the readers)";
    const std::vector<TCellResult> results = RunCells(group.Cells, folder, group.Records);
    for (const TCellResult& cell : results) {
        for (const TCellView& view : cell.Views) {
            const char* reader = testsupport::PdfReaderName(view.Reader);
            const bool alike = JudgedAlike(view);
            EXPECT_TRUE(alike) << cell.Name.toStdString() << " at " << view.Zoom << " % beside "
                               << view.PrinterDpi << " dpi in " << reader << ", card " << view.Record
                               << (view.AtPrinter ? ", both at " + std::to_string(view.SeenDpi) + " dpi"
                                                  : std::string())
                               << ": " << view.Match;
            if (!alike) {
                const QString name = QStringLiteral("fill_table_%1_%2_%3_%4_%5")
                                         .arg(group.Name, cell.Name)
                                         .arg(view.Zoom)
                                         .arg(reader)
                                         .arg(view.Record);
                testsupport::SaveArtifact(view.Screen, name + QStringLiteral("_screen"));
                testsupport::SaveArtifact(view.Page, name + QStringLiteral("_page"));
            }
        }
        // In proportion to what is drawn: a pattern of many figures costs more than one colour,
        // but no cell may cost what a page of figures spelled out one by one costs.
        EXPECT_LE(cell.PrintNs, kCostFactor * std::max<qint64>(plain[0].PrintNs, kLeastPlainNs))
            << cell.Name.toStdString() << ": " << cell.PrintNs / 1000 << " µs to print, one colour "
            << plain[0].PrintNs / 1000;
        EXPECT_LE(cell.Bytes, kSizeFactor * plain[0].Bytes)
            << cell.Name.toStdString() << ": " << cell.Bytes << " bytes, one colour " << plain[0].Bytes;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndSetting, FillTable, ::testing::ValuesIn(GeneratedFillTable()),
    [](const ::testing::TestParamInfo<TFillGroup>& info) { return TestName(info.param.Name); });

// ---- The judge of the table ------------------------------------------------------------------

// A fault planted into the print while the page view shows the right fill.
struct TPlantedFault {
    const char* Name;
    TDraw Shown;
    TDraw Printed;
    bool AtPrinter = false; // judged as the cells seen at the printer's resolution
    int SeenDpi = 300; // there: the printer's, or that of the picture the PDF holds
    float BorderWidth = 0; // where not 0, judged along the border's top edge, as such line cells
};

// Sixteen small hatched circles round each large one, with their dashed outline of 0.15 mm or none.
TDraw SmallCircles(bool outlined)
{
    return CellPattern([outlined] {
        auto circles = new TPatternCircles;
        circles->CircleCount = 16;
        circles->OuterRadius = 6;
        circles->OuterLine = TLineStyle(0xFFFF00FF, 1.5f, 2, outlined);
        SetElementFill(circles->OuterFill, efHatchDiagonal);
        return TPatternPtr(circles);
    });
}

// Small tiles with joints of 0.03 mm, or none.
TDraw SmallTiles(float joint)
{
    return CellPattern([joint] {
        auto tile = NewPatternTile(tileSechseck);
        tile->JointWidth = joint;
        if (auto* hexagon = dynamic_cast<TPatternTileSechseck*>(tile.get()))
            hexagon->TileSize *= 0.25f;
        return TPatternPtr(new TPatternTiles(*tile));
    });
}

// Turned bands of 4 mm of a dotted hatch, its dots in the colour given.
TDraw DottedBands(ARGB dots)
{
    return CellPattern([dots] {
        auto stripes = new TPatternStripes;
        stripes->Angle = 30;
        stripes->SameWidth = stripes->SameGap = true;
        stripes->Width = 40;
        stripes->Gap = 20;
        for (const auto& stripe : stripes->Stripes) {
            stripe->Fill.Kind = pfkHatch;
            stripe->Fill.Hatch = TGPHatchInfo(HatchStyleLargeConfetti, dots, 0xFFF1FAEE);
        }
        return TPatternPtr(stripes);
    });
}

// Small stars of 40 corners, each a part of a grid hatch, with their hairline outline or none:
// too many figures for the PDF, which holds the fill as one picture.
TDraw HatchedStars(bool outlined)
{
    return CellPattern([outlined] {
        auto star = new TPatternStar;
        star->SetCorners(40);
        star->SetRadius(30);
        star->Angle = 10;
        star->StarLine = TLineStyle(0xFF0000FF, 0.6f, 0, outlined);
        SetElementFill(star->StarFill, efHatchCross);
        return TPatternPtr(star);
    });
}

// The card's border as a dashed hairline pen (0.05 mm, dashes of 0.1 mm) in the colour given,
// as the table's line cells draw it; or, solid, without dashes.
TDraw Hairline(ARGB colour, uint8_t dash = 2)
{
    return [=](TGPGraphics& g) {
        TLineInfo line(bfColor1, colour, colour, 0.5f);
        line.DashKind = dash;
        line.StrokePath(g, CardOutline(line.DeflateRectByHalfWidth(kCellBox)));
    };
}

TDraw CircleElementsFlat()
{
    return DialogPattern([] {
        auto circles = new TPatternCircles;
        circles->CentreFill.Assign(TPatternFill(0xFF00FFFF));
        circles->OuterFill.Assign(TPatternFill(0xFF00FFFF));
        return TPatternPtr(circles);
    });
}

// The judge of each reader fails each fault a person would see in a print: the pattern's
// period or direction, a colour, the pattern missing, the blend of the circles' old fault in
// poppler flat; and, judged at the printer's resolution as the cells of finer detail are, a thin
// outline or a tile joint missing, dots of a hatch in bands or of the 50 % hatch in another
// colour, and the outlines of small stars missing from the picture the PDF holds them as (judged
// at that picture's resolution). The right print of each passes it.
TEST_F(FillPictures, TheTablesJudgeCatchesPlantedFaultsInEveryReader)
{
    const TDraw circles = DialogPattern([] { return TPatternPtr(new TPatternCircles); });
    const auto hatch = [](int32_t style, ARGB fore = 0xFF204080) {
        return Hatch(style, fore, 0xFFF0E68C, kCellBox);
    };
    const TPlantedFault faults[] = {
        { "Periode", hatch(HatchStyleForwardDiagonal), hatch(HatchStyleLightDownwardDiagonal) },
        { "Richtung", hatch(HatchStyleForwardDiagonal), hatch(HatchStyleBackwardDiagonal) },
        { "Farbe", hatch(HatchStyleCross), hatch(HatchStyleCross, 0xFF802040) },
        { "Muster fehlt", circles, DialogPattern([] { return TPatternPtr(); }) },
        { "Kreise flach", circles, CircleElementsFlat() },
        // Faults of the kinds judged at the printer's resolution.
        { "Umriss fehlt", SmallCircles(true), SmallCircles(false), true },
        { "Fuge fehlt", SmallTiles(3), SmallTiles(0), true },
        { "Punkte andersfarbig", DottedBands(0xFF1D3557), DottedBands(0xFFC9184A), true },
        { "Halbton andersfarbig", hatch(HatchStyle50Percent), hatch(HatchStyle50Percent, 0xFF802040), true },
        { "Sternumriss fehlt im Bild", HatchedStars(true), HatchedStars(false), true, kPatternPictureDpi },
        // A dashed hairline border, judged on its own pixels.
        { "Haarlinie fehlt", Hairline(0xFF1D3557), [](TGPGraphics&) {}, true, 300, 0.5f },
        { "Haarlinie andersfarbig", Hairline(0xFF1D3557), Hairline(0xFFE63946), true, 300, 0.5f },
        { "Haarlinie durchgezogen", Hairline(0xFF1D3557), Hairline(0xFF1D3557, 0), true, 300, 0.5f },
    };
    testsupport::TempDir folder;
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    struct TVerdict {
        testsupport::TPdfReader Reader;
        const TPlantedFault* Fault;
        bool Planted;
        QImage Screen;
        bool Alike = false;
    };
    std::vector<TVerdict> verdicts;
    verdicts.reserve(std::size(faults) * 2 * std::size(testsupport::kPdfReaders));
    for (const TPlantedFault& fault : faults) {
        const int printerDpi = fault.AtPrinter ? 300 : 150;
        SetRandomSeed(5);
        const QImage screen = fault.AtPrinter ? PaintPageViewAt(kCellPage, fault.SeenDpi, fault.Shown)
                                              : PaintPageView(kCellPage, 100, fault.Shown);
        for (const bool planted : { false, true }) {
            const QString pdf = folder.file(QStringLiteral("fehler%1_%2.pdf").arg(&fault - faults).arg(planted));
            PrintCards(pdf, printerDpi, 1, planted ? fault.Printed : fault.Shown);
            for (const testsupport::TPdfReader reader : testsupport::kPdfReaders) {
                verdicts.push_back({ reader, &fault, planted, screen });
                TVerdict* verdict = &verdicts.back();
                const QString prefix = pdf + QString::fromLatin1(testsupport::PdfReaderName(reader));
                StartInPool(pool, [verdict, pdf, prefix, printerDpi] {
                    const bool atPrinter = verdict->Fault->AtPrinter;
                    const QImage page = atPrinter
                        ? testsupport::RenderPdfPageBy(verdict->Reader, pdf, prefix, verdict->Fault->SeenDpi)
                        : RenderAsSeen(verdict->Reader, pdf, prefix, 96, 1);
                    const TPlantedFault& fault = *verdict->Fault;
                    const QRect strip = fault.BorderWidth > 0 ? TopEdge(fault.SeenDpi, fault.BorderWidth) : QRect();
                    TCellView view { verdict->Reader, 100, printerDpi, 1, atPrinter, fault.SeenDpi, strip, {}, {}, {} };
                    if (!page.isNull()) {
                        view.Match = CompareAlong(strip, verdict->Screen, page);
                        verdict->Alike = JudgedAlike(view);
                    }
                });
            }
        }
    }
    WaitForPoolTasks(pool);
    for (const TVerdict& verdict : verdicts)
        EXPECT_EQ(verdict.Alike, !verdict.Planted)
            << verdict.Fault->Name << (verdict.Planted ? " planted" : " right") << " in "
            << testsupport::PdfReaderName(verdict.Reader);
}



// ---- The conic blend's centre ---------------------------------------------------------------

// How far the colour along rays from `centre` strays from the ray's own middle colour, on the
// mean, in levels of a channel: the conic blend's colour changes with the angle alone, so rings
// round the centre stray and an even fan does not. Rays close to the fan's first and last colour
// (along the axis) are left out: there the colour jumps from one end to the other.
double RingStrength(const QImage& image, QPointF centre, double reach)
{
    double sum = 0;
    int count = 0;
    for (int degrees = 15; degrees < 360; degrees += 10) {
        if (std::abs(degrees - 180) < 15)
            continue;
        const double angle = qDegreesToRadians(double(degrees));
        std::vector<int> levels[3];
        for (double r = 3; r <= reach; r += 1) {
            const QPoint at = (centre + r * QPointF(std::cos(angle), std::sin(angle))).toPoint();
            const QRgb pixel = image.pixel(at);
            levels[0].push_back(qRed(pixel));
            levels[1].push_back(qGreen(pixel));
            levels[2].push_back(qBlue(pixel));
        }
        for (std::vector<int>& channel : levels) {
            std::vector<int> sorted = channel;
            std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
            const int middle = sorted[sorted.size() / 2];
            for (const int level : channel)
                sum += std::abs(level - middle);
            count += int(channel.size());
        }
    }
    return count > 0 ? sum / count : 0;
}

// Readers smooth every edge of the conic blend's fan; next to the centre a pixel holds many of
// its thin triangles, and the smoothing once let the ground through by a share that changed with
// the distance: rings, strongest in poppler at 130 dpi, faint in mupdf. The page view has none.
TEST(ConicBlend, NoRingsRoundTheCentreInAnyReader)
{
    testsupport::TempDir folder;
    const TDraw draw = CellFill([](TFillInfo& f) {
        f.SetBaseFill(TFillBlending::CreateWithColors(bfConic, 0xFF0000FF, 0xFF00FFFF).release());
    });
    const QString pdf = folder.file(QStringLiteral("konisch.pdf"));
    PrintCards(pdf, 150, 1, draw);
    constexpr int kZoom = 135; // 130 dpi
    const int dpi = 96 * kZoom / 100;
    const double perUnit = dpi / 254.0;
    const QPointF centre((kCellBox.X + kCellBox.Width / 2) * perUnit, (kCellBox.Y + kCellBox.Height / 2) * perUnit);
    const double reach = 5 * dpi / 25.4; // 5 mm
    const double onView = RingStrength(PaintPageView(kCellPage, kZoom, draw), centre, reach);
    for (const testsupport::TPdfReader reader : testsupport::kPdfReaders) {
        const char* name = testsupport::PdfReaderName(reader);
        const QImage page = testsupport::RenderPdfPageBy(reader, pdf, folder.file(QString::fromLatin1(name)), dpi);
        ASSERT_FALSE(page.isNull()) << name << " did not render";
        const double inPrint = RingStrength(page, centre, reach);
        RecordProperty(std::string("rings_") + name, QString::number(inPrint, 'f', 2).toStdString());
        EXPECT_LE(inPrint, onView + 1.0) << name << ": " << inPrint << " levels off the rays, page view " << onView;
        testsupport::SaveArtifact(page, QStringLiteral("conic_centre_%1").arg(name));
    }
}

// ---- A hatch's period --------------------------------------------------------------------------

// The card's middle, in the pixels of a picture of the card at dpi.
QRect CardMiddle(double dpi)
{
    const double pixelsPerMM = dpi / 25.4;
    return QRect(int(8 * pixelsPerMM), int(15 * pixelsPerMM), int(42 * pixelsPerMM), int(10 * pixelsPerMM));
}

// The period of the lines along the rows of the card's middle, in millimetres on the card.
double HatchPeriodMM(const QImage& picture, double dpi)
{
    return testsupport::LinePeriod(picture, CardMiddle(dpi)) / (dpi / 25.4);
}

constexpr double kPeriodMM = 25.4 * 8 / 96;

// A hatch of the fill, and metafile pictures of the card's size hatched by their own brush.
struct THatchRow {
    const char* Name;
    TDraw Draw;
    // Drawn straight onto the device (not through a picture's raster): its lines keep the ideal period.
    bool OntoTheDevice;
};

std::vector<THatchRow> HatchRows(const testsupport::TempDir& folder)
{
    const QString emf = folder.file(QStringLiteral("schraffur.emf"));
    const QString wmf = folder.file(QStringLiteral("schraffur.wmf"));
    testsupport::WriteFile(emf, HatchedEmf());
    testsupport::WriteFile(wmf, HatchedWmf());
    const auto picture = [](const QString& file) {
        return CellFill([file](TFillInfo& f) { f.SetBaseFill(TFillImage::CreateFromFile(file).release()); });
    };
    return {
        { "Schraffur",
            Hatch(HatchStyleBackwardDiagonal, TGPHatchInfo().ForeColor, TGPHatchInfo().BackColor, kCellBox),
            true },
        { "EMF", picture(emf), false }, { "WMF", picture(wmf), false }
    };
}

// The length the page view shows at 100 %, eight pixels of 96 dpi, on the screen at every zoom
// (those where a period is a fraction of a pixel too) and on the paper of every printer: the eye
// takes a period of a third of a millimetre for a tint. The same for a metafile's own hatch
// where the picture has its size. The lines keep the ideal period wherever it falls between
// pixels: no jog or dropped line every few periods.
TEST(HatchPeriod, SameLengthOnTheCardAtEveryZoomAndResolution)
{
    testsupport::TempDir folder;
    for (const THatchRow& row : HatchRows(folder)) {
        SCOPED_TRACE(row.Name);
        for (const int zoom : { 75, 90, 100, 110, 133, 150, 175, 200 }) {
            const QImage view = PaintPageView(kCellPage, zoom, row.Draw);
            EXPECT_NEAR(HatchPeriodMM(view, 0.96 * zoom), kPeriodMM, kPeriodMM / 100)
                << "page view at " << zoom << " %";
            if (row.OntoTheDevice) {
                EXPECT_LT(testsupport::PeriodStray(view, CardMiddle(0.96 * zoom), 8 * zoom / 100.0), 1.0)
                    << "page view at " << zoom << " %: the lines jog";
            }
        }
        for (const int dpi : { 150, 300, 600 }) {
            const QString pdf = folder.file(QStringLiteral("%1_%2.pdf").arg(row.Name).arg(dpi));
            testsupport::PrintIntoPdf(pdf, kCellPage, dpi, [&](TMyGraphics& g) { row.Draw(g); });
            const QImage page = testsupport::RenderPdfPage(
                pdf, folder.file(QStringLiteral("%1_%2").arg(row.Name).arg(dpi)), dpi);
            if (page.isNull())
                GTEST_SKIP() << "no PDF renderer";
            EXPECT_NEAR(HatchPeriodMM(page, dpi), kPeriodMM, kPeriodMM / 100)
                << "printed at " << dpi << " dpi";
            if (row.OntoTheDevice) {
                EXPECT_LT(testsupport::PeriodStray(page, CardMiddle(dpi), 8 * dpi / 96.0), 1.0)
                    << "printed at " << dpi << " dpi: the lines jog";
            }
        }
    }
}

// ---- A dashed border's dashes ------------------------------------------------------------------

// The ink along a border's edge: for each column of `strip` (rows across the edge) the most
// inked of its pixels, 0 white .. 255 a full colour or black (by its weakest channel, so that
// light colours such as cyan count as fully inked).
std::vector<double> EdgeProfile(const QImage& image, const QRect& strip)
{
    std::vector<double> profile;
    for (int x = strip.left(); x <= strip.right(); ++x) {
        int darkest = 0;
        for (int y = strip.top(); y <= strip.bottom(); ++y) {
            const QRgb p = image.pixel(x, y);
            darkest = std::max(darkest, 255 - std::min({ qRed(p), qGreen(p), qBlue(p) }));
        }
        profile.push_back(darkest);
    }
    return profile;
}

// How the dashes along an edge show: their period in pixels (0 where fewer than three dashes
// stand out), their ink (the darker tenth of the edge) and their contrast, the spread between
// the lighter and the darker tenth.
struct TDashes {
    double Period = 0;
    double Ink = 0;
    double Contrast = 0;
};

TDashes MeasureDashes(const std::vector<double>& profile)
{
    std::vector<double> sorted = profile;
    std::sort(sorted.begin(), sorted.end());
    const double light = sorted[sorted.size() / 10], dark = sorted[sorted.size() * 9 / 10];
    TDashes dashes { 0, dark, dark - light };
    if (dashes.Contrast < 64)
        return dashes;
    const double middle = (light + dark) / 2;
    std::vector<size_t> starts;
    for (size_t x = 1; x < profile.size(); ++x)
        if (profile[x - 1] < middle && profile[x] >= middle)
            starts.push_back(x);
    if (starts.size() >= 3)
        dashes.Period = double(starts.back() - starts.front()) / double(starts.size() - 1);
    return dashes;
}

QImage RenderWithGhostscript(const QString& pdf, const QString& prefix, int dpi)
{
    const QString png = prefix + QStringLiteral(".png");
    if (!testsupport::RunTool(QStringLiteral("gs"),
            { QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r%1").arg(dpi),
                QStringLiteral("-sOutputFile=") + png, pdf }))
        return {};
    return QImage(png);
}

// What paints a border: the pen in one colour, or the pen's outline filled (the blend the
// dialog starts with, from cyan to blue; a hatch), or the overlaid lines (their default stroke)
// instead of the line fill.
enum class TBorderPaint { Pen, Blend, Hatch, Overlaid };

struct TBorderCase {
    float Width; // tenths of a millimetre
    uint8_t DashKind;
    double PeriodInWidths; // of the dash kind: dashes and gaps in pen widths
    TBorderPaint Paint = TBorderPaint::Pen;
};

// A hatch whose both colours ink the paper, so that every dash stands out of the gaps.
constexpr ARGB kHatchedLineInk = 0xFF1D3557;
constexpr ARGB kHatchedLineGround = 0xFFE63946;
constexpr ARGB kOverlaidLineColour = 0xFF0000FF; // the overlaid lines' default stroke
constexpr double kOverlaidLineShare = 0.2; // of the line's width

TDraw Border(const TBorderCase& c)
{
    return [c](TGPGraphics& g) {
        const bool blend = c.Paint == TBorderPaint::Blend;
        TLineInfo line(blend ? bfVert : bfColor1, blend ? 0xFF00FFFF : 0xFF000000,
            blend ? 0xFF0000FF : 0xFF000000, c.Width);
        line.DashKind = c.DashKind;
        if (c.Paint == TBorderPaint::Hatch) {
            line.LineFill->Code = 4;
            line.LineFill->Hatch->Hatch
                = TGPHatchInfo(HatchStyleDiagonalCross, kHatchedLineInk, kHatchedLineGround);
        }
        if (c.Paint == TBorderPaint::Overlaid) {
            line.LineFill->Visible = false;
            line.MultiLine = true;
        }
        TGPGraphicsPath outline;
        outline.AddRectangle(kCellBox);
        line.StrokePath(g, outline);
    };
}

// The same border drawn by a pen of one colour (that which inks it most), of the same width and
// dashes.
TDraw PenOfTheBorder(const TBorderCase& c)
{
    return [c](TGPGraphics& g) {
        const ARGB ink = c.Paint == TBorderPaint::Hatch ? kHatchedLineInk
            : c.Paint == TBorderPaint::Overlaid         ? kOverlaidLineColour
                                                        : 0xFF0000FF;
        TLineInfo line(bfColor1, ink, ink, c.Width);
        line.DashKind = c.DashKind;
        TGPGraphicsPath outline;
        outline.AddRectangle(kCellBox);
        line.StrokePath(g, outline);
    };
}

// A dashed border's dashes have their lengths on the card (kinds count in the pen's width) on
// the page view at every zoom and in print: where the view's pixels resolve the period, it shows
// that period; where they do not (a hairline's 0.3 mm at 100 %), it shows the tone, as the print
// rendered at that resolution does, not dashes of its own (Qt's hairline drawer rounded them to
// whole pixels: 0.56 mm on the screen). A line thinner than a pixel of the view shows a pixel
// wide whatever paints it, as a pen does (a hatched or overlaid hairline was a faint trace).
// Ghostscript at 300 dpi, as a printer's filter rasterises the page, keeps a hairline's dashes
// apart, the overlaid lines' too.
TEST(BorderDashes, LengthsOnTheCardOnThePageViewAndInPrint)
{
    const TBorderCase cases[] = { { 1, 2, 3 }, { 1, 12, 10 }, { 15, 2, 3 }, { 40, 1, 2 },
        { 1, 2, 3, TBorderPaint::Blend }, { 15, 2, 3, TBorderPaint::Blend }, { 1, 2, 3, TBorderPaint::Hatch },
        { 15, 2, 3, TBorderPaint::Overlaid }, { 1, 2, 3, TBorderPaint::Overlaid } };
    testsupport::TempDir folder;
    for (const TBorderCase& c : cases) {
        SCOPED_TRACE(testing::Message()
            << "width " << c.Width << ", kind " << int(c.DashKind) << ", painted by " << int(c.Paint));
        const TDraw draw = Border(c);
        const double periodMM = c.PeriodInWidths * c.Width / 10;
        for (const auto& [zoom, printerDpi] : kZoomsAndPrinters) {
            SCOPED_TRACE(testing::Message() << zoom << " %");
            const double dpi = 0.96 * zoom;
            const QString pdf = folder.file(QStringLiteral("rand_%1_%2.pdf").arg(&c - cases).arg(printerDpi));
            testsupport::PrintIntoPdf(pdf, kCellPage, printerDpi, [&](TMyGraphics& g) { draw(g); });
            const QImage page = testsupport::RenderPdfPage(
                pdf, folder.file(QStringLiteral("rand_%1_%2").arg(&c - cases).arg(zoom)), int(dpi));
            if (page.isNull())
                GTEST_SKIP() << "no PDF renderer";
            const QImage view = PaintPageView(kCellPage, zoom, draw);
            const TDashes onView = MeasureDashes(EdgeProfile(view, TopEdge(dpi, c.Width)));
            const TDashes inPrint = MeasureDashes(EdgeProfile(page, TopEdge(dpi, c.Width)));
            // Dashes of their length wherever the view shows dashes; only a period of less than
            // three pixels may go over into its tone.
            const double periodPixels = periodMM * dpi / 25.4;
            const auto failures = [] {
                return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
            };
            const int failedBefore = failures();
            const double painted = c.Width * (c.Paint == TBorderPaint::Overlaid ? kOverlaidLineShare : 1);
            if (c.Paint != TBorderPaint::Pen && painted * dpi / 254 < 1) {
                const QImage byPen = PaintPageView(kCellPage, zoom, PenOfTheBorder(c));
                const double penInk = MeasureDashes(EdgeProfile(byPen, TopEdge(dpi, c.Width))).Ink;
                EXPECT_GE(onView.Ink, penInk * 3 / 4)
                    << "page view: as strong as the pen's line (" << penInk << ")";
            }
            if (onView.Period > 0 || periodPixels >= 3) {
                EXPECT_NEAR(onView.Period, periodPixels, periodPixels / 10) << "page view";
            } else {
                EXPECT_LE(onView.Contrast, inPrint.Contrast + 48) << "page view: a tone of dashes";
            }
            if (periodPixels >= 3) {
                EXPECT_NEAR(inPrint.Period, periodPixels, periodPixels / 10) << "print";
            }
            const QString artifact = QStringLiteral("border_dashes_%1_%2_%3_%4")
                                         .arg(c.Width)
                                         .arg(c.DashKind)
                                         .arg(int(c.Paint))
                                         .arg(zoom);
            if (failures() > failedBefore) {
                testsupport::SaveArtifact(view, artifact + QStringLiteral("_screen"));
                testsupport::SaveArtifact(page, artifact + QStringLiteral("_page"));
            }
            if (printerDpi != 300)
                continue;
            // mupdf and Ghostscript at 300 dpi, as a printer's filter rasterises the page: the dashes
            // of their length on the card where that resolves them, else as the page view shows
            // them at 200 %.
            const double at300 = periodMM * 300 / 25.4;
            const double viewAt300 = at300 >= 3 ? at300 : onView.Period * 300 / dpi;
            const QImage byMuPdf = testsupport::RenderPdfPageBy(
                testsupport::TPdfReader::MuPdf, pdf, folder.file(QStringLiteral("mu_%1").arg(&c - cases)), 300);
            if (!byMuPdf.isNull()) {
                EXPECT_NEAR(MeasureDashes(EdgeProfile(byMuPdf, TopEdge(300, c.Width))).Period, viewAt300, at300 / 10)
                    << "mupdf at 300 dpi";
            }
            const QImage byGhostscript
                = RenderWithGhostscript(pdf, folder.file(QStringLiteral("gs_%1").arg(&c - cases)), 300);
            if (byGhostscript.isNull())
                continue;
            const double byGs = MeasureDashes(EdgeProfile(byGhostscript, TopEdge(300, c.Width))).Period;
            EXPECT_NEAR(byGs, viewAt300, at300 / 10) << "Ghostscript at 300 dpi";
            if (std::abs(byGs - viewAt300) > at300 / 10)
                testsupport::SaveArtifact(byGhostscript, artifact + QStringLiteral("_gs300"));
        }
    }
}

} // namespace
