/*
 * Holds a path as two parallel arrays, points and type bytes, and builds, measures, converts and
 * walks the figures in them. The adding methods extend both arrays in step; m_startNewFigure and
 * the close flag on the last type decide whether the next piece joins the current figure. A curve
 * is three Bezier-type points that continue from the point before them, so loops over the arrays
 * take such points in threes. Queries convert to a QPainterPath or to polylines and leave the path
 * alone, while Flatten, Widen and Outline write straight-line figures back in place of the old
 * contents. The iterator hands out index ranges or copies them into another path, with separate
 * positions for subpaths and markers.
 */
#include "platform/gdiplus/gp_path.h"

#include "platform/gdiplus/gp_figure_groups.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_stroke.h"

#include <algorithm>
#include <optional>
#include <cmath>

namespace {

// A type byte carries the point's kind under this mask and the close and marker flags outside it.
// Kinds must be compared after masking, or the last point of a closed figure would match none.
constexpr uint8_t kTypeMask = PathPointTypePathTypeMask;
constexpr uint8_t kClose = PathPointTypeCloseSubpath;

// Running bounds of points.
struct TPathExtent {
    // These have a meaning only once Empty is false.
    qreal MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool Empty = true;
    void Add(const QPointF& p)
    {
        // The first point sets all four sides. Starting from the zeros instead would pull the
        // origin into the bounds of a path that lies far from it.
        if (Empty) {
            MinX = MaxX = p.x();
            MinY = MaxY = p.y();
            Empty = false;
            return;
        }
        MinX = std::min(MinX, p.x());
        MaxX = std::max(MaxX, p.x());
        MinY = std::min(MinY, p.y());
        MaxY = std::max(MaxY, p.y());
    }
    bool HoldsX(qreal x) const { return x >= MinX && x <= MaxX; }
    bool HoldsY(qreal y) const { return y >= MinY && y <= MaxY; }
};

// A point of the cubic, computed as Qt computes it, so that the bounds agree with Qt's.
QPointF CubicPointAt(const QPointF (&c)[4], qreal t)
{
    const qreal mt = 1 - t;
    auto along = [&](qreal p1, qreal p2, qreal p3, qreal p4) {
        // Repeated blending of neighbours: four values become three, then two, then one. For 0, 0,
        // 10, 10 at t = 0.5 that is 0, 5, 10, then 2.5, 7.5, then 5. Rearranging the arithmetic
        // could change the last bits and break the agreement with Qt.
        qreal a = p1 * mt + p2 * t, b = p2 * mt + p3 * t;
        const qreal d = p3 * mt + p4 * t;
        a = a * mt + b * t;
        b = b * mt + d * t;
        return a * mt + b * t;
    };
    return QPointF(along(c[0].x(), c[1].x(), c[2].x(), c[3].x()), along(c[0].y(), c[1].y(), c[2].y(), c[3].y()));
}

// Adds the turning points of the cubic along one axis (its ends are added by the caller).
void AddCubicExtrema(TPathExtent& extent, const QPointF (&c)[4], qreal p1, qreal p2, qreal p3, qreal p4)
{
    // The derivative along the axis is a t² + b t + k, and the turning points are its roots. For
    // 0, 10, 10, 0 this gives a = 0, b = -60, k = 30, so t = 0.5, where the curve reaches 7.5.
    const qreal a = 3 * (-p1 + 3 * p2 - 3 * p3 + p4);
    const qreal b = 6 * (p1 - 2 * p2 + p3);
    const qreal k = 3 * (-p1 + p2);
    auto check = [&](qreal t) {
        // Roots outside 0 to 1 belong to the curve's extension and must not widen the bounds. The
        // whole point is added, which does no harm on the other axis because it lies on the curve.
        if (t >= 0 && t <= 1)
            extent.Add(CubicPointAt(c, t));
    };
    // With a near zero the quadratic formula would divide by zero; the derivative is then a
    // straight line with at most one root.
    if (qFuzzyIsNull(a)) {
        if (!qFuzzyIsNull(b))
            check(-k / b);
        return;
    }
    const qreal discriminant = b * b - 4 * a * k;
    // No real root: the curve runs one way along this axis, and its ends bound it.
    if (discriminant < 0)
        return;
    const qreal root = std::sqrt(discriminant), reciprocal = 1 / (2 * a);
    check((-b + root) * reciprocal);
    check((-b - root) * reciprocal);
}
constexpr uint8_t kMarker = PathPointTypePathMarker;
// Figures merged together at most by Outline (a few words of joined letters).
constexpr int OutlineGroupFigures = 256;

// Angle of the ellipse's parametric form for a true angle (GDI+ measures arcs by the angle
// of the ray from the centre, not by the parameter).
qreal ParametricAngle(qreal degrees, qreal width, qreal height)
{
    const qreal theta = qDegreesToRadians(degrees);
    // The parametric point is (rx cos t, ry sin t), so the ray's angle has to be corrected by the
    // ratio of the sides. For 45 degrees on a 200 by 100 ellipse this is atan2(2, 1), about 63.4
    // degrees.
    const qreal t = std::atan2(width * std::sin(theta), height * std::cos(theta));
    // atan2 answers within one turn only. Reducing the difference to half a turn either way keeps
    // the result in the turn of the input: 405 degrees gives about 423.4 and not 63.4, so sweeps
    // across a full turn keep their length and direction.
    qreal correction = std::remainder(t - theta, 2 * M_PI);
    return theta + correction;
}

// Bezier points (first point, then triples) of an elliptical arc. As in GDI+, the arc is cut
// into quarters of the parameter angle from its start, the remainder last.
std::vector<TGPPointF> ArcBeziers(const TGPRectF& r, REAL startAngle, REAL sweepAngle)
{
    // More than a full turn would only retrace the ellipse.
    const qreal sweep = std::clamp<qreal>(sweepAngle, -360, 360);
    const qreal rx = r.Width / 2.0, ry = r.Height / 2.0;
    const qreal cx = r.X + rx, cy = r.Y + ry;
    const qreal t0 = ParametricAngle(startAngle, r.Width, r.Height);
    qreal t1 = ParametricAngle(startAngle + sweep, r.Width, r.Height);
    // A full turn is taken directly from t0, so that rounding in the two conversions cannot make
    // the arc fall short or run over.
    if (std::abs(sweep) >= 360)
        t1 = t0 + (sweep > 0 ? 2 * M_PI : -2 * M_PI);
    // The offsets ox and oy are in units of the radii; they move a point on the unit circle out to
    // its control point before scaling.
    auto at = [&](qreal a, qreal ox, qreal oy) {
        return TGPPointF(REAL(cx + rx * (std::cos(a) + ox)), REAL(cy + ry * (std::sin(a) + oy)));
    };
    std::vector<TGPPointF> pts;
    pts.push_back(at(t0, 0, 0));
    // Without a sweep there is no curve, only the start point.
    if (sweep == 0)
        return pts;
    const qreal direction = t1 > t0 ? 1 : -1;
    qreal a = t0;
    // The tolerance keeps a rounding remnant from becoming one more, tiny curve.
    while (direction * (t1 - a) > 1e-9) {
        // On a circle a sweep of 200 degrees gives steps of 90, 90 and 20, hence 1 + 3 * 3 = 10
        // points.
        const qreal step = direction * std::min(M_PI / 2, direction * (t1 - a));
        const qreal b = a + step;
        // Length of the control arm on a unit circle, about 0.5523 for a quarter. It takes the
        // sign of the step, so the same formulas serve both directions.
        const qreal k = 4.0 / 3.0 * std::tan(step / 4);
        pts.push_back(at(a, -k * std::sin(a), k * std::cos(a)));
        pts.push_back(at(b, k * std::sin(b), -k * std::cos(b)));
        pts.push_back(at(b, 0, 0));
        a = b;
    }
    return pts;
}

qreal DistanceToLine(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF d = b - a;
    const qreal len2 = d.x() * d.x() + d.y() * d.y();
    // The chord has no direction when its ends coincide, as in a curve that loops back to its
    // start. The distance to the point replaces the division by zero.
    if (len2 < 1e-24)
        return std::hypot(p.x() - a.x(), p.y() - a.y());
    // The cross product is the area spanned by the chord and the point's offset; divided by the
    // chord's length it gives the height.
    return std::abs((p.x() - a.x()) * d.y() - (p.y() - a.y()) * d.x()) / std::sqrt(len2);
}

void FlattenBezierRec(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3,
    qreal flatness, int depth, QPolygonF& out)
{
    // A cubic stays within the hull of its control points, so when both inner ones are this close
    // to the chord's line, the curve is too. Only p3 is written: p0 is already in the output, from
    // the caller or from the previous piece. The depth limit ends the recursion at 65536 pieces at
    // most.
    if (depth >= 16 || (DistanceToLine(p1, p0, p3) <= flatness && DistanceToLine(p2, p0, p3) <= flatness)) {
        out.append(p3);
        return;
    }
    // Halving the control polygon three times splits the curve at t = 0.5 into two cubics that
    // share mid.
    const QPointF p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
    const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2;
    const QPointF mid = (p012 + p123) / 2;
    // The first half goes first, as the points are appended in the order of the curve.
    FlattenBezierRec(p0, p01, p012, mid, flatness, depth + 1, out);
    FlattenBezierRec(mid, p123, p23, p3, flatness, depth + 1, out);
}


} // namespace

