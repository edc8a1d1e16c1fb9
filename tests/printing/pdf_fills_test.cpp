// Every kind of fill printed on an A5 card to the PDF-file printer: the file stays in
// proportion to the page (a blend repeated in small periods once spelled out every period
// across the whole page, hundreds of megabytes for one flower pattern) and the page looks as
// the same drawing on the screen. Then the generated table: every kind of fill with its settings
// sampled across their ranges, the page view at 100 % and 200 % beside prints at 150 and 300 dpi,
// compared by their structure; and a hatch's period, the same length on the card everywhere.
#include "base/random.h"
#include "fills/fills_startup.h"
#include "pictures/mem_bilder.h"
#include "tests/print_into_pdf.h"
#include "tests/printing/pdf_fill_cases.h"
#include "tests/printing/print_landscape_pdf.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QThreadPool>

#include <climits>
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
QImage PaintPageView(QSizeF pageMM, int zoom, const TDraw& draw)
{
    const double dpi = 96.0 * zoom / 100;
    QImage screen(int(std::lround(pageMM.width() / 25.4 * dpi)),
        int(std::lround(pageMM.height() / 25.4 * dpi)), QImage::Format_RGB32);
    screen.fill(Qt::white);
    TMyGraphics graphics(&screen, false, true);
    graphics.ScaleTransform(REAL(dpi / 254), REAL(dpi / 254));
    draw(graphics);
    return screen;
}

// What one zoom of a cell showed beside its print.
struct TCellView {
    int Zoom = 100;
    int PrinterDpi = 150;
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
// PDF rendered at the zoom's resolution.
constexpr std::pair<int, int> kZoomsAndPrinters[] = { { 100, 150 }, { 200, 300 } };

class FillTable : public FillPictures, public ::testing::WithParamInterface<TFillGroup> { };

// Prints each cell on a page of its own into one PDF per printer resolution, as a job prints its
// cards: a fresh graphics on the job's painter for every page. Measures each page's processor
// time and the bytes it adds to the file (what is written while it is drawn and as the page is
// closed).
void PrintCellPages(const QString& pdf, int dpi, const std::vector<TFillCase>& cells, std::vector<TCellResult>& results)
{
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QPdfWriter writer(&file);
    writer.setResolution(dpi);
    writer.setPageSize(QPageSize(kCellPage, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (size_t i = 0; i < cells.size(); ++i) {
        const qint64 bytesBefore = file.pos();
        SetRandomSeed(5);
        const qint64 before = testsupport::ThreadCpuNs();
        {
            TMyGraphics graphics(&painter, true, false);
            graphics.ScaleTransform(0.1f / graphics.Scale, 0.1f / graphics.Scale);
            cells[i].Draw(graphics);
        }
        if (i + 1 < cells.size())
            writer.newPage();
        else
            painter.end();
        results[i].PrintNs += testsupport::ThreadCpuNs() - before;
        results[i].Bytes += file.pos() - bytesBefore;
    }
}

// Prints and paints the cells on this thread (the program paints on one thread at a time) and
// leaves rendering each resolution's PDF, once for all its pages, and comparing them to a pool,
// so that the second print runs beside the first one's rendering.
std::vector<TCellResult> RunCells(const std::vector<TFillCase>& cells, const testsupport::TempDir& folder)
{
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    std::vector<TCellResult> results(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        results[i].Name = cells[i].Name;
        results[i].Views.reserve(std::size(kZoomsAndPrinters)); // the pool holds pointers to the views
    }
    for (const auto& [zoom, dpi] : kZoomsAndPrinters) {
        const QString pdf = folder.file(QStringLiteral("zellen_%1.pdf").arg(dpi));
        PrintCellPages(pdf, dpi, cells, results);
        std::vector<TCellView*> views;
        for (size_t i = 0; i < cells.size(); ++i) {
            SetRandomSeed(5);
            results[i].Views.push_back({ zoom, dpi, {}, PaintPageView(kCellPage, zoom, cells[i].Draw), {} });
            views.push_back(&results[i].Views.back());
        }
        pool.start([views, pdf, zoom] {
            const QList<QImage> pages = testsupport::RenderPdfPages(pdf, 96 * zoom / 100);
            for (size_t i = 0; i < views.size() && qsizetype(i) < pages.size(); ++i) {
                views[i]->Page = pages[qsizetype(i)];
                views[i]->Match = testsupport::CompareStructure(views[i]->Screen, views[i]->Page);
            }
        });
    }
    pool.waitForDone();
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
        folder);
    if (plain[0].Views[0].Match.Pixels == 0)
        GTEST_SKIP() << "no PDF renderer";
    const std::vector<TCellResult> results = RunCells(group.Cells, folder);
    for (const TCellResult& cell : results) {
        for (const TCellView& view : cell.Views) {
            EXPECT_TRUE(view.Match.Matches()) << cell.Name.toStdString() << " at " << view.Zoom
                                              << " % beside " << view.PrinterDpi << " dpi: " << view.Match;
            if (!view.Match.Matches()) {
                const QString name
                    = QStringLiteral("fill_table_%1_%2_%3").arg(group.Name, cell.Name).arg(view.Zoom);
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

} // namespace
