/*
 * Checks two drawing helpers, polygon regions and a canvas that renders a page in bands. The
 * region tests compare hit tests with hand-picked points and then with the pixel region of the
 * same polygon, leaving out pixels near the outline where the two may differ. The canvas tests
 * check page and band sizes, then draw the same figures once in a single band and once band by
 * band, and require identical pixels. A canvas draws only between BeginPage and DrawTo, and a band
 * has to be selected, drawn and copied out before the next one is selected. The count of live
 * regions is shared by the whole process, so tests mostly compare it with a value taken at their
 * start.
 */
#include "base/osk_canvas.h"
#include "base/poly_regions.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// ---- polygon regions ------------------------------------------------------------------------

TEST(PolyRegions, HitTestsOfATriangle)
{
    const int before = LiveRegionCount();
    auto triangle
        = std::make_unique<TRegion>(QList<QPoint> { { 0, 0 }, { 100, 0 }, { 0, 100 } }, pfmAlternate);
    EXPECT_EQ(LiveRegionCount(), before + 1);
    EXPECT_TRUE(RegionContainsXY(triangle.get(), 10, 10));
    EXPECT_FALSE(RegionContainsPoint(triangle.get(), QPoint(90, 90))); // inside the box, outside the polygon
    // The corner nearest the origin gives 70 + 70 = 140, beyond the slanted side x + y = 100, so
    // nothing overlaps although the rectangle lies in the bounding box.
    EXPECT_FALSE(RegionContainsRect(triangle.get(), QRect(70, 70, 20, 20)));
    // Overlap is enough: corner (40, 40) is inside with a sum of 80, while the opposite one near
    // (70, 70) is outside.
    EXPECT_TRUE(RegionContainsRect(triangle.get(), QRect(40, 40, 30, 30)));
    EXPECT_FALSE(RegionContainsXY(nullptr, 10, 10));
    EXPECT_FALSE(RegionContainsRect(nullptr, QRect(0, 0, 50, 50)));
    triangle.reset();
    EXPECT_EQ(LiveRegionCount(), before);
}

TEST(PolyRegions, FillModeDecidesAboutTheCrossedMiddle)
{
    // A five-pointed star drawn in one stroke: its centre is outside with even-odd only.
    const QList<QPoint> star = { { 50, 0 }, { 79, 90 }, { 2, 35 }, { 98, 35 }, { 21, 90 } };
    TRegion alternate(star, pfmAlternate);
    TRegion winding(star, pfmWinding);
    // A ray from (50, 50) to the right crosses two edges, both running downwards. Two crossings
    // are even, hence outside, but the winding number is 2, hence inside.
    EXPECT_FALSE(RegionContainsXY(&alternate, 50, 50));
    EXPECT_TRUE(RegionContainsXY(&winding, 50, 50));
}

// Distance from p to the segment a-b.
double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // Clamping keeps the foot of the perpendicular on the segment. With a and b equal, t stays 0,
    // which avoids a division by zero and yields the distance to a.
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

double DistanceToOutline(QPointF p, const QList<QPoint>& polygon)
{
    double best = 1e9;
    // The modulo adds the closing edge from the last point back to the first.
    for (qsizetype i = 0; i < polygon.size(); ++i)
        best = std::min(best, DistanceToSegment(p, polygon[i], polygon[(i + 1) % polygon.size()]));
    return best;
}

// The hit tests answer from the polygon; they must agree with its pixel region except for
// pixels the outline passes through.
TEST(PolyRegions, HitTestsAgreeWithThePixelRegion)
{
    const QList<QList<QPoint>> shapes = {
        { { 0, 0 }, { 100, 0 }, { 0, 100 } },
        { { 50, 0 }, { 79, 90 }, { 2, 35 }, { 98, 35 }, { 21, 90 } },
        { { 62, -4 }, { 104, 38 }, { 40, 102 }, { -2, 60 } }, // a turned field
        { { 0, 40 }, { 3, 37 }, { 80, 114 }, { 77, 117 } }, // long and thin
    };
    for (const int mode : { int(pfmAlternate), int(pfmWinding) })
        for (const QList<QPoint>& shape : shapes) {
            const TRegion region(shape, mode);
            const QRegion& pixels = region.Handle();
            for (int y = -10; y < 125; ++y)
                for (int x = -10; x < 115; ++x) {
                    const QPoint pixel(x, y);
                    // Measured from the pixel's centre. Half a pixel's diagonal is about 0.71, so
                    // from 0.75 on the outline cannot touch the pixel and both answers must be the
                    // same.
                    if (DistanceToOutline(QPointF(x + 0.5, y + 0.5), shape) < 0.75)
                        continue;
                    ASSERT_EQ(RegionContainsPoint(&region, pixel), pixels.contains(pixel))
                        << "mode " << mode << " pixel " << x << "," << y;
                }
            for (int y = -10; y < 125; y += 7)
                for (int x = -10; x < 115; x += 7) {
                    const QRect rect(x, y, 6, 4);
                    const QRectF area(QPointF(x, y), QSizeF(6, 4));
                    // Half the diagonal of a 6 x 4 rectangle is about 3.6, so with its centre at
                    // least 7.5 away from the outline it lies wholly inside or wholly outside.
                    const bool nearOutline = [&] {
                        for (const QPointF& c : { area.topLeft(), area.topRight(), area.bottomLeft(),
                                 area.bottomRight(), area.center() })
                            if (DistanceToOutline(c, shape) < 7.5)
                                return true;
                        return false;
                    }();
                    if (nearOutline)
                        continue;
                    ASSERT_EQ(RegionContainsRect(&region, rect), pixels.intersects(rect))
                        << "mode " << mode << " rect at " << x << "," << y;
                }
        }
    // A sliver thinner than a pixel between two pixel centres is still found by an edge crossing.
    const TRegion sliver({ { 0, 0 }, { 200, 200 }, { 201, 200 }, { 1, 0 } }, pfmWinding);
    // At height y the sliver covers x from y to y + 1. It runs through this rectangle from about
    // (90, 90) to (120, 120) without containing a corner, so testing corners alone would miss it.
    EXPECT_TRUE(RegionContainsRect(&sliver, QRect(90, 10, 30, 150)));
    // Between y = 10 and 60 the sliver reaches only x = 61, far left of 150.
    EXPECT_FALSE(RegionContainsRect(&sliver, QRect(150, 10, 30, 50)));
}

