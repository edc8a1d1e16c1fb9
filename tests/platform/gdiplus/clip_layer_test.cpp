// Clips too intricate for Qt's clip rasteriser paint through a masked layer. The result must be
// what a plain clip gives, with nested clips, restores and the order of painting kept.

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_region.h"
#include "tests/platform/gdiplus/gp_test_support.h"
#include "tests/test_support.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kSize = 600;

// Some 900 small discs: far beyond what the painter's own clip handles quickly.
TGPGraphicsPath Dots()
{
    TGPGraphicsPath path(FillModeAlternate);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            path.AddEllipse(TGPRectF(x * 20.0f + 3.3f, y * 20.0f + 2.7f, 13, 11));
    return path;
}

// The same discs as fine polygons: Qt's rasteriser draws curves a little inside their true
// edge, its polygons exactly.
QPainterPath DotsForQt()
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            path.addEllipse(QRectF(x * 20.0 + 3.3, y * 20.0 + 2.7, 13, 11));
    QPainterPath polygons;
    polygons.setFillRule(Qt::OddEvenFill);
    for (QPolygonF polygon : path.toSubpathPolygons(QTransform::fromScale(8, 8))) {
        for (QPointF& point : polygon)
            point /= 8;
        polygons.addPolygon(polygon);
    }
    return polygons;
}

// Pixels whose channels differ by more than the tolerance.
int PixelsDiffering(const QImage& a, const QImage& b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            count += std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                         std::abs(qBlue(p) - qBlue(q)) })
                > tolerance;
        }
    return count;
}

void Prepare(TGPGraphics& g)
{
    g.SetPageUnit(UnitPixel);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
}

} // namespace

TEST(ClipLayer, IntricateClipGivesTheCoverageOfItsArea)
{
    TCanvas c(kSize, kSize);
    Prepare(*c.G);
    const TGPGraphicsPath dots = Dots();
    TGPSolidBrush red(0xFFD02020);
    c.G->SetClip(&dots, CombineModeIntersect);
    c.G->FillRectangle(&red, 0.0f, 0.0f, float(kSize), float(kSize));
    const QImage& ours = c.Done();

    // Filling the discs themselves gives each edge pixel the share of it they cover.
    QImage reference(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::white);
    QPainter painter(&reference);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(DotsForQt(), QColor(0xD0, 0x20, 0x20));
    painter.end();
    testsupport::SaveArtifact(ours, QStringLiteral("clip_layer_dots"));
    // The clip is kept as fine polygons, a hair inside the curves; a lost or doubled edge, a
    // seam between bands or a misplaced layer would differ by far more.
    EXPECT_EQ(PixelsDiffering(ours, reference, 24), 0);
    EXPECT_LT(PixelsDiffering(ours, reference, 8), 100);
}

TEST(ClipLayer, NarrowingRestoringAndOrderOfPainting)
{
    TCanvas c(kSize, kSize);
    Prepare(*c.G);
    const TGPGraphicsPath dots = Dots();
    TGPSolidBrush red(0xFFD02020), blue(0xFF2040F0), green(0xFF20A020);
    c.G->FillRectangle(&green, 0.0f, 0.0f, 60.0f, 60.0f); // before the clip
    {
        TGPStateGuard guard(*c.G);
        c.G->SetClip(&dots, CombineModeIntersect);
        c.G->FillRectangle(&red, 0.0f, 0.0f, float(kSize), float(kSize));
        {
            TGPStateGuard inner(*c.G);
            c.G->IntersectClip(TGPRectF(100, 100, 300, 200)); // simple narrowing inside the mask
            c.G->FillRectangle(&blue, 0.0f, 0.0f, float(kSize), float(kSize));
        }
        {
            TGPStateGuard inner(*c.G);
            c.G->SetClip(TGPRectF(0, 400, 300, 200), CombineModeExclude); // cut out of the discs
            c.G->FillRectangle(&blue, 0.0f, 380.0f, 600.0f, 40.0f);
        }
        c.G->FillRectangle(&green, 500.0f, 500.0f, 100.0f, 100.0f); // back to the discs alone
    }
    c.G->FillRectangle(&blue, 560.0f, 0.0f, 40.0f, 40.0f); // after the restore: unclipped
    const QImage& image = c.Done();
    const struct {
        int x, y;
        QRgb expected;
    } probes[] = {
        { 1, 1, qRgb(0x20, 0xA0, 0x20) }, // painted before the clip, between discs
        { 10, 8, qRgb(0xD0, 0x20, 0x20) }, // a disc
        { 130, 128, qRgb(0x20, 0x40, 0xF0) }, // a disc inside the narrowed clip
        { 101, 101, qRgb(255, 255, 255) }, // between discs inside the narrowed clip
        { 510, 508, qRgb(0x20, 0xA0, 0x20) }, // a disc after the narrowing ended
        { 501, 501, qRgb(255, 255, 255) }, // between discs there
        { 599, 1, qRgb(0x20, 0x40, 0xF0) }, // unclipped again
        { 330, 388, qRgb(0x20, 0x40, 0xF0) }, // a disc beside the cut-out
        { 330, 408, qRgb(0x20, 0x40, 0xF0) },
        { 230, 408, qRgb(0xD0, 0x20, 0x20) }, // a disc inside the cut-out keeps its red
    };
    for (const auto& p : probes)
        EXPECT_EQ(image.pixel(p.x, p.y), p.expected) << p.x << ", " << p.y;
}

TEST(ClipLayer, ClipStateAndResetStayAsBefore)
{
    TCanvas c(kSize, kSize);
    Prepare(*c.G);
    const TGPGraphicsPath dots = Dots();
    c.G->SetClip(&dots, CombineModeReplace);
    EXPECT_TRUE(c.G->IsVisible(10.0f, 8.0f));
    EXPECT_FALSE(c.G->IsVisible(1.0f, 1.0f));
    TGPRegion region;
    ASSERT_EQ(c.G->GetClip(&region), Ok);
    EXPECT_FALSE(region.IsInfinite(c.G.get()));

    TGPSolidBrush black(0xFF000000);
    c.G->FillRectangle(&black, 0.0f, 0.0f, float(kSize), float(kSize));
    c.G->ResetClip();
    c.G->FillRectangle(&black, 0.0f, 0.0f, 2.0f, 2.0f);
    const QImage& done = c.Done();
    EXPECT_EQ(done.pixel(10, 8), qRgb(0, 0, 0)); // painted under the clip
    EXPECT_EQ(done.pixel(1, 19), qRgb(255, 255, 255)); // between the dots
    EXPECT_EQ(done.pixel(1, 1), qRgb(0, 0, 0)); // painted after the clip was reset
}