void FlattenBezier(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, qreal flatness,
    QPolygonF& out)
{
    // A flatness of zero or less would send nearly every curve down to the full recursion depth,
    // so it gets a small floor.
    FlattenBezierRec(p0, p1, p2, p3, std::max<qreal>(flatness, 1e-6), 0, out);
}

QList<QPolygonF> FlattenQPath(const QPainterPath& path, qreal flatness)
{
    QList<QPolygonF> result;
    QPolygonF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo()) {
            // A lone move draws nothing and leaves no polygon behind.
            if (current.size() > 1)
                result.append(current);
            current.clear();
            current.append(QPointF(e));
        } else if (e.isLineTo()) {
            current.append(QPointF(e));
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            // Qt stores a curve as one curve element followed by two data elements, which are
            // skipped below. The curve starts from the last point collected, which FlattenBezier
            // does not add again.
            const QPointF p0 = current.isEmpty() ? QPointF(e) : current.last();
            FlattenBezier(p0, QPointF(e), QPointF(path.elementAt(i + 1)), QPointF(path.elementAt(i + 2)),
                flatness, current);
            i += 2;
        }
    }
    // The last subpath has no move after it to store it.
    if (current.size() > 1)
        result.append(current);
    return result;
}

std::vector<TGPPointF> CardinalSplineBeziers(const TGPPointF* points, int count, REAL tension, bool closed)
{
    std::vector<TGPPointF> out;
    if (!points || count < 2)
        return out;
    // The tangent at a point is this factor times the vector between its neighbours. With tension
    // 0.5 and points at 0, 30, 60 the middle tangent is 60 / 6 = 10, so its control points are at
    // 20 and 40.
    const qreal c = tension / 3.0;
    std::vector<QPointF> tangents(count);
    for (int i = 0; i < count; ++i) {
        int prev = i - 1, next = i + 1;
        if (closed) {
            // A closed curve takes its neighbours around the end. In an open one an end point
            // counts as its own neighbour, so its tangent looks along the one adjoining segment.
            prev = (i + count - 1) % count;
            next = (i + 1) % count;
        } else {
            prev = std::max(prev, 0);
            next = std::min(next, count - 1);
        }
        tangents[i] = c * (points[next].ToQ() - points[prev].ToQ());
    }
    // The result has 1 + 3 * segments points. For a closed curve the extra segment leads back to
    // the first point, which is therefore repeated at the end.
    const int segments = closed ? count : count - 1;
    out.push_back(points[0]);
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % count;
        out.push_back(TGPPointF::FromQ(points[i].ToQ() + tangents[i]));
        out.push_back(TGPPointF::FromQ(points[j].ToQ() - tangents[j]));
        out.push_back(points[j]);
    }
    return out;
}

