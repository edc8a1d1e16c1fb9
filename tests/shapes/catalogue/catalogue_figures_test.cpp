// Every single-outline figure from 1 to 162 against the catalogue's table, and running
// clockwise (the rules all figures keep are checked in catalogue_geometry_test.cpp).

#include "catalogue_test_support.h"
#include "shapes/shape_builders.h"
#include "tests/shapes/shape_test_util.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using cattest::Built;

struct TExpected {
    int Number;
    int Lines, Arcs, Beziers;
    uint8_t Warp;
    std::optional<TGPRectF> TextRect; // where the table gives the numbers
};

TGPRectF R(double x, double y, double w, double h)
{
    return TGPRectF(float(x), float(y), float(w), float(h));
}

// clang-format off
const TExpected kTable[] = {
    { 16, 0, 8, 0, 1, R(0.1, 0.1, 0.8, 0.8) },
    { 19, 0, 0, 4, 1, R(0.1464, 0.1464, 0.7071, 0.7071) },
    { 20, 0, 2, 4, 3, R(0.25, 0, 0.5, 1) }, { 21, 0, 2, 4, 3, R(0, 0.25, 1, 0.5) },
    { 22, 0, 2, 2, 3, {} }, { 23, 0, 2, 2, 3, {} }, { 24, 0, 2, 2, 3, {} }, { 25, 0, 2, 2, 3, {} },
    { 26, 0, 0, 4, 3, {} }, { 27, 0, 0, 4, 3, {} },
    { 28, 0, 4, 0, 2, R(0.25, 0, 0.5, 1) }, { 29, 0, 4, 0, 2, R(0.25, 0, 0.5, 1) },
    { 30, 0, 4, 0, 1, R(0, 0.25, 1, 0.5) }, { 31, 0, 4, 0, 1, R(0, 0.25, 1, 0.5) },
    { 32, 0, 4, 0, 2, R(0.3, 0, 0.4, 1) }, { 33, 0, 4, 0, 2, R(0.3, 0, 0.4, 1) },
    { 34, 0, 4, 0, 1, R(0, 0.3, 1, 0.4) }, { 35, 0, 4, 0, 1, R(0, 0.3, 1, 0.4) },
    { 36, 0, 4, 0, 1, R(0.25, 0.1875, 0.5, 0.25) }, { 37, 0, 4, 0, 1, R(0.25, 0.1875, 0.5, 0.25) },
    { 38, 0, 4, 0, 1, R(0.25, 0.5625, 0.5, 0.25) }, { 39, 0, 4, 0, 1, R(0.25, 0.5625, 0.5, 0.25) },
    { 40, 0, 6, 0, 3, R(0, 0.25, 1, 0.5) }, { 41, 0, 6, 0, 3, R(0.25, 0, 0.5, 1) },
    { 42, 0, 6, 0, 3, R(0, 0.25, 1, 0.5) }, { 43, 0, 6, 0, 3, R(0.25, 0, 0.5, 1) },
    { 44, 6, 2, 0, 3, R(0, 0.2, 1, 0.6) }, { 45, 6, 2, 0, 3, R(0, 0.2, 1, 0.6) },
    { 46, 6, 2, 0, 3, R(0.2, 0, 0.6, 1) }, { 47, 6, 2, 0, 3, R(0.2, 0, 0.6, 1) },
    { 48, 8, 2, 0, 3, R(0, 0.2, 1, 0.6) }, { 49, 8, 2, 0, 3, R(0, 0.2, 1, 0.6) },
    { 50, 8, 2, 0, 3, R(0.2, 0, 0.6, 1) }, { 51, 8, 2, 0, 3, R(0.2, 0, 0.6, 1) },
    { 52, 6, 0, 0, 1, R(0, 0.2, 1, 0.6) }, { 53, 8, 0, 0, 1, R(0, 0.2, 1, 0.6) },
    { 54, 8, 0, 0, 1, R(0, 0.2, 1, 0.6) }, { 55, 8, 0, 0, 1, R(0, 0.2, 1, 0.6) },
    { 56, 6, 0, 0, 2, R(0.2, 0, 0.6, 1) }, { 57, 8, 0, 0, 2, R(0.2, 0, 0.6, 1) },
    { 58, 8, 0, 0, 2, R(0.2, 0, 0.6, 1) }, { 59, 8, 0, 0, 2, R(0.2, 0, 0.6, 1) },
    { 60, 5, 0, 0, 1, R(0, 0.4, 1, 0.6) }, { 61, 5, 0, 0, 2, R(0, 0, 0.6, 1) },
    { 62, 5, 0, 0, 1, R(0, 0, 1, 0.6) }, { 63, 5, 0, 0, 2, R(0.4, 0, 0.6, 1) },
    { 64, 6, 0, 0, 1, R(0, 0.4, 1, 0.6) }, { 65, 6, 0, 0, 2, R(0, 0, 0.6, 1) },
    { 66, 6, 0, 0, 1, R(0, 0, 1, 0.6) }, { 67, 6, 0, 0, 2, R(0.4, 0, 0.6, 1) },
    { 68, 5, 0, 0, 1, R(0, 0.4, 1, 0.6) }, { 69, 5, 0, 0, 2, R(0, 0, 0.6, 1) },
    { 70, 5, 0, 0, 1, R(0, 0, 1, 0.6) }, { 71, 5, 0, 0, 2, R(0.4, 0, 0.6, 1) },
    { 72, 6, 0, 0, 1, R(0, 0.4, 1, 0.6) }, { 73, 6, 0, 0, 2, R(0, 0, 0.6, 1) },
    { 74, 6, 0, 0, 1, R(0, 0, 1, 0.6) }, { 75, 6, 0, 0, 2, R(0.4, 0, 0.6, 1) },
    { 76, 0, 3, 1, 1, {} }, { 77, 0, 3, 1, 1, {} }, { 78, 0, 3, 1, 1, {} }, { 79, 0, 3, 1, 1, {} },
    { 80, 0, 4, 0, 1, {} }, { 81, 0, 4, 0, 1, {} }, { 82, 0, 4, 0, 2, {} }, { 83, 0, 4, 0, 2, {} },
    { 84, 0, 8, 0, 1, {} }, { 85, 0, 8, 0, 1, {} }, { 86, 0, 8, 0, 2, {} }, { 87, 0, 8, 0, 2, {} },
    { 88, 0, 1, 2, 1, R(0.1464, 0.1464, 0.7072, 0.3536) }, { 89, 0, 1, 2, 2, R(0.5, 0.1464, 0.3536, 0.7071) },
    { 90, 0, 1, 2, 1, R(0.1464, 0.5, 0.7072, 0.3536) }, { 91, 0, 1, 2, 2, R(0.1464, 0.1464, 0.3536, 0.7072) },
    { 92, 3, 0, 2, 1, {} }, { 93, 3, 0, 2, 2, {} }, { 94, 3, 0, 2, 1, {} }, { 95, 3, 0, 2, 2, {} },
    { 96, 3, 1, 0, 1, {} }, { 97, 3, 1, 0, 2, {} }, { 98, 3, 1, 0, 1, {} }, { 99, 3, 1, 0, 2, {} },
    { 100, 3, 0, 2, 1, {} }, { 101, 3, 0, 2, 2, {} }, { 102, 3, 0, 2, 1, {} }, { 103, 3, 0, 2, 2, {} },
    { 104, 3, 1, 0, 1, {} }, { 105, 3, 1, 0, 2, {} }, { 106, 3, 1, 0, 1, {} }, { 107, 3, 1, 0, 2, {} },
    { 108, 0, 12, 0, 1, R(0, 0.33, 1, 0.34) }, { 109, 0, 4, 4, 2, R(0, 0.33, 1, 0.34) },
    { 110, 0, 8, 8, 1, R(0.165, 0.33, 0.67, 0.34) }, { 111, 0, 12, 0, 0, R(0, 0.4, 1, 0.2) },
    { 112, 0, 16, 0, 0, R(0.2, 0.4, 0.6, 0.2) },
    { 127, 14, 0, 0, 0, R(0.21, 0.41, 0.38, 0.29) }, { 128, 14, 0, 0, 0, R(0.4, 0.41, 0.39, 0.29) },
    { 147, 0, 3, 0, 1, R(0.25, 0.5, 0.5, 0.5) }, { 148, 0, 3, 0, 2, R(0, 0.25, 0.5, 0.5) },
    { 149, 0, 3, 0, 1, R(0.25, 0, 0.5, 0.5) }, { 150, 0, 3, 0, 2, R(0.5, 0.25, 0.5, 0.5) },
    { 151, 0, 3, 0, 1, R(0, 0, 0.5, 0.5) }, { 152, 0, 3, 0, 1, R(0.5, 0, 0.5, 0.5) },
    { 153, 0, 3, 0, 1, R(0, 0.5, 0.5, 0.5) }, { 154, 0, 3, 0, 1, R(0.5, 0.5, 0.5, 0.5) },
    { 155, 0, 7, 0, 0, R(0.25, 0.25, 0.5, 0.75) }, { 156, 0, 7, 0, 0, R(0, 0.25, 0.75, 0.5) },
    { 157, 0, 7, 0, 0, R(0.25, 0, 0.5, 0.75) }, { 158, 0, 7, 0, 0, R(0.25, 0.25, 0.75, 0.5) },
    { 159, 6, 0, 32, 0, R(0.08, 0.37, 0.84, 0.22) }, { 160, 3, 0, 26, 1, R(0.08, 0.43, 0.84, 0.24) },
    { 161, 2, 0, 19, 1, R(0.24, 0.2, 0.52, 0.4) },
};
// clang-format on

