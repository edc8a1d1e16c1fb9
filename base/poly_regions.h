#pragma once
// Polygon regions for hit tests on rotated fields. Every live region is remembered in a
// module-wide list, and the ones still alive when the program ends are freed then.
//
// The tests work on the polygon itself, a pixel counting as inside when its centre is: building
// the pixel region takes time that grows faster than the polygon's height (seconds for a long,
// thin turned field), so it is made only when a caller asks for it.

#include <QList>
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QRegion>

#include <optional>

enum TPolyFillMode : int {
    pfmAlternate = 1, // even-odd
    pfmWinding = 2,
};

class TRegion {
public:
    // The pixels of the polygon with the fill mode; the owner frees it (delete), or the module
    // does at shutdown.
    TRegion(const QList<QPoint>& points, int fillMode);
    ~TRegion();
    TRegion(const TRegion&) = delete;
    TRegion& operator=(const TRegion&) = delete;

    // The pixels of the polygon, made on first use.
    const QRegion& Handle() const;

    bool Contains(const QPoint& pixel) const;
    // Whether any pixel of the rectangle lies in the polygon.
    bool Intersects(const QRect& pixels) const;

private:
    QPolygonF m_polygon;
    Qt::FillRule m_fillRule;
    QRectF m_bounds;
    mutable std::optional<QRegion> m_region;
};

// A null region answers every test with false.
bool RegionContainsPoint(const TRegion* region, const QPoint& point);
bool RegionContainsXY(const TRegion* region, int x, int y);
// Whether any part of the rectangle lies in the region.
bool RegionContainsRect(const TRegion* region, const QRect& rect);

int LiveRegionCount();
// Frees every region still alive (module shutdown).
void FreeAllRegions();
