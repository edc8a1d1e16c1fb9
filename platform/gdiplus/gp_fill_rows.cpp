#include "platform/gdiplus/gp_fill_rows.h"

#include <QPaintDevice>
#include <QPaintEngine>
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

// Below this many crossed pixels a path fills quickly in one piece.
constexpr double kBandingThreshold = 500;
// Edge pixels per band that Qt's rasteriser handles without slowing down.
constexpr double kCellsPerBand = 250;
// Edges within one pixel row: Qt's rasteriser sorts them one by one.
constexpr double kEdgesPerRow = 8;

// Curves become polygons four times finer than Qt's own flattening, so that edges keep their
// anti-aliased shape (Qt's rasteriser itself draws curves a little inside their true edge).
QList<QPolygonF> FinePolygons(const QPainterPath& path)
{
    QList<QPolygonF> polygons = path.toSubpathPolygons(QTransform::fromScale(4, 4));
    for (QPolygonF& polygon : polygons)
        for (QPointF& point : polygon)
            point /= 4;
    return polygons;
}

// The length of the path's control polygon: never shorter than the outline itself, so a small
// value rules out banding before any curve is flattened.
double ControlPolygonLength(const QPainterPath& path)
{
    double sum = 0;
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo())
            continue;
        const QPainterPath::Element& last = path.elementAt(i - 1);
        sum += std::abs(e.x - last.x) + std::abs(e.y - last.y);
    }
    return sum;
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

// Keeps the part of the closed polygon on one side of the line y = limit (or x = limit).
// Clipping against a straight line keeps every point's winding number on the kept side, so
// fill rules still hold.
QPolygonF ClipAtLine(const QPolygonF& polygon, double limit, bool keepGreater, bool vertical)
{
    QPolygonF result;
    const qsizetype n = polygon.size();
    auto along = [vertical](const QPointF& p) { return vertical ? p.x() : p.y(); };
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % n];
        const bool aIn = keepGreater ? along(a) >= limit : along(a) <= limit;
        const bool bIn = keepGreater ? along(b) >= limit : along(b) <= limit;
        if (aIn)
            result.append(a);
        if (aIn != bIn) {
            const double t = (limit - along(a)) / (along(b) - along(a));
            const QPointF cut = a + t * (b - a);
            result.append(vertical ? QPointF(limit, cut.y()) : QPointF(cut.x(), limit));
        }
    }
    return result;
}

QPolygonF ClipToSlab(const QPolygonF& polygon, double from, double to, bool vertical)
{
    return ClipAtLine(ClipAtLine(polygon, from, true, vertical), to, false, vertical);
}

struct TPiece {
    QPolygonF Polygon;
    QRectF Box;
};

std::vector<TPiece> Pieces(const QList<QPolygonF>& polygons)
{
    std::vector<TPiece> pieces;
    pieces.reserve(size_t(polygons.size()));
    for (const QPolygonF& polygon : polygons)
        pieces.push_back({ polygon, polygon.boundingRect() });
    return pieces;
}

