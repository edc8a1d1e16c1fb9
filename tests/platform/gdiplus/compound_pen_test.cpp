/*
 * Draws lines and figures with compound, dashed, inset and capped pens and probes single pixels
 * for ink or paper. The drawing tests share one course: set up a pen, draw on a small canvas whose
 * units are pixels, call Done, then read. Smoothing is off in all but the last of them, so a pixel
 * is fully painted or untouched and colours can be compared exactly. The probes sit just inside
 * and just outside the edges worked out from pen width and position, so changing either means
 * working them out again.
 */
#include "platform/gdiplus/gp_hatch_brush.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"
#include "tests/platform/gdiplus/brush_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr QRgb kInk = 0xFF000000;
// Must equal the default background of TPixelCanvas, since the tests do not pass one.
constexpr QRgb kPaper = 0xFFFFFFFF;

// Which rows of column 50 a horizontal 10 px line at y = 50, drawn left to right, inks.
std::vector<int> InkedRows(const std::vector<REAL>& compound, const std::vector<REAL>& dashes = {})
{
    TPixelCanvas canvas(100, 100);
    TGPPen pen(kInk, 10);
    pen.SetCompoundArray(compound.data(), int(compound.size()));
    if (!dashes.empty())
        pen.SetDashPattern(dashes.data(), int(dashes.size()));
    canvas.G->SetSmoothingMode(SmoothingModeNone);
    canvas.G->DrawLine(&pen, 10, 50, 90, 50);
    canvas.Done();
    std::vector<int> rows;
    // The scan starts 5 rows above the stroke and ends 5 below it, so ink outside the pen's width
    // would show up as extra rows.
    for (int y = 40; y < 60; ++y)
        if (canvas.At(50, y) == kInk)
            rows.push_back(y);
    return rows;
}

// Compound holds pairs of start and end fractions across the pen; Rows lists the pixel rows they
// must ink, from the top.
struct CompoundCase {
    std::vector<REAL> Compound;
    std::vector<int> Rows;
};

// Fraction 0 is the left edge seen along the line, here the top edge at y = 45.
TEST(CompoundPen, BandsLieAtTheirFractionsOfTheWidth)
{
    // With a 10-pixel pen each tenth is one row. The bands 0.3 to 0.5 and 0.7 to 0.8 therefore
    // cover 48 to 50 and 52 to 53, which are rows 48, 49 and 52.
    const CompoundCase cases[] = {
        { { 0, 1 }, { 45, 46, 47, 48, 49, 50, 51, 52, 53, 54 } },
        { { 0, 0.2f, 0.6f, 1 }, { 45, 46, 51, 52, 53, 54 } },
        { { 0.9f, 1 }, { 54 } },
        { { 0.3f, 0.5f, 0.7f, 0.8f }, { 48, 49, 52 } },
    };
    for (const CompoundCase& c : cases)
        EXPECT_EQ(InkedRows(c.Compound), c.Rows) << c.Compound.size() << " values from " << c.Compound[0];
}

TEST(CompoundPen, DashedBandsLeaveTheGapsEmpty)
{
    TPixelCanvas canvas(100, 100);
    TGPPen pen(kInk, 10);
    const REAL compound[] = { 0, 0.4f };
    const REAL dashes[] = { 2, 2 }; // 20 px dashes and gaps
    pen.SetCompoundArray(compound, 2);
    pen.SetDashPattern(dashes, 2);
    canvas.G->SetSmoothingMode(SmoothingModeNone);
    canvas.G->DrawLine(&pen, 0, 50, 100, 50);
    canvas.Done();
    // Dash lengths count in pen widths, so ink runs over x 0 to 20 and 40 to 60 with a gap
    // between. The band covers the upper 0.4 of the pen, rows 45 to 48, so row 52 stays bare even
    // within a dash.
    EXPECT_EQ(canvas.At(10, 46), kInk);
    EXPECT_EQ(canvas.At(30, 46), kPaper);
    EXPECT_EQ(canvas.At(50, 46), kInk);
    EXPECT_EQ(canvas.At(10, 52), kPaper);
}

