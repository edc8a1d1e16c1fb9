// The benchmarks' reference card, painted at 300 dpi and printed to a PDF through the printer
// object: the printed page matches the painting, and both are saved as artifacts to look at.

#include "bench/common/reference_card.h"
#include "tests/test_support.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace {

TEST(ReferenceCard, PrintedPageMatchesThePaintingAt300Dpi)
{
    testsupport::TempDir dir;
    refcard::WritePhotos(dir.path());
    refcard::UseSystemPrinters();
    refcard::TReferenceCard card(dir.path());
    const QImage painted = card.PaintOutside(300);
    ASSERT_EQ(painted.size(), QSize(2480, 1754)); // A5 across at 300 dpi
    testsupport::SaveArtifact(painted, QStringLiteral("reference_card_outside_300dpi"));

    const QString pdf = dir.file(QStringLiteral("karte.pdf"));
    refcard::PrintToPdf(card, pdf);
    // Blends are shadings and the photos their own files, each embedded once: the rest is small
    // beside the photos.
    const qint64 photos = QFileInfo(dir.file(QStringLiteral("foto1.png"))).size()
        + QFileInfo(dir.file(QStringLiteral("foto2.png"))).size();
    EXPECT_LT(QFileInfo(pdf).size(), photos + 1'000'000);
    const QImage page = testsupport::RenderPdfPage(pdf, dir.file(QStringLiteral("seite")));
    ASSERT_FALSE(page.isNull()) << "no PDF rasteriser";
    testsupport::SaveArtifact(page, QStringLiteral("reference_card_pdf_page1"));
    // The paper is A5 (148 mm high), the sheet half a millimetre higher.
    ASSERT_EQ(page.width(), painted.width());
    ASSERT_NEAR(page.height(), painted.height(), 6);

    // Probes across the page fills (vertical blend behind, elliptic blend in front), the
    // bands and a photo, in millimetres on the sheet.
    struct Probe {
        double X, Y;
    };
    for (const Probe& p : { Probe { 20, 100 }, Probe { 60, 20 }, Probe { 50, 140 }, Probe { 157, 30 },
             Probe { 120, 120 }, Probe { 200, 60 }, Probe { 150, 70 }, Probe { 150, 140 } }) {
        const QPoint at(int(p.X * 300 / 25.4), int(p.Y * 300 / 25.4));
        const QRgb a = painted.pixel(at), b = page.pixel(at);
        EXPECT_LE(
            std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)), 30)
            << p.X << " mm, " << p.Y << " mm";
    }
    // Everywhere else only edges differ by a pixel between the two rasterisers.
    const testsupport::TPageDifference difference = testsupport::ComparePages(painted, page);
    EXPECT_GT(difference.Inked, painted.width() * painted.height() / 2);
    EXPECT_LT(difference.Differing, difference.Inked / 100);
}

// Bands of an odd height put edges through the photo frames, the turned photo, the titles with
// their soft shadows and outlines, the blends, the pattern bands and the dashed frames; joined,
// they are the whole painting.
TEST(ReferenceCard, BandsJoinIntoTheWholePainting)
{
    testsupport::TempDir dir;
    refcard::WritePhotos(dir.path());
    refcard::TReferenceCard card(dir.path());
    constexpr double dpi = 100;
    const QImage whole = card.PaintOutside(dpi);
    QImage joined(whole.size(), whole.format());
    joined.fill(Qt::black);
    int nextTop = 0;
    const bool painted = card.PaintOutsideInBands(dpi, 37, [&](const QImage& band, int top, int rows) {
        EXPECT_EQ(top, nextTop);
        nextTop = top + rows;
        for (int y = 0; y < rows; ++y)
            std::memcpy(joined.scanLine(top + y), band.constScanLine(y), size_t(band.bytesPerLine()));
        return true;
    });
    ASSERT_TRUE(painted);
    EXPECT_EQ(nextTop, whole.height());
    testsupport::SaveArtifact(joined, QStringLiteral("reference_card_outside_in_bands"));
    int differing = 0, largest = 0;
    QImage marks(whole.size(), QImage::Format_RGB32);
    marks.fill(Qt::white);
    for (int y = 0; y < whole.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(joined.constScanLine(y));
        for (int x = 0; x < whole.width(); ++x) {
            const int d = std::max({ std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                std::abs(qBlue(a[x]) - qBlue(b[x])) });
            differing += d > 0;
            largest = std::max(largest, d);
            if (d > 0)
                marks.setPixel(x, y, qRgb(255, 255 - std::min(255, d * 8), 0));
        }
    }
    testsupport::SaveArtifact(marks, QStringLiteral("reference_card_bands_differences"));
    // Exact but for traces: Qt samples turned pictures and places a few edge pixels from
    // coordinates a band computes from its own corner (a few dozen pixels of the half a million,
    // nearly all by one or two levels).
    EXPECT_LT(differing, whole.width() * whole.height() / 5000) << "largest difference " << largest;
}

} // namespace