TEST(PolyRegions, LeftOverRegionsAreFreedAtTheEnd)
{
    const int before = LiveRegionCount();
    new TRegion({ { 0, 0 }, { 10, 0 }, { 10, 10 } }, pfmWinding);
    new TRegion({ { 0, 0 }, { 20, 0 }, { 20, 20 } }, pfmWinding);
    EXPECT_EQ(LiveRegionCount(), before + 2);
    FreeAllRegions();
    // Zero rather than the starting count: regions created before this test go as well, so no
    // pointer to a region may be used after this call.
    EXPECT_EQ(LiveRegionCount(), 0);
}

// ---- banded canvas ----------------------------------------------------------------------------

constexpr uint64_t kGiB = uint64_t(1) << 30;

TEST(OskCanvas, PageSizeInPixelsAndOneBand)
{
    TOskCanvas canvas(TOskCanvas::uTenthMM, 8 * kGiB);
    canvas.BeginPage(600, 100, clNone, 150);
    // 600 tenths of a millimetre at 150 dpi are 600 * 150 / 254 = 354.3 pixels.
    EXPECT_EQ(canvas.PixelWidth(), 354);
    EXPECT_EQ(canvas.PixelHeight(), 59);
    EXPECT_EQ(canvas.BandWidth(), 354);
    EXPECT_EQ(canvas.BandHeight(), 59);
    EXPECT_EQ(canvas.BandsAcross(), 1);
    EXPECT_EQ(canvas.BandsDown(), 1);
    EXPECT_EQ(canvas.Scale(254), 150);
    EXPECT_TRUE(canvas.Active());
    // A page begun with clNone still starts out white.
    EXPECT_EQ(canvas.Bitmap().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.MapRect(QRectF(0, 0, 254, 127)), QRect(0, 0, 150, 75));
}

TEST(OskCanvas, WideDrawingsAreSplitAcross)
{
    TOskCanvas canvas(TOskCanvas::uPixel, 8 * kGiB);
    canvas.BeginPage(20000, 10, clWhite, 96);
    EXPECT_EQ(canvas.BandWidth(), 5000);
    EXPECT_EQ(canvas.BandsAcross(), 5);
    EXPECT_EQ(canvas.BandsDown(), 1);
}

TEST(OskCanvas, BandMemoryStaysBoundedForAnA4SheetAt600Dpi)
{
    for (const uint64_t memory : { uint64_t(256) << 20, 2 * kGiB, 64 * kGiB }) {
        SCOPED_TRACE(memory);
        TOskCanvas canvas(TOskCanvas::uTenthMM, memory);
        canvas.BeginPage(2100, 2970, clWhite, 600);
        // Sizes are rounded, not cut off: 2100 * 600 / 254 = 4960.6 gives 4961.
        EXPECT_EQ(canvas.PixelWidth(), 4961);
        EXPECT_EQ(canvas.PixelHeight(), 7016);
        const uint64_t bytes = uint64_t(canvas.BandWidth()) * uint64_t(canvas.BandHeight()) * 3;
        EXPECT_LE(bytes, canvas.MemoryLimit());
        EXPECT_LE(canvas.MemoryLimit(), TOskCanvas::kMaxBandBytes);
        // The bands together must cover the page; the last one may reach past its bottom.
        EXPECT_GE(canvas.BandHeight() * canvas.BandsDown(), canvas.PixelHeight());
        EXPECT_EQ(canvas.Bitmap().height(), canvas.BandHeight());
    }
}