void CheckAgainstTable(const TExpected& e)
{
    auto shape = Built(e.Number);
    ASSERT_EQ(shape->OutlineCount(), 1);
    const TGPExtPolygon& o = *shape->Outline(0);
    int counts[4] = {};
    for (int i = 0; i < o.SegmentCount(); ++i)
        ++counts[o.Segment(i)->Kind];
    EXPECT_EQ(counts[pkLine], e.Lines);
    EXPECT_EQ(counts[pkBezier3], e.Arcs);
    EXPECT_EQ(counts[pkBezier4], e.Beziers);
    EXPECT_EQ(counts[pkCurve], 0);
    EXPECT_EQ(o.WarpMode, e.Warp);
    if (e.TextRect) {
        EXPECT_TRUE(shapetest::NearRect(o.TextRect, *e.TextRect, 2e-4f));
    }
    // The shape takes its text rectangle from the outline.
    EXPECT_TRUE(shapetest::NearRect(shape->TextRect, o.TextRect, 0));
}

TEST(CatalogueTable, SegmentKindsWarpModesAndTextRectangles)
{
    for (const TExpected& e : kTable) {
        SCOPED_TRACE(e.Number);
        CheckAgainstTable(e);
    }
}

// --- rules that hold for every single-outline figure of 1..162 ---

