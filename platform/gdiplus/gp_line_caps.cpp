/*
 * Draws custom caps by turning a path into polylines and collecting each cap's shape while
 * shortening the line under it. BuildCustomCapStrokeOutline lets the pen's caps add to two shared
 * paths, one of finished areas and one of lines still to be stroked. The shortened figures and
 * those cap lines are then stroked with a copy of the pen without custom caps, and everything is
 * merged into one outline.
 */
#include "platform/gdiplus/gp_line_caps.h"

#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_stroke.h"

#include <QLineF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

QPointF UnitVector(const QPointF& v)
{
    const qreal len = std::hypot(v.x(), v.y());
    return len > 0 ? v / len : QPointF();
}

// Removes `distance` from the end of the polyline; false when nothing is left.
bool TrimEnd(QPolygonF& line, qreal distance)
{
    // Segments no longer than the remaining distance are dropped whole, and the next one is cut
    // partway. With points at x = 0, 10, 14 and distance 6, the last 4 go and the end moves to 8.
    while (distance > 0 && line.size() >= 2) {
        const QPointF a = line[line.size() - 2];
        const qreal segment = QLineF(a, line.last()).length();
        if (segment > distance) {
            line.last() = line.last() + (a - line.last()) * (distance / segment);
            return true;
        }
        distance -= segment;
        line.removeLast();
    }
    return line.size() >= 2;
}

// Direction in which the line arrives at its last point.
QPointF ArrivalDirection(const QPolygonF& line)
{
    // Steps back past points that coincide with the end, which would give no direction.
    for (int i = int(line.size()) - 2; i >= 0; --i) {
        const QPointF d = line.last() - line[i];
        if (std::hypot(d.x(), d.y()) > 1e-9)
            return UnitVector(d);
    }
    return QPointF(1, 0);
}

} // namespace

TGPAdjustableArrowCap::TGPAdjustableArrowCap(REAL height, REAL width, bool isFilled)
    : m_height(std::max(height, 0.0f))
    , m_width(std::max(width, 0.0f))
    , m_filled(isFilled)
{
}

void TGPAdjustableArrowCap::AddCap(
    QPainterPath& filled, QPainterPath& outline, const QPointF& tip, const QPointF& dir, qreal penWidth) const
{
    // With height 3, width 4, pen width 2, tip (10, 0) and dir (1, 0), base is (4, 0) and the
    // corners lie at (4, 4) and (4, -4).
    const QPointF base = tip - dir * (m_height * penWidth);
    const QPointF across = QPointF(-dir.y(), dir.x()) * (m_width * penWidth / 2);
    if (m_filled) {
        filled.addPolygon(QPolygonF({ base + across, tip, base - across, base + across }));
        filled.closeSubpath();
    } else {
        outline.moveTo(base + across);
        outline.lineTo(tip);
        outline.lineTo(base - across);
    }
}

bool PenHasCustomCaps(const TGPPen& pen)
{
    return pen.CustomStartCap() || pen.CustomEndCap();
}

QPainterPath BuildCustomCapStrokeOutline(
    const TGPGraphicsPath& path, const TGPPen& pen, REAL flatness, qreal width)
{
    QPainterPath filled, outline;
    filled.setFillRule(Qt::WindingFill);
    TGPGraphicsPath line;
    for (const TGPPolyline& figure : path.ToPolylines(flatness)) {
        QPolygonF points = figure.Points;
        if (!figure.Closed && points.size() >= 2) {
            // The start cap is an end cap of the reversed line.
            if (const TGPCustomLineCap* cap = pen.CustomStartCap()) {
                std::reverse(points.begin(), points.end());
                // The cap is placed before trimming, since its tip belongs at the original end
                // point.
                cap->AddCap(filled, outline, points.last(), ArrivalDirection(points), width);
                if (!TrimEnd(points, cap->GetBaseInset() * width))
                    continue;
                // Back in drawing order, so that the last point is the figure's end again for the
                // end cap.
                std::reverse(points.begin(), points.end());
            }
            if (const TGPCustomLineCap* cap = pen.CustomEndCap()) {
                cap->AddCap(filled, outline, points.last(), ArrivalDirection(points), width);
                if (!TrimEnd(points, cap->GetBaseInset() * width))
                    continue;
            }
        }
        std::vector<TGPPointF> pts;
        for (const QPointF& p : points)
            pts.push_back(TGPPointF::FromQ(p));
        line.StartFigure();
        line.AddLines(pts.data(), int(pts.size()));
        if (figure.Closed)
            line.CloseFigure();
    }
    TGPPen plain(pen);
    plain.SetCustomStartCap(nullptr);
    plain.SetCustomEndCap(nullptr);
    QPainterPath out = BuildStrokeOutline(line, plain, flatness, width);
    // Line and cap may overlap; under the odd-even rule the overlap could become a hole.
    out.setFillRule(Qt::WindingFill);
    out.addPath(filled);
    if (!outline.isEmpty())
        out.addPath(BuildStrokeOutline(
            TGPGraphicsPath::FromQPainterPath(outline, FillModeWinding), plain, flatness, width));
    return out;
}
