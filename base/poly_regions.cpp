#include "base/poly_regions.h"

#include <QPolygon>

#include <algorithm>
#include <vector>

namespace {

std::vector<TRegion*>& LiveRegions()
{
    static std::vector<TRegion*> regions;
    return regions;
}

} // namespace

TRegion::TRegion(const QList<QPoint>& points, int fillMode)
    : m_polygon(QPolygon(points))
    , m_fillRule(fillMode == pfmWinding ? Qt::WindingFill : Qt::OddEvenFill)
    , m_bounds(m_polygon.boundingRect())
{
    LiveRegions().push_back(this);
}

TRegion::~TRegion()
{
    auto& regions = LiveRegions();
    const auto it = std::find(regions.begin(), regions.end(), this);
    if (it != regions.end())
        regions.erase(it);
}

const QRegion& TRegion::Handle() const
{
    if (!m_region)
        m_region.emplace(m_polygon.toPolygon(), m_fillRule);
    return *m_region;
}

static QPointF PixelCentre(int x, int y)
{
    return QPointF(x + 0.5, y + 0.5);
}

bool TRegion::Contains(const QPoint& pixel) const
{
    const QPointF centre = PixelCentre(pixel.x(), pixel.y());
    return m_bounds.contains(centre) && m_polygon.containsPoint(centre, m_fillRule);
}

// Whether segments a-b and c-d share a point.
static bool SegmentsMeet(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d)
{
    const auto side = [](const QPointF& p, const QPointF& q, const QPointF& r) {
        const double cross = (q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x());
        return (cross > 0) - (cross < 0);
    };
    const auto within = [](const QPointF& p, const QPointF& q, const QPointF& r) {
        return std::min(p.x(), q.x()) <= r.x() && r.x() <= std::max(p.x(), q.x())
            && std::min(p.y(), q.y()) <= r.y() && r.y() <= std::max(p.y(), q.y());
    };
    const int s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
    if (s1 != s2 && s3 != s4)
        return true;
    return (s1 == 0 && within(a, b, c)) || (s2 == 0 && within(a, b, d)) || (s3 == 0 && within(c, d, a))
        || (s4 == 0 && within(c, d, b));
}

bool TRegion::Intersects(const QRect& pixels) const
{
    if (pixels.isEmpty() || m_polygon.isEmpty())
        return false;
    // The box through the centres of the rectangle's outer pixels meets the polygon when a
    // corner of it lies inside, a corner of the polygon lies in it, or their edges cross.
    const QPointF corners[4]
        = { PixelCentre(pixels.left(), pixels.top()), PixelCentre(pixels.right(), pixels.top()),
              PixelCentre(pixels.right(), pixels.bottom()), PixelCentre(pixels.left(), pixels.bottom()) };
    const QRectF box(corners[0], corners[2]);
    if (box.right() < m_bounds.left() || box.left() > m_bounds.right() || box.bottom() < m_bounds.top()
        || box.top() > m_bounds.bottom())
        return false;
    for (const QPointF& corner : corners)
        if (m_polygon.containsPoint(corner, m_fillRule))
            return true;
    const qsizetype count = m_polygon.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF& from = m_polygon[i];
        const QPointF& to = m_polygon[(i + 1) % count];
        if (box.left() <= from.x() && from.x() <= box.right() && box.top() <= from.y()
            && from.y() <= box.bottom())
            return true;
        for (int k = 0; k < 4; ++k)
            if (SegmentsMeet(from, to, corners[k], corners[(k + 1) % 4]))
                return true;
    }
    return false;
}

bool RegionContainsPoint(const TRegion* region, const QPoint& point)
{
    return region && region->Contains(point);
}

bool RegionContainsXY(const TRegion* region, int x, int y)
{
    return RegionContainsPoint(region, QPoint(x, y));
}

bool RegionContainsRect(const TRegion* region, const QRect& rect)
{
    return region && region->Intersects(rect.normalized());
}

int LiveRegionCount()
{
    return int(LiveRegions().size());
}

void FreeAllRegions()
{
    auto& regions = LiveRegions();
    while (!regions.empty())
        delete regions.back(); // removes itself
}