using cattest::kBoxTolerance;

void CheckClosedInsideTheBoxAndClockwise(int n)
{
    auto shape = Built(n);
    ASSERT_EQ(shape->OutlineCount(), 1);
    const TGPExtPolygon& o = *shape->Outline(0);
    EXPECT_TRUE(cattest::IsUnbrokenChain(o));
    const TGPRectF b = cattest::FlatBounds(o);
    EXPECT_GE(b.X, -kBoxTolerance);
    EXPECT_GE(b.Y, -kBoxTolerance);
    EXPECT_LE(b.GetRight(), 1 + kBoxTolerance);
    EXPECT_LE(b.GetBottom(), 1 + kBoxTolerance);
    // 128 keeps the order of the figure it mirrors and so runs the other way.
    if (n == 128) {
        EXPECT_LT(cattest::SignedArea(o), 0);
    } else {
        EXPECT_GT(cattest::SignedArea(o), 0);
    }
}

std::vector<int> SingleOutlineNumbers()
{
    std::vector<int> numbers;
    for (int n = 1; n <= 162; ++n)
        if (!IsCompoundShape(n))
            numbers.push_back(n);
    return numbers;
}

TEST(CatalogueRules, ClosedInsideTheBoxAndClockwise)
{
    for (int n : SingleOutlineNumbers()) {
        SCOPED_TRACE(n);
        CheckClosedInsideTheBoxAndClockwise(n);
    }
}

