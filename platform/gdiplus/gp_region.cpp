/*
 * Keeps an area as either an infinite flag or a polygon path, combines such areas with Qt's path
 * booleans, and turns them into whole-pixel rectangles. Paths handed in are flattened first, then
 * CombineAreas joins them to the held area. Emptiness and equality map the area to device space
 * and go through ScanConvert, while bounds and point tests read the path in world coordinates.
 * Queries look at the flag before the path, which means nothing while the flag is set.
 */
#include "platform/gdiplus/gp_region.h"

#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A finite square that gives path subtraction something to cut from: excluding a shape from an
// infinite area yields a finite path.
QPainterPath InfiniteArea()
{
    QPainterPath p;
    p.addRect(QRectF(kInfiniteRegionOrigin, kInfiniteRegionOrigin, kInfiniteRegionSize, kInfiniteRegionSize));
    return p;
}

// One side stored top to bottom whichever way it was drawn; dir keeps the drawn direction for the
// winding count, and slope is the change in x per unit of y.
struct ScanEdge {
    qreal yTop, yBottom, xAtTop, slope;
    int dir;
};

} // namespace

// Walks pixel rows downwards with the edges that cross each row's centre line, and joins
// consecutive rows of equal spans into one band. Spans and bands are as large as possible and in a
// fixed order, so equal pixel sets give equal lists, which Equals relies on.
QList<QRect> ScanConvert(const QPainterPath& deviceArea)
{
    QList<QRect> result;
    std::vector<ScanEdge> edges;
    qreal minY = 1e300, maxY = -1e300;
    for (const QPolygonF& poly : FlattenQPath(deviceArea, 0.1)) {
        for (int i = 0; i < poly.size(); ++i) {
            const QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
            // A horizontal side would divide by zero in the slope and has no single crossing with
            // a centre line.
            if (a.y() == b.y())
                continue;
            const bool down = b.y() > a.y();
            const QPointF top = down ? a : b, bottom = down ? b : a;
            edges.push_back({ top.y(), bottom.y(), top.x(), (bottom.x() - top.x()) / (bottom.y() - top.y()),
                down ? 1 : -1 });
            minY = std::min(minY, top.y());
            maxY = std::max(maxY, bottom.y());
        }
    }
    // Without edges minY and maxY still hold their start values, which do not fit an int.
    if (edges.empty())
        return result;
    std::sort(
        edges.begin(), edges.end(), [](const ScanEdge& a, const ScanEdge& b) { return a.yTop < b.yTop; });
    const bool winding = deviceArea.fillRule() == Qt::WindingFill;
    const int firstRow = int(std::max<qreal>(std::floor(minY), kInfiniteRegionOrigin));
    const int lastRow = int(std::min<qreal>(std::ceil(maxY), kInfiniteRegionOrigin + kInfiniteRegionSize));
    // Points into edges, which must not grow or be reordered from here on.
    std::vector<const ScanEdge*> active;
    std::vector<std::pair<qreal, int>> crossings;
    std::vector<std::pair<int, int>> spans, previous;
    size_t next = 0;
    int bandStart = firstRow;
    auto flush = [&](int rowEnd) {
        for (const auto& s : previous)
            result.append(QRect(s.first, bandStart, s.second - s.first, rowEnd - bandStart));
    };
    for (int row = firstRow; row < lastRow; ++row) {
        const qreal yc = row + 0.5;
        // An edge counts from yTop inclusive to yBottom exclusive, so a vertex exactly on a centre
        // line is not counted twice where the outline runs on through it. An edge from 0.5 to 2.5
        // takes part in rows 0 and 1.
        while (next < edges.size() && edges[next].yTop <= yc)
            active.push_back(&edges[next++]);
        std::erase_if(active, [&](const ScanEdge* e) { return e->yBottom <= yc; });
        crossings.clear();
        for (const ScanEdge* e : active)
            if (e->yTop <= yc)
                crossings.push_back({ e->xAtTop + (yc - e->yTop) * e->slope, e->dir });
        std::sort(crossings.begin(), crossings.end());
        spans.clear();
        int count = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            // Two nested squares drawn the same way give counts 1, 2, 1 between crossings: winding
            // fills all three stretches, odd-even leaves out the middle one.
            count += winding ? crossings[i].second : 1;
            const bool inside = winding ? count != 0 : (count % 2) == 1;
            if (!inside)
                continue;
            // The first pixel whose centre is at or right of the crossing. Crossings at 1.2 and
            // 3.7 give 1 and 4, so pixels 1 to 3; areas sharing a side neither overlap nor leave a
            // gap.
            const int x0 = int(std::ceil(crossings[i].first - 0.5));
            const int x1 = int(std::ceil(crossings[i + 1].first - 0.5));
            if (x1 <= x0)
                continue;
            // Touching stretches merge, or a crossing inside a filled area would split the row.
            if (!spans.empty() && spans.back().second >= x0)
                spans.back().second = std::max(spans.back().second, x1);
            else
                spans.push_back({ x0, x1 });
        }
        if (spans != previous) {
            flush(row);
            previous = spans;
            bandStart = row;
        }
        // Vertical edges give the same spans until the next edge starts or ends: skip there.
        if (std::all_of(active.begin(), active.end(), [](const ScanEdge* e) { return e->slope == 0; })) {
            // With no active edge the test above also holds, so the empty rows between figures are
            // skipped too.
            qreal nextEvent = next < edges.size() ? edges[next].yTop : maxY;
            for (const ScanEdge* e : active)
                nextEvent = std::min(nextEvent, e->yBottom);
            // The first row whose centre reaches the event. The row is set one short of it because
            // the loop adds one: for a square from 0 to 100, row 0 jumps to 99 and the loop goes
            // on to 100.
            const int eventRow = int(std::ceil(nextEvent - 0.5));
            if (eventRow - 1 > row)
                row = std::min(eventRow, lastRow) - 1;
        }
    }
    flush(lastRow);
    return result;
}