TEST(CompoundPen, RefusesBadArrays)
{
    TGPPen pen(kInk, 10);
    // One array for each rule: the count must be even, the values must rise, and they must stay
    // within 0 to 1.
    const REAL odd[] = { 0, 0.5f, 1 };
    const REAL descending[] = { 0.5f, 0.2f };
    const REAL outside[] = { 0, 1.5f };
    EXPECT_EQ(pen.SetCompoundArray(odd, 3), InvalidParameter);
    EXPECT_EQ(pen.SetCompoundArray(descending, 2), InvalidParameter);
    EXPECT_EQ(pen.SetCompoundArray(outside, 2), InvalidParameter);
    // A refused array leaves the pen without any compound bands.
    EXPECT_EQ(pen.GetCompoundArrayCount(), 0);
}

TEST(InsetPen, StrokeLiesInsideTheClosedFigure)
{
    // The inside lies on the other side of the direction of travel when the points run the other
    // way round, so both directions are tried.
    for (bool clockwise : { true, false }) {
        SCOPED_TRACE(clockwise);
        TPixelCanvas canvas(100, 100);
        TGPPen pen(kInk, 10);
        pen.SetAlignment(PenAlignmentInset);
        TGPGraphicsPath path;
        if (clockwise) {
            path.AddRectangle(TGPRectF(20, 20, 60, 60));
        } else {
            const TGPPointF ccw[] = { { 20, 20 }, { 20, 80 }, { 80, 80 }, { 80, 20 } };
            path.AddPolygon(ccw, 4);
        }
        canvas.G->SetSmoothingMode(SmoothingModeNone);
        canvas.G->DrawPath(&pen, &path);
        canvas.Done();
        // The left edge is at x = 20, so an inset stroke covers 20 to 30. A centred one would
        // cover 15 to 25, inking 18 and leaving 29 bare.
        EXPECT_EQ(canvas.At(18, 50), kPaper);
        EXPECT_EQ(canvas.At(21, 50), kInk);
        EXPECT_EQ(canvas.At(29, 50), kInk);
        EXPECT_EQ(canvas.At(31, 50), kPaper);
        EXPECT_EQ(canvas.At(50, 78), kInk);
        EXPECT_EQ(canvas.At(50, 82), kPaper);
        EXPECT_EQ(canvas.At(22, 22), kInk); // corner filled
    }
}

TEST(InsetPen, WorksWithABrushAndStaysCentredOnOpenFigures)
{
    TPixelCanvas canvas(100, 100);
    // Neither hatch colour is the paper colour, so a probe can tell painted from unpainted
    // whichever square of the pattern it meets.
    TGPHatchBrush hatch(HatchStyleLargeCheckerBoard, kInk, 0xFFFF0000);
    TGPPen pen(&hatch, 10);
    pen.SetAlignment(PenAlignmentInset);
    canvas.G->SetSmoothingMode(SmoothingModeNone);
    canvas.G->DrawLine(&pen, 10, 50, 90, 50);
    canvas.Done();
    // An open line has no inside, so the stroke stays at 45 to 55, with ink on both sides of y =
    // 50.
    EXPECT_NE(canvas.At(40, 46), kPaper);
    EXPECT_NE(canvas.At(40, 53), kPaper);
    EXPECT_EQ(canvas.At(40, 44), kPaper);
}

} // namespace

