#include "platform/gdiplus/gp_stroke.h"

#include "platform/gdiplus/gp_banded_stroke.h"
#include "platform/gdiplus/gp_line_caps.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

enum class CapShape { Flat, Square, Round, Triangle };

CapShape ShapeOfLineCap(LineCap cap)
{
    switch (cap) {
    case LineCapSquare:
    case LineCapSquareAnchor:
        return CapShape::Square;
    case LineCapRound:
    case LineCapRoundAnchor:
        return CapShape::Round;
    case LineCapTriangle:
    case LineCapDiamondAnchor:
    case LineCapArrowAnchor:
        return CapShape::Triangle;
    default:
        return CapShape::Flat;
    }
}

CapShape ShapeOfDashCap(DashCap cap)
{
    return cap == DashCapRound   ? CapShape::Round
        : cap == DashCapTriangle ? CapShape::Triangle
                                 : CapShape::Flat;
}

Qt::PenCapStyle QtCap(CapShape cap)
{
    return cap == CapShape::Square ? Qt::SquareCap : cap == CapShape::Round ? Qt::RoundCap : Qt::FlatCap;
}

Qt::PenJoinStyle QtJoin(LineJoin join)
{
    switch (join) {
    case LineJoinBevel:
        return Qt::BevelJoin;
    case LineJoinRound:
        return Qt::RoundJoin;
    case LineJoinMiterClipped: // beyond the limit GDI+ bevels this one
        return Qt::SvgMiterJoin;
    default: // GDI+'s plain miter clips the corner beyond the limit
        return Qt::MiterJoin;
    }
}

QList<qreal> EvenDashPattern(const std::vector<REAL>& pattern)
{
    QList<qreal> result(pattern.begin(), pattern.end());
    if (result.size() % 2 == 1)
        result.append(result);
    return result;
}

void SetupStroker(QPainterPathStroker& stroker, const TGPPen& pen, qreal width, CapShape cap)
{
    stroker.setWidth(width);
    stroker.setCapStyle(QtCap(cap));
    stroker.setJoinStyle(QtJoin(pen.GetLineJoin()));
    stroker.setMiterLimit(pen.GetMiterLimit());
}

// Adds the cap beyond the end point; dir points away from the line. The shape only touches
// the flat end of the stroke, so winding fill never cancels the two.
void AddCap(QPainterPath& out, const QPointF& end, const QPointF& dir, qreal r, CapShape cap)
{
    const QPointF n(-dir.y() * r, dir.x() * r);
    const QPointF d = dir * r;
    switch (cap) {
    case CapShape::Flat:
        return;
    case CapShape::Square:
        out.moveTo(end + n);
        out.lineTo(end + n + d);
        out.lineTo(end - n + d);
        out.lineTo(end - n);
        out.closeSubpath();
        return;
    case CapShape::Triangle:
        out.moveTo(end + n);
        out.lineTo(end + d);
        out.lineTo(end - n);
        out.closeSubpath();
        return;
    case CapShape::Round: {
        const qreal k = 0.5522847498;
        out.moveTo(end + n);
        out.cubicTo(end + n + d * k, end + d + n * k, end + d);
        out.cubicTo(end + d - n * k, end - n + d * k, end - n);
        out.closeSubpath();
        return;
    }
    }
}

bool UnitDirection(const QPointF& from, const QPointF& to, QPointF& dir)
{
    const qreal len = std::hypot(to.x() - from.x(), to.y() - from.y());
    if (len < 1e-12)
        return false;
    dir = (to - from) / len;
    return true;
}

// Direction leaving the polyline at its start (backwards) or end (forwards).
bool EndDirection(const QPolygonF& poly, bool atStart, QPointF& dir)
{
    if (atStart) {
        for (int i = 1; i < poly.size(); ++i)
            if (UnitDirection(poly[i], poly[0], dir))
                return true;
    } else {
        for (int i = int(poly.size()) - 2; i >= 0; --i)
            if (UnitDirection(poly[i], poly.last(), dir))
                return true;
    }
    return false;
}

