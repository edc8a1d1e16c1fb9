/*
 * Draws small scenes through TGPGraphics and checks the pixels, returned statuses and queried
 * state. A typical test sets modes, units or a clip on a TCanvas, draws, and then reads the image
 * from Done(); drawing has to be over by then. Probes sit clear of edges, so that smoothing does
 * not decide the outcome, and expected positions follow from unit, transform and pen width. Where
 * single probes would not do, a whole picture is compared with one made another way: by QPainter,
 * without a clip, or printed to a PDF and rasterised again. A brush and an image defined here
 * record what the drawing calls hand them.
 */
#include "gp_test_support.h"

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_linear_gradient_brush.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_region.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <functional>
#include <limits>

namespace {

const TGPSolidBrush kBlack(0xFF000000);

// Ten millimetres are 10 * 96 / 25.4 = 37.795 pixels. The fill therefore still covers column 37
// and is over before 39; column 38, next to the edge, is left unprobed.
TEST(GpGraphics, MillimetreUnitMapsTenUnitsToAbout38PixelsAt96Dpi)
{
    TCanvas c(60, 20);
    EXPECT_EQ(c.G->GetDpiX(), 96);
    c.G->SetPageUnit(UnitMillimeter);
    c.G->SetPageScale(1);
    TGPPointF p(10, 0);
    c.G->TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1);
    EXPECT_NEAR(p.X, 37.795, 0.01);
    c.G->FillRectangle(&kBlack, 0, 0, 10, 4);
    const QImage& img = c.Done();
    testsupport::SaveArtifact(img, "gp_unit_mm");
    EXPECT_TRUE(IsDark(img, 1, 5));
    EXPECT_TRUE(IsDark(img, 37, 5));
    EXPECT_FALSE(IsDark(img, 39, 5));
}

// A scale of 25.4 / 96 millimetres makes one unit exactly one pixel, so the unit square at (2, 3)
// must fill that pixel and none of the neighbours probed. The half offset puts pixel edges on
// whole coordinates.
TEST(GpGraphics, MillimetreUnitWithScaleOfOnePixel)
{
    TCanvas c(10, 10);
    c.G->SetPageUnit(UnitMillimeter);
    c.G->SetPageScale(25.4f / 96);
    c.G->SetPixelOffsetMode(PixelOffsetModeHalf);
    c.G->FillRectangle(&kBlack, 2, 3, 1, 1);
    const QImage& img = c.Done();
    EXPECT_TRUE(IsDark(img, 2, 3));
    EXPECT_FALSE(IsDark(img, 3, 3));
    EXPECT_FALSE(IsDark(img, 2, 4));
    EXPECT_FALSE(IsDark(img, 1, 3));
}

TEST(GpGraphics, AliasedIntegerRectangleCoversExactlyItsPixels)
{
    // Left and top edges take the pixel on them, right and bottom edges do not, in every
    // pixel-offset mode; the clip agrees with the fill.
    for (PixelOffsetMode mode : { PixelOffsetModeDefault, PixelOffsetModeNone, PixelOffsetModeHalf }) {
        TCanvas c(8, 8);
        c.G->SetSmoothingMode(SmoothingModeNone);
        c.G->SetPixelOffsetMode(mode);
        c.G->SetClip(TGPRectF(0, 0, 5, 5));
        c.G->FillRectangle(&kBlack, 1, 1, 6, 6);
        const QImage& img = c.Done();
        // The fill spans 1 to 7 and the clip 0 to 5, which leaves pixels 1 to 4. Pixel 0 is kept
        // out by the fill's left edge, pixel 5 by the clip's right edge; walking the diagonal
        // tests both axes at once.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(IsDark(img, i, i), i >= 1 && i <= 4) << "mode " << mode << " pixel " << i;
    }
}

// A point is 1/72 inch, so 144 / 72 = 2; a document unit is 1/300 inch, so one pixel at 300 dpi.
// The display unit is one pixel with the last argument false and 1/100 inch with it true: 600 /
// 100 = 6.
TEST(GpGraphics, UnitConversionTable)
{
    EXPECT_DOUBLE_EQ(TGPGraphics::DevicePixelsPerUnit(UnitPoint, 144, false), 2.0);
    EXPECT_DOUBLE_EQ(TGPGraphics::DevicePixelsPerUnit(UnitInch, 300, false), 300.0);
    EXPECT_DOUBLE_EQ(TGPGraphics::DevicePixelsPerUnit(UnitDocument, 300, false), 1.0);
    EXPECT_DOUBLE_EQ(TGPGraphics::DevicePixelsPerUnit(UnitDisplay, 600, false), 1.0);
    EXPECT_DOUBLE_EQ(TGPGraphics::DevicePixelsPerUnit(UnitDisplay, 600, true), 6.0);
}

