// Rules every figure of the catalogue keeps, checked on every number that has its own figure:
// closed outlines inside the box that do not cross themselves, holes inside their outline,
// edges of consecutive segments running the way the warp reads them, text that bends into
// the figure, a text rectangle inside the figure, and no point depending on the zoom.

#include "catalogue_test_support.h"
#include "figure_rows.h"
#include "shapes/shape_builders.h"
#include "tests/shapes/shape_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using cattest::Built;
using cattest::HasOwnFigure;

using cattest::kBoxTolerance;

// Figures whose outline has stated gaps that the path closes with straight lines.
const std::set<int> kOutlinesWithGaps = { 223, 296, 301 };
// Figures whose edge lists skip stretches of the outline: the plus signs leave out the arm
// sides, the spade and the speech bubbles their foot or tail.
const std::set<int> kEdgesWithGaps = { 108, 110, 160, 185, 186 };
// The four-pointed star 256 lists each edge along the opposite half of its outline.
const std::set<int> kEdgesOnOppositeHalves = { 256 };

// Crossings that the figures' coordinates make: the pointed crescents leave their tips with
// the outer side and the hollow side almost in line, and the two cross within 0.02 of each
// tip, a sliver less than 0.001 wide.
struct TStatedCrossing {
    int Number;
    std::vector<TGPPointF> Near;
    float Radius;
};
const TStatedCrossing kStatedCrossings[] = {
    { 410, { TGPPointF(0.5f, 0.13f), TGPPointF(0.5f, 0.87f) }, 0.02f },
    { 411, { TGPPointF(0.5f, 0.13f), TGPPointF(0.5f, 0.87f) }, 0.02f },
};

bool IsStatedCrossing(int number, const TGPPointF& p)
{
    for (const TStatedCrossing& c : kStatedCrossings)
        if (c.Number == number)
            for (const TGPPointF& q : c.Near)
                if (std::hypot(p.X - q.X, p.Y - q.Y) <= c.Radius)
                    return true;
    return false;
}

std::vector<int> NumbersWithOwnFigure()
{
    std::vector<int> numbers;
    for (int n = 1; n <= kMaxShapeNumber; ++n)
        if (HasOwnFigure(n))
            numbers.push_back(n);
    return numbers;
}

double Cross(const TGPPointF& o, const TGPPointF& a, const TGPPointF& b)
{
    return double(a.X - o.X) * double(b.Y - o.Y) - double(a.Y - o.Y) * double(b.X - o.X);
}

bool ProperlyCross(const TGPPointF& a, const TGPPointF& b, const TGPPointF& c, const TGPPointF& d)
{
    constexpr double eps = 1e-12;
    const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps))
        && ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
}

// Where flattened edges of the closed outline cross, other than at a stated crossing.
std::vector<TGPPointF> Crossings(int number, const TGPExtPolygon& o)
{
    std::vector<TGPPointF> crossings;
    std::vector<TGPPointF> raw = cattest::FlatPoints(o, 0.001f);
    std::vector<TGPPointF> p;
    for (const TGPPointF& q : raw)
        if (p.empty() || q.X != p.back().X || q.Y != p.back().Y)
            p.push_back(q);
    while (p.size() > 1 && p.front().X == p.back().X && p.front().Y == p.back().Y)
        p.pop_back();
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        const TGPPointF& a = p[i];
        const TGPPointF& b = p[(i + 1) % n];
        const float minX = std::min(a.X, b.X), maxX = std::max(a.X, b.X);
        const float minY = std::min(a.Y, b.Y), maxY = std::max(a.Y, b.Y);
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue; // neighbours across the start
            const TGPPointF& c = p[j];
            const TGPPointF& d = p[(j + 1) % n];
            if (std::max(c.X, d.X) < minX || std::min(c.X, d.X) > maxX || std::max(c.Y, d.Y) < minY
                || std::min(c.Y, d.Y) > maxY)
                continue;
            if (!ProperlyCross(a, b, c, d))
                continue;
            const double t = Cross(c, d, a) / (Cross(c, d, a) - Cross(c, d, b));
            const TGPPointF at(float(a.X + t * (b.X - a.X)), float(a.Y + t * (b.Y - a.Y)));
            if (!IsStatedCrossing(number, at))
                crossings.push_back(at);
        }
    }
    return crossings;
}

