#include "platform/gdiplus/gp_linear_gradient_brush.h"
#include "platform/gdiplus/gp_fill_rows.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Enough stops that Qt's own interpolation between them changes nothing visible.
constexpr int kTableSize = 256;

// Unit gradient axis onto the line from p through p + axis, isolines along `across`.
QTransform AxisTransform(const QPointF& p, const QPointF& axis, const QPointF& across)
{
    return QTransform(axis.x(), axis.y(), across.x(), across.y(), p.x(), p.y());
}

// The gradient at the angle over the rectangle: starts at the corner that lies furthest back
// along the direction and ends at the one furthest ahead.
QTransform AngleTransform(const QRectF& r, qreal degrees)
{
    const qreal rad = qDegreesToRadians(degrees);
    const QPointF d(std::cos(rad), std::sin(rad));
    const QPointF corners[4] = { r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight() };
    auto along = [&](const QPointF& p) { return p.x() * d.x() + p.y() * d.y(); };
    const auto [lo, hi] = std::minmax_element(std::begin(corners), std::end(corners),
        [&](const QPointF& a, const QPointF& b) { return along(a) < along(b); });
    const qreal length = along(*hi) - along(*lo);
    return AxisTransform(*lo, d * length, QPointF(-d.y(), d.x()));
}

} // namespace

TGPLinearGradientBrush::TGPLinearGradientBrush(
    const TGPPointF& point1, const TGPPointF& point2, ARGB color1, ARGB color2)
    : m_color1(color1)
    , m_color2(color2)
{
    const QPointF p1 = point1.ToQ(), p2 = point2.ToQ();
    const QPointF axis = p2 - p1;
    m_rect = TGPRectF::FromQ(QRectF(p1, p2).normalized());
    if (axis.isNull()) {
        SetStatus(OutOfMemory); // GDI+ refuses a gradient of no length; it paints nothing
        m_unitToWorld = QTransform(0, 0, 0, 0, p1.x(), p1.y());
        return;
    }
    m_unitToWorld = AxisTransform(p1, axis, QPointF(-axis.y(), axis.x()));
}

TGPLinearGradientBrush::TGPLinearGradientBrush(
    const TGPRectF& rect, ARGB color1, ARGB color2, LinearGradientMode mode)
    : m_color1(color1)
    , m_color2(color2)
{
    static const REAL angles[] = { 0, 90, 45, 135 };
    SetGeometry(rect, angles[std::clamp(int(mode), 0, 3)], true);
}

TGPLinearGradientBrush::TGPLinearGradientBrush(
    const TGPRectF& rect, ARGB color1, ARGB color2, REAL angle, bool isAngleScalable)
    : m_color1(color1)
    , m_color2(color2)
{
    SetGeometry(rect, angle, isAngleScalable);
}

void TGPLinearGradientBrush::SetGeometry(const TGPRectF& rect, REAL angle, bool scalable)
{
    m_rect = rect;
    if (rect.Width <= 0 || rect.Height <= 0) {
        SetStatus(OutOfMemory); // as above: an empty rectangle gives a brush that paints nothing
        m_unitToWorld = QTransform(0, 0, 0, 0, rect.X, rect.Y);
        return;
    }
    const QRectF r = rect.ToQ();
    if (!scalable) {
        m_unitToWorld = AngleTransform(r, angle);
        return;
    }
    // Laid out in the unit square, then stretched onto the rectangle.
    const QTransform square
        = QTransform::fromScale(r.width(), r.height()) * QTransform::fromTranslate(r.x(), r.y());
    m_unitToWorld = AngleTransform(QRectF(0, 0, 1, 1), angle) * square;
}

Status TGPLinearGradientBrush::BlendChanged(Status status)
{
    if (status != Ok)
        return SetStatus(status);
    m_stops.clear();
    m_fewestStops.clear();
    return Ok;
}