TEST(GpGraphics, WorldRotationInDegreesAboutAPoint)
{
    TCanvas c(100, 100);
    // Transforms are prepended by default, so the last call acts first on a point: move the centre
    // to the origin, turn, move back. The rectangle at 50..70 by 20..30 ends up at 70..80 by
    // 50..70.
    c.G->TranslateTransform(50, 50);
    c.G->RotateTransform(90);
    c.G->TranslateTransform(-50, -50);
    c.G->FillRectangle(&kBlack, 50, 20, 20, 10);
    const QImage& img = c.Done();
    testsupport::SaveArtifact(img, "gp_rotation");
    EXPECT_TRUE(IsDark(img, 75, 60)); // turned clockwise on screen
    EXPECT_FALSE(IsDark(img, 60, 25)); // where it was before turning
    EXPECT_FALSE(IsDark(img, 25, 40)); // where a counter-clockwise turn would put it
}

TEST(GpGraphics, AppendAndPrependOrder)
{
    TCanvas c(10, 10);
    c.G->ScaleTransform(2, 2);
    c.G->TranslateTransform(3, 0, MatrixOrderAppend); // after scaling: 3 device units
    c.G->TranslateTransform(1, 0); // before scaling: 2 device units
    TGPPointF p(0, 0);
    c.G->TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1);
    // The origin moves to 1 by the prepended step, is doubled to 2 and then shifted by 3, giving
    // 5. Had the shift by 3 been prepended as well, the result would be 8.
    EXPECT_FLOAT_EQ(p.X, 5);
}

// The flags tell whether paint is expected in the first rectangle alone, in the overlap, and in
// the second alone.
struct ClipCase {
    CombineMode Mode;
    bool OnlyA, Both, OnlyB;
};

class GpClipModes : public ::testing::TestWithParam<ClipCase> { };

// The rectangles span 10..50 and 30..70 on both axes, so the diagonal probes 20, 40 and 60 hit the
// three areas. The probe at (20, 60) lies in neither but within their common bounding box, and
// would turn dark if a clip were reduced to its bounds.
TEST_P(GpClipModes, TwoOverlappingRectangles)
{
    const ClipCase& k = GetParam();
    TCanvas c(100, 100);
    c.G->SetClip(TGPRectF(10, 10, 40, 40));
    c.G->SetClip(TGPRectF(30, 30, 40, 40), k.Mode);
    c.G->FillRectangle(&kBlack, 0, 0, 100, 100);
    const QImage& img = c.Done();
    testsupport::SaveArtifact(img, QString("gp_clip_mode_%1").arg(int(k.Mode)));
    EXPECT_EQ(IsDark(img, 20, 20), k.OnlyA);
    EXPECT_EQ(IsDark(img, 40, 40), k.Both);
    EXPECT_EQ(IsDark(img, 60, 60), k.OnlyB);
    EXPECT_FALSE(IsDark(img, 80, 80));
    EXPECT_FALSE(IsDark(img, 20, 60));
}

// Exclude and complement are mirror images: the first keeps the old clip without the new
// rectangle, the second the new rectangle without the old clip.
INSTANTIATE_TEST_SUITE_P(AllModes, GpClipModes,
    ::testing::Values(ClipCase { CombineModeReplace, false, true, true },
        ClipCase { CombineModeIntersect, false, true, false },
        ClipCase { CombineModeUnion, true, true, true }, ClipCase { CombineModeXor, true, false, true },
        ClipCase { CombineModeExclude, true, false, false },
        ClipCase { CombineModeComplement, false, false, true }));

TEST(GpGraphics, ClipQueriesInWorldCoordinates)
{
    TCanvas c(100, 100);
    c.G->SetClip(TGPRectF(10, 10, 40, 40));
    c.G->IntersectClip(TGPRectF(30, 30, 40, 40));
    TGPRectF bounds;
    c.G->GetClipBounds(&bounds);
    EXPECT_EQ(bounds, TGPRectF(30, 30, 20, 20));
    EXPECT_TRUE(c.G->IsVisible(35, 35));
    EXPECT_FALSE(c.G->IsVisible(20, 20));
    c.G->ScaleTransform(2, 2); // the clip stays on the device
    // The device clip 30..50 reads as 15..25 once a world unit is two pixels; the region fetched
    // below is in the same world units, hence 20 inside and 10 outside.
    c.G->GetClipBounds(&bounds);
    EXPECT_EQ(bounds, TGPRectF(15, 15, 10, 10));
    TGPRegion clip;
    c.G->GetClip(&clip);
    EXPECT_TRUE(clip.IsVisible(20, 20));
    EXPECT_FALSE(clip.IsVisible(10, 10));
    // In doubled units this rectangle reaches device 200, well past the clip's far edge at 50, so
    // nothing remains.
    c.G->ExcludeClip(TGPRectF(0, 0, 100, 100));
    EXPECT_TRUE(c.G->IsClipEmpty());
    // Resetting lifts the clip but not the scale; the point asked about next is still a world
    // point.
    c.G->ResetClip();
    EXPECT_FALSE(c.G->IsClipEmpty());
    EXPECT_TRUE(c.G->IsVisible(1, 1));
}

