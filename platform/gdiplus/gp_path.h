#pragma once
// Path with GDI+ semantics: a list of points, each with a type byte (start, line or Bezier,
// plus the close and marker flags), and a fill mode. Figures, markers and the order in which
// the Add* operations emit points follow GDI+, so that callers iterating sub-paths, markers
// or widened contours find what they expect.

#include "platform/gdiplus/gp_types.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cstdint>
#include <utility>
#include <vector>

struct TGPLetterLine;

class TGPMatrix;
class TGPPen;
class TGPGraphics;
class TGPFontFamily;
class TGPStringFormat;
class QString;

struct TGPPathData {
    std::vector<TGPPointF> Points;
    std::vector<uint8_t> Types;
    int Count() const { return int(Points.size()); }
};

// One figure of a path turned into straight segments.
struct TGPPolyline {
    QPolygonF Points;
    bool Closed = false;
};

class TGPGraphicsPath {
public:
    explicit TGPGraphicsPath(FillMode fillMode = FillModeAlternate);
    TGPGraphicsPath(
        const TGPPointF* points, const uint8_t* types, int count, FillMode fillMode = FillModeAlternate);
    // Takes the points over without copying them (a long text's path is tens of megabytes).
    TGPGraphicsPath(std::vector<TGPPointF>&& points, std::vector<uint8_t>&& types,
        FillMode fillMode = FillModeAlternate);

    TGPGraphicsPath* Clone() const { return new TGPGraphicsPath(*this); }
    Status Reset();
    // Room for count points in all, so that a path built piece by piece is allocated once.
    void Reserve(int count);

    FillMode GetFillMode() const { return m_fillMode; }
    Status SetFillMode(FillMode mode);

    int GetPointCount() const { return int(m_points.size()); }
    Status GetPathPoints(TGPPointF* points, int count) const;
    Status GetLastPoint(TGPPointF* lastPoint) const;
    const std::vector<TGPPointF>& Points() const { return m_points; }
    const std::vector<uint8_t>& Types() const { return m_types; }

    Status StartFigure();
    Status CloseFigure();
    Status SetMarker();