Status TGPLinearGradientBrush::SetBlend(const REAL* blendFactors, const REAL* blendPositions, int count)
{
    return BlendChanged(m_blend.SetBlend(blendFactors, blendPositions, count));
}

namespace {

// A vector device takes a blend across this many stops at most (about 110 bytes each in a
// PDF, less than a picture of the same area would take); an area that would need more gets a
// picture at the device's resolution instead.
constexpr int kMaxVectorStops = 8192;
// Viewers sample a shading's function at a few hundred points along its span (256 in mupdf),
// so a jump between periods smears over this many 256ths of a period; more periods are a
// shading each (a petal's blend reaching just past its period stays one).
constexpr int kMaxPeriodsInOneShading = 8;
// Pictures on a vector device: finer than this adds nothing to a smooth blend but bytes.
constexpr int kMaxBlendPictureDpi = 300;

using TChannels = std::array<int, 4>;

bool OffTheLine(qreal ta, const TChannels& a, qreal tb, const TChannels& b, qreal at, const TChannels& c)
{
    const qreal t = (at - ta) / (tb - ta);
    for (size_t k = 0; k < 4; ++k)
        if (std::abs(a[k] + (b[k] - a[k]) * t - c[k]) > 1)
            return true;
    return false;
}

// The stops a PDF needs: the table's corners alone, each straight run between them (within a
// level of rounding) one piece, which spares a function object per stop.
QGradientStops FewestStopsOf(const QGradientStops& stops)
{
    if (stops.size() <= 2)
        return stops;
    // The channels read once: QColor's getters are calls, and the runs are checked again and
    // again as they grow.
    std::vector<TChannels> channels(size_t(stops.size()));
    for (qsizetype i = 0; i < stops.size(); ++i) {
        const QColor& c = stops[i].second;
        channels[size_t(i)] = { c.red(), c.green(), c.blue(), c.alpha() };
    }
    auto off = [&](qsizetype a, qsizetype b, qsizetype i) {
        return OffTheLine(stops[a].first, channels[size_t(a)], stops[b].first, channels[size_t(b)],
            stops[i].first, channels[size_t(i)]);
    };
    QGradientStops kept { stops.front() };
    qsizetype anchor = 0;
    for (qsizetype end = 2; end < stops.size(); ++end) {
        for (qsizetype i = anchor + 1; i < end; ++i)
            if (off(anchor, end, i)) {
                anchor = end - 1;
                kept.append(stops[anchor]);
                break;
            }
    }
    kept.append(stops.back());
    return kept;
}

// FewestStopsOf for the latest tables of this thread: a pattern makes a brush of the same
// blend for each of its thousands of elements, and the search costs more than their drawing.
QGradientStops FewestStops(const QGradientStops& stops)
{
    constexpr size_t kRemembered = 8;
    thread_local std::vector<std::pair<QGradientStops, QGradientStops>> latest;
    const auto found
        = std::find_if(latest.begin(), latest.end(), [&](const auto& e) { return e.first == stops; });
    if (found != latest.end()) {
        std::rotate(latest.begin(), found, found + 1);
        return latest.front().second;
    }
    if (latest.size() == kRemembered)
        latest.pop_back();
    latest.insert(latest.begin(), { stops, FewestStopsOf(stops) });
    return latest.front().second;
}

// The stops of the periods [from, to) laid out over 0 .. 1. Where a repeat starts again at the
// colour it ended with the stop is left out; else the new period starts a hair later, as a PDF
// wants rising bounds.
QGradientStops PeriodStops(const QGradientStops& period, int from, int to)
{
    const qreal periods = to - from;
    QGradientStops laid;
    laid.reserve(period.size() * (to - from));
    for (int k = from; k < to; ++k) {
        for (const QGradientStop& stop : period) {
            qreal at = (k - from + stop.first) / periods;
            if (!laid.isEmpty() && at <= laid.back().first) {
                if (stop.second == laid.back().second)
                    continue;
                at = laid.back().first + 1e-6;
            }
            laid.append({ std::min<qreal>(at, 1), stop.second });
        }
    }
    return laid;
}

// Where along the gradient axis (unit coordinates) the area reaches, within the device.
std::pair<qreal, qreal> AxisSpan(
    const QPainterPath& deviceArea, const QTransform& deviceToUnit, const QRectF& device)
{
    QRectF span = deviceToUnit.map(deviceArea).controlPointRect();
    const QRectF inside = deviceArea.controlPointRect() & device;
    if (!device.isEmpty() && !inside.isEmpty())
        span &= deviceToUnit.mapRect(inside);
    return { span.left(), span.right() };
}

} // namespace