TEST(GpGraphics, SaveRestoreNestedStates)
{
    TCanvas c(100, 100);
    // The returned states serve as handles: restoring one brings back what held at its Save, and
    // also drops the states saved after it.
    const GraphicsState outer = c.G->Save();
    c.G->TranslateTransform(10, 10);
    c.G->SetClip(TGPRectF(0, 0, 5, 5));
    c.G->SetSmoothingMode(SmoothingModeAntiAlias);
    const GraphicsState inner = c.G->Save();
    c.G->RotateTransform(30);
    c.G->SetPageUnit(UnitMillimeter);
    // Undoes the rotation and the page unit but keeps the shift, clip and smoothing set before the
    // inner Save; the zero m12 shows that no rotation is left.
    c.G->Restore(inner);
    EXPECT_EQ(c.G->GetPageUnit(), UnitDisplay);
    EXPECT_EQ(c.G->GetSmoothingMode(), SmoothingModeAntiAlias);
    TGPMatrix m;
    c.G->GetTransform(&m);
    EXPECT_FLOAT_EQ(m.OffsetX(), 10);
    EXPECT_FLOAT_EQ(m.ToQ().m12(), 0);
    c.G->Restore(outer);
    c.G->GetTransform(&m);
    EXPECT_TRUE(m.IsIdentity());
    EXPECT_EQ(c.G->GetSmoothingMode(), SmoothingModeDefault);
    c.G->Restore(inner); // gone with the outer state: nothing happens
    // The clip covered device 10..15 only, so paint at (90, 90) proves that the outer state was
    // unclipped and that the stale restore did not bring the clip back.
    c.G->FillRectangle(&kBlack, 0, 0, 100, 100);
    EXPECT_TRUE(IsDark(c.Done(), 90, 90)); // clip gone too
}

// An empty Custom means that Style is used; otherwise Custom is the pattern and Style plays no
// part. DarkX and LightX are pixel columns on the line's middle row.
struct DashCase {
    const char* Name;
    DashStyle Style;
    std::vector<REAL> Custom;
    REAL Offset;
    std::vector<int> DarkX, LightX;
};

class GpDashes : public ::testing::TestWithParam<DashCase> { };

// A 4 px pen: dashes and gaps are multiples of 4 px.
TEST_P(GpDashes, GdiplusDashArraysInPenWidths)
{
    const DashCase& k = GetParam();
    TCanvas c(120, 20);
    c.G->SetPixelOffsetMode(PixelOffsetModeHalf);
    TGPPen pen(0xFF000000, 4);
    if (k.Custom.empty())
        pen.SetDashStyle(k.Style);
    else
        pen.SetDashPattern(k.Custom.data(), int(k.Custom.size()));
    // The offset counts in pen widths like the pattern. For { 2, 1 } with offset 1 the line starts
    // 4 px into an 8 px dash: dark 0..3, light 4..7, dark 8..15, light 16..19.
    pen.SetDashOffset(k.Offset);
    c.G->DrawLine(&pen, 0, 10, 120, 10);
    const QImage& img = c.Done();
    testsupport::SaveArtifact(img, QString("gp_dash_%1").arg(k.Name));
    for (int x : k.DarkX)
        EXPECT_TRUE(IsDark(img, x, 10)) << k.Name << " x=" << x;
    for (int x : k.LightX)
        EXPECT_FALSE(IsDark(img, x, 10)) << k.Name << " x=" << x;
    EXPECT_FALSE(IsDark(img, 6, 14)); // 4 px wide: rows 8..11
    EXPECT_TRUE(IsDark(img, 1, 8));
}

// In pen widths a dash is 3 and dots and gaps are 1. "dashdot" thus repeats every 6 * 4 = 24 px:
// dark 0..11, light 12..15, dark 16..19, light 20..23, and column 25 is in the next dash.
// "dashdotdot" repeats every 32 px, hence the dark 33.
INSTANTIATE_TEST_SUITE_P(Styles, GpDashes,
    ::testing::Values(DashCase { "dash", DashStyleDash, {}, 0, { 1, 10, 17, 27 }, { 13, 14, 29, 30 } },
        DashCase { "dot", DashStyleDot, {}, 0, { 1, 2, 9, 10 }, { 5, 6, 13 } },
        DashCase { "dashdot", DashStyleDashDot, {}, 0, { 6, 17, 18, 25 }, { 13, 14, 21, 22 } },
        DashCase { "dashdotdot", DashStyleDashDotDot, {}, 0, { 6, 18, 26, 33 }, { 14, 22, 30 } },
        DashCase { "custom_offset", DashStyleCustom, { 2, 1 }, 1, { 1, 2, 9, 14 }, { 5, 6, 17, 18 } }));