TGPGraphicsPath::TGPGraphicsPath(FillMode fillMode)
    : m_fillMode(fillMode)
{
}

TGPGraphicsPath::TGPGraphicsPath(const TGPPointF* points, const uint8_t* types, int count, FillMode fillMode)
    : m_fillMode(fillMode)
{
    // Bad arguments leave an empty path with an error status. A count of 0 is accepted and gives
    // an empty path.
    if (!points || !types || count < 0) {
        m_lastStatus = InvalidParameter;
        return;
    }
    m_points.assign(points, points + count);
    m_types.assign(types, types + count);
    // If the last point does not close its figure, the next piece added carries that figure on.
    m_startNewFigure = count == 0 || (m_types.back() & kClose);
}

TGPGraphicsPath::TGPGraphicsPath(std::vector<TGPPointF>&& points, std::vector<uint8_t>&& types, FillMode fillMode)
    : m_points(std::move(points))
    , m_types(std::move(types))
    , m_fillMode(fillMode)
{
    // The arrays are indexed together everywhere, so a mismatch discards both.
    if (m_types.size() != m_points.size()) {
        m_points.clear();
        m_types.clear();
        m_lastStatus = InvalidParameter;
    }
    m_startNewFigure = m_types.empty() || (m_types.back() & kClose);
}

void TGPGraphicsPath::Reserve(int count)
{
    // A negative count would turn into a huge size in the cast.
    m_points.reserve(size_t(std::max(count, 0)));
    m_types.reserve(size_t(std::max(count, 0)));
}

Status TGPGraphicsPath::Reset()
{
    m_points.clear();
    m_types.clear();
    // The fill mode goes back to alternate as well, so a caller who wants winding must set it
    // again.
    m_fillMode = FillModeAlternate;
    m_startNewFigure = true;
    return Ok;
}

Status TGPGraphicsPath::SetFillMode(FillMode mode)
{
    if (mode != FillModeAlternate && mode != FillModeWinding)
        return Fail(InvalidParameter);
    m_fillMode = mode;
    return Ok;
}

Status TGPGraphicsPath::GetPathPoints(TGPPointF* points, int count) const
{
    // A larger buffer is accepted; the elements beyond the path's points are left as they were.
    if (!points || count < GetPointCount())
        return InsufficientBuffer;
    std::copy(m_points.begin(), m_points.end(), points);
    return Ok;
}

Status TGPGraphicsPath::GetLastPoint(TGPPointF* lastPoint) const
{
    if (!lastPoint || m_points.empty())
        return InvalidParameter;
    *lastPoint = m_points.back();
    return Ok;
}

bool TGPGraphicsPath::FigureIsOpen() const
{
    // A figure can be continued only if it has points, is not closed, and StartFigure has not been
    // called since.
    return !m_startNewFigure && !m_points.empty() && !(m_types.back() & kClose);
}

void TGPGraphicsPath::AppendPoint(const TGPPointF& p, uint8_t type)
{
    m_points.push_back(p);
    m_types.push_back(type);
}

void TGPGraphicsPath::AppendFirstConnected(const TGPPointF& p)
{
    // Joins a new piece to the path: it starts a figure, or draws a line from the last point, or
    // adds nothing where the two coincide. The lines (0,0)-(10,0) and (10,0)-(10,10) thus give
    // three points and not four.
    if (!FigureIsOpen())
        AppendPoint(p, PathPointTypeStart);
    else if (!(m_points.back() == p))
        AppendPoint(p, PathPointTypeLine);
    m_startNewFigure = false;
}

void TGPGraphicsPath::AppendBeziers(const std::vector<TGPPointF>& points)
{
    if (points.empty())
        return;
    // The input is one start point followed by triples. The start may be merged with the last
    // point, but the triples are always appended whole.
    AppendFirstConnected(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        AppendPoint(points[i], PathPointTypeBezier);
}

void TGPGraphicsPath::CloseCurrent()
{
    // Unlike CloseFigure this does not ask whether the figure is open. The shape methods call it
    // right after appending their points, when the last point is theirs.
    if (!m_points.empty())
        m_types.back() |= kClose;
    m_startNewFigure = true;
}

Status TGPGraphicsPath::StartFigure()
{
    // The previous figure stays open; it just gets no more points.
    m_startNewFigure = true;
    return Ok;
}

Status TGPGraphicsPath::CloseFigure()
{
    // After StartFigure there is no current figure, so the one before it is not closed by mistake.
    if (FigureIsOpen())
        m_types.back() |= kClose;
    m_startNewFigure = true;
    return Ok;
}

Status TGPGraphicsPath::SetMarker()
{
    // The marker sits on the last point as a flag, so a path without points has nowhere to keep
    // it.
    if (!m_types.empty())
        m_types.back() |= kMarker;
    return Ok;
}

Status TGPGraphicsPath::AddLine(const TGPPointF& pt1, const TGPPointF& pt2)
{
    AppendFirstConnected(pt1);
    AppendPoint(pt2, PathPointTypeLine);
    return Ok;
}

Status TGPGraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2)
{
    return AddLine(TGPPointF(x1, y1), TGPPointF(x2, y2));
}