// A path without curves comes back unchanged, open figures included; otherwise each figure is
// rebuilt as a closed polygon.
QPainterPath TGPRegion::Polygonal(const QPainterPath& path, qreal flatness)
{
    bool hasCurves = false;
    for (int i = 0; i < path.elementCount() && !hasCurves; ++i)
        hasCurves = path.elementAt(i).isCurveTo();
    if (!hasCurves)
        return path;
    if (flatness <= 0) {
        const QRectF b = path.controlPointRect();
        // A 100 by 50 box gives 0.003; the lower limit keeps the tolerance above zero for a tiny
        // path.
        flatness = std::clamp((b.width() + b.height()) * 2e-5, 1e-6, 0.1);
    }
    QPainterPath result;
    result.setFillRule(path.fillRule());
    for (const QPolygonF& poly : FlattenQPath(path, flatness)) {
        result.addPolygon(poly);
        result.closeSubpath();
    }
    return result;
}

namespace {

// The rectangle a path is when it is one figure of four axis-parallel sides through four
// distinct corners (a figure that turns back on itself covers nothing).
std::optional<QRectF> AsRectangle(const QPainterPath& path)
{
    // Four elements leave the closing side implied; a fifth must return to the start.
    const int n = path.elementCount();
    if (n < 4 || n > 5 || !path.elementAt(0).isMoveTo())
        return std::nullopt;
    for (int i = 1; i < n; ++i)
        if (!path.elementAt(i).isLineTo())
            return std::nullopt;
    if (n == 5 && QPointF(path.elementAt(4)) != QPointF(path.elementAt(0)))
        return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        const QPointF p = path.elementAt(i), q = path.elementAt((i + 1) % 4),
                      across = path.elementAt((i + 2) % 4);
        if ((p.x() != q.x() && p.y() != q.y()) || p.x() == across.x() || p.y() == across.y())
            return std::nullopt;
    }
    return path.boundingRect();
}

// Curves stay within the box of their control points, so testing that box is enough. Touching
// sides count as inside.
bool RectangleHolds(const QPainterPath& outer, const QPainterPath& inner)
{
    const std::optional<QRectF> r = AsRectangle(outer);
    return r && r->contains(inner.controlPointRect());
}

// Any area wholly inside another, no edges touching: a field's fill clipped to its figure
// within the border's outer contour. The boxes first, as most areas fail there.
bool AreaHolds(const QPainterPath& outer, const QPainterPath& inner)
{
    return !inner.isEmpty() && outer.controlPointRect().contains(inner.controlPointRect())
        && outer.contains(inner);
}

} // namespace