TEST(GpPen, DashCapsApartFromLineCaps)
{
    TCanvas c(120, 40);
    c.G->SetPixelOffsetMode(PixelOffsetModeHalf);
    TGPPen pen(0xFF000000, 4);
    // Dashes and gaps of 3 pen widths are 12 px each. From x = 10 the first dash ends at 22 and
    // the second begins at 34; round caps of radius 2 leave 24..32 open between them.
    const REAL pattern[] = { 3, 3 };
    pen.SetDashPattern(pattern, 2);
    pen.SetDashCap(DashCapRound);
    c.G->DrawLine(&pen, 10, 10, 110, 10);
    TGPPen capped(0xFF000000, 4);
    // No dash pattern is set here, so the line is solid and only its end caps show. Both reach
    // half a pen width, 2 px: the triangle narrows to a tip at x = 18, the square keeps its full
    // height up to 62.
    capped.SetLineCap(LineCapTriangle, LineCapSquare, DashCapFlat);
    c.G->DrawLine(&capped, 20, 30, 60, 30);
    const QImage& img = c.Done();
    testsupport::SaveArtifact(img, "gp_caps");
    EXPECT_FALSE(IsDark(img, 9, 10)); // flat line start despite round dash caps
    EXPECT_TRUE(IsDark(img, 22, 10)); // round cap beyond the first dash's end (22)
    EXPECT_FALSE(IsDark(img, 28, 10)); // still a gap between the rounded dashes
    EXPECT_TRUE(IsDark(img, 35, 10)); // second dash (34..46)
    EXPECT_TRUE(IsDark(img, 19, 29)); // triangle start
    EXPECT_FALSE(IsDark(img, 18, 28));
    EXPECT_TRUE(IsDark(img, 61, 28)); // square end
    EXPECT_FALSE(IsDark(img, 63, 29));
}

// The pen is about 0.04 px wide at 96 dpi; drawn at its true width with smoothing it would hardly
// tint the paper. Column 20 lies well within the line, which runs from about x = 4 to 34.
TEST(GpPen, VeryThinPenDrawsOneDevicePixel)
{
    TCanvas c(40, 20);
    c.G->SetPageUnit(UnitMillimeter);
    TGPPen pen(0xFF000000, 0.01f);
    c.G->DrawLine(&pen, 1, 2, 9, 2); // 2 mm = 7.56 px, pixel centres at integers: row 8
    const QImage& img = c.Done();
    int darkRows = 0;
    for (int y = 0; y < 20; ++y)
        darkRows += qGray(img.pixel(20, y)) < 200;
    EXPECT_EQ(darkRows, 1);
}

TEST(GpPen, ColourAndBrushAreInterchangeable)
{
    TGPPen pen(0xFF102030, 2);
    EXPECT_EQ(pen.GetPenType(), PenTypeSolidColor);
    ARGB color = 0;
    EXPECT_EQ(pen.GetColor(&color), Ok);
    EXPECT_EQ(color, 0xFF102030u);
    TGPSolidBrush brush(0xFF00FF00);
    TGPPen fromBrush(&brush, 2);
    // The caller owns the brush that GetBrush returns. The cast to a solid brush holds because the
    // pen was made from one.
    std::unique_ptr<TGPBrush> copy(fromBrush.GetBrush());
    EXPECT_EQ(static_cast<TGPSolidBrush*>(copy.get())->GetColor(), 0xFF00FF00u);
    // Setting a colour takes the place of the brush the pen was built with.
    fromBrush.SetColor(0xFF102030);
    EXPECT_EQ(fromBrush.GetPenType(), PenTypeSolidColor);
    // A dash length of zero makes the whole pattern invalid.
    const REAL bad[] = { 1, 0 };
    EXPECT_EQ(pen.SetDashPattern(bad, 2), InvalidParameter);
}

// A brush that paints itself, as gradient brushes do: it receives the area in device space.
struct TBrushRecord {
    // Kept outside the brush, so that the test can read the values whichever copy of the brush did
    // the painting.
    QRectF LastArea;
    QTransform LastTransform;
};

class TRecordingBrush : public TGPBrush {
public:
    explicit TRecordingBrush(TBrushRecord& record)
        : m_record(record)
    {
    }
    // Copying the brush copies its reference, so a clone writes into the same record; the record
    // must outlive the brush and all its clones.
    TGPBrush* Clone() const override { return new TRecordingBrush(*this); }
    BrushType GetType() const override { return BrushTypePathGradient; }
    // False says that no QBrush can stand for this brush, so the painting has to go through
    // FillDeviceArea.
    bool GetQBrush(const QTransform&, QBrush&) const override { return false; }
    void FillDeviceArea(
        QPainter& painter, const QPainterPath& area, const QTransform& toDevice) const override
    {
        m_record.LastArea = area.boundingRect();
        m_record.LastTransform = toDevice;
        // The area is already in device pixels; a transform still set on the painter would be
        // applied to it a second time.
        painter.resetTransform();
        painter.fillPath(area, Qt::red);
    }

private:
    TBrushRecord& m_record;
};

TEST(GpBrush, SelfRenderingBrushGetsDeviceAreaUnderClip)
{
    TCanvas c(100, 100);
    c.G->SetPixelOffsetMode(PixelOffsetModeHalf);
    // Set before the scaling, so the clip ends at device x = 50. The square fills 20..60 on the
    // device, which leaves column 55 inside the shape but outside the clip.
    c.G->SetClip(TGPRectF(0, 0, 50, 100));
    c.G->ScaleTransform(2, 2);
    TBrushRecord record;
    TRecordingBrush brush(record);
    c.G->FillRectangle(&brush, 10, 10, 20, 20);
    // The brush is handed the full square, doubled to device pixels and not cut down to the clip.
    EXPECT_EQ(record.LastArea, QRectF(20, 20, 40, 40));
    TGPPen pen(&brush, 2);
    // Doubled, the line lies at y = 90 and the pen is 4 px wide, so its outline runs from 88 to
    // 92.
    c.G->DrawLine(&pen, 5, 45, 45, 45);
    const QImage& img = c.Done();
    EXPECT_EQ(img.pixel(30, 30), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(55, 30), qRgb(255, 255, 255)); // clipped
    EXPECT_EQ(record.LastTransform.m11(), 2);
    EXPECT_NEAR(record.LastArea.top(), 88, 0.01); // the pen's outline, in device pixels
    EXPECT_NEAR(record.LastArea.bottom(), 92, 0.01);
}

