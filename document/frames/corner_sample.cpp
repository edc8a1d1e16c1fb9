#include "document/frames/corner_sample.h"

#include <QPainter>
#include <QRect>

#include <cmath>

namespace {

// Angle (degrees, counter-clockwise on the screen) of the ray from the box centre through p.
qreal RayAngle(const QRectF& box, const QPointF& p)
{
    const qreal dx = (p.x() - box.center().x()) / std::max<qreal>(box.width(), 1);
    const qreal dy = (p.y() - box.center().y()) / std::max<qreal>(box.height(), 1);
    return std::atan2(-dy, dx) * 180 / M_PI;
}

// A GDI arc: counter-clockwise round the ellipse in box from the ray through `from` to the ray
// through `to`; `reversed` gives the same arc run the other way.
QPainterPath GdiArc(const QRectF& box, const QPointF& from, const QPointF& to, bool reversed)
{
    const qreal a0 = RayAngle(box, from);
    qreal sweep = RayAngle(box, to) - a0;
    while (sweep <= 0)
        sweep += 360;
    QPainterPath arc;
    arc.arcMoveTo(box, a0);
    arc.arcTo(box, a0, sweep);
    return reversed ? arc.toReversed() : arc;
}

void Lines(QPainterPath& path, std::initializer_list<QPointF> points)
{
    bool first = true;
    for (const QPointF& p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
}

} // namespace

TCornerSamplePaths CornerSamplePaths(const QRect& cellRect, int kind)
{
    TCornerSamplePaths out;
    const int l = cellRect.x(), t = cellRect.y();
    const int r = l + cellRect.width(), b = t + cellRect.height();
    const int w = r - l, cx = (l + r) / 2, cy = (t + b) / 2, q = w / 4;
    QPainterPath& p = out.Stroke;
    switch (kind) {
    case 0:
        Lines(p, { { qreal(cx), qreal(b) }, { qreal(cx), qreal(cy) }, { qreal(r), qreal(cy) } });
        break;
    case 1:
        Lines(p, { QPointF(cx, b), QPointF(cx, b - 3), QPointF(r - 3, cy), QPointF(r, cy) });
        break;
    case 2:
    case 14: {
        const QRectF box = kind == 2 ? QRectF(QPointF(cx, cy), QPointF(cx + w - 6, cy + w - 6))
                                     : QRectF(QPointF(l, t), QPointF(r - 2, b - 2));
        Lines(p, { QPointF(cx, b), QPointF(cx, b - 3) });
        // The arc runs from the right stub to the bottom one; reversed it joins them in order.
        p.addPath(GdiArc(box, QPointF(r - 3, cy), QPointF(cx, b - 3), true));
        Lines(p, { QPointF(r - 3, cy), QPointF(r, cy) });
        break;
    }
    case 3:
    case 8:
        Lines(p,
            { QPointF(cx, b), QPointF(cx, b - 3), QPointF(r - 3, b - 3), QPointF(r - 3, cy),
                QPointF(r, cy) });
        if (kind == 8) {
            const int m = w / 3 - 3;
            out.Fill.addRect(QRectF(cx, cy, m, m));
        }
        break;
    case 4:
    case 9:
        Lines(p, { QPointF(cx, b), QPointF(cx, b - 3) });
        p.cubicTo(QPointF(cx, b - 3), QPointF(r - 3, b - 3), QPointF(r - 3, cy));
        p.lineTo(r, cy);
        if (kind == 9) {
            const int d = w / 8 + 3;
            const QRectF box(QPointF(l + d, t + d), QPointF(r - d, b - d));
            out.Fill.moveTo(box.center());
            out.Fill.arcTo(box, 270, 90);
            out.Fill.closeSubpath();
        }
        break;
    case 5:
    case 15:
        Lines(p, { QPointF(cx, b), QPointF(cx, b - 1) });
        p.cubicTo(QPointF(cx, b - 1), QPointF(cx, cy + q), QPointF(cx + q, cy + q));
        if (kind == 5)
            p.cubicTo(QPointF(cx + q, cy + q), QPointF(cx + q, cy), QPointF(r - 1, cy));
        else
            p.cubicTo(QPointF(cx + q, cy + q), QPointF(r - 1, cy + q), QPointF(r - 1, cy));
        p.lineTo(r, cy);
        break;
    case 6:
        Lines(p,
            { QPointF(cx, b), QPointF(cx, b - 3), QPointF(cx + q, b - 3), QPointF(cx + q, cy + q),
                QPointF(r - 3, cy + q), QPointF(r - 3, cy), QPointF(r, cy) });
        break;
    case 7:
    case 16:
        Lines(p, { QPointF(cx, b), QPointF(cx, b - 1) });
        p.cubicTo(QPointF(cx + q, b - 1), QPointF(cx + q, cy + q), QPointF(cx + q, cy + q));
        if (kind == 7)
            p.cubicTo(QPointF(cx + q, cy + q), QPointF(r - 1, cy + q), QPointF(r - 1, cy));
        else
            p.cubicTo(QPointF(cx + q, cy + q), QPointF(cx + q, cy), QPointF(r - 1, cy));
        p.lineTo(r, cy);
        break;
    case 10:
        Lines(p, { QPointF(cx, b), QPointF(cx, b - q) });
        p.addPath(
            GdiArc(QRectF(QPointF(cx, cy), QPointF(r, b)), QPointF(cx, b - q), QPointF(r - q, cy), false));
        Lines(p, { QPointF(r - q, cy), QPointF(r, cy) });
        break;
    case 11:
        Lines(p,
            { QPointF(cx, b), QPointF(cx, t + 3), QPointF(l + 3, t + 3), QPointF(l + 3, cy),
                QPointF(r, cy) });
        break;
    case 12:
        Lines(p, { QPointF(cx, b), QPointF(cx, b - 3) });
        p.addEllipse(QRectF(QPointF(l, t), QPointF(r - 2, b - 2)));
        Lines(p, { QPointF(r - 3, cy), QPointF(r, cy) });
        break;
    case 13:
        Lines(p, { QPointF(cx, b), QPointF(cx, cy - q) });
        p.addPath(GdiArc(QRectF(QPointF(l, t), QPointF(cx + 1, cy + 1)), QPointF(cx + 1, cy - q + 1),
            QPointF(cx - q + 1, cy + 1), false));
        Lines(p, { QPointF(cx - q, cy), QPointF(r, cy) });
        break;
    default:
        break;
    }
    return out;
}

void DrawCornerSample(QPainter& canvas, const QRect& cell, int kind)
{
    const TCornerSamplePaths paths = CornerSamplePaths(cell, kind);
    canvas.save();
    canvas.setBrush(Qt::NoBrush);
    canvas.drawPath(paths.Stroke);
    if (!paths.Fill.isEmpty())
        canvas.fillPath(paths.Fill, canvas.pen().color());
    canvas.restore();
}