// No value means that the caller has to compute the area. The infinite flags are tested before any
// path is compared.
std::optional<TGPRegion::TKeptArea> TGPRegion::CombinedAsIs(
    const QPainterPath& a, bool aInfinite, const QPainterPath& b, bool bInfinite, CombineMode mode)
{
    switch (mode) {
    case CombineModeReplace:
        return TKeptArea { bInfinite ? QPainterPath() : b, bInfinite };
    case CombineModeIntersect:
        if (aInfinite)
            return TKeptArea { bInfinite ? QPainterPath() : b, bInfinite };
        if (bInfinite || RectangleHolds(b, a))
            return TKeptArea { a, false };
        if (RectangleHolds(a, b) || AreaHolds(a, b))
            return TKeptArea { b, false };
        if (AreaHolds(b, a))
            return TKeptArea { a, false };
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Exclude is a minus b, complement is b minus a. When resultInfinite is set, the returned path
// must be ignored.
QPainterPath TGPRegion::CombineAreas(const QPainterPath& a, bool aInfinite, const QPainterPath& b,
    bool bInfinite, CombineMode mode, bool& resultInfinite)
{
    resultInfinite = false;
    const QPainterPath ea = aInfinite ? InfiniteArea() : a;
    const QPainterPath eb = bInfinite ? InfiniteArea() : b;
    switch (mode) {
    case CombineModeReplace:
        resultInfinite = bInfinite;
        return b;
    case CombineModeIntersect:
        if (aInfinite) {
            resultInfinite = bInfinite;
            return b;
        }
        if (bInfinite)
            return a;
        return ea.intersected(eb);
    case CombineModeUnion:
        if (aInfinite || bInfinite) {
            resultInfinite = true;
            return QPainterPath();
        }
        return ea.united(eb);
    case CombineModeXor:
        // An infinite side takes part as the finite square, so the result is finite, and two
        // infinite areas cancel out.
        return ea.subtracted(eb).united(eb.subtracted(ea));
    case CombineModeExclude:
        if (bInfinite)
            return QPainterPath();
        return ea.subtracted(eb);
    case CombineModeComplement:
        if (aInfinite)
            return QPainterPath();
        return eb.subtracted(ea);
    }
    return a;
}

TGPRegion::TGPRegion() = default;

TGPRegion::TGPRegion(const TGPRectF& rect)
    : m_infinite(false)
{
    // Normalizing turns a negative size round: a width of -4 from x 10 becomes 4 from x 6.
    m_area.addRect(rect.ToQ().normalized());
}

TGPRegion::TGPRegion(const TGPGraphicsPath* path)
    : m_infinite(false)
{
    // A null path leaves an empty region, not an infinite one, with the error kept for
    // GetLastStatus.
    if (!path) {
        m_lastStatus = InvalidParameter;
        return;
    }
    m_area = Polygonal(path->ToQPainterPath());
}

Status TGPRegion::MakeInfinite()
{
    m_infinite = true;
    m_area = QPainterPath();
    return Ok;
}

Status TGPRegion::MakeEmpty()
{
    m_infinite = false;
    m_area = QPainterPath();
    return Ok;
}

Status TGPRegion::Combine(const TGPRegion& other, CombineMode mode)
{
    bool infinite = false;
    // Both members change only after the result is complete, so a region can be combined with
    // itself.
    m_area = CombineAreas(m_area, m_infinite, other.m_area, other.m_infinite, mode, infinite);
    m_infinite = infinite;
    return Ok;
}

Status TGPRegion::CombineWith(const TGPRegion* region, CombineMode mode)
{
    if (!region)
        return m_lastStatus = InvalidParameter;
    return Combine(*region, mode);
}

QList<QRect> TGPRegion::Scans(const QTransform& t) const
{
    if (m_infinite)
        return { QRect(int(kInfiniteRegionOrigin), int(kInfiniteRegionOrigin), int(kInfiniteRegionSize),
            int(kInfiniteRegionSize)) };
    return ScanConvert(t.map(m_area));
}

Status TGPRegion::GetBounds(TGPRectF* rect, const TGPGraphics*) const
{
    if (!rect)
        return InvalidParameter;
    *rect = m_infinite
        ? TGPRectF(kInfiniteRegionOrigin, kInfiniteRegionOrigin, kInfiniteRegionSize, kInfiniteRegionSize)
        : TGPRectF::FromQ(m_area.boundingRect());
    return Ok;
}

bool TGPRegion::IsEmpty(const TGPGraphics* g) const
{
    if (m_infinite)
        return false;
    if (m_area.isEmpty())
        return true;
    // An area that covers no pixel centre counts as empty, such as a rectangle from 0.1 to 0.4
    // under no transform, so the answer depends on the scale.
    return Scans(g ? g->WorldToDevice() : QTransform()).isEmpty();
}

bool TGPRegion::IsInfinite(const TGPGraphics*) const
{
    return m_infinite;
}

bool TGPRegion::Equals(const TGPRegion* region, const TGPGraphics* g) const
{
    if (!region)
        return false;
    if (m_infinite || region->m_infinite)
        return m_infinite == region->m_infinite;
    const QTransform t = g ? g->WorldToDevice() : QTransform();
    // Compares pixels, not outlines: squares from 0 to 10 and from 0 to 10.3 are equal when
    // unscaled.
    return Scans(t) == region->Scans(t);
}

bool TGPRegion::IsVisible(REAL x, REAL y, const TGPGraphics*) const
{
    return m_infinite || m_area.contains(QPointF(x, y));
}

int TGPRegion::GetRegionScansCount(const TGPMatrix* matrix) const
{
    return int(Scans(matrix ? matrix->ToQ() : QTransform()).size());
}

// On entry count is the capacity of rects, on return the full number of rectangles: with room for
// 3 out of 5, 3 are written and count becomes 5. Null rects only asks for the number.
Status TGPRegion::GetRegionScans(const TGPMatrix* matrix, TGPRectF* rects, int* count) const
{
    if (!count)
        return InvalidParameter;
    const QList<QRect> scans = Scans(matrix ? matrix->ToQ() : QTransform());
    if (rects) {
        const int n = std::min(*count, int(scans.size()));
        for (int i = 0; i < n; ++i)
            rects[i] = TGPRectF::FromQ(QRectF(scans[i]));
    }
    *count = int(scans.size());
    return Ok;
}