TEST(GpGraphics, ArcsAndPiesStartAtTheGdiplusAngle)
{
    TCanvas c(200, 100);
    c.G->SetSmoothingMode(SmoothingModeAntiAlias);
    // On a wide ellipse the ray angle differs from the parameter angle.
    c.G->FillPie(&kBlack, TGPRectF(0, 0, 200, 100), 40, 10);
    TGPPen pen(0xFF0000FF, 1);
    TGPGraphicsPath arc;
    arc.AddArc(TGPRectF(0, 0, 200, 100), 180, 90);
    c.G->DrawPath(&pen, &arc);
    const QImage& img = c.Done();
    testsupport::SaveArtifact(img, "gp_pie");
    EXPECT_TRUE(IsDark(img, 135, 85)); // on the 45 degree ray, y down
    EXPECT_FALSE(IsDark(img, 160, 80)); // on the 27 degree ray, inside a pie of parameter angles
    // The pen is blue, so its ink lowers the red channel. Taking the lowest value over several
    // rows spares the test from knowing just which row the thin arc darkens.
    int reddest = 255; // the arc crosses column 29 near y = 15 in the upper left quarter
    for (int y = 11; y <= 18; ++y)
        reddest = std::min(reddest, qRed(img.pixel(29, y)));
    EXPECT_LT(reddest, 100);
    // Row 85 mirrors the arc's crossing in the lower left quarter; ink there would mean a sweep in
    // the wrong direction.
    EXPECT_EQ(img.pixel(29, 85), qRgb(255, 255, 255));
}

TEST(GpGraphics, ClearReplacesThePixelsWithinTheClip)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        TGPGraphics g(&image);
        g.SetClip(TGPRectF(0, 0, 10, 20));
        // Transparent colour blended over white would leave white, so the zero pixel shows that
        // Clear overwrites. The graphics object goes out of scope before the image is read.
        g.Clear(0x00000000);
    }
    EXPECT_EQ(image.pixel(5, 5), 0u);
    EXPECT_EQ(image.pixel(15, 5), 0xFFFFFFFFu);
}

TEST(GpGraphics, DrawImageRectangleSourceAndParallelogram)
{
    TGPBitmap bitmap(2, 2, PixelFormat32bppARGB);
    bitmap.SetPixel(0, 0, 0xFFFF0000);
    bitmap.SetPixel(1, 0, 0xFF00FF00);
    bitmap.SetPixel(0, 1, 0xFF0000FF);
    bitmap.SetPixel(1, 1, 0xFF000000);
    TCanvas c(200, 100);
    // Nearest neighbour keeps the enlarged pixels as flat blocks; smoothing would blend their
    // colours and spoil the exact comparisons.
    c.G->SetInterpolationMode(InterpolationModeNearestNeighbor);
    c.G->DrawImage(&bitmap, TGPRectF(0, 0, 40, 40));
    // The source is column 1 with both its rows, stretched to 20 by 40: green above, black below,
    // and nothing from x = 70 on.
    c.G->DrawImage(&bitmap, TGPRectF(50, 0, 20, 40), 1, 0, 1, 2, UnitPixel);
    // The points receive the image's upper-left, upper-right and lower-left corners in that order.
    // The top edge thus runs down the right side and the left edge runs leftwards along the top.
    const TGPPointF turned[] = { TGPPointF(140, 0), TGPPointF(140, 40), TGPPointF(100, 0) };
    c.G->DrawImage(&bitmap, turned, 3);
    const QImage& img = c.Done();
    testsupport::SaveArtifact(img, "gp_draw_image");
    EXPECT_EQ(img.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(30, 10), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(10, 30), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(60, 10), qRgb(0, 255, 0)); // right column only
    EXPECT_EQ(img.pixel(60, 30), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(75, 10), qRgb(255, 255, 255));
    // Turned a quarter clockwise: the upper-left pixel lands at the top right.
    EXPECT_EQ(img.pixel(130, 10), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(130, 30), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(110, 10), qRgb(0, 0, 255));
}