    Status AddLine(const TGPPointF& pt1, const TGPPointF& pt2);
    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLines(const TGPPointF* points, int count);
    Status AddArc(const TGPRectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddBezier(const TGPPointF& pt1, const TGPPointF& pt2, const TGPPointF& pt3, const TGPPointF& pt4);
    Status AddBeziers(const TGPPointF* points, int count);
    Status AddCurve(const TGPPointF* points, int count, REAL tension = 0.5f);
    Status AddCurve(const TGPPointF* points, int count, int offset, int numberOfSegments, REAL tension);
    Status AddRectangle(const TGPRectF& rect);
    Status AddRectangles(const TGPRectF* rects, int count);
    Status AddPolygon(const TGPPointF* points, int count);
    Status AddEllipse(const TGPRectF& rect);
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
    Status AddPie(const TGPRectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddPath(const TGPGraphicsPath* addingPath, bool connect);
    // Glyph outlines of the text, emSize in path units; one marked section per visible
    // character (gp_text.cpp). Where lines is given it gets each line's characters and
    // sections (the underline and strike-out bars, if any, last, as a line of no characters).
    Status AddString(const QString& text, const TGPFontFamily* family, int style, REAL emSize,
                     const TGPRectF& layoutRect, const TGPStringFormat* format,
                     std::vector<TGPLetterLine>* lines = nullptr);
    Status AddString(const QString& text, const TGPFontFamily* family, int style, REAL emSize,
                     const TGPPointF& origin, const TGPStringFormat* format);

    Status Transform(const TGPMatrix* matrix);
    Status Flatten(const TGPMatrix* matrix = nullptr, REAL flatness = FlatnessDefault);
    Status Widen(const TGPPen* pen, const TGPMatrix* matrix = nullptr, REAL flatness = FlatnessDefault);
    Status Outline(const TGPMatrix* matrix = nullptr, REAL flatness = FlatnessDefault);
    // The same; figuresApart tells whether every figure lies whole on the merged outline (none
    // overlaps another or itself), so that the figures as they were have the same outline.
    Status Outline(const TGPMatrix* matrix, REAL flatness, bool& figuresApart);
    Status Reverse();

    Status GetBounds(TGPRectF* bounds, const TGPMatrix* matrix = nullptr, const TGPPen* pen = nullptr) const;
    bool IsVisible(REAL x, REAL y, const TGPGraphics* g = nullptr) const;
    bool IsVisible(const TGPPointF& point, const TGPGraphics* g = nullptr) const
    {
        return IsVisible(point.X, point.Y, g);
    }
    bool IsOutlineVisible(REAL x, REAL y, const TGPPen* pen, const TGPGraphics* g = nullptr) const;
    bool IsOutlineVisible(const TGPPointF& point, const TGPPen* pen, const TGPGraphics* g = nullptr) const
    {
        return IsOutlineVisible(point.X, point.Y, pen, g);
    }

    Status GetLastStatus() { return std::exchange(m_lastStatus, Ok); }

    // For drawing and clipping: curves stay curves, the fill mode becomes the fill rule.
    QPainterPath ToQPainterPath() const;
    // The path mapped for filling, leaving out figures whose control points all lie outside
    // window (in mapped units): a filled figure adds nothing outside its bounds, so what shows
    // within the window stays the same while a long text costs only its visible figures.
    QPainterPath ToFilledQPainterPath(const QTransform& map, const QRectF& window) const;
    // The bounds map.map(ToQPainterPath()).boundingRect() gives (curves by their extent) for an
    // affine map, found without building the path.
    QRectF ExactBounds(const QTransform& map = QTransform()) const;
    // Every figure as straight segments; flatness is the largest distance from the curve.
    std::vector<TGPPolyline> ToPolylines(REAL flatness) const;
    // Replaces the contents by closed polygons (used for outlines built elsewhere).
    void AssignPolygons(const QList<QPolygonF>& polygons);
    // Takes over a Qt path; curves become Bezier points.
    static TGPGraphicsPath FromQPainterPath(const QPainterPath& path, FillMode fillMode);

private:
    bool FigureIsOpen() const;
    void AppendPoint(const TGPPointF& p, uint8_t type);
    // First point of a connected primitive: a start point, or a line from the last point.
    void AppendFirstConnected(const TGPPointF& p);
    void AppendBeziers(const std::vector<TGPPointF>& points); // first point, then triples
    void CloseCurrent();
    Status Fail(Status s) { return m_lastStatus = s; }

    std::vector<TGPPointF> m_points;
    std::vector<uint8_t> m_types;
    FillMode m_fillMode = FillModeAlternate;
    bool m_startNewFigure = true;
    Status m_lastStatus = Ok;
};

// Walks a path's sub-paths and the sections between markers, as GDI+'s path iterator does.
class TGPGraphicsPathIterator {
public:
    explicit TGPGraphicsPathIterator(const TGPGraphicsPath* path);

    int NextSubpath(int* startIndex, int* endIndex, bool* isClosed);
    int NextSubpath(TGPGraphicsPath* path, bool* isClosed);
    int NextMarker(int* startIndex, int* endIndex);
    int NextMarker(TGPGraphicsPath* path);

    int GetCount() const { return int(m_points.size()); }
    int GetSubpathCount() const;
    bool HasCurve() const;

private:
    void CopyRangeInto(TGPGraphicsPath* path, int start, int end) const;

    std::vector<TGPPointF> m_points;
    std::vector<uint8_t> m_types;
    int m_subpathPos = 0;
    int m_markerPos = 0;
};

// Cubic Bezier control points of a cardinal spline segment list, GDI+ style: tangent at a
// point = tension / 3 x (next - previous); open curves use one-sided differences at the ends.
std::vector<TGPPointF> CardinalSplineBeziers(const TGPPointF* points, int count, REAL tension, bool closed);

// Appends the straight segments approximating a cubic Bezier (end points included except p0).
void FlattenBezier(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, qreal flatness,
    QPolygonF& out);

// Flattens a Qt path into polygons (one per sub-path) with our own tolerance.
QList<QPolygonF> FlattenQPath(const QPainterPath& path, qreal flatness);