// Cuts a polyline into dashes (pattern and offset in pen widths) and hands each to onDash as
// its points, whether it starts the line and whether it ends it. The points live in one buffer
// reused for every dash, so a line of many dashes costs no allocation per dash.
template <typename OnDash>
void ForEachDash(const QPolygonF& poly, bool closed, const QList<qreal>& pattern, qreal width, qreal offset,
    OnDash&& onDash)
{
    qreal period = 0;
    for (qreal v : pattern)
        period += v * width;
    if (!(period > 1e-9) || poly.size() < 2)
        return;
    // A closed figure comes back to its first point.
    const qsizetype ends = poly.size() + (closed && poly.first() != poly.last() ? 1 : 0);
    const auto point = [&poly](qsizetype i) { return poly[i % poly.size()]; };
    qreal phase = std::fmod(offset * width, period);
    if (phase < 0)
        phase += period;
    int index = 0;
    while (phase >= pattern[index] * width) {
        phase -= pattern[index] * width;
        index = (index + 1) % int(pattern.size());
    }
    qreal left = pattern[index] * width - phase; // of the current pattern element
    bool inDash = index % 2 == 0;
    std::vector<QPointF> current;
    bool atStart = inDash;
    if (inDash)
        current.push_back(poly[0]);
    for (qsizetype i = 1; i < ends; ++i) {
        QPointF a = point(i - 1);
        const QPointF b = point(i);
        qreal segment = std::hypot(b.x() - a.x(), b.y() - a.y());
        while (segment > left) {
            const QPointF cut = a + (b - a) * (left / segment);
            current.push_back(cut);
            if (inDash) {
                onDash(current, atStart, false);
                current.clear();
                atStart = false;
            }
            segment -= left;
            a = cut;
            index = (index + 1) % int(pattern.size());
            left = pattern[index] * width;
            inDash = index % 2 == 0;
        }
        left -= segment;
        if (inDash)
            current.push_back(b);
    }
    if (inDash && current.size() > 1)
        onDash(current, atStart, true);
}

// The cap beyond `end`, drawn from end - side to end + side; `out`, as long as half the pen's
// width, points away from the line. Every cap is convex and turns the way its dash does.
void CapTo(QPainterPath& path, const QPointF& end, const QPointF& out, const QPointF& side, CapShape cap)
{
    switch (cap) {
    case CapShape::Flat:
        break;
    case CapShape::Square:
        path.lineTo(end - side + out);
        path.lineTo(end + side + out);
        break;
    case CapShape::Triangle:
        path.lineTo(end + out);
        break;
    case CapShape::Round: {
        const qreal k = 0.5522847498;
        path.cubicTo(end - side + out * k, end + out - side * k, end + out);
        path.cubicTo(end + out + side * k, end + side + out * k, end + side);
        return;
    }
    }
    path.lineTo(end + side);
}

// One straight dash with its caps as a single convex contour, turned the way
// WithContoursTurnedAlike turns every other one, so that overlaps add up under the winding rule.
void AddStraightDash(
    QPainterPath& out, const QPointF& a, const QPointF& b, qreal r, CapShape startCap, CapShape endCap)
{
    QPointF u;
    if (!UnitDirection(a, b, u))
        return;
    const QPointF n(-u.y() * r, u.x() * r);
    out.moveTo(a - n);
    out.lineTo(b - n);
    CapTo(out, b, u * r, n, endCap);
    out.lineTo(a + n);
    CapTo(out, a, -u * r, -n, startCap);
    out.closeSubpath();
}

// True when the points run along one straight line in one direction (repeats allowed): the dash
// has no join, and its outline is a quadrilateral with its caps.
bool RunsStraight(const std::vector<QPointF>& points)
{
    QPointF first;
    bool haveFirst = false;
    for (size_t i = 1; i < points.size(); ++i) {
        QPointF dir;
        if (!UnitDirection(points[i - 1], points[i], dir))
            continue;
        if (!haveFirst) {
            first = dir;
            haveFirst = true;
        } else if (std::abs(first.x() * dir.y() - first.y() * dir.x()) > 1e-9
            || first.x() * dir.x() + first.y() * dir.y() <= 0) {
            return false;
        }
    }
    return true;
}

// Widening gives each closed figure's outer contour before its inner one.
void OrderOuterFirst(QPainterPath& stroke)
{
    const QList<QPolygonF> parts = stroke.toSubpathPolygons();
    if (parts.size() != 2)
        return;
    auto area = [](const QPolygonF& p) {
        const QRectF b = p.boundingRect();
        return b.width() * b.height();
    };
    if (area(parts[0]) >= area(parts[1]))
        return;
    QPainterPath swapped;
    swapped.setFillRule(Qt::WindingFill);
    swapped.addPolygon(parts[1]);
    swapped.closeSubpath();
    swapped.addPolygon(parts[0]);
    swapped.closeSubpath();
    stroke = swapped;
}

