#include "platform/gdiplus/gp_fill_rows.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Below this many crossed pixels a polygon fills quickly in one piece.
constexpr double kBandingThreshold = 4000;
// Edge pixels per band that Qt's rasteriser handles without slowing down.
constexpr double kCellsPerBand = 250;

// Curves become polygons four times finer than Qt's own flattening, so that edges keep
// their anti-aliased shape.
QList<QPolygonF> FinePolygons(const QPainterPath& path)
{
    QList<QPolygonF> polygons = path.toSubpathPolygons(QTransform::fromScale(4, 4));
    for (QPolygonF& polygon : polygons)
        for (QPointF& point : polygon)
            point /= 4;
    return polygons;
}

// The pixels the polygons' edges cross, roughly: what the rasteriser's work grows with.
double CrossedPixels(const QList<QPolygonF>& polygons)
{
    double sum = 0;
    for (const QPolygonF& polygon : polygons)
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF d = polygon[(i + 1) % polygon.size()] - polygon[i];
            sum += std::abs(d.x()) + std::abs(d.y());
        }
    return sum;
}

// Keeps the part of the closed polygon on one side of the line y = limit. Clipping against a
// horizontal line keeps every point's winding number on the kept side, so fill rules still hold.
QPolygonF ClipAtRow(const QPolygonF& polygon, double limit, bool keepBelow)
{
    QPolygonF result;
    const qsizetype n = polygon.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % n];
        const bool aIn = keepBelow ? a.y() >= limit : a.y() <= limit;
        const bool bIn = keepBelow ? b.y() >= limit : b.y() <= limit;
        if (aIn)
            result.append(a);
        if (aIn != bIn) {
            const double t = (limit - a.y()) / (b.y() - a.y());
            result.append(QPointF(a.x() + t * (b.x() - a.x()), limit));
        }
    }
    return result;
}

// The rows that can show anything: the path's rows within the device and the clip.
QRectF VisibleRows(const QPainter& painter, const QRectF& bounds)
{
    QRectF visible = bounds;
    if (const QPaintDevice* device = painter.device())
        visible &= QRectF(0, 0, device->width(), device->height());
    if (painter.hasClipping())
        visible &= painter.clipBoundingRect();
    return visible;
}

} // namespace

void FillDevicePath(QPainter& painter, const QPainterPath& path, const QBrush& brush)
{
    if (!painter.testRenderHint(QPainter::Antialiasing) || !painter.transform().isIdentity()
        || path.elementCount() < 4) {
        painter.fillPath(path, brush);
        return;
    }
    const QRectF bounds = path.controlPointRect();
    if (bounds.height() < 8 || bounds.width() < 8) {
        painter.fillPath(path, brush);
        return;
    }
    const QList<QPolygonF> polygons = FinePolygons(path);
    const double crossed = CrossedPixels(polygons);
    if (crossed < kBandingThreshold) {
        painter.fillPath(path, brush);
        return;
    }
    const QRectF visible = VisibleRows(painter, bounds);
    if (visible.isEmpty())
        return;
    const double perRow = crossed / std::max(1.0, bounds.height());
    const int bandRows = std::clamp(int(kCellsPerBand / std::max(perRow, 1.0)), 4, 256);
    // Each polygon is clipped only for the bands it reaches into.
    std::vector<std::pair<double, double>> rows;
    rows.reserve(size_t(polygons.size()));
    for (const QPolygonF& polygon : polygons) {
        const QRectF box = polygon.boundingRect();
        rows.emplace_back(box.top(), box.bottom());
    }
    const double bottom = std::ceil(visible.bottom());
    for (double top = std::floor(visible.top()); top < bottom; top += bandRows) {
        QPainterPath band;
        band.setFillRule(path.fillRule());
        for (qsizetype i = 0; i < polygons.size(); ++i) {
            if (rows[size_t(i)].second <= top || rows[size_t(i)].first >= top + bandRows)
                continue;
            const QPolygonF part = ClipAtRow(ClipAtRow(polygons[i], top, true), top + bandRows, false);
            if (part.size() >= 3)
                band.addPolygon(part);
        }
        if (!band.isEmpty())
            painter.fillPath(band, brush);
    }
}

void StrokeDevicePath(QPainter& painter, const QPainterPath& path, const QPen& pen)
{
    // Hairlines and thin pens take Qt's own fast line drawer; so does aliased drawing.
    if (pen.isCosmetic() || pen.widthF() <= 1 || !painter.testRenderHint(QPainter::Antialiasing)
        || !painter.transform().isIdentity() || pen.style() == Qt::NoPen) {
        painter.strokePath(path, pen);
        return;
    }
    const QRectF bounds = path.controlPointRect();
    if (bounds.width() + bounds.height() < kBandingThreshold / 4) {
        painter.strokePath(path, pen);
        return;
    }
    QPainterPathStroker stroker(pen);
    FillDevicePath(painter, stroker.createStroke(path), pen.brush());
}