// An image that draws itself (as a metafile does) is reached through the same call.
class TSelfDrawingImage : public TGPImage {
public:
    // Mutable because DrawOn is const yet has to leave the transform behind for the test.
    mutable QTransform Seen;
    TGPImage* Clone() const override { return new TSelfDrawingImage(*this); }
    ImageType GetType() const override { return ImageTypeMetafile; }
    uint32_t GetWidth() const override { return 10; }
    uint32_t GetHeight() const override { return 10; }
    PixelFormat GetPixelFormat() const override { return PixelFormat32bppARGB; }
    REAL GetHorizontalResolution() const override { return 96; }
    REAL GetVerticalResolution() const override { return 96; }
    Status RotateFlip(RotateFlipType) override { return NotImplemented; }
    TGPImage* GetThumbnailImage(uint32_t, uint32_t) const override { return nullptr; }
    Status DrawOn(QPainter& painter, const QRectF& source, const QTransform& toDevice,
        const TGPImageDrawContext&) const override
    {
        // The transform takes source coordinates to the device, so filling `source` under it
        // paints exactly the destination rectangle.
        Seen = toDevice;
        painter.setTransform(toDevice);
        painter.fillRect(source, Qt::black);
        return Ok;
    }
};

TEST(GpGraphics, DrawImageDispatchesToTheImage)
{
    TCanvas c(50, 50);
    TSelfDrawingImage image;
    c.G->DrawImage(&image, TGPRectF(10, 10, 10, 10));
    const QImage& img = c.Done();
    EXPECT_TRUE(IsDark(img, 15, 15));
    EXPECT_FALSE(IsDark(img, 21, 15));
    // Source and destination are both 10 by 10, so the transform is a plain shift by 10.
    EXPECT_DOUBLE_EQ(image.Seen.dx(), 10);
}

TEST(GpGraphics, FailedCallsReportStatusWithoutPainting)
{
    TGPBitmap indexed(4, 4, PixelFormat8bppIndexed);
    TGPGraphics g(&indexed);
    // An indexed bitmap cannot be drawn on: the constructor leaves the reason in the status, and
    // later calls on that object answer WrongState.
    EXPECT_EQ(g.GetLastStatus(), OutOfMemory);
    EXPECT_EQ(g.FillRectangle(&kBlack, 0, 0, 4, 4), WrongState);
    TCanvas c(10, 10);
    EXPECT_EQ(c.G->SetPageUnit(UnitWorld), InvalidParameter);
    EXPECT_EQ(c.G->FillPath(&kBlack, nullptr), InvalidParameter);
    EXPECT_EQ(c.G->DrawPath(nullptr, nullptr), InvalidParameter);
}

} // namespace

namespace {

// Long opaque strokes are painted in pieces for speed; the picture must not change.
TEST(GpPen, LongOpaqueStrokeLooksLikeOneStroke)
{
    // 1500 short segments with a radius swinging 37 times between 55 and 105 make a long stroke
    // with many joins and turns.
    QPolygonF star;
    for (int i = 0; i < 1500; ++i) {
        const double a = 2 * M_PI * i / 1500;
        const double r = 80 + 25 * std::sin(37 * a);
        star.append(QPointF(100 + r * std::cos(a), 100 + r * std::sin(a)));
    }
    std::vector<TGPPointF> points;
    for (const QPointF& p : star)
        points.push_back(TGPPointF::FromQ(p));

    TCanvas c(200, 200);
    c.G->SetSmoothingMode(SmoothingModeAntiAlias);
    // Puts pixel edges on whole coordinates as QPainter does; otherwise the two pictures would be
    // half a pixel apart along the whole outline.
    c.G->SetPixelOffsetMode(PixelOffsetModeHalf);
    TGPPen pen(0xFF000000, 3);
    pen.SetLineJoin(LineJoinRound);
    TGPGraphicsPath polygon;
    polygon.AddPolygon(points.data(), int(points.size()));
    c.G->DrawPath(&pen, &polygon);
    const QImage& ours = c.Done();

    QImage reference(200, 200, QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::white);
    QPainter painter(&reference);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath whole;
    whole.addPolygon(star);
    whole.closeSubpath();
    painter.strokePath(whole, QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.end();
    testsupport::SaveArtifact(ours, "gp_long_stroke");

    // Grey 0 is full ink and 255 bare paper. Lost and added pixels are gross errors and must not
    // occur at all, while a few dozen small deviations are tolerated.
    int lost = 0, added = 0, differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const int a = qGray(ours.pixel(x, y)), b = qGray(reference.pixel(x, y));
            lost += b < 10 && a > 60; // a missing join would show here
            added += b > 245 && a < 200; // and a stray cap here
            differing += std::abs(a - b) > 8;
        }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(added, 0);
    EXPECT_LT(differing, 60); // edge pixels where two pieces meet come out a little darker
}

} // namespace