namespace {

TEST(ArrowCap, FilledArrowsAtBothEndsSizedInPenWidths)
{
    TPixelCanvas canvas(100, 100);
    TGPPen pen(kInk, 3);
    const TGPAdjustableArrowCap arrow(4, 4, true);
    pen.SetCustomStartCap(&arrow);
    pen.SetCustomEndCap(&arrow);
    canvas.G->SetSmoothingMode(SmoothingModeNone);
    canvas.G->DrawLine(&pen, 10, 50, 90, 50);
    canvas.Done();
    // Arrow 12 long and 12 wide: at 10 px from the tip it is 10 px high.
    EXPECT_EQ(canvas.At(80, 54), kInk);
    // The tip is at x = 90, so at x = 80 the arrow reaches from 45 to 55.
    EXPECT_EQ(canvas.At(80, 57), kPaper);
    EXPECT_EQ(canvas.At(20, 46), kInk);
    EXPECT_EQ(canvas.At(88, 50), kInk);
    EXPECT_EQ(canvas.At(92, 50), kPaper);
    // Between the arrows the line keeps its own width of 3, from 48.5 to 51.5.
    EXPECT_EQ(canvas.At(50, 50), kInk);
    EXPECT_EQ(canvas.At(50, 53), kPaper);
}

TEST(ArrowCap, OpenArrowIsStrokedWithThePen)
{
    TPixelCanvas canvas(100, 100);
    TGPPen pen(kInk, 2);
    // Height 5 and width 6 in pen widths of 2 make an arrow 10 long and 12 wide: its base is at x
    // = 80 and its arms end at y = 44 and 56.
    const TGPAdjustableArrowCap arrow(5, 6, false);
    pen.SetCustomEndCap(&arrow);
    canvas.G->SetSmoothingMode(SmoothingModeNone);
    canvas.G->DrawLine(&pen, 10, 50, 90, 50);
    canvas.Done();
    EXPECT_EQ(canvas.At(84, 50), kInk); // the line runs to the tip
    EXPECT_EQ(canvas.At(82, 47), kPaper); // inside the open arrow
    EXPECT_EQ(canvas.At(80, 44), kInk); // on its upper arm near the base
}

} // namespace

namespace {

TEST(TriangleDashCap, EveryDashEndsInAPoint)
{
    TPixelCanvas canvas(100, 100);
    TGPPen pen(kInk, 10);
    const REAL dashes[] = { 2, 2 }; // 20 px dashes and gaps
    pen.SetDashPattern(dashes, 2);
    pen.SetDashCap(DashCapTriangle);
    canvas.G->SetSmoothingMode(SmoothingModeNone);
    canvas.G->DrawLine(&pen, 0, 50, 100, 50);
    const QImage& image = canvas.Done();
    testsupport::SaveArtifact(image, "triangle_dash_caps");
    int pointed = 0; // dash ends whose tip is narrower than the dash
    for (int x = 1; x < 99; ++x) {
        int inked = 0;
        for (int y = 40; y < 60; ++y)
            inked += image.pixel(x, y) == kInk ? 1 : 0;
        // A full dash inks 10 rows, so a column with 1 to 7 is part of a point. Square ends would
        // jump from 0 to 10 and give no such column.
        if (inked > 0 && inked < 8)
            ++pointed;
    }
    EXPECT_GE(pointed, 4);
    EXPECT_EQ(canvas.At(10, 46), kInk);
    EXPECT_EQ(canvas.At(30, 50), kPaper);
}

} // namespace

namespace {

// A long curved compound stroke of many bands, anti-aliased: every band is solid all the way
// round, also where a long outline is painted in pieces.
TEST(CompoundPen, LongCurvedBandsHaveNoSeams)
{
    TPixelCanvas canvas(840, 840);
    TGPPen pen(kInk, 50);
    // Five bands of 5 pixels with gaps of 5 between them; the last tenth of the width stays empty.
    const REAL compound[] = { 0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f };
    pen.SetCompoundArray(compound, 10);
    canvas.G->SetSmoothingMode(SmoothingModeAntiAlias);
    canvas.G->DrawEllipse(&pen, TGPRectF(40, 40, 760, 760));
    canvas.Done();
    // Steps of an eighth of a degree move less than one pixel even on the outermost band, about
    // 0.88, so a narrow seam is not stepped over.
    for (int step = 0; step < 360 * 8; ++step) {
        const double a = step * M_PI / (180 * 8);
        for (int band = 0; band < 5; ++band) {
            // The stroke spans radius 355 to 405. Band 0 covers 400 to 405 with its middle at
            // 402.5, and each further band lies 10 further in.
            const double radius = 380 + 22.5 - 10 * band; // fraction 0 lies outside a clockwise figure
            const QRgb c = canvas.At(
                int(std::floor(420 + radius * std::cos(a))), int(std::floor(420 + radius * std::sin(a))));
            // Exact ink can be asked for despite smoothing: the probed pixel holds the middle of
            // the band, 2.5 from either edge, and so is fully covered.
            ASSERT_EQ(c, kInk) << step << " band " << band;
        }
    }
}

} // namespace