void CheckOutline(int n, const TGPExtPolygon& o)
{
    if (!kOutlinesWithGaps.count(n)) {
        EXPECT_TRUE(cattest::IsUnbrokenChain(o)) << "closed";
    }
    const TGPRectF b = cattest::FlatBounds(o);
    EXPECT_GE(b.X, -kBoxTolerance);
    EXPECT_GE(b.Y, -kBoxTolerance);
    EXPECT_LE(b.GetRight(), 1 + kBoxTolerance);
    EXPECT_LE(b.GetBottom(), 1 + kBoxTolerance);
    const std::vector<TGPPointF> crossings = Crossings(n, o);
    EXPECT_TRUE(crossings.empty()) << "crosses itself near " << crossings.front().X << ", "
                                   << crossings.front().Y;
}

// In a compound figure the outlines that cut holes run anticlockwise and lie inside another
// outline; all others run clockwise.
void CheckHoles(const TGPExtPolygons& shape)
{
    for (int i = 0; i < shape.OutlineCount(); ++i) {
        const TGPExtPolygon& o = *shape.Outline(i);
        if (cattest::SignedArea(o) > 0)
            continue;
        bool inside = false;
        for (int j = 0; j < shape.OutlineCount() && !inside; ++j) {
            if (j == i)
                continue;
            inside = true;
            for (const TGPPointF& p : cattest::FlatPoints(o, 0.01f))
                inside = inside && shape.Outline(j)->Path->IsVisible(p);
        }
        EXPECT_TRUE(inside) << "outline " << i << " runs anticlockwise and lies in no other";
    }
}

std::vector<TGPPointF> EdgePoints(const TGPExtPolygon& o, const TEdgeList& edge)
{
    std::unique_ptr<TGPGraphicsPath> path = o.EdgePathInRect(edge, TGPRectF(0, 0, 1, 1));
    path->Flatten(nullptr, 0.01f);
    return path->Points();
}

double Mean(const std::vector<TGPPointF>& points, bool y)
{
    double sum = 0;
    for (const TGPPointF& p : points)
        sum += y ? p.Y : p.X;
    return points.empty() ? 0 : sum / double(points.size());
}

void CheckEdges(int n, const TGPExtPolygon& o)
{
    ASSERT_TRUE(o.EdgesValid());
    const int count = o.SegmentCount();
    for (const TEdgeList* edge : { &o.TopEdge, &o.RightEdge, &o.BottomEdge, &o.LeftEdge }) {
        for (qsizetype k = 1; k < edge->size() && !kEdgesWithGaps.count(n); ++k)
            EXPECT_EQ(edge->at(k), (edge->at(k - 1) + 1) % count) << "edges follow the outline";
    }
    std::vector<TGPPointF> top = EdgePoints(o, o.TopEdge), bottom = EdgePoints(o, o.BottomEdge);
    std::vector<TGPPointF> left = EdgePoints(o, o.LeftEdge), right = EdgePoints(o, o.RightEdge);
    if (kEdgesOnOppositeHalves.count(n)) {
        std::swap(top, bottom);
        std::swap(left, right);
    }
    if (!top.empty()) {
        EXPECT_LT(top.front().X, top.back().X) << "top runs left to right";
    }
    if (!bottom.empty()) {
        EXPECT_GT(bottom.front().X, bottom.back().X) << "bottom runs right to left";
    }
    if (!left.empty()) {
        EXPECT_GT(left.front().Y, left.back().Y) << "left runs upwards";
    }
    if (!right.empty()) {
        EXPECT_LT(right.front().Y, right.back().Y) << "right runs downwards";
    }
    if (!top.empty() && !bottom.empty()) {
        EXPECT_LT(Mean(top, true), Mean(bottom, true)) << "top above bottom";
    }
    if (!left.empty() && !right.empty()) {
        EXPECT_LT(Mean(left, false), Mean(right, false)) << "left beside right";
    }
    const bool readsTopBottom = o.WarpMode == wmTopBottom || o.WarpMode == wmBoth;
    const bool readsLeftRight = o.WarpMode == wmLeftRight || o.WarpMode == wmBoth;
    if (readsTopBottom) {
        EXPECT_FALSE(top.empty() || bottom.empty()) << "the warp mode reads top and bottom";
    }
    if (readsLeftRight) {
        EXPECT_FALSE(left.empty() || right.empty()) << "the warp mode reads left and right";
    }
}