Status TGPGraphicsPath::AddLines(const TGPPointF* points, int count)
{
    if (!points || count < 1)
        return Fail(InvalidParameter);
    // A single point is enough: it starts a figure or is joined to the open one by a line.
    AppendFirstConnected(points[0]);
    for (int i = 1; i < count; ++i)
        AppendPoint(points[i], PathPointTypeLine);
    return Ok;
}

Status TGPGraphicsPath::AddArc(const TGPRectF& rect, REAL startAngle, REAL sweepAngle)
{
    // The angle conversion and the arc need a real ellipse, so empty or negative sizes are refused
    // and the path stays unchanged.
    if (rect.Width <= 0 || rect.Height <= 0)
        return Fail(InvalidParameter);
    AppendBeziers(ArcBeziers(rect, startAngle, sweepAngle));
    return Ok;
}

Status TGPGraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
{
    return AddArc(TGPRectF(x, y, width, height), startAngle, sweepAngle);
}

Status TGPGraphicsPath::AddBezier(
    const TGPPointF& pt1, const TGPPointF& pt2, const TGPPointF& pt3, const TGPPointF& pt4)
{
    AppendBeziers({ pt1, pt2, pt3, pt4 });
    return Ok;
}

Status TGPGraphicsPath::AddBeziers(const TGPPointF* points, int count)
{
    // One start point plus three for each curve: 4, 7, 10 and so on.
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return Fail(InvalidParameter);
    AppendBeziers(std::vector<TGPPointF>(points, points + count));
    return Ok;
}

Status TGPGraphicsPath::AddCurve(const TGPPointF* points, int count, REAL tension)
{
    // All segments from the first point; the argument checks are left to the overload below.
    return AddCurve(points, count, 0, count - 1, tension);
}

Status TGPGraphicsPath::AddCurve(
    const TGPPointF* points, int count, int offset, int numberOfSegments, REAL tension)
{
    // There is one segment fewer than points, so with 5 points and offset 1 at most 3 segments can
    // follow.
    if (!points || count < 2 || offset < 0 || numberOfSegments < 1 || offset + numberOfSegments > count - 1
        || tension < 0)
        return Fail(InvalidParameter);
    // The spline is computed over all points and cut afterwards, so that tangents at the cut ends
    // still take account of the neighbours outside the range.
    const std::vector<TGPPointF> all = CardinalSplineBeziers(points, count, tension, false);
    // Each segment takes three entries after the first point. Offset 1 with 2 segments copies
    // entries 3 to 9, seven points.
    const auto first = all.begin() + 3 * offset;
    AppendBeziers(std::vector<TGPPointF>(first, first + 3 * numberOfSegments + 1));
    return Ok;
}

Status TGPGraphicsPath::AddRectangle(const TGPRectF& rect)
{
    // A rectangle is a figure of its own and never joins an open one. The fourth side is not
    // stored; the close flag implies it.
    m_startNewFigure = true;
    AppendPoint(TGPPointF(rect.X, rect.Y), PathPointTypeStart);
    AppendPoint(TGPPointF(rect.X + rect.Width, rect.Y), PathPointTypeLine);
    AppendPoint(TGPPointF(rect.X + rect.Width, rect.Y + rect.Height), PathPointTypeLine);
    AppendPoint(TGPPointF(rect.X, rect.Y + rect.Height), PathPointTypeLine);
    CloseCurrent();
    return Ok;
}

Status TGPGraphicsPath::AddRectangles(const TGPRectF* rects, int count)
{
    if (!rects || count < 0)
        return Fail(InvalidParameter);
    for (int i = 0; i < count; ++i)
        AddRectangle(rects[i]);
    return Ok;
}

Status TGPGraphicsPath::AddPolygon(const TGPPointF* points, int count)
{
    // Fewer than three points enclose no area. As with a rectangle, the side back to the first
    // point comes from the close flag.
    if (!points || count < 3)
        return Fail(InvalidParameter);
    m_startNewFigure = true;
    AppendPoint(points[0], PathPointTypeStart);
    for (int i = 1; i < count; ++i)
        AppendPoint(points[i], PathPointTypeLine);
    CloseCurrent();
    return Ok;
}

Status TGPGraphicsPath::AddEllipse(const TGPRectF& rect)
{
    // Without this the first point would be joined by a line to a figure still open.
    m_startNewFigure = true;
    // The control arm for a quarter circle, about 0.5523 of the radius. The 13 points are the
    // start at the right and four curves, the last one ending on the start again.
    const qreal k = 4.0 / 3.0 * (std::sqrt(2.0) - 1.0);
    const qreal rx = rect.Width / 2.0, ry = rect.Height / 2.0;
    const qreal cx = rect.X + rx, cy = rect.Y + ry;
    auto p = [&](qreal x, qreal y) { return TGPPointF(REAL(cx + x * rx), REAL(cy + y * ry)); };
    AppendBeziers({ p(1, 0), p(1, k), p(k, 1), p(0, 1), p(-k, 1), p(-1, k), p(-1, 0), p(-1, -k), p(-k, -1),
        p(0, -1), p(k, -1), p(1, -k), p(1, 0) });
    CloseCurrent();
    return Ok;
}

Status TGPGraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height)
{
    return AddEllipse(TGPRectF(x, y, width, height));
}