// Every number up to 162 has its own figure now: none falls back to the rectangle.
TEST(CatalogueCoverage, EveryNumberUpTo162HasABuilder)
{
    for (int n = 2; n <= 162; ++n) {
        if (IsCompoundShape(n)) {
            EXPECT_NE(CompoundBuilderOf(n), nullptr) << n;
        } else {
            EXPECT_NE(OutlineBuilderOf(n), &BuildRectangleShape) << n;
        }
    }
}

TEST(CatalogueFigures, CutCornerSquareUsesStraightArcs)
{
    auto shape = Built(16);
    const TGPExtPolygon& o = *shape->Outline(0);
    ASSERT_EQ(o.SegmentCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const auto* arc = static_cast<const TGPPolyBezier3Part*>(o.Segment(i));
        ASSERT_EQ(arc->Kind, pkBezier3);
        EXPECT_TRUE(shapetest::Near(arc->Control, arc->GetMidpoint()));
    }
    EXPECT_EQ(o.TopEdge, (TEdgeList { 7, 0, 1 }));
    EXPECT_EQ(o.BottomEdge, (TEdgeList { 3, 4, 5 }));
}

TEST(CatalogueFigures, HalfDiscFillsOnlyTheTopHalf)
{
    auto shape = Built(88);
    const TGPGraphicsPath& path = *shape->Outline(0)->Path;
    EXPECT_TRUE(path.IsVisible(0.5f, 0.25f));
    EXPECT_TRUE(path.IsVisible(0.5f, 0.02f));
    EXPECT_FALSE(path.IsVisible(0.5f, 0.55f));
    EXPECT_FALSE(path.IsVisible(0.1f, 0.9f));
    EXPECT_FALSE(path.IsVisible(0.03f, 0.03f));
}

TEST(CatalogueFigures, CircleMeetsTheBoxInTheMiddleOfEachSide)
{
    auto shape = Built(19);
    const TGPRectF b = cattest::FlatBounds(*shape->Outline(0));
    EXPECT_TRUE(shapetest::NearRect(b, TGPRectF(0, 0, 1, 1), 1e-3f));
    const TGPGraphicsPath& path = *shape->Outline(0)->Path;
    EXPECT_FALSE(path.IsVisible(0.1f, 0.1f));
    EXPECT_TRUE(path.IsVisible(0.16f, 0.16f));
}

// The suits keep their figures' features: the heart's notch and point, the spade's point and
// foot, the club's three leaves over a foot.
TEST(CatalogueFigures, CardSuitsHaveTheirFeatures)
{
    struct TProbe {
        int Number;
        float X, Y;
        bool Filled;
    };
    const TProbe probes[] = {
        { 161, 0.5f, 0.1f, false }, // notch between the lobes
        { 161, 0.25f, 0.1f, true },
        { 161, 0.75f, 0.1f, true },
        { 161, 0.5f, 0.95f, true },
        { 161, 0.2f, 0.85f, false },
        { 160, 0.5f, 0.03f, true },
        { 160, 0.1f, 0.1f, false },
        { 160, 0.5f, 0.98f, true },
        { 160, 0.2f, 0.95f, false },
        { 160, 0.25f, 0.6f, true },
        { 159, 0.5f, 0.1f, true },
        { 159, 0.12f, 0.57f, true },
        { 159, 0.88f, 0.57f, true },
        { 159, 0.12f, 0.2f, false },
        { 159, 0.5f, 0.98f, true },
        { 159, 0.2f, 0.95f, false },
    };
    for (const TProbe& p : probes) {
        auto shape = Built(p.Number);
        EXPECT_EQ(shape->Outline(0)->Path->IsVisible(p.X, p.Y), p.Filled)
            << p.Number << " at " << p.X << ", " << p.Y;
    }
}