// Widths that are not numbers or absurdly large are refused: the pen reports it and neither
// draws nor widens, so that a damaged value never stalls stroking. Others draw, thin ones as
// one device pixel.
TEST(GpPen, RefusesNonFiniteAndAbsurdWidths)
{
    // A usable 1e5 beside a refused 2e6 places the limit between them. Zero and -3 count as
    // usable, so the sign alone does not disqualify a width.
    const struct {
        REAL Width;
        bool Usable;
    } cases[] = {
        { std::numeric_limits<REAL>::infinity(), false },
        { -std::numeric_limits<REAL>::infinity(), false },
        { std::numeric_limits<REAL>::quiet_NaN(), false },
        { 1e30f, false },
        { -1e30f, false },
        { 2e6f, false },
        { 1e5f, true },
        { 3, true },
        { 0, true },
        { -3, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Width);
        TGPPen pen(0xFF000000, c.Width);
        EXPECT_EQ(pen.GetLastStatus(), c.Usable ? Ok : InvalidParameter);
        TGPPen later(0xFF000000, 2);
        // This pen starts with a valid width of 2. After a refused SetWidth its drawing must fail
        // too, rather than go on with the old width.
        EXPECT_EQ(later.SetWidth(c.Width), c.Usable ? Ok : InvalidParameter);

        TCanvas canvas(60, 40);
        canvas.G->SetSmoothingMode(SmoothingModeAntiAlias);
        TGPGraphicsPath path;
        path.AddEllipse(10.0f, 10.0f, 40.0f, 20.0f);
        EXPECT_EQ(canvas.G->DrawPath(&later, &path), c.Usable ? Ok : InvalidParameter);
        EXPECT_EQ(canvas.G->DrawLine(&pen, 5.0f, 5.0f, 55.0f, 35.0f), c.Usable ? Ok : InvalidParameter);
        const QImage& image = canvas.Done();
        // The first probe is the top of the ellipse, the second the midpoint of the line from (5,
        // 5) to (55, 35); a refused pen must leave both blank.
        EXPECT_EQ(IsDark(image, 30, 10) || IsDark(image, 30, 20), c.Usable);

        TGPGraphicsPath widened;
        widened.AddEllipse(10.0f, 10.0f, 40.0f, 20.0f);
        EXPECT_EQ(widened.Widen(&pen), c.Usable ? Ok : InvalidParameter);
        // The point is the ellipse's rightmost one. Widths 0 and -3 draw, yet no outline hit is
        // expected of them.
        EXPECT_EQ(path.IsOutlineVisible(50, 20, &pen), c.Usable && c.Width > 0);
    }
}

namespace {

// The drawing painted on an A6 page at 300 dpi, and printed into `pdf` on the same page: the
// painting and the page have the same pixels.
QImage PaintAndPrintA6(const std::function<void(TGPGraphics&)>& draw, const QString& pdf)
{
    // A6 is 105 by 148 mm, which at 300 dpi comes to 1240 by 1748 pixels. `draw` runs twice, so it
    // must do the same on both targets.
    QImage painted(1240, 1748, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::white);
    {
        TGPGraphics g(&painted);
        draw(g);
    }
    QPdfWriter writer(pdf);
    testsupport::UseA6At300Dpi(writer);
    // Declared after the writer and so destroyed before it; both are gone when the function
    // returns, and callers open the PDF only then.
    TGPGraphics g(&writer);
    draw(g);
    return painted;
}

} // namespace

// Strokes go into a PDF whole, on a grid of whole numbers under a scale: wide and thin pens,
// dashes (counted in pen widths) and a blended pen (laid out on the device) look as painted.
TEST(GpPen, StrokesIntoAPdfLookAsPainted)
{
    auto draw = [](TGPGraphics& g) {
        g.SetPageUnit(UnitPixel);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.TranslateTransform(0.37f, 0.61f); // off the pixel grid
        TGPPen wide(0xFF1D3557, 14);
        wide.SetLineJoin(LineJoinMiterClipped);
        wide.SetMiterLimit(2);
        TGPGraphicsPath letter(FillModeWinding);
        letter.AddEllipse(TGPRectF(40, 40, 240, 160));
        letter.AddBezier(TGPPointF(60, 300), TGPPointF(160, 200), TGPPointF(260, 420), TGPPointF(330, 300));
        g.DrawPath(&wide, &letter);
        TGPPen dashed(0xFFC9184A, 6);
        // With a pen of 6 these are dashes of 24 px and gaps of 12 px.
        const REAL dashes[] = { 4, 2 };
        dashed.SetDashPattern(dashes, 2);
        g.DrawLine(&dashed, 40, 380, 560, 380);
        // The gradient spans the same x range as the line below, so the line shows the whole run
        // from red to blue.
        const TGPLinearGradientBrush blend(TGPPointF(340, 0), TGPPointF(560, 0), 0xFFFF0000, 0xFF0000FF);
        const TGPPen blended(&blend, 30);
        g.DrawLine(&blended, 340, 120, 560, 120);
        TGPPen thin(0xFF000000, 1.5f);
        g.DrawRectangle(&thin, TGPRectF(330.3f, 200.2f, 230, 120));
    };
    testsupport::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("striche.pdf"));
    const QImage painted = PaintAndPrintA6(draw, pdf);
    const QImage printed = testsupport::RenderPdfPage(pdf, dir.file(QStringLiteral("seite")));
    if (printed.isNull())
        GTEST_SKIP() << "no PDF rasteriser installed";
    testsupport::SaveArtifact(painted, QStringLiteral("gp_pdf_strokes_painted"));
    testsupport::SaveArtifact(printed, QStringLiteral("gp_pdf_strokes_printed"));
    const testsupport::TPageDifference difference = testsupport::ComparePages(painted, printed);
    // The floor keeps an almost empty page from passing; it also means that the limit below never
    // falls under 150.
    EXPECT_GT(difference.Inked, 15'000);
    EXPECT_LT(difference.Differing, difference.Inked / 100) << difference.Differing;
    // The blend runs from red to blue along the pen, as painted.
    EXPECT_GT(qRed(printed.pixel(350, 121)), 200);
    // Column 550 lies about 95 percent along the blend, so blue is close to full there.
    EXPECT_GT(qBlue(printed.pixel(550, 121)), 200);
}