Status TGPGraphicsPath::AddPie(const TGPRectF& rect, REAL startAngle, REAL sweepAngle)
{
    if (rect.Width <= 0 || rect.Height <= 0)
        return Fail(InvalidParameter);
    m_startNewFigure = true;
    AppendPoint(TGPPointF(rect.X + rect.Width / 2, rect.Y + rect.Height / 2), PathPointTypeStart);
    // Marks the centre as an open figure, so that AppendBeziers connects the arc's start to it by
    // a line. Closing the figure then draws the second straight side back to the centre.
    m_startNewFigure = false;
    AppendBeziers(ArcBeziers(rect, startAngle, sweepAngle));
    CloseCurrent();
    return Ok;
}

Status TGPGraphicsPath::AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
{
    return AddPie(TGPRectF(x, y, width, height), startAngle, sweepAngle);
}

Status TGPGraphicsPath::AddPath(const TGPGraphicsPath* addingPath, bool connect)
{
    if (!addingPath)
        return Fail(InvalidParameter);
    if (addingPath->m_points.empty())
        return Ok;
    const size_t first = m_points.size();
    // Must be asked before the insertion, since FigureIsOpen looks at the last point in the path.
    const bool join = connect && FigureIsOpen();
    m_points.insert(m_points.end(), addingPath->m_points.begin(), addingPath->m_points.end());
    m_types.insert(m_types.end(), addingPath->m_types.begin(), addingPath->m_types.end());
    // Turning the added path's first start into a line connects the two figures; the flags on that
    // point are kept.
    if (join)
        m_types[first] = uint8_t((m_types[first] & ~kTypeMask) | PathPointTypeLine);
    // A later piece continues the added path's last figure unless that one is closed.
    m_startNewFigure = (m_types.back() & kClose) != 0;
    return Ok;
}

Status TGPGraphicsPath::Transform(const TGPMatrix* matrix)
{
    // No matrix means no change, which lets Flatten, Outline and GetBounds pass theirs on
    // unchecked.
    if (!matrix)
        return Ok;
    // An affine map takes a curve's control points to those of the mapped curve, so the types stay
    // as they are.
    const QTransform& t = matrix->ToQ();
    for (TGPPointF& p : m_points)
        p = TGPPointF::FromQ(t.map(p.ToQ()));
    return Ok;
}

std::vector<TGPPolyline> TGPGraphicsPath::ToPolylines(REAL flatness) const
{
    std::vector<TGPPolyline> figures;
    const int n = GetPointCount();
    for (int i = 0; i < n; ++i) {
        const uint8_t kind = m_types[i] & kTypeMask;
        // The first point opens a figure whatever its type says, so there is always one to append
        // to below.
        if (kind == PathPointTypeStart || figures.empty()) {
            figures.push_back(TGPPolyline());
            figures.back().Points.append(m_points[i].ToQ());
        } else if (kind == PathPointTypeBezier && i + 2 < n) {
            QPolygonF& poly = figures.back().Points;
            FlattenBezier(
                poly.last(), m_points[i].ToQ(), m_points[i + 1].ToQ(), m_points[i + 2].ToQ(), flatness, poly);
            i += 2;
        } else {
            figures.back().Points.append(m_points[i].ToQ());
        }
        // After a curve i stands on its end point, which is where the close flag is kept.
        if (m_types[i] & kClose)
            figures.back().Closed = true;
    }
    return figures;
}

