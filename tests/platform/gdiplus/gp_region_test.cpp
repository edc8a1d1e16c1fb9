/*
 * Checks region arithmetic from two sides: the rectangles a region breaks into, and whether single
 * points lie in it. Regions are built from rectangles or paths, changed in place by the combining
 * calls, then read back through ScansOf, IsVisible, GetBounds or Equals. The last test works on
 * plain QPainterPath shapes instead and asks whether a combination can hand back one of its inputs
 * untouched. Expected scans are compared in order, top to bottom and left to right within a band.
 */
#include "gp_test_support.h"

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_region.h"

#include <gtest/gtest.h>

namespace {

// The first call sizes the buffer and the second fills it, so both must get the same matrix.
std::vector<TGPRectF> ScansOf(const TGPRegion& region, const TGPMatrix* matrix = nullptr)
{
    int count = region.GetRegionScansCount(matrix);
    std::vector<TGPRectF> rects(count);
    region.GetRegionScans(matrix, rects.data(), &count);
    return rects;
}

TEST(GpRegion, ScansOfTwoOverlappingRectangles)
{
    TGPRegion region(TGPRectF(10, 10, 20, 20));
    region.Union(TGPRectF(20, 20, 20, 20));
    // The squares span 10..30 and 20..40, so the union is cut into bands at y = 20 and y = 30. In
    // the middle band both touch and merge into one scan from x = 10 to 40, 30 wide.
    const std::vector<TGPRectF> expected
        = { TGPRectF(10, 10, 20, 10), TGPRectF(10, 20, 30, 10), TGPRectF(20, 30, 20, 10) };
    EXPECT_EQ(ScansOf(region), expected);
    TGPMatrix twice(2, 0, 0, 2, 0, 0);
    const std::vector<TGPRectF> scaled = ScansOf(region, &twice);
    // Stops here on a wrong count, since the next line indexes the vector.
    ASSERT_EQ(scaled.size(), 3u);
    EXPECT_EQ(scaled[0], TGPRectF(20, 20, 40, 20));
}

TEST(GpRegion, ScansOfAHoleUseTheFillMode)
{
    TGPGraphicsPath path;
    path.AddRectangle(TGPRectF(0, 0, 30, 30));
    path.AddRectangle(TGPRectF(10, 10, 10, 10));
    const TGPRegion alternate(&path);
    // The inner square occupies 10..20 both ways, so the middle band splits into a left piece at
    // 0..10 and a right piece at 20..30.
    const std::vector<TGPRectF> expected = { TGPRectF(0, 0, 30, 10), TGPRectF(0, 10, 10, 10),
        TGPRectF(20, 10, 10, 10), TGPRectF(0, 20, 30, 10) };
    EXPECT_EQ(ScansOf(alternate), expected);
    // Under winding the inner rectangle no longer cuts a hole, leaving the full outer square as
    // one scan.
    path.SetFillMode(FillModeWinding);
    EXPECT_EQ(ScansOf(TGPRegion(&path)).size(), 1u);
}

struct RegionCase {
    CombineMode Mode;
    bool OnlyA, Both, OnlyB;
};

class GpRegionModes : public ::testing::TestWithParam<RegionCase> { };

TEST_P(GpRegionModes, CombineTwoRectangles)
{
    const RegionCase& k = GetParam();
    TGPRegion region(TGPRectF(0, 0, 20, 20));
    // The order of the operands matters for two modes: Exclude keeps the first square without the
    // second, Complement the second without the first.
    region.Combine(TGPRegion(TGPRectF(10, 10, 20, 20)), k.Mode);
    EXPECT_EQ(region.IsVisible(5, 5), k.OnlyA);
    EXPECT_EQ(region.IsVisible(15, 15), k.Both);
    EXPECT_EQ(region.IsVisible(25, 25), k.OnlyB);
    // (25, 5) is right of the first square and above the second, so no mode may include it.
    EXPECT_FALSE(region.IsVisible(25, 5));
}

INSTANTIATE_TEST_SUITE_P(AllModes, GpRegionModes,
    ::testing::Values(RegionCase { CombineModeReplace, false, true, true },
        RegionCase { CombineModeIntersect, false, true, false },
        RegionCase { CombineModeUnion, true, true, true }, RegionCase { CombineModeXor, true, false, true },
        RegionCase { CombineModeExclude, true, false, false },
        RegionCase { CombineModeComplement, false, false, true }));

TEST(GpRegion, InfiniteEmptyAndEquality)
{
    TCanvas c(10, 10);
    TGPRegion infinite;
    EXPECT_TRUE(infinite.IsInfinite(c.G.get()));
    TGPRectF bounds;
    infinite.GetBounds(&bounds, c.G.get());
    EXPECT_EQ(bounds.X, kInfiniteRegionOrigin);
    // Intersect changes the region in place, so the checks on the infinite state have to come
    // before it.
    infinite.Intersect(TGPRectF(1, 1, 2, 2));
    EXPECT_FALSE(infinite.IsInfinite(c.G.get()));
    const TGPRegion small2(TGPRectF(1, 1, 2, 2));
    EXPECT_TRUE(infinite.Equals(&small2, c.G.get()));

    TGPRegion a(TGPRectF(0, 0, 10, 10));
    a.Intersect(TGPRectF(20, 20, 5, 5));
    EXPECT_TRUE(a.IsEmpty(c.G.get()));

    // A ring inside another region adds nothing to it.
    TGPGraphicsPath big, small;
    big.AddEllipse(0, 0, 100, 100);
    small.AddEllipse(30, 30, 20, 20);
    TGPRegion united(&big);
    united.Union(&small);
    const TGPRegion original(&big);
    EXPECT_TRUE(united.Equals(&original, c.G.get()));
    TGPGraphicsPath shifted;
    // Same size, moved by 3: equality has to notice position as well as shape.
    shifted.AddEllipse(3, 0, 100, 100);
    const TGPRegion moved(&shifted);
    EXPECT_FALSE(moved.Equals(&original, c.G.get()));
    TGPRegion excluded;
    excluded.Exclude(TGPRectF(0, 0, 10, 10));
    EXPECT_FALSE(excluded.IsVisible(5, 5));
    EXPECT_TRUE(excluded.IsVisible(50, 5));
}

} // namespace

