#include "platform/gdiplus/gp_stroke.h"

#include "platform/gdiplus/gp_banded_stroke.h"
#include "platform/gdiplus/gp_line_caps.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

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

struct Piece {
    QPolygonF Points;
    bool AtStart = false;
    bool AtEnd = false;
};

// Cuts a polyline into dashes; pattern and offset are in pen widths.
std::vector<Piece> SplitIntoDashes(
    QPolygonF poly, bool closed, const QList<qreal>& pattern, qreal width, qreal offset)
{
    std::vector<Piece> pieces;
    if (closed && !poly.isEmpty() && poly.first() != poly.last())
        poly.append(poly.first());
    qreal period = 0;
    for (qreal v : pattern)
        period += v * width;
    if (period <= 1e-9 || poly.size() < 2)
        return pieces;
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
    Piece current;
    if (inDash) {
        current.Points.append(poly[0]);
        current.AtStart = true;
    }
    for (int i = 1; i < poly.size(); ++i) {
        QPointF a = poly[i - 1];
        const QPointF b = poly[i];
        qreal segment = std::hypot(b.x() - a.x(), b.y() - a.y());
        while (segment > left) {
            const QPointF cut = a + (b - a) * (left / segment);
            if (inDash) {
                current.Points.append(cut);
                pieces.push_back(current);
                current = Piece();
            } else {
                current.Points.append(cut);
            }
            segment -= left;
            a = cut;
            index = (index + 1) % int(pattern.size());
            left = pattern[index] * width;
            inDash = index % 2 == 0;
        }
        left -= segment;
        if (inDash)
            current.Points.append(b);
    }
    if (inDash && current.Points.size() > 1) {
        current.AtEnd = true;
        pieces.push_back(current);
    }
    return pieces;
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

void StrokePieceWithCaps(QPainterPath& out, const Piece& piece, const TGPPen& pen, qreal width, bool closed)
{
    QPainterPathStroker stroker;
    SetupStroker(stroker, pen, width, CapShape::Flat);
    QPainterPath line;
    line.addPolygon(piece.Points);
    out.addPath(stroker.createStroke(line));
    const CapShape dashCap = ShapeOfDashCap(pen.GetDashCap());
    const CapShape startCap = piece.AtStart && !closed ? ShapeOfLineCap(pen.GetStartCap()) : dashCap;
    const CapShape endCap = piece.AtEnd && !closed ? ShapeOfLineCap(pen.GetEndCap()) : dashCap;
    QPointF dir;
    if (EndDirection(piece.Points, true, dir))
        AddCap(out, piece.Points.first(), dir, width / 2, startCap);
    if (EndDirection(piece.Points, false, dir))
        AddCap(out, piece.Points.last(), dir, width / 2, endCap);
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
    const QList<qreal> pattern = EvenDashPattern(pen.DashPattern());
    const bool qtCaps = PenMapsToQPen(pen);
    for (const TGPPolyline& figure : path.ToPolylines(flatness)) {
        if (figure.Points.size() < 2)
            continue;
        QPainterPath stroke;
        if (qtCaps || (!dashed && figure.Closed)) {
            QPainterPathStroker stroker;
            SetupStroker(stroker, pen, width, qtCaps ? ShapeOfLineCap(pen.GetStartCap()) : CapShape::Flat);
            if (dashed) {
                stroker.setDashPattern(pattern);
                stroker.setDashOffset(pen.GetDashOffset());
            }
            stroke = stroker.createStroke(FigurePath(figure));
        } else if (!dashed) {
            StrokePieceWithCaps(stroke, Piece { figure.Points, true, true }, pen, width, false);
        } else {
            for (const Piece& piece :
                SplitIntoDashes(figure.Points, figure.Closed, pattern, width, pen.GetDashOffset()))
                StrokePieceWithCaps(stroke, piece, pen, width, figure.Closed);
        }
        if (orderContours && figure.Closed && !dashed)
            OrderOuterFirst(stroke);
        out.addPath(dashed ? WithContoursTurnedAlike(stroke, flatness) : stroke);
    }
    out.setFillRule(Qt::WindingFill);
    return out;
}