// Qt's PDF writer states a clip again each time it is set, every coordinate with nine digits: a
// clip that a restored state brings back unchanged goes in once and still clips as painted.
TEST(GpGraphics, PdfClipIsStatedOnceAndClipsAsPainted)
{
    auto draw = [](TGPGraphics& g) {
        g.SetPageUnit(UnitPixel);
        TGPGraphicsPath ellipse;
        ellipse.AddEllipse(TGPRectF(40.37f, 50.61f, 400, 260));
        g.SetClip(&ellipse);
        const ARGB colours[] = { 0xFF1D3557, 0xFFC9184A, 0xFF2A9D8F, 0xFFE9C46A, 0xFF7B2CBF };
        // Five columns 90 wide reach x = 450 and together cover the ellipse, which ends near 440.
        // Each pass restores the state, and with it the same clip.
        for (int i = 0; i < 5; ++i) {
            const GraphicsState state = g.Save();
            g.TranslateTransform(REAL(i * 90), 0);
            const TGPSolidBrush brush(colours[i]);
            g.FillRectangle(&brush, TGPRectF(0, 0, 90, 400));
            g.Restore(state);
        }
    };
    testsupport::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("clip.pdf"));
    const QImage painted = PaintAndPrintA6(draw, pdf);
    const QByteArray content = testsupport::PdfStreams(pdf);
    // "W* n" is PDF's operator pair for clipping to a path by the odd-even rule without painting
    // it.
    const qsizetype clipEnd = content.indexOf("W* n");
    // Must stop the test: with -1 the next search would start at 0, find nothing again and seem to
    // confirm a single clip.
    ASSERT_GE(clipEnd, 0);
    EXPECT_EQ(content.indexOf("W* n", clipEnd + 1), -1) << "the clip is stated again";
    const QImage printed = testsupport::RenderPdfPage(pdf, dir.file(QStringLiteral("seite")));
    if (printed.isNull())
        GTEST_SKIP() << "no PDF rasteriser installed";
    const testsupport::TPageDifference difference = testsupport::ComparePages(painted, printed);
    // The ellipse's area is about 81,700 pixels, so the floor demands that nearly all of it is
    // inked.
    EXPECT_GT(difference.Inked, 70'000);
    EXPECT_LT(difference.Differing, difference.Inked / 50) << difference.Differing;
}

// A long text's letters mostly lie outside the clip: the fill leaves them out, and what shows
// is what the whole path gives, rings with their holes and figures across the clip's edge too.
TEST(GpGraphics, ClippedFillOfManyFiguresShowsWhatTheWholePathShows)
{
    TGPGraphicsPath letters(FillModeWinding);
    for (int row = 0; row < 40; ++row)
        for (int col = 0; col < 12; ++col) {
            const REAL x = REAL(col * 9), y = REAL(row * 9);
            letters.AddEllipse(x, y, 8, 8); // the ring's outer edge
            // Under the winding rule the opposite direction cancels the ellipse's count to zero,
            // which opens the hole. If a clipped fill dropped the hole but kept the ring, the
            // centre would turn solid.
            const TGPPointF hole[] = { { x + 2, y + 2 }, { x + 2, y + 6 }, { x + 6, y + 6 }, { x + 6, y + 2 } };
            letters.AddPolygon(hole, 4); // its hole, wound the other way
            letters.SetMarker();
        }
    const TGPRectF clip(13, 22, 60, 31);
    TGPSolidBrush red(0xFFC00000);
    auto paint = [&](bool clipped) {
        TCanvas c(120, 370);
        c.G->SetSmoothingMode(SmoothingModeAntiAlias);
        if (clipped)
            c.G->SetClip(clip);
        c.G->FillPath(&red, &letters);
        // The lambda returns the image by value, so it outlives the canvas.
        return c.Done();
    };
    const QImage whole = paint(false), clipped = paint(true);
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            // The clip has whole-number edges, so a pixel is wholly in or out and its centre
            // decides: columns 13..72, rows 22..52.
            const bool inside = clip.ToQ().contains(QPointF(x + 0.5, y + 0.5));
            ASSERT_EQ(clipped.pixel(x, y), inside ? whole.pixel(x, y) : kWhite) << x << ", " << y;
        }
    const QPainterPath shown = letters.ToFilledQPainterPath(QTransform(), clip.ToQ());
    // The clip touches columns 1 to 8 and rows 2 to 5 of the grid, 32 of 480 rings. That is a
    // fifteenth of the path, below the tenth allowed.
    EXPECT_LT(shown.elementCount(), letters.ToQPainterPath().elementCount() / 10);
}