TEST(OskCanvas, IdleCanvasIgnoresDrawing)
{
    TOskCanvas canvas(TOskCanvas::uTenthMM, kGiB);
    QImage target(50, 50, QImage::Format_RGB32);
    target.fill(Qt::blue);
    QPainter painter(&target);
    // No page has been begun, so these calls must do nothing and leave the target blue.
    canvas.SetPen(5, clBlack, OskPen::Solid);
    canvas.MoveTo(10, 10);
    canvas.StrokePath();
    canvas.DrawTo(painter, QRect(0, 0, 50, 50));
    painter.end();
    EXPECT_EQ(target.pixel(25, 25), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.Canvas(), nullptr);
}

// Draws a thick diagonal, a curve and a closed polygon in tenths of a millimetre.
void DrawFigures(TOskCanvas& canvas)
{
    canvas.SetPen(12, 0x0000C0, OskPen::Solid | OskPen::EndCapFlat | OskPen::JoinMiter);
    canvas.BeginPath();
    canvas.MoveTo(30, 40);
    // Canvas() is null on an idle canvas, so callers must have begun a page.
    TOskBandCanvas& band = *canvas.Canvas();
    // Unlike canvas.MoveTo, which takes drawing units, the band canvas gets coordinates already
    // mapped by MapX and MapY.
    band.LineTo(canvas.MapX(560), canvas.MapY(560));
    band.PolyBezierTo(QPoint(canvas.MapX(100), canvas.MapY(600)), QPoint(canvas.MapX(40), canvas.MapY(300)),
        QPoint(canvas.MapX(300), canvas.MapY(200)));
    canvas.EndPath();
    canvas.StrokePath();
    canvas.SetPen(4, 0x008000, OskPen::Dash);
    canvas.MoveTo(50, 500);
    band.LineTo(canvas.MapX(500), canvas.MapY(80));
    band.LineTo(canvas.MapX(580), canvas.MapY(520));
}

TEST(OskCanvas, ShapesAcrossBandBordersRenderWithoutSeams)
{
    // One band for the whole drawing ...
    TOskCanvas whole(TOskCanvas::uTenthMM, 8 * kGiB);
    whole.BeginPage(600, 600, clWhite, 300);
    ASSERT_EQ(whole.BandsDown(), 1);
    DrawFigures(whole);
    const QImage reference = whole.Bitmap().convertToFormat(QImage::Format_RGB32);

    // ... and the same drawing in bands of a memory this small, put together.
    TOskCanvas banded(TOskCanvas::uTenthMM, 8 * 400 * 1024);
    banded.BeginPage(600, 600, clWhite, 300);
    // The memory passed in is not the band size: the page needs about 709 * 709 * 3 = 1.5 million
    // bytes, less than the 3.2 million given, and is split all the same.
    ASSERT_GT(banded.BandsDown(), 2);
    QImage joined(banded.PixelWidth(), banded.PixelHeight(), QImage::Format_RGB32);
    // A pixel that no band covers stays pure red and shows up as a difference.
    joined.fill(Qt::red);
    {
        QPainter painter(&joined);
        for (int down = 0; down < banded.BandsDown(); ++down)
            for (int across = 0; across < banded.BandsAcross(); ++across) {
                // Each band gets the complete figures again, so dashes and curves start from the
                // same points everywhere and must meet at the borders.
                ASSERT_TRUE(banded.SelectBand(across, down));
                DrawFigures(banded);
                painter.drawImage(banded.BandOriginX(), banded.BandOriginY(), banded.Bitmap());
            }
    }
    EXPECT_FALSE(banded.SelectBand(0, banded.BandsDown()));
    ASSERT_EQ(joined.size(), reference.size());
    int differing = 0;
    for (int y = 0; y < joined.height(); ++y)
        for (int x = 0; x < joined.width(); ++x)
            differing += joined.pixel(x, y) != reference.pixel(x, y);
    EXPECT_EQ(differing, 0);
    testsupport::SaveArtifact(joined, QStringLiteral("osk_canvas_bands_joined"));

    // Stretched onto a target, the band arrives smoothed and the canvas is idle again.
    QImage target(200, 200, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    whole.DrawTo(painter, QRect(0, 0, 200, 200));
    painter.end();
    EXPECT_FALSE(whole.Active());
    EXPECT_EQ(target.pixel(199, 0), qRgb(255, 255, 255));
    int darkest = 255; // the red diagonal (toolkit colour 0x0000C0) crosses the middle
    // Looks at nine pixels because the diagonal passes slightly left of the centre, near x = 98 in
    // this row. Green is 255 on white and 0 on the line.
    for (int d = -4; d <= 4; ++d)
        darkest = std::min(darkest, qGreen(target.pixel(100 + d, 100)));
    EXPECT_LT(darkest, 128);
}

} // namespace
