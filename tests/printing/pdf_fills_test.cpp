// Every kind of fill printed on an A5 card to the PDF-file printer: the file stays in
// proportion to the page (a blend repeated in small periods once spelled out every period
// across the whole page, hundreds of megabytes for one flower pattern) and the page looks as
// the same drawing on the screen.
#include "base/random.h"
#include "fills/fills_startup.h"
#include "pictures/mem_bilder.h"
#include "tests/printing/pdf_fill_cases.h"
#include "tests/printing/print_landscape_pdf.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <climits>
#include <functional>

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
class PdfFills : public ::testing::TestWithParam<TFillCase> {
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

INSTANTIATE_TEST_SUITE_P(EveryKind, PdfFills, ::testing::ValuesIn(EveryFill()),
    [](const ::testing::TestParamInfo<TFillCase>& info) {
        QString name = info.param.Name;
        for (QChar& ch : name)
            if (!ch.isLetterOrNumber() || ch.unicode() > 127)
                ch = u'_';
        return name.toStdString();
    });

} // namespace