TEST(CatalogueFigures, EightPointedStarReachesOutEightTimes)
{
    auto shape = Built(112);
    const TGPGraphicsPath& path = *shape->Outline(0)->Path;
    for (const TGPPointF& tip :
        { TGPPointF(0.5f, 0.05f), TGPPointF(0.95f, 0.5f), TGPPointF(0.5f, 0.95f), TGPPointF(0.05f, 0.5f) })
        EXPECT_FALSE(path.IsVisible(tip)) << "between two points: " << tip.X << ", " << tip.Y;
    for (const TGPPointF& tip : { TGPPointF(0.33f, 0.05f), TGPPointF(0.67f, 0.05f), TGPPointF(0.95f, 0.33f),
             TGPPointF(0.67f, 0.95f) })
        EXPECT_TRUE(path.IsVisible(tip)) << tip.X << ", " << tip.Y;
}

} // namespace

namespace {

TEST(CompoundFigures, DiscWithTheStarCutOut)
{
    auto shape = cattest::Built(126);
    ASSERT_EQ(shape->OutlineCount(), 2);
    const TGPExtPolygon& star = *shape->Outline(0);
    const TGPExtPolygon& disc = *shape->Outline(1);
    EXPECT_EQ(shape->CurrentOutline, &disc);
    EXPECT_EQ(star.SegmentCount(), 10);
    EXPECT_EQ(disc.SegmentCount(), 16);
    EXPECT_TRUE(shapetest::Near(star.Segment(0)->StartPoint, TGPPointF(0.499f, 0.01f)));
    EXPECT_TRUE(shapetest::Near(disc.Segment(0)->StartPoint, TGPPointF(0, 0.5f)));
    for (const TGPExtPolygon* o : { &star, &disc }) {
        EXPECT_TRUE(cattest::IsUnbrokenChain(*o));
        EXPECT_EQ(o->WarpMode, wmNone);
        EXPECT_TRUE(o->TopEdge.isEmpty() && o->BottomEdge.isEmpty());
    }
    // The hole runs anticlockwise, the disc clockwise; no text rectangle anywhere.
    EXPECT_LT(cattest::SignedArea(star), 0);
    EXPECT_GT(cattest::SignedArea(disc), 0);
    EXPECT_TRUE(shapetest::NearRect(shape->TextRect, TGPRectF(), 0));
    // Filled with the alternate rule: the star is empty, the disc around it filled.
    TGPGraphicsPath path;
    shape->GetPath(path, TGPRectF(0, 0, 100, 100));
    EXPECT_FALSE(path.IsVisible(50, 50));
    EXPECT_TRUE(path.IsVisible(10, 50));
    EXPECT_FALSE(path.IsVisible(3, 3));
}

TEST(CompoundFigures, ZoomSizesOnlyTheHandles)
{
    TGPExtPolygons plain, zoomed;
    zoomed.ZoomFactor = 2;
    plain.SetShape(126);
    zoomed.SetShape(126);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(shapetest::NearRect(plain.Outline(i)->Bounds, zoomed.Outline(i)->Bounds, 0));
        EXPECT_FLOAT_EQ(zoomed.Outline(i)->HandleRects[0].Width * 2, plain.Outline(i)->HandleRects[0].Width);
    }
}

} // namespace
