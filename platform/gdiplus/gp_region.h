#pragma once
// Region: an infinite area or a path area in world coordinates, combined with GDI+'s six
// combine modes through polygon boolean operations. Curves are flattened finely first, so
// that the result does not depend on Qt's own, unit-dependent curve tolerance.

#include "platform/gdiplus/gp_types.h"

#include <QList>
#include <QPainterPath>
#include <QRect>
#include <QTransform>

#include <optional>
#include <utility>

class TGPGraphics;
class TGPGraphicsPath;
class TGPMatrix;

class TGPRegion {
public:
    TGPRegion(); // infinite
    explicit TGPRegion(const TGPRectF& rect);
    explicit TGPRegion(const TGPGraphicsPath* path);
    TGPRegion* Clone() const { return new TGPRegion(*this); }

    Status MakeInfinite();
    Status MakeEmpty();

    Status Intersect(const TGPRectF& rect) { return Combine(TGPRegion(rect), CombineModeIntersect); }
    Status Intersect(const TGPGraphicsPath* path) { return Combine(TGPRegion(path), CombineModeIntersect); }
    Status Intersect(const TGPRegion* region) { return CombineWith(region, CombineModeIntersect); }
    Status Union(const TGPRectF& rect) { return Combine(TGPRegion(rect), CombineModeUnion); }
    Status Union(const TGPGraphicsPath* path) { return Combine(TGPRegion(path), CombineModeUnion); }
    Status Union(const TGPRegion* region) { return CombineWith(region, CombineModeUnion); }
    Status Xor(const TGPRectF& rect) { return Combine(TGPRegion(rect), CombineModeXor); }
    Status Xor(const TGPGraphicsPath* path) { return Combine(TGPRegion(path), CombineModeXor); }
    Status Xor(const TGPRegion* region) { return CombineWith(region, CombineModeXor); }
    Status Exclude(const TGPRectF& rect) { return Combine(TGPRegion(rect), CombineModeExclude); }
    Status Exclude(const TGPGraphicsPath* path) { return Combine(TGPRegion(path), CombineModeExclude); }
    Status Exclude(const TGPRegion* region) { return CombineWith(region, CombineModeExclude); }
    Status Complement(const TGPRectF& rect) { return Combine(TGPRegion(rect), CombineModeComplement); }
    Status Complement(const TGPGraphicsPath* path) { return Combine(TGPRegion(path), CombineModeComplement); }
    Status Complement(const TGPRegion* region) { return CombineWith(region, CombineModeComplement); }
    Status Combine(const TGPRegion& other, CombineMode mode);

    Status GetBounds(TGPRectF* rect, const TGPGraphics* g) const;
    bool IsEmpty(const TGPGraphics* g) const;
    bool IsInfinite(const TGPGraphics* g) const;
    bool Equals(const TGPRegion* region, const TGPGraphics* g) const;
    bool IsVisible(REAL x, REAL y, const TGPGraphics* g = nullptr) const;
    bool IsVisible(const TGPPointF& point, const TGPGraphics* g = nullptr) const
    {
        return IsVisible(point.X, point.Y, g);
    }

    int GetRegionScansCount(const TGPMatrix* matrix) const;
    Status GetRegionScans(const TGPMatrix* matrix, TGPRectF* rects, int* count) const;

    Status GetLastStatus() { return std::exchange(m_lastStatus, Ok); }

    bool Infinite() const { return m_infinite; }
    const QPainterPath& Area() const { return m_area; } // meaningless when infinite
    // Whole-pixel rectangles covering the area mapped by t (pixel centres inside).
    QList<QRect> Scans(const QTransform& t) const;

    // Path boolean combination shared with the graphics clip.
    static QPainterPath CombineAreas(const QPainterPath& a, bool aInfinite, const QPainterPath& b,
        bool bInfinite, CombineMode mode, bool& resultInfinite);
    // The combination where it is one of the two areas as it stands (the first clip, an area
    // within a rectangle or within the other area, a rectangle around the area): no
    // arithmetic, the curves kept.
    struct TKeptArea {
        QPainterPath Area;
        bool Infinite = false;
    };
    static std::optional<TKeptArea> CombinedAsIs(
        const QPainterPath& a, bool aInfinite, const QPainterPath& b, bool bInfinite, CombineMode mode);
    // Flattens curves relative to the path's size and sets the fill rule.
    static QPainterPath Polygonal(const QPainterPath& path, qreal flatness = -1);

private:
    Status CombineWith(const TGPRegion* region, CombineMode mode);

    bool m_infinite = true;
    QPainterPath m_area;
    Status m_lastStatus = Ok;
};

// Whole-pixel rectangles of the pixels whose centres lie inside the area (scan conversion).
QList<QRect> ScanConvert(const QPainterPath& deviceArea);
