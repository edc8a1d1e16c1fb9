/*
 * Paints gradient brushes into small canvases and compares single pixels with colours worked out
 * from the gradient's geometry. A painting test sets up the canvas, path and brush, fills through
 * canvas.G and calls Done() before it reads pixels. Tolerances allow for pixel centres lying half
 * a pixel off the ideal point and for probes that cannot sit exactly on an edge. The blend cache
 * and its raster counter are shared by the whole process, so the cache test clears the cache first
 * and compares counts relative to a starting value. The last test measures steps between
 * neighbouring pixels instead of comparing fixed colours.
 */
#include "platform/gdiplus/gp_linear_gradient_brush.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_path_gradient_brush.h"
#include "platform/gdiplus/gp_path_gradient_cache.h"
#include "platform/gdiplus/gp_raster_thread.h"
#include "tests/platform/gdiplus/brush_test_support.h"

#include <gtest/gtest.h>

namespace {

// ---- linear gradients ----

TEST(LinearGradientBrush, RunsFromColour1ToColour2AcrossItsRectangle)
{
    // An odd width puts a pixel exactly in the middle: pixel 50 has its centre at 50.5, half of
    // 101, so it must show the even mix 0xFF800080. Pixel 0 lies only 0.5 / 101 into the ramp,
    // about one level from pure red.
    TPixelCanvas canvas(101, 10);
    TGPLinearGradientBrush brush(TGPRectF(0, 0, 101, 10), kRed, kBlue, LinearGradientModeHorizontal);
    canvas.G->FillRectangle(&brush, TGPRectF(0, 0, 101, 10));
    canvas.Done();
    EXPECT_COLOR_NEAR(canvas.At(0, 5), kRed, 4);
    EXPECT_COLOR_NEAR(canvas.At(100, 5), kBlue, 4);
    EXPECT_COLOR_NEAR(canvas.At(50, 5), 0xFF800080, 4);
}

TEST(LinearGradientBrush, BlendFactorsPutColour2InTheMiddle)
{
    TPixelCanvas canvas(10, 101);
    TGPLinearGradientBrush brush(TGPRectF(0, 0, 10, 101), kRed, kBlue, LinearGradientModeVertical);
    // A factor is the share of colour 2 at its position, with straight lines between them. Row 25
    // has its centre at 25.5 / 101 = 0.25, half way from factor 0 to factor 1, and so shows the
    // even mix. Row 100 is back at colour 1.
    const REAL factors[] = { 0, 1, 0 };
    const REAL positions[] = { 0, 0.5f, 1 };
    ASSERT_EQ(brush.SetBlend(factors, positions, 3), Ok);
    canvas.G->FillRectangle(&brush, TGPRectF(0, 0, 10, 101));
    canvas.Done();
    EXPECT_COLOR_NEAR(canvas.At(5, 0), kRed, 6);
    EXPECT_COLOR_NEAR(canvas.At(5, 50), kBlue, 6);
    EXPECT_COLOR_NEAR(canvas.At(5, 100), kRed, 6);
    EXPECT_COLOR_NEAR(canvas.At(5, 25), 0xFF800080, 6);
}

TEST(LinearGradientBrush, RepeatsBeyondTheRectangle)
{
    TPixelCanvas canvas(200, 4);
    // The gradient is 100 units long and the canvas 200, so pixel 125 lies exactly one period
    // after pixel 25.
    TGPLinearGradientBrush brush(TGPPointF(0, 0), TGPPointF(100, 0), kRed, kBlue);
    canvas.G->FillRectangle(&brush, TGPRectF(0, 0, 200, 4));
    canvas.Done();
    EXPECT_COLOR_NEAR(canvas.At(125, 2), canvas.At(25, 2), 3);
    // Pixel 101 is 1.5 units into the second period, which is about 4 levels away from red. A ramp
    // that turned back at its end, or one that held its last colour, would be blue here.
    EXPECT_COLOR_NEAR(canvas.At(101, 2), kRed, 8);
}

// Not scalable: the isolines stand perpendicular to 45 degrees and run through the corners.
TEST(LinearGradientBrush, AngleNotScalableKeepsIsolinesPerpendicular)
{
    TPixelCanvas canvas(200, 100);
    TGPLinearGradientBrush brush(TGPRectF(0, 0, 200, 100), kRed, kBlue, 45, false);
    canvas.G->FillRectangle(&brush, TGPRectF(0, 0, 200, 100));
    canvas.Done();
    EXPECT_COLOR_NEAR(canvas.At(0, 0), kRed, 6);
    EXPECT_COLOR_NEAR(canvas.At(199, 99), kBlue, 6);
    // With isolines at right angles to 45 degrees the colour depends on x + y alone, running from
    // 0 at one corner to 300 at the other. Both points have the sum 160.
    EXPECT_COLOR_NEAR(canvas.At(150, 10), canvas.At(70, 90), 3); // same x + y
    // The sum here is 200 against 160, a difference of 40 / 300 of the ramp or about 34 levels,
    // well above the limit of 10.
    EXPECT_FALSE(Near(canvas.At(150, 10), canvas.At(110, 90), 10));
}

TEST(LinearGradientBrush, RefusesBadBlends)
{
    TGPLinearGradientBrush brush(TGPRectF(0, 0, 10, 10), kRed, kBlue, LinearGradientModeHorizontal);
    const REAL factors[] = { 0, 1 };
    // Positions have to begin at 0; a list starting at 0.1 would leave the first tenth of the ramp
    // without a factor.
    const REAL notFromZero[] = { 0.1f, 1 };
    const REAL descending[] = { 0, 1, 0.5f };
    EXPECT_EQ(brush.SetBlend(factors, notFromZero, 2), InvalidParameter);
    EXPECT_EQ(brush.SetBlend(factors, descending, 3), InvalidParameter);
    EXPECT_EQ(brush.SetBlend(factors, nullptr, 2), InvalidParameter);
}

TEST(LinearGradientBrush, GradientOfNoLengthFailsAndPaintsNothing)
{
    TPixelCanvas canvas(20, 20);
    // Two equal points give neither a length nor a direction, so the brush reports its failure
    // through GetLastStatus() as soon as it is constructed.
    TGPLinearGradientBrush points(TGPPointF(5, 5), TGPPointF(5, 5), kRed, kBlue);
    // Only the width is zero while the gradient runs along the height of 10. The brush must still
    // fail, so one empty side is enough to refuse the rectangle.
    TGPLinearGradientBrush rect(TGPRectF(0, 0, 0, 10), kRed, kBlue, LinearGradientModeVertical);
    EXPECT_EQ(points.GetLastStatus(), OutOfMemory);
    EXPECT_EQ(rect.GetLastStatus(), OutOfMemory);
    // Filling with a failed brush must leave the white ground untouched, which is why both fills
    // go to the same canvas before one pixel is read.
    canvas.G->FillRectangle(&points, TGPRectF(0, 0, 20, 20));
    canvas.G->FillRectangle(&rect, TGPRectF(0, 0, 20, 20));
    canvas.Done();
    EXPECT_EQ(canvas.At(10, 10), 0xFFFFFFFFu);
}

// ---- path gradients ----

TGPGraphicsPath SquarePath(REAL x, REAL y, REAL size)
{
    TGPGraphicsPath path;
    path.AddRectangle(TGPRectF(x, y, size, size));
    return path;
}

TEST(PathGradientBrush, CentreColourAtTheCentreSurroundColourAtTheBoundary)
{
    // The ground is black, a colour the blend from red to blue does not contain, so that the probe
    // outside the square shows whether anything was painted there.
    TPixelCanvas canvas(120, 120, 0xFF000000);
    TGPGraphicsPath path = SquarePath(10, 10, 100);
    TGPPathGradientBrush brush(&path);
    brush.SetCenterColor(kRed);
    ARGB surround = kBlue;
    // The count is handed over by address and so needs a variable. A single colour serves the
    // entire boundary.
    int count = 1;
    ASSERT_EQ(brush.SetSurroundColors(&surround, &count), Ok);
    canvas.G->FillPath(&brush, &path);
    canvas.Done();
    EXPECT_COLOR_NEAR(canvas.At(60, 60), kRed, 6);
    EXPECT_COLOR_NEAR(canvas.At(10, 60), kBlue, 6);
    // The square covers 10 to 110, which makes 109 its last column. Column 35 is 25 of the 50
    // pixels from boundary to centre, hence the even mix there.
    EXPECT_COLOR_NEAR(canvas.At(109, 60), kBlue, 6);
    EXPECT_COLOR_NEAR(canvas.At(35, 60), 0xFF800080, 6); // half way
    EXPECT_EQ(canvas.At(5, 60), 0xFF000000u);
}

TEST(PathGradientBrush, ScreenRepaintsReuseTheRasterisedBlendUntilItChanges)
{
    // Empties whatever earlier tests left behind; otherwise the first paint could be served from
    // the cache and the count would not rise.
    ClearPathGradientCache();
    // Canvas, path and brush are made anew for each paint, so only the cache can carry a
    // rasterised blend from one call to the next.
    const auto paint = [](ARGB centre, REAL shift) {
        TPixelCanvas canvas(130, 120, 0xFF000000);
        TGPGraphicsPath path = SquarePath(10 + shift, 10, 100);
        TGPPathGradientBrush brush(&path);
        brush.SetCenterColor(centre);
        ARGB surround = kBlue;
        int count = 1;
        brush.SetSurroundColors(&surround, &count);
        canvas.G->FillPath(&brush, &path);
        // The cut moves along with the shift, so that pictures painted at different places can be
        // compared as a whole. With a shift of 7 it ends at column 127, inside the canvas width of
        // 130.
        return canvas.Done().copy(QRect(int(shift), 0, 120, 120));
    };
    // The counter is process-wide, so only its growth from this value has a meaning here.
    const int before = PathGradientRasterCount();
    const QImage first = paint(kRed, 0);
    const QImage again = paint(kRed, 0);
    EXPECT_EQ(PathGradientRasterCount(), before + 1);
    EXPECT_EQ(first, again);
    const QImage scrolled = paint(kRed, 7); // whole pixels further: the same picture
    EXPECT_EQ(PathGradientRasterCount(), before + 1);
    EXPECT_EQ(scrolled, first);
    const QImage green = paint(kGreen, 0); // another blend is never served the old picture
    EXPECT_EQ(PathGradientRasterCount(), before + 2);
    EXPECT_COLOR_NEAR(green.pixel(60, 60), kGreen, 6);

    // Painted once (an export's bands): the same pixels, and nothing kept that would push the
    // screen's pictures out.
    ClearPathGradientCache();
    // Read after the cache was cleared and before the scope opens, so that the later comparisons
    // cover the export's paints alone.
    const int exported = PathGradientRasterCount();
    {
        // The setting lasts as long as this object. The closing brace ends it, and the paint after
        // the block uses the cache again.
        const TPaintedOnceScope once;
        EXPECT_EQ(paint(kRed, 0), first);
        EXPECT_EQ(paint(kRed, 0), first);
    }
    EXPECT_EQ(PathGradientRasterCount(), exported); // made outside the cache
    paint(kRed, 0);
    EXPECT_EQ(PathGradientRasterCount(), exported + 1); // the export left nothing to reuse
}

TEST(PathGradientBrush, CentrePointMayLieAwayFromTheMiddle)
{
    TPixelCanvas canvas(120, 120);
    TGPGraphicsPath path = SquarePath(10, 10, 100);
    TGPPathGradientBrush brush(&path);
    brush.SetCenterColor(kRed);
    ARGB surround = kBlue;
    int count = 1;
    brush.SetSurroundColors(&surround, &count);
    // From (30, 30) the near corner (10, 10) is 20 away along each axis and the far corner (110,
    // 110) is 80. The half-way points (20, 20) and (70, 70) must show the same mix although their
    // distances differ fourfold.
    brush.SetCenterPoint(TGPPointF(30, 30));
    canvas.G->FillPath(&brush, &path);
    canvas.Done();
    EXPECT_COLOR_NEAR(canvas.At(30, 30), kRed, 8);
    EXPECT_COLOR_NEAR(canvas.At(20, 20), 0xFF800080, 8); // half way to the near corner
    EXPECT_COLOR_NEAR(canvas.At(70, 70), 0xFF800080, 8); // half way to the far corner
}

TEST(PathGradientBrush, EachBoundaryPointHasItsOwnSurroundColour)
{
    TPixelCanvas canvas(120, 120);
    const TGPPointF triangle[] = { { 10, 110 }, { 60, 10 }, { 110, 110 } };
    TGPPathGradientBrush brush(triangle, 3);
    // The colours go with the boundary points in their order: red at the lower left, green at the
    // top, blue at the lower right.
    const ARGB colors[] = { kRed, kGreen, kBlue };
    int count = 3;
    ASSERT_EQ(brush.SetSurroundColors(colors, &count), Ok);
    brush.SetCenterColor(0xFFFFFFFF);
    canvas.G->FillPolygon(&brush, triangle, 3);
    canvas.Done();
    // The corner probes lie a few pixels inside, where the white centre and the neighbouring
    // corners already mix in, so the tolerance is wide.
    EXPECT_COLOR_NEAR(canvas.At(13, 108), kRed, 30);
    EXPECT_COLOR_NEAR(canvas.At(60, 14), kGreen, 30);
    EXPECT_COLOR_NEAR(canvas.At(106, 108), kBlue, 30);
    // Half way along the bottom edge red and blue mix.
    const QRgb mid = canvas.At(60, 108);
    EXPECT_NEAR(qRed(mid), qBlue(mid), 12);
    EXPECT_GT(qRed(mid), 100);
    // Between the red and the blue corner, green can only come in with the white of the centre, so
    // it must stay low this close to the edge.
    EXPECT_LT(qGreen(mid), 60);
}

TEST(PathGradientBrush, FocusScalesGiveAFlatCentre)
{
    TPixelCanvas canvas(240, 120);
    for (int i = 0; i < 2; ++i) {
        TGPGraphicsPath path = SquarePath(10 + 120 * i, 10, 100);
        TGPPathGradientBrush brush(&path);
        brush.SetCenterColor(kRed);
        ARGB surround = kBlue;
        int count = 1;
        brush.SetSurroundColors(&surround, &count);
        // A scale is the share of the way from centre to boundary that stays flat. Half of 50
        // pixels is 25, so the diagonal probes up to 22 are pure red. For the second square it is
        // 40 pixels across and 10 down, so 36 across is flat and 20 down is not.
        ASSERT_EQ(i == 0 ? brush.SetFocusScales(0.5f, 0.5f) : brush.SetFocusScales(0.8f, 0.2f), Ok);
        canvas.G->FillPath(&brush, &path);
    }
    const QImage& image = canvas.Done();
    testsupport::SaveArtifact(image, "path_gradient_focus");
    // Equal scales: the middle half of the square is flat centre colour.
    for (int d : { -22, -10, 0, 10, 22 })
        EXPECT_EQ(image.pixel(60 + d, 60 - d), 0xFFFF0000u) << d;
    // 32 of 50 pixels is 0.64 of the way out. Beyond the focus at 0.5 that leaves 0.36 / 0.5 =
    // 0.72 of the centre colour, about 71 levels off red.
    EXPECT_FALSE(Near(image.pixel(60 + 32, 60), kRed, 20));
    // Scales 0.8 and 0.2: flat far out horizontally, hardly at all vertically.
    EXPECT_EQ(image.pixel(180 + 36, 60), 0xFFFF0000u);
    EXPECT_FALSE(Near(image.pixel(180, 60 + 20), kRed, 20));
    // Row 11 has its centre 1.5 pixels inside the edge, on a ramp 40 pixels long. That is some 10
    // levels from blue, just within the tolerance of 12.
    EXPECT_COLOR_NEAR(image.pixel(180, 11), kBlue, 12);
}

TEST(PathGradientBrush, PaintsNothingOutsideItsBoundary)
{
    TPixelCanvas canvas(100, 100, 0xFF000000);
    const TGPPointF square[] = { { 20, 20 }, { 80, 20 }, { 80, 80 }, { 20, 80 } };
    TGPPathGradientBrush brush(square, 4);
    brush.SetCenterColor(kRed);
    // The rectangle is larger than the brush's boundary of 20 to 80, so it is the brush and not
    // the filled shape that must hold the paint back.
    canvas.G->FillRectangle(&brush, TGPRectF(0, 0, 100, 100));
    canvas.Done();
    EXPECT_EQ(canvas.At(10, 50), 0xFF000000u);
    EXPECT_EQ(canvas.At(90, 90), 0xFF000000u);
    EXPECT_COLOR_NEAR(canvas.At(50, 50), kRed, 6);
}

TEST(PathGradientBrush, InterpolationColoursRunFromBoundaryToCentre)
{
    TPixelCanvas canvas(120, 120);
    TGPGraphicsPath path;
    path.AddEllipse(TGPRectF(10, 10, 100, 100));
    TGPPathGradientBrush brush(&path);
    const ARGB colors[] = { kBlue, kGreen, kRed };
    // Positions count from the boundary at 0 to the centre at 1. Column 35 is half way in and
    // shows the middle colour. Column 12 is already about a tenth of the way from blue to green,
    // hence the tolerance of 25.
    const REAL positions[] = { 0, 0.5f, 1 };
    ASSERT_EQ(brush.SetInterpolationColors(colors, positions, 3), Ok);
    canvas.G->FillPath(&brush, &path);
    canvas.Done();
    EXPECT_COLOR_NEAR(canvas.At(60, 60), kRed, 8);
    EXPECT_COLOR_NEAR(canvas.At(35, 60), kGreen, 10);
    EXPECT_COLOR_NEAR(canvas.At(12, 60), kBlue, 25);
}

TEST(PathGradientBrush, RefusesMoreSurroundColoursThanPoints)
{
    const TGPPointF triangle[] = { { 0, 0 }, { 10, 0 }, { 0, 10 } };
    TGPPathGradientBrush brush(triangle, 3);
    // The array really holds four colours, so the refusal comes from the triangle having three
    // points.
    const ARGB colors[4] = { kRed, kRed, kRed, kRed };
    int count = 4;
    EXPECT_EQ(brush.SetSurroundColors(colors, &count), InvalidParameter);
}

} // namespace