const QGradientStops& TGPLinearGradientBrush::Stops() const
{
    if (m_stops.isEmpty()) {
        const auto table
            = BuildGradientTable(m_color1, m_color2, m_blend.Factors, m_blend.Presets, kTableSize);
        m_stops.reserve(kTableSize);
        for (int i = 0; i < kTableSize; ++i)
            m_stops.append({ qreal(i) / (kTableSize - 1), QColor::fromRgba(table[size_t(i)]) });
    }
    return m_stops;
}

const QGradientStops& TGPLinearGradientBrush::FewestStopsOfTable() const
{
    if (m_fewestStops.isEmpty())
        m_fewestStops = FewestStops(Stops());
    return m_fewestStops;
}

bool TGPLinearGradientBrush::GetQBrush(const QTransform&, QBrush& brush) const
{
    if (!m_unitToWorld.isInvertible())
        return false;
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setStops(Stops());
    gradient.setSpread(QGradient::RepeatSpread);
    brush = QBrush(gradient);
    brush.setTransform(m_unitToWorld * m_transform);
    return true;
}

void TGPLinearGradientBrush::FillDeviceArea(
    QPainter& painter, const QPainterPath& deviceArea, const QTransform& worldToDevice) const
{
    QBrush brush;
    const bool vector = painter.paintEngine() && painter.paintEngine()->type() != QPaintEngine::Raster;
    QRectF device;
    if (painter.device())
        device = QRectF(0, 0, painter.device()->width(), painter.device()->height());
    if (painter.hasClipping())
        device &= painter.clipBoundingRect();
    TPeriods periods;
    switch (DeviceBrush(deviceArea, worldToDevice, vector, device, brush, &periods)) {
    case TDeviceBrush::None:
        return;
    case TDeviceBrush::Picture:
        FillAsPicture(painter, deviceArea, device, brush);
        return;
    case TDeviceBrush::Brush:
        painter.resetTransform();
        if (vector && periods.To - periods.From > kMaxPeriodsInOneShading) {
            FillPeriodByPeriod(painter, deviceArea, device, periods);
            return;
        }
        FillDevicePath(painter, deviceArea, brush);
        return;
    }
}

void TGPLinearGradientBrush::FillPeriodByPeriod(
    QPainter& painter, const QPainterPath& deviceArea, const QRectF& device, const TPeriods& periods) const
{
    bool invertible = false;
    const QTransform deviceToUnit = periods.UnitToDevice.inverted(&invertible);
    if (!invertible)
        return;
    // Across the axis the strips reach as far as the area does.
    QRectF reach = deviceArea.controlPointRect();
    if (!device.isEmpty())
        reach &= device;
    const QRectF across = deviceToUnit.mapRect(reach);
    const QGradientStops& period = FewestStopsOfTable();
    painter.save();
    painter.setClipPath(deviceArea, Qt::IntersectClip);
    for (int k = periods.From; k < periods.To; ++k) {
        QLinearGradient gradient(k, 0, k + 1, 0);
        gradient.setStops(PeriodStops(period, k, k + 1));
        gradient.setSpread(QGradient::PadSpread);
        QBrush brush(gradient);
        brush.setTransform(periods.UnitToDevice);
        // Strips meet without a gap: each reaches a hair into the next, under it.
        QPainterPath strip;
        strip.addPolygon(
            periods.UnitToDevice.map(QPolygonF(QRectF(k, across.top(), 1.001, across.height()))));
        strip.closeSubpath();
        painter.fillPath(strip, brush);
    }
    painter.restore();
}