QPainterPath FigurePath(const TGPPolyline& figure)
{
    QPainterPath path;
    path.addPolygon(figure.Points);
    if (figure.Closed)
        path.closeSubpath();
    return path;
}

// An open polyline through Qt's stroker for its joins, with the given caps at its ends.
void StrokeWithCaps(QPainterPath& out, const QPolygonF& points, const TGPPen& pen, qreal width,
    CapShape startCap, CapShape endCap)
{
    QPainterPathStroker stroker;
    SetupStroker(stroker, pen, width, CapShape::Flat);
    QPainterPath line;
    line.addPolygon(points);
    out.addPath(stroker.createStroke(line));
    QPointF dir;
    if (EndDirection(points, true, dir))
        AddCap(out, points.first(), dir, width / 2, startCap);
    if (EndDirection(points, false, dir))
        AddCap(out, points.last(), dir, width / 2, endCap);
}

// A dash that turns a corner. Qt's stroker closes a line that ends where it starts (a dash as
// long as the whole figure) into a ring of two contours, whose hole would be filled once both
// are turned alike: such a dash is stroked as two halves that meet flat in a segment's middle.
void StrokeTurningDash(QPainterPath& out, const std::vector<QPointF>& points, const TGPPen& pen, qreal width,
    CapShape startCap, CapShape endCap)
{
    const QPointF gap = points.back() - points.front();
    if (std::hypot(gap.x(), gap.y()) > width * 1e-3) {
        StrokeWithCaps(out, QPolygonF(points.begin(), points.end()), pen, width, startCap, endCap);
        return;
    }
    size_t split = points.size() / 2;
    while (split + 1 < points.size() && points[split] == points[split - 1])
        ++split;
    const QPointF middle = (points[split - 1] + points[split]) / 2;
    QPolygonF first(points.begin(), points.begin() + qsizetype(split));
    first.append(middle);
    QPolygonF second { middle };
    second.append(QPolygonF(points.begin() + qsizetype(split), points.end()));
    StrokeWithCaps(out, first, pen, width, startCap, CapShape::Flat);
    StrokeWithCaps(out, second, pen, width, CapShape::Flat, endCap);
}

// Dashes and their caps overlap where a closed figure starts and at tight turns; turned the
// same way round, overlapping contours add up under the winding rule instead of cancelling.
QPainterPath WithContoursTurnedAlike(const QPainterPath& stroke, REAL flatness)
{
    const qreal scale = flatness > 0 ? std::clamp(1.0 / flatness, 1.0, 1000.0) : 1.0;
    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    for (QPolygonF polygon : stroke.toSubpathPolygons(QTransform::fromScale(scale, scale))) {
        qreal twiceArea = 0;
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF& a = polygon[i];
            const QPointF& b = polygon[(i + 1) % polygon.size()];
            twiceArea += a.x() * b.y() - b.x() * a.y();
        }
        if (twiceArea < 0)
            std::reverse(polygon.begin(), polygon.end());
        for (QPointF& point : polygon)
            point /= scale;
        result.addPolygon(polygon);
        result.closeSubpath();
    }
    return result;
}

// The dashes of one figure: each straight dash built directly with its caps, the few that turn a
// corner (at most one a corner of the figure) through Qt's stroker for their joins.
void AddDashes(QPainterPath& out, const TGPPolyline& figure, const TGPPen& pen, const QList<qreal>& pattern,
    qreal width, REAL flatness)
{
    const CapShape dashCap = ShapeOfDashCap(pen.GetDashCap());
    const CapShape lineStart = figure.Closed ? dashCap : ShapeOfLineCap(pen.GetStartCap());
    const CapShape lineEnd = figure.Closed ? dashCap : ShapeOfLineCap(pen.GetEndCap());
    QPainterPath turning;
    ForEachDash(figure.Points, figure.Closed, pattern, width, pen.GetDashOffset(),
        [&](const std::vector<QPointF>& points, bool atStart, bool atEnd) {
            if (RunsStraight(points)) {
                AddStraightDash(out, points.front(), points.back(), width / 2, atStart ? lineStart : dashCap,
                    atEnd ? lineEnd : dashCap);
                return;
            }
            StrokeTurningDash(
                turning, points, pen, width, atStart ? lineStart : dashCap, atEnd ? lineEnd : dashCap);
        });
    if (!turning.isEmpty())
        out.addPath(WithContoursTurnedAlike(turning, flatness));
}

} // namespace