namespace {

// An A5 page at 300 dpi: from the centre to the edge every step between neighbouring pixels
// stays within one or two colour levels, so no band edges show.
TEST(PathGradientBrush, NoBandsOnAnA5PageAt300Dpi)
{
    constexpr int w = 1748, h = 2480;
    for (const auto& [fx, fy] : { std::pair { 0.0f, 0.0f }, std::pair { 0.7f, 0.2f } }) {
        SCOPED_TRACE(fx);
        TPixelCanvas canvas(w, h);
        TGPGraphicsPath path;
        path.AddEllipse(TGPRectF(0, 0, w, h));
        TGPPathGradientBrush brush(&path);
        // Red falls by 225 levels from centre to edge. Over the half width of 874 pixels that is
        // one level in about four pixels; with a focus of 0.7 the ramp shrinks to some 262 pixels
        // and comes close to one level per pixel.
        brush.SetCenterColor(0xFFFFD23C);
        ARGB surround = 0xFF1E3C8C;
        int count = 1;
        brush.SetSurroundColors(&surround, &count);
        brush.SetFocusScales(fx, fy);
        canvas.G->FillPath(&brush, &path);
        const QImage& image = canvas.Done();
        testsupport::SaveArtifact(image.copy(w / 2, h / 2 - 300, 880, 600),
            fx > 0 ? "path_gradient_a5_focus_part" : "path_gradient_a5_part");
        // Collects the largest difference in any colour channel over all three walks, so one limit
        // judges them together.
        int worst = 0;
        auto step = [&](QRgb a, QRgb b) {
            worst = std::max({ worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)) });
        };
        // Walks stay a few pixels inside the ellipse, away from its anti-aliased edge.
        for (int x = w / 2; x < w - 8; ++x)
            step(image.pixel(x, h / 2), image.pixel(x + 1, h / 2));
        // At 100 pixels beside the middle the ellipse reaches about 1232 pixels down, so 1220
        // steps end inside it.
        for (int y = h / 2; y < h / 2 + 1220; ++y)
            step(image.pixel(w / 2 + 100, y), image.pixel(w / 2 + 100, y + 1));
        // The diagonal leaves the ellipse after about 714 steps; 700 keep clear of the edge.
        for (int i = 0; i < 700; ++i) // diagonal, across the triangles of the fan
            step(image.pixel(w / 2 + i, h / 2 + i), image.pixel(w / 2 + i + 1, h / 2 + i + 1));
        EXPECT_LE(worst, 2);
    }
}

} // namespace