bool TGPLinearGradientBrush::GetVectorDeviceBrush(
    const QPainterPath& deviceArea, const QTransform& worldToDevice, QBrush& brush) const
{
    return DeviceBrush(deviceArea, worldToDevice, true, QRectF(), brush) == TDeviceBrush::Brush;
}

TGPLinearGradientBrush::TDeviceBrush TGPLinearGradientBrush::DeviceBrush(const QPainterPath& deviceArea,
    const QTransform& worldToDevice, bool vector, const QRectF& device, QBrush& brush,
    TPeriods* periods) const
{
    if (!GetQBrush(worldToDevice, brush))
        return TDeviceBrush::None;
    const QTransform unitToDevice = brush.transform() * worldToDevice;
    brush.setTransform(unitToDevice);
    bool invertible = false;
    const QTransform deviceToUnit = unitToDevice.inverted(&invertible);
    if (!invertible)
        return TDeviceBrush::Brush;
    // Half a device pixel along the axis: the anti-aliased edge of the area.
    const qreal axisLength = std::hypot(unitToDevice.m11(), unitToDevice.m12());
    const qreal slack = axisLength > 0 ? 0.5 / axisLength : 0;
    // The area itself, not its bounding box: a turned shape's box reaches past the period
    // that the shape, turned with its blend, lies within.
    const auto [left, right] = AxisSpan(deviceArea, deviceToUnit, device);
    if (!(left <= right))
        return TDeviceBrush::None;
    const int from = int(std::floor(std::clamp<qreal>(left + slack, INT_MIN / 2, INT_MAX / 2)));
    const int to
        = std::max(from + 1, int(std::ceil(std::clamp<qreal>(right - slack, INT_MIN / 2, INT_MAX / 2))));
    if (!vector && (from != 0 || to != 1))
        return TDeviceBrush::Brush; // the raster engine repeats the blend itself
    // A vector device gets the periods the area reaches as one padded gradient: Qt's PDF
    // writer spells a repeated gradient out period by period across the whole page.
    const QGradientStops& period = vector ? FewestStopsOfTable() : Stops();
    if (qint64(to - from) * period.size() > kMaxVectorStops)
        return TDeviceBrush::Picture;
    if (periods)
        *periods = { from, to, unitToDevice };
    QLinearGradient gradient(from, 0, to, 0);
    gradient.setStops(PeriodStops(period, from, to));
    gradient.setSpread(QGradient::PadSpread);
    brush = QBrush(gradient);
    brush.setTransform(unitToDevice);
    return TDeviceBrush::Brush;
}

void TGPLinearGradientBrush::FillAsPicture(
    QPainter& painter, const QPainterPath& deviceArea, const QRectF& device, const QBrush& repeating)
{
    qreal scale = 1;
    if (QPaintDevice* target = painter.device(); target && target->logicalDpiX() > kMaxBlendPictureDpi)
        scale = qreal(kMaxBlendPictureDpi) / target->logicalDpiX();
    QRectF area = deviceArea.controlPointRect();
    if (!device.isEmpty())
        area &= device;
    const QRect pixels = QTransform::fromScale(scale, scale).mapRect(area).toAlignedRect();
    if (pixels.isEmpty())
        return;
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter raster(&image);
        raster.translate(-pixels.topLeft());
        raster.scale(scale, scale);
        raster.fillRect(area, repeating);
    }
    painter.save();
    painter.resetTransform();
    painter.setClipPath(deviceArea, Qt::IntersectClip);
    painter.drawImage(QTransform::fromScale(1 / scale, 1 / scale).mapRect(QRectF(pixels)), image);
    painter.restore();
}