// Hands out the parts of pieces slab by slab, slabs in ascending order: each piece is looked at
// only while slabs cross it, so a path of many small pieces (a long text) costs in proportion to
// its pieces, not to pieces times slabs.
class TSlabSweep {
public:
    TSlabSweep(const std::vector<TPiece>& pieces, bool vertical)
        : m_pieces(pieces)
        , m_vertical(vertical)
    {
        m_order.resize(pieces.size());
        for (size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = i;
        std::sort(m_order.begin(), m_order.end(), [&](size_t a, size_t b) { return Low(a) < Low(b); });
    }

    // The pieces' parts within [from, to), each with its box; from never goes back.
    std::vector<TPiece> Parts(double from, double to)
    {
        while (m_next < m_order.size() && Low(m_order[m_next]) < to)
            m_active.push_back(m_order[m_next++]);
        std::vector<TPiece> parts;
        size_t kept = 0;
        for (size_t i : m_active) {
            const TPiece& piece = m_pieces[i];
            const double low = Low(i), high = High(i);
            if (high <= from)
                continue; // passed for good
            m_active[kept++] = i;
            if (low >= to)
                continue;
            QPolygonF part
                = low >= from && high <= to ? piece.Polygon : ClipToSlab(piece.Polygon, from, to, m_vertical);
            if (part.size() >= 3) {
                const QRectF box = part.boundingRect();
                parts.push_back({ std::move(part), box });
            }
        }
        m_active.resize(kept);
        return parts;
    }

private:
    double Low(size_t i) const { return m_vertical ? m_pieces[i].Box.left() : m_pieces[i].Box.top(); }
    double High(size_t i) const { return m_vertical ? m_pieces[i].Box.right() : m_pieces[i].Box.bottom(); }

    const std::vector<TPiece>& m_pieces;
    bool m_vertical;
    std::vector<size_t> m_order; // by the low edge
    size_t m_next = 0;
    std::vector<size_t> m_active; // begun, not yet passed
};

void FillParts(QPainter& painter, const std::vector<TPiece>& parts, Qt::FillRule rule, const QBrush& brush)
{
    if (parts.empty())
        return;
    QPainterPath area;
    area.setFillRule(rule);
    for (const TPiece& part : parts)
        area.addPolygon(part.Polygon);
    painter.fillPath(area, brush);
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

// The path's width within the device's columns: the same for every band of a larger picture.
double ColumnSpan(const QPainter& painter, const QRectF& bounds)
{
    double left = bounds.left(), right = bounds.right();
    if (const QPaintDevice* device = painter.device()) {
        left = std::max(left, 0.0);
        right = std::min(right, double(device->width()));
    }
    return std::max(1.0, right - left);
}

// Only Qt's own rasteriser needs the bands; vector devices (PDF, printers) take the path whole.
bool RastersWithQt(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster;
}

} // namespace

void FillDevicePath(QPainter& painter, const QPainterPath& path, const QBrush& brush)
{
    if (!painter.testRenderHint(QPainter::Antialiasing) || !painter.transform().isIdentity()
        || path.elementCount() < 4 || !RastersWithQt(painter)) {
        painter.fillPath(path, brush);
        return;
    }
    const QRectF bounds = path.controlPointRect();
    // Closing edges are left out of the estimate; they at most double it.
    if (bounds.height() < 8 || bounds.width() < 8 || 2 * ControlPolygonLength(path) < kBandingThreshold) {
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
    // Rows bound the rasteriser's work per call, columns the edges it sorts within one row.
    const double perRow = crossed / std::max(1.0, bounds.height());
    const int columns = std::clamp(int(std::ceil(perRow / kEdgesPerRow)), 1, 64);
    const double perTileRow = perRow / columns;
    const int bandRows = std::clamp(int(kCellsPerBand / std::max(perTileRow, 1.0)), 4, 256);
    // A cut edge is rasterised a trace differently, so a band of a larger picture must cut where
    // the whole picture does: rows on a grid from the path's own top, columns on a grid from the
    // device's left edge (bands lie one below the other), never from the clip.
    const double columnWidth = std::ceil(ColumnSpan(painter, bounds) / columns);
    const double gridTop = std::floor(bounds.top());
    const double firstTop = gridTop + std::floor((std::floor(visible.top()) - gridTop) / bandRows) * bandRows;
    const double firstLeft = std::floor(std::floor(visible.left()) / columnWidth) * columnWidth;
    const std::vector<TPiece> pieces = Pieces(polygons);
    TSlabSweep rows(pieces, false);
    const double bottom = std::ceil(visible.bottom());
    for (double top = firstTop; top < bottom; top += bandRows) {
        const std::vector<TPiece> band = rows.Parts(top, top + bandRows);
        if (columns == 1) {
            FillParts(painter, band, path.fillRule(), brush);
            continue;
        }
        TSlabSweep cells(band, true);
        for (double left = firstLeft; left < visible.right(); left += columnWidth)
            FillParts(painter, cells.Parts(left, left + columnWidth), path.fillRule(), brush);
    }
}

bool DashesOfAPixelOrLess(const QPen& pen)
{
    return pen.style() != Qt::SolidLine && pen.style() != Qt::NoPen && !pen.isCosmetic() && pen.widthF() <= 1;
}

void StrokeDevicePath(QPainter& painter, const QPainterPath& path, const QPen& pen)
{
    // Hairlines and thin pens take Qt's own fast line drawer; so does aliased drawing. Not
    // dashes: that drawer counts them in whole pixels, a dash of 0.8 pixels and a gap of 0.4
    // came out two pixels apart, twice their length in print.
    if (pen.isCosmetic() || (pen.widthF() <= 1 && !DashesOfAPixelOrLess(pen))
        || !painter.testRenderHint(QPainter::Antialiasing) || !painter.transform().isIdentity()
        || pen.style() == Qt::NoPen || !RastersWithQt(painter)) {
        painter.strokePath(path, pen);
        return;
    }
    const QRectF bounds = path.controlPointRect();
    // Qt's own dasher skips what lies outside the device and loses the dashes' phase there,
    // so a band of a larger picture would show other dashes: dashed pens are outlined whole.
    if (bounds.width() + bounds.height() < kBandingThreshold && pen.style() == Qt::SolidLine) {
        painter.strokePath(path, pen);
        return;
    }
    QPainterPathStroker stroker(pen);
    FillDevicePath(painter, stroker.createStroke(path), pen.brush());
}