void CheckTextRectLiesInTheFigure(const TGPExtPolygons& shape)
{
    const TGPRectF t = shape.Outline(0)->TextRect;
    const bool wholeBox = t.X == 0 && t.Y == 0 && t.Width == 1 && t.Height == 1;
    const bool none = t.Width == 0 && t.Height == 0;
    if (wholeBox || none)
        return;
    EXPECT_GT(t.Width, 0.05f);
    EXPECT_GT(t.Height, 0.05f);
    TGPGraphicsPath whole;
    shape.GetPath(whole, TGPRectF(0, 0, 1, 1));
    TGPGraphicsPath flat(whole);
    flat.Flatten(nullptr, 0.001f);
    TGPRectF b;
    flat.GetBounds(&b);
    EXPECT_GE(t.X, b.X - kBoxTolerance);
    EXPECT_GE(t.Y, b.Y - kBoxTolerance);
    EXPECT_LE(t.GetRight(), b.GetRight() + kBoxTolerance);
    EXPECT_LE(t.GetBottom(), b.GetBottom() + kBoxTolerance);
    EXPECT_TRUE(whole.IsVisible(t.X + t.Width / 2, t.Y + t.Height / 2))
        << "centre of the text rectangle empty";
}

TEST(CatalogueGeometry, OutlinesAreClosedInsideTheBoxAndUncrossed)
{
    for (int n : NumbersWithOwnFigure()) {
        SCOPED_TRACE(n);
        auto shape = Built(n);
        for (int i = 0; i < shape->OutlineCount(); ++i) {
            SCOPED_TRACE(testing::Message() << "outline " << i);
            CheckOutline(n, *shape->Outline(i));
        }
        if (shape->IsCompound())
            CheckHoles(*shape);
    }
}

TEST(CatalogueGeometry, EdgesAreConsecutiveAndRunAsTheWarpReadsThem)
{
    for (int n : NumbersWithOwnFigure()) {
        SCOPED_TRACE(n);
        auto shape = Built(n);
        for (int i = 0; i < shape->OutlineCount(); ++i)
            CheckEdges(n, *shape->Outline(i));
    }
}

TEST(CatalogueGeometry, OwnTextRectangleLiesInTheFigure)
{
    for (int n : NumbersWithOwnFigure()) {
        SCOPED_TRACE(n);
        CheckTextRectLiesInTheFigure(*Built(n));
    }
}

// Text bent into a figure stays in it: small squares laid out over the whole rectangle land
// inside the shape, every point finite.
TEST(CatalogueGeometry, WarpedGridStaysInsideTheFigure)
{
    const TGPRectF rect(0, 0, 200, 200);
    TGPGraphicsPath grid;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            grid.AddRectangle(TGPRectF(10 + 20.0f * i, 10 + 20.0f * j, 1, 1));
    for (int n : NumbersWithOwnFigure()) {
        auto shape = Built(n);
        if (!shape->IsTextWarped())
            continue;
        SCOPED_TRACE(n);
        TGPGraphicsPath warped;
        ASSERT_TRUE(shape->WarpText(rect, grid, warped));
        TGPGraphicsPath figure;
        shape->GetPath(figure, rect);
        const std::vector<TGPPointF>& points = warped.Points();
        ASSERT_FALSE(points.empty());
        int inside = 0;
        for (const TGPPointF& p : points) {
            ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
            inside += figure.IsVisible(p) ? 1 : 0;
        }
        EXPECT_GE(inside, int(points.size() * 0.9));
    }
}

// The zoom sizes only the handles; building again gives the same figure.
TEST(CatalogueGeometry, SamePointsAtZoomTwoAndOnEveryBuild)
{
    for (int n : NumbersWithOwnFigure()) {
        SCOPED_TRACE(n);
        TGPExtPolygons plain, again, zoomed;
        zoomed.ZoomFactor = 2;
        plain.SetShape(n);
        again.SetShape(n);
        zoomed.SetShape(n);
        ASSERT_EQ(zoomed.OutlineCount(), plain.OutlineCount());
        ASSERT_EQ(again.OutlineCount(), plain.OutlineCount());
        for (int i = 0; i < plain.OutlineCount(); ++i) {
            const TGPExtPolygon& a = *plain.Outline(i);
            for (const TGPExtPolygon* b : { zoomed.Outline(i), again.Outline(i) }) {
                ASSERT_EQ(b->SegmentCount(), a.SegmentCount());
                for (int k = 0; k < a.SegmentCount(); ++k)
                    EXPECT_EQ(cattest::SegmentPoints(*b->Segment(k)), cattest::SegmentPoints(*a.Segment(k)));
                EXPECT_TRUE(shapetest::NearRect(b->Bounds, a.Bounds, 0));
                EXPECT_TRUE(shapetest::NearRect(b->TextRect, a.TextRect, 0));
            }
            EXPECT_FLOAT_EQ(zoomed.Outline(i)->HandleRects[0].Width * 2, a.HandleRects[0].Width);
        }
    }
}

} // namespace