bool PenMapsToQPen(const TGPPen& pen)
{
    if (PenNeedsBands(pen) || PenHasCustomCaps(pen))
        return false;
    const CapShape start = ShapeOfLineCap(pen.GetStartCap());
    if (start != ShapeOfLineCap(pen.GetEndCap()) || start == CapShape::Triangle)
        return false;
    if (pen.DashPattern().empty())
        return true;
    return start == ShapeOfDashCap(pen.GetDashCap());
}

QPen MakeQPen(const TGPPen& pen, qreal width, const QBrush& brush)
{
    QPen qpen(
        brush, width, Qt::SolidLine, QtCap(ShapeOfLineCap(pen.GetStartCap())), QtJoin(pen.GetLineJoin()));
    qpen.setMiterLimit(pen.GetMiterLimit());
    if (!pen.DashPattern().empty()) {
        qpen.setDashPattern(EvenDashPattern(pen.DashPattern()));
        qpen.setDashOffset(pen.GetDashOffset());
    }
    return qpen;
}

// Across the line's width (v from -1/2 to 1/2 of it) a cap reaches e(v) beyond its dash; the
// dashes with their caps cover at each v a share of the period, the union of their stretches.
qreal DashedLineTone(const TGPPen& pen)
{
    const QList<qreal> pattern = EvenDashPattern(pen.DashPattern());
    qreal period = 0;
    for (qreal v : pattern)
        period += v;
    if (!(period > 0))
        return 1;
    const CapShape cap = ShapeOfDashCap(pen.GetDashCap());
    constexpr int kSamples = 32;
    std::vector<std::pair<qreal, qreal>> stretches;
    qreal covered = 0;
    for (int k = 0; k < kSamples; ++k) {
        const qreal v = (k + 0.5) / kSamples - 0.5;
        const qreal reach = cap == CapShape::Round ? std::sqrt(0.25 - v * v)
            : cap == CapShape::Triangle            ? 0.5 - std::abs(v)
                                                   : 0;
        // Each dash's stretch, and its copies a period either side, cut to one period.
        stretches.clear();
        qreal start = 0;
        for (qsizetype i = 0; i < pattern.size(); i += 2) {
            for (int shift = -1; shift <= 1; ++shift) {
                const qreal from = std::max<qreal>(0, start - reach + shift * period);
                const qreal to = std::min(period, start + pattern[i] + reach + shift * period);
                if (to > from)
                    stretches.emplace_back(from, to);
            }
            start += pattern[i] + pattern[i + 1];
        }
        std::sort(stretches.begin(), stretches.end());
        qreal end = 0;
        for (const auto& [from, to] : stretches) {
            covered += std::max<qreal>(0, to - std::max(from, end));
            end = std::max(end, to);
        }
    }
    return std::clamp(covered / (kSamples * period), 0.0, 1.0);
}

QPainterPath BuildStrokeOutline(
    const TGPGraphicsPath& path, const TGPPen& pen, REAL flatness, qreal width, bool orderContours)
{
    if (width < 0)
        width = pen.GetWidth();
    if (PenHasCustomCaps(pen))
        return BuildCustomCapStrokeOutline(path, pen, flatness, width);
    if (PenNeedsBands(pen))
        return BuildBandedStrokeOutline(path, pen, flatness, width);
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    if (width <= 0)
        return out;
    const bool dashed = !pen.DashPattern().empty();
    const QList<qreal> pattern = dashed ? EvenDashPattern(pen.DashPattern()) : QList<qreal>();
    const bool qtCaps = PenMapsToQPen(pen);
    for (const TGPPolyline& figure : path.ToPolylines(flatness)) {
        if (figure.Points.size() < 2)
            continue;
        if (dashed) {
            AddDashes(out, figure, pen, pattern, width, flatness);
            continue;
        }
        QPainterPath stroke;
        if (qtCaps || figure.Closed) {
            QPainterPathStroker stroker;
            SetupStroker(stroker, pen, width, qtCaps ? ShapeOfLineCap(pen.GetStartCap()) : CapShape::Flat);
            stroke = stroker.createStroke(FigurePath(figure));
        } else {
            StrokeWithCaps(stroke, figure.Points, pen, width, ShapeOfLineCap(pen.GetStartCap()),
                ShapeOfLineCap(pen.GetEndCap()));
        }
        if (orderContours && figure.Closed)
            OrderOuterFirst(stroke);
        out.addPath(stroke);
    }
    out.setFillRule(Qt::WindingFill);
    return out;
}