QPainterPath TGPGraphicsPath::ToQPainterPath() const
{
    QPainterPath path;
    path.setFillRule(m_fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    const int n = GetPointCount();
    for (int i = 0; i < n; ++i) {
        const uint8_t kind = m_types[i] & kTypeMask;
        // A path must begin with a move, so the first point is one whatever its type.
        if (kind == PathPointTypeStart || i == 0)
            path.moveTo(m_points[i].ToQ());
        else if (kind == PathPointTypeBezier && i + 2 < n) {
            path.cubicTo(m_points[i].ToQ(), m_points[i + 1].ToQ(), m_points[i + 2].ToQ());
            i += 2;
        } else
            path.lineTo(m_points[i].ToQ());
        // As i was moved on to a curve's end point, this reads the flag of the segment just added.
        if (m_types[i] & kClose)
            path.closeSubpath();
    }
    return path;
}

QPainterPath TGPGraphicsPath::ToFilledQPainterPath(const QTransform& map, const QRectF& window) const
{
    QPainterPath path;
    path.setFillRule(m_fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    const int n = GetPointCount();
    std::vector<QPointF> mapped;
    for (int start = 0; start < n;) {
        // Finds one past the figure's last point, so that a figure is kept or dropped as a whole.
        int end = start + 1;
        while (end < n && (m_types[size_t(end)] & kTypeMask) != PathPointTypeStart)
            ++end;
        mapped.clear();
        qreal left = qInf(), top = qInf(), right = -qInf(), bottom = -qInf();
        for (int i = start; i < end; ++i) {
            const QPointF p = map.map(m_points[size_t(i)].ToQ());
            mapped.push_back(p);
            // The control points are included. A curve lies within their hull, so these bounds can
            // be too large but never too small.
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        // A figure that lies wholly outside the window covers nothing inside it under either fill
        // rule, so leaving it out does not change the filling there. One that touches the window's
        // edge is kept.
        if (!(right < window.left() || left > window.right() || bottom < window.top() || top > window.bottom())) {
            path.moveTo(mapped[0]);
            if (m_types[size_t(start)] & kClose)
                path.closeSubpath();
            for (int i = start + 1; i < end; ++i) {
                const size_t k = size_t(i - start);
                const uint8_t kind = m_types[size_t(i)] & kTypeMask;
                // The limit is the figure's end and not the path's, so an incomplete curve cannot
                // take points from the next figure; its points become lines.
                if (kind == PathPointTypeBezier && i + 2 < end) {
                    path.cubicTo(mapped[k], mapped[k + 1], mapped[k + 2]);
                    i += 2;
                } else {
                    path.lineTo(mapped[k]);
                }
                if (m_types[size_t(i)] & kClose)
                    path.closeSubpath();
            }
        }
        start = end;
    }
    return path;
}

QRectF TGPGraphicsPath::ExactBounds(const QTransform& map) const
{
    // As ToQPainterPath().boundingRect(), without building the path: a start followed by
    // another start gives way to it, curves count with their turning points.
    // Bounds in the path's own units are asked for most: no call into QTransform per point.
    const bool identity = map.isIdentity();
    auto at = [&](int i) { return identity ? m_points[size_t(i)].ToQ() : map.map(m_points[size_t(i)].ToQ()); };
    TPathExtent extent;
    std::optional<QPointF> start;
    QPointF figureStart;
    const int n = GetPointCount();
    for (int i = 0; i < n; ++i) {
        const uint8_t kind = m_types[size_t(i)] & kTypeMask;
        const QPointF p = at(i);
        if (kind == PathPointTypeStart || i == 0) {
            // The start is held back until something is drawn from it. For starts A and B followed
            // by a line to C, the bounds cover B and C.
            start = figureStart = p;
            continue;
        }
        if (start) {
            extent.Add(*start);
            start.reset();
        }
        if (kind == PathPointTypeBezier && i + 2 < n) {
            // An affine map takes a cubic onto the cubic of the mapped points.
            // After a closed figure the curve goes on from the figure's start, as in a QPainterPath.
            const QPointF from = (m_types[size_t(i - 1)] & kClose) ? figureStart : at(i - 1);
            // The control points of the curve in mapped units, with the point it continues from
            // first.
            const QPointF c[4] = { from, p, at(i + 1), at(i + 2) };
            extent.Add(c[0]);
            extent.Add(c[3]);
            // A curve stays within its control points: where they lie inside the extent along an
            // axis, its turning points cannot widen it (most of a glyph's curves).
            if (!(extent.HoldsX(c[1].x()) && extent.HoldsX(c[2].x())))
                AddCubicExtrema(extent, c, c[0].x(), c[1].x(), c[2].x(), c[3].x());
            // Tested after the x axis, whose turning points may already have widened the extent
            // enough.
            if (!(extent.HoldsY(c[1].y()) && extent.HoldsY(c[2].y())))
                AddCubicExtrema(extent, c, c[0].y(), c[1].y(), c[2].y(), c[3].y());
            i += 2;
        } else {
            extent.Add(p);
        }
    }
    if (start)
        extent.Add(*start);
    return extent.Empty ? QRectF() : QRectF(QPointF(extent.MinX, extent.MinY), QPointF(extent.MaxX, extent.MaxY));
}

void TGPGraphicsPath::AssignPolygons(const QList<QPolygonF>& polygons)
{
    m_points.clear();
    m_types.clear();
    for (const QPolygonF& poly : polygons) {
        int count = int(poly.size());
        // A square given as five points, the last equal to the first, is stored as four.
        if (count > 1 && poly.first() == poly.last())
            --count; // the closing point is implied by the close flag
        // What remains is a single point or nothing, which makes no figure.
        if (count < 2)
            continue;
        for (int i = 0; i < count; ++i)
            AppendPoint(TGPPointF::FromQ(poly[i]), i == 0 ? PathPointTypeStart : PathPointTypeLine);
        m_types.back() |= kClose;
    }
    // All figures stored here are closed, so whatever is added next begins its own.
    m_startNewFigure = true;
}

TGPGraphicsPath TGPGraphicsPath::FromQPainterPath(const QPainterPath& path, FillMode fillMode)
{
    TGPGraphicsPath result(fillMode);
    QPointF subpathStart;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        const TGPPointF p = TGPPointF::FromQ(QPointF(e));
        if (e.isMoveTo()) {
            // A QPainterPath has no close flag; closing one leads back to the start point. A
            // subpath that ends where it began is therefore marked closed, and its repeated point
            // is kept.
            if (!result.m_types.empty() && result.m_points.back().ToQ() == subpathStart
                && result.m_types.size() > 1)
                result.m_types.back() |= kClose;
            result.AppendPoint(p, PathPointTypeStart);
            subpathStart = QPointF(e);
        } else if (e.isLineTo()) {
            result.AppendPoint(p, PathPointTypeLine);
        } else {
            // The curve element and its two data elements each become one Bezier point, which
            // makes up the triple.
            result.AppendPoint(p, PathPointTypeBezier);
        }
    }
    // The last subpath gets the same test here, as no move follows it.
    if (result.m_types.size() > 1 && result.m_points.back().ToQ() == subpathStart)
        result.m_types.back() |= kClose;
    result.m_startNewFigure = true;
    return result;
}

Status TGPGraphicsPath::Flatten(const TGPMatrix* matrix, REAL flatness)
{
    // Transforming first means that flatness is measured in the target's units, whatever the
    // matrix's scale.
    Transform(matrix);
    const std::vector<TGPPolyline> figures = ToPolylines(flatness);
    // Keep the close and marker flags of each figure's last point.
    std::vector<uint8_t> endFlags;
    // The flags are gathered before the arrays are emptied, one entry for each figure in the order
    // of ToPolylines, so that the index f matches below. Markers inside a figure are not carried
    // over.
    for (size_t i = 0; i < m_types.size(); ++i)
        if (i + 1 == m_types.size() || (m_types[i + 1] & kTypeMask) == PathPointTypeStart)
            endFlags.push_back(m_types[i] & (kClose | kMarker));
    m_points.clear();
    m_types.clear();
    for (size_t f = 0; f < figures.size(); ++f) {
        const QPolygonF& poly = figures[f].Points;
        for (int i = 0; i < poly.size(); ++i)
            AppendPoint(TGPPointF::FromQ(poly[i]), i == 0 ? PathPointTypeStart : PathPointTypeLine);
        if (f < endFlags.size())
            m_types.back() |= endFlags[f];
    }
    return Ok;
}

Status TGPGraphicsPath::Widen(const TGPPen* pen, const TGPMatrix* matrix, REAL flatness)
{
    if (!pen || !pen->HasUsableWidth())
        return Fail(InvalidParameter);
    // The pen is in world units: widen first, then transform (a stretch stretches the width too).
    // A pen of width 0 widens by one unit, as in GDI+.
    qreal scale = 1;
    if (matrix) {
        const QTransform& t = matrix->ToQ();
        // The square root of the area factor is the mean scale. With a scale of 4 and a flatness
        // of 0.25 the outline is built to 0.0625, which grows back to 0.25 when mapped. A matrix
        // that collapses the area falls back to the given flatness.
        scale = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
    }
    const REAL worldFlatness = scale > 0 ? REAL(flatness / scale) : flatness;
    const qreal width = pen->GetWidth() > 0 ? pen->GetWidth() : 1.0;
    QPainterPath outline = BuildStrokeOutline(*this, *pen, worldFlatness, width, true);
    if (matrix)
        outline = matrix->ToQ().map(outline);
    // The outline is in target units by now, so the unscaled flatness applies.
    AssignPolygons(FlattenQPath(outline, flatness));
    // The pen's pieces overlap where the path turns; only the winding rule fills them solid.
    m_fillMode = FillModeWinding;
    return Ok;
}

Status TGPGraphicsPath::Outline(const TGPMatrix* matrix, REAL flatness)
{
    bool figuresApart = false;
    // For callers who do not need to know whether the figures were apart.
    return Outline(matrix, flatness, figuresApart);
}

namespace {

qreal ClosedPolygonLength(const QPolygonF& polygon)
{
    qreal length = 0;
    // The modulo adds the edge back to the first point; where that point is repeated at the end,
    // the edge has length zero.
    for (qsizetype i = 0; i < polygon.size(); ++i)
        length += QLineF(polygon[i], polygon[(i + 1) % polygon.size()]).length();
    return length;
}

} // namespace

Status TGPGraphicsPath::Outline(const TGPMatrix* matrix, REAL flatness, bool& figuresApart)
{
    Transform(matrix);
    // Figures apart from one another are merged apart: simplifying a whole long text at once
    // costs the square of its length.
    const std::vector<TGPPolyline> figures = ToPolylines(flatness);
    QList<QRectF> bounds;
    bounds.reserve(qsizetype(figures.size()));
    // Bounding boxes are enough for grouping.
    for (const TGPPolyline& figure : figures)
        bounds.append(figure.Points.boundingRect());
    QList<QPolygonF> contours;
    // The merged outline runs along the figures only: where it is as long as they are, every
    // piece of every figure is on it, so no figure overlaps another or itself.
    qreal figuresLength = 0, outlineLength = 0;
    for (const std::vector<int>& group : OverlappingFigureGroups(bounds, OutlineGroupFigures)) {
        QPainterPath flat;
        flat.setFillRule(m_fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
        for (int i : group) {
            flat.addPolygon(figures[size_t(i)].Points);
            // Each figure is closed, open ones too, and its length is measured with the closing
            // edge to match.
            flat.closeSubpath();
            figuresLength += ClosedPolygonLength(figures[size_t(i)].Points);
        }
        const QList<QPolygonF> merged = flat.simplified().toSubpathPolygons();
        for (const QPolygonF& contour : merged)
            outlineLength += ClosedPolygonLength(contour);
        contours.append(merged);
    }
    // Two 10 by 10 squares overlapping by half measure 80 together but have an outline of 50, so
    // they are not apart. Side by side with a gap, both sums are 80. The tolerance grows with the
    // length, and an empty path counts as apart.
    figuresApart = std::abs(figuresLength - outlineLength) <= 1e-6 * figuresLength;
    // Outer contours before the holes they enclose, as callers take "the first" as the outer one.
    auto area = [](const QPolygonF& p) {
        // The bounding box stands in for the area: a hole's box cannot be larger than that of the
        // contour around it.
        const QRectF b = p.boundingRect();
        return b.width() * b.height();
    };
    // The stable sort keeps contours of equal size in their merged order.
    std::stable_sort(contours.begin(), contours.end(),
        [&](const QPolygonF& a, const QPolygonF& b) { return area(a) > area(b); });
    AssignPolygons(contours);
    return Ok;
}

Status TGPGraphicsPath::Reverse()
{
    struct Figure {
        int start, end;
    };
    std::vector<Figure> figures;
    const int n = GetPointCount();
    // Splits the path into index ranges, with end being the figure's last point.
    for (int i = 0; i < n; ++i)
        if (i == 0 || (m_types[i] & kTypeMask) == PathPointTypeStart)
            figures.push_back({ i, i });
        else
            figures.back().end = i;
    std::vector<TGPPointF> points;
    std::vector<uint8_t> types;
    points.reserve(n);
    types.reserve(n);
    // The order of the figures is reversed along with the points in them.
    for (auto f = figures.rbegin(); f != figures.rend(); ++f) {
        const uint8_t endFlags = m_types[f->end] & (kClose | kMarker);
        for (int i = f->end; i >= f->start; --i) {
            points.push_back(m_points[i]);
            // The segment into the reversed point is the original segment out of it.
            types.push_back(i == f->end ? uint8_t(PathPointTypeStart) : uint8_t(m_types[i + 1] & kTypeMask));
        }
        // The closing and marker flags belong to a figure's last point, which is now its former
        // start. Start A, line B and a closed curve C1, C2, D become start D, Bezier C2, C1, B and
        // a closing line A.
        types.back() |= endFlags;
    }
    m_points.swap(points);
    m_types.swap(types);
    return Ok;
}

Status TGPGraphicsPath::GetBounds(TGPRectF* bounds, const TGPMatrix* matrix, const TGPPen* pen) const
{
    if (!bounds)
        return InvalidParameter;
    if (m_points.empty()) {
        *bounds = TGPRectF();
        return Ok;
    }
    // The plain case is measured in place, without a copy of the path.
    if (!matrix && !pen) {
        *bounds = TGPRectF::FromQ(ExactBounds());
        return Ok;
    }
    // Transform changes the path, so a copy takes it. The pen then strokes the transformed copy,
    // which is why its width is not scaled by the matrix.
    TGPGraphicsPath copy(*this);
    copy.Transform(matrix);
    QRectF r = copy.ToQPainterPath().boundingRect();
    if (pen)
        r = r.united(BuildStrokeOutline(copy, *pen, FlatnessDefault).boundingRect());
    *bounds = TGPRectF::FromQ(r);
    return Ok;
}

bool TGPGraphicsPath::IsVisible(REAL x, REAL y, const TGPGraphics*) const
{
    // The fill mode decides about overlapping figures, and an open figure counts as closed by a
    // straight line, as in Qt's filling.
    return ToQPainterPath().contains(QPointF(x, y));
}

bool TGPGraphicsPath::IsOutlineVisible(REAL x, REAL y, const TGPPen* pen, const TGPGraphics*) const
{
    if (!pen || !pen->HasUsableWidth())
        return false;
    QPainterPath outline = BuildStrokeOutline(*this, *pen, FlatnessDefault);
    // The pieces of a stroke overlap at joins; under the alternate rule such spots would count as
    // outside.
    outline.setFillRule(Qt::WindingFill);
    return outline.contains(QPointF(x, y));
}

// ---------------------------------------------------------------------------------------------

TGPGraphicsPathIterator::TGPGraphicsPathIterator(const TGPGraphicsPath* path)
{
    // Without a path the iterator is empty, and its walks return 0 at once.
    if (path) {
        m_points = path->Points();
        m_types = path->Types();
    }
}

int TGPGraphicsPathIterator::NextSubpath(int* startIndex, int* endIndex, bool* isClosed)
{
    const int n = GetCount();
    // At the end the count is 0 and the caller's variables are not written.
    if (m_subpathPos >= n)
        return 0;
    const int start = m_subpathPos;
    int end = start;
    // Runs up to the point before the next start, so endIndex is inclusive and the count is end -
    // start + 1.
    while (end + 1 < n && (m_types[end + 1] & kTypeMask) != PathPointTypeStart)
        ++end;
    m_subpathPos = end + 1;
    if (startIndex)
        *startIndex = start;
    if (endIndex)
        *endIndex = end;
    if (isClosed)
        *isClosed = (m_types[end] & kClose) != 0;
    return end - start + 1;
}

int TGPGraphicsPathIterator::NextSubpath(TGPGraphicsPath* path, bool* isClosed)
{
    int start = 0, end = 0;
    const int count = NextSubpath(&start, &end, isClosed);
    if (path) {
        // The target is emptied even when no subpath is left, so no earlier figure remains in it.
        path->Reset();
        if (count > 0)
            CopyRangeInto(path, start, end);
    }
    return count;
}

int TGPGraphicsPathIterator::NextMarker(int* startIndex, int* endIndex)
{
    const int n = GetCount();
    if (m_markerPos >= n)
        return 0;
    const int start = m_markerPos;
    int end = start;
    // The point with the marker ends its range, and the last range ends with the path even without
    // one. With markers on points 2 and 5 of 8 the ranges are 0-2, 3-5 and 6-7.
    while (end + 1 < n && !(m_types[end] & kMarker))
        ++end;
    m_markerPos = end + 1;
    if (startIndex)
        *startIndex = start;
    if (endIndex)
        *endIndex = end;
    return end - start + 1;
}

int TGPGraphicsPathIterator::NextMarker(TGPGraphicsPath* path)
{
    int start = 0, end = 0;
    const int count = NextMarker(&start, &end);
    if (path) {
        path->Reset();
        if (count > 0)
            CopyRangeInto(path, start, end);
    }
    return count;
}

void TGPGraphicsPathIterator::CopyRangeInto(TGPGraphicsPath* path, int start, int end) const
{
    std::vector<uint8_t> types(m_types.begin() + start, m_types.begin() + end + 1);
    // A range between markers can begin in the middle of a figure; as a path of its own its first
    // point has to be a start. Its flags are kept.
    types[0] = uint8_t((types[0] & ~kTypeMask) | PathPointTypeStart);
    // Read before the assignment below replaces the whole path, its fill mode included.
    const FillMode mode = path->GetFillMode();
    *path = TGPGraphicsPath(m_points.data() + start, types.data(), end - start + 1, mode);
}

int TGPGraphicsPathIterator::GetSubpathCount() const
{
    int count = 0;
    // The first point counts as a subpath whatever its type, in agreement with NextSubpath.
    // Neither walking position is used or moved.
    for (size_t i = 0; i < m_types.size(); ++i)
        if (i == 0 || (m_types[i] & kTypeMask) == PathPointTypeStart)
            ++count;
    return count;
}

bool TGPGraphicsPathIterator::HasCurve() const
{
    // Masked because a curve's end point may also carry the close or marker flag.
    return std::any_of(
        m_types.begin(), m_types.end(), [](uint8_t t) { return (t & kTypeMask) == PathPointTypeBezier; });
}