namespace {

TEST(GpRegion, ScansOfAHugeRegionStayFew)
{
    TGPRegion outside; // everything but a hole: GDI+'s huge rectangle minus a square
    outside.Exclude(TGPRectF(0, 0, 10, 10));
    const std::vector<TGPRectF> scans = ScansOf(outside);
    // One scan above the hole, one to its left, one to its right and one below.
    ASSERT_EQ(scans.size(), 4u);
    // Starting at the origin with a width of minus the origin, the left piece ends exactly at x =
    // 0.
    EXPECT_EQ(scans[1], TGPRectF(kInfiniteRegionOrigin, 0, -kInfiniteRegionOrigin, 10));
    EXPECT_EQ(scans[2], TGPRectF(10, 0, kInfiniteRegionOrigin + kInfiniteRegionSize - 10, 10));
    TCanvas c(20, 20);
    c.G->ExcludeClip(TGPRectF(0, 0, 10, 10)); // the same huge area as a clip
    EXPECT_FALSE(c.G->IsClipEmpty());
    EXPECT_FALSE(c.G->IsVisible(5, 5));
    EXPECT_TRUE(c.G->IsVisible(15, 5));
}

} // namespace

namespace {

QPainterPath Box(qreal x, qreal y, qreal w, qreal h)
{
    QPainterPath p;
    p.addRect(x, y, w, h);
    return p;
}

QPainterPath Oval(qreal x, qreal y, qreal w, qreal h)
{
    QPainterPath p;
    p.addEllipse(x, y, w, h);
    return p;
}

QPainterPath Polyline(std::initializer_list<QPointF> points)
{
    QPainterPath p;
    // addPolygon leaves the outline open; closeSubpath joins the last point to the first.
    p.addPolygon(QPolygonF(points));
    p.closeSubpath();
    return p;
}

// A disc of 100 with a hole of 50 in its middle.
QPainterPath Ring()
{
    // QPainterPath fills odd-even by default, which turns the second ellipse into a hole.
    QPainterPath p = Oval(0, 0, 100, 100);
    p.addEllipse(25, 25, 50, 50);
    return p;
}

struct TAsIsCase {
    const char* Name;
    QPainterPath Clip;
    bool ClipInfinite;
    QPainterPath Area;
    CombineMode Mode;
    int Kept; // 0 none, 1 the clip, 2 the area
};

} // namespace

// A clip into a PDF keeps its curves where the combination is one of the two areas as they
// stand; everything else takes the arithmetic of areas.
TEST(GpRegion, CombinedAsIsOnlyWhereOneAreaIsTheResult)
{
    // Spans x 20..80 and y 20..60, so a clip ending at x = 50 cuts it. The folded box has bounds
    // that contain it but encloses no area, so bounds alone cannot decide. "joined" expects 0
    // although the box already covers the oval: a union goes to the arithmetic regardless.
    const QPainterPath oval = Oval(20, 20, 60, 40);
    const TAsIsCase cases[] = {
        { "replace", Box(0, 0, 10, 10), false, oval, CombineModeReplace, 2 },
        { "first clip", QPainterPath(), true, oval, CombineModeIntersect, 2 },
        { "inside the page", Box(0, 0, 100, 100), false, oval, CombineModeIntersect, 2 },
        { "page around the clip", oval, false, Box(0, 0, 100, 100), CombineModeIntersect, 1 },
        { "across the page's edge", Box(0, 0, 50, 100), false, oval, CombineModeIntersect, 0 },
        { "an oval inside the clip", Oval(0, 0, 90, 90), false, oval, CombineModeIntersect, 2 },
        { "the clip inside an oval", oval, false, Oval(0, 0, 90, 90), CombineModeIntersect, 1 },
        { "overlapping ovals", Oval(40, 0, 90, 90), false, oval, CombineModeIntersect, 0 },
        { "over a ring's hole", Ring(), false, oval, CombineModeIntersect, 0 },
        { "inside a ring's hole", Ring(), false, Oval(40, 40, 20, 20), CombineModeIntersect, 0 },
        { "a box folded onto a line", Polyline({ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 100, 0 } }), false,
            oval, CombineModeIntersect, 0 },
        { "cut out", Box(0, 0, 100, 100), false, oval, CombineModeExclude, 0 },
        { "joined", Box(0, 0, 100, 100), false, oval, CombineModeUnion, 0 },
    };
    for (const TAsIsCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto kept = TGPRegion::CombinedAsIs(c.Clip, c.ClipInfinite, c.Area, false, c.Mode);
        ASSERT_EQ(kept.has_value(), c.Kept != 0);
        if (kept) {
            EXPECT_FALSE(kept->Infinite);
            // Path equality compares the elements, so curves flattened into lines would fail even
            // if they covered the same area.
            EXPECT_EQ(kept->Area, c.Kept == 1 ? c.Clip : c.Area);
        }
    }
}
