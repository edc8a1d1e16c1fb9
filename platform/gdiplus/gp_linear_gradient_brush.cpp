#include "platform/gdiplus/gp_linear_gradient_brush.h"
#include "platform/gdiplus/gp_fill_rows.h"

#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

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

Status TGPLinearGradientBrush::GetRectangle(TGPRectF* rect) const
{
    if (!rect)
        return InvalidParameter;
    *rect = m_rect;
    return Ok;
}

Status TGPLinearGradientBrush::SetGammaCorrection(bool useGammaCorrection)
{
    m_gamma = useGammaCorrection;
    m_stops.clear();
    return Ok;
}

Status TGPLinearGradientBrush::BlendChanged(Status status)
{
    if (status != Ok)
        return SetStatus(status);
    m_stops.clear();
    return Ok;
}

Status TGPLinearGradientBrush::SetBlend(const REAL* blendFactors, const REAL* blendPositions, int count)
{
    return BlendChanged(m_blend.SetBlend(blendFactors, blendPositions, count));
}

Status TGPLinearGradientBrush::GetBlend(REAL* blendFactors, REAL* blendPositions, int count) const
{
    return m_blend.GetBlend(blendFactors, blendPositions, count);
}

Status TGPLinearGradientBrush::SetInterpolationColors(
    const ARGB* presetColors, const REAL* blendPositions, int count)
{
    return BlendChanged(m_blend.SetInterpolationColors(presetColors, blendPositions, count));
}

Status TGPLinearGradientBrush::GetInterpolationColors(
    ARGB* presetColors, REAL* blendPositions, int count) const
{
    return m_blend.GetInterpolationColors(presetColors, blendPositions, count);
}

Status TGPLinearGradientBrush::SetBlendBellShape(REAL focus, REAL scale)
{
    return BlendChanged(m_blend.SetBellShape(focus, scale));
}

Status TGPLinearGradientBrush::SetBlendTriangularShape(REAL focus, REAL scale)
{
    return BlendChanged(m_blend.SetTriangularShape(focus, scale));
}

Status TGPLinearGradientBrush::SetWrapMode(WrapMode wrapMode)
{
    if (wrapMode < WrapModeTile || wrapMode >= WrapModeClamp)
        return SetStatus(InvalidParameter);
    m_wrap = wrapMode;
    return Ok;
}

Status TGPLinearGradientBrush::SetTransform(const TGPMatrix* matrix)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    m_transform = matrix->ToQ();
    return Ok;
}

Status TGPLinearGradientBrush::GetTransform(TGPMatrix* matrix) const
{
    if (!matrix)
        return InvalidParameter;
    matrix->SetQ(m_transform);
    return Ok;
}

Status TGPLinearGradientBrush::ResetTransform()
{
    m_transform.reset();
    return Ok;
}

Status TGPLinearGradientBrush::MultiplyTransform(const TGPMatrix* matrix, MatrixOrder order)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    m_transform = TGPMatrix::Combine(m_transform, matrix->ToQ(), order);
    return Ok;
}

Status TGPLinearGradientBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    m_transform = TGPMatrix::Combine(m_transform, QTransform::fromTranslate(dx, dy), order);
    return Ok;
}

Status TGPLinearGradientBrush::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    m_transform = TGPMatrix::Combine(m_transform, QTransform::fromScale(sx, sy), order);
    return Ok;
}

Status TGPLinearGradientBrush::RotateTransform(REAL angle, MatrixOrder order)
{
    m_transform = TGPMatrix::Combine(m_transform, QTransform().rotate(angle), order);
    return Ok;
}

namespace {

// The stops a PDF needs: first and last alone when every stop between lies on the straight
// blend between them (within rounding), which spares a function object per stop.
QGradientStops FewestStops(const QGradientStops& stops)
{
    if (stops.size() <= 2)
        return stops;
    const QColor a = stops.front().second, b = stops.back().second;
    for (const QGradientStop& stop : stops) {
        const qreal t = stop.first;
        auto off = [t](int x, int y, int v) { return std::abs(x + (y - x) * t - v) > 1; };
        const QColor& c = stop.second;
        if (off(a.red(), b.red(), c.red()) || off(a.green(), b.green(), c.green())
            || off(a.blue(), b.blue(), c.blue()) || off(a.alpha(), b.alpha(), c.alpha()))
            return stops;
    }
    return { stops.front(), stops.back() };
}

} // namespace

const QGradientStops& TGPLinearGradientBrush::Stops() const
{
    if (m_stops.isEmpty()) {
        const auto table
            = BuildGradientTable(m_color1, m_color2, m_blend.Factors, m_blend.Presets, m_gamma, kTableSize);
        m_stops.reserve(kTableSize);
        for (int i = 0; i < kTableSize; ++i)
            m_stops.append({ qreal(i) / (kTableSize - 1), QColor::fromRgba(table[size_t(i)]) });
    }
    return m_stops;
}

bool TGPLinearGradientBrush::GetQBrush(const QTransform&, QBrush& brush) const
{
    if (!m_unitToWorld.isInvertible())
        return false;
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setStops(Stops());
    gradient.setSpread(m_wrap == WrapModeTile ? QGradient::RepeatSpread : QGradient::ReflectSpread);
    brush = QBrush(gradient);
    brush.setTransform(m_unitToWorld * m_transform);
    return true;
}

void TGPLinearGradientBrush::FillDeviceArea(
    QPainter& painter, const QPainterPath& deviceArea, const QTransform& worldToDevice) const
{
    QBrush brush;
    const bool vector = painter.paintEngine() && painter.paintEngine()->type() != QPaintEngine::Raster;
    if (!DeviceBrush(deviceArea, worldToDevice, vector, brush))
        return;
    painter.resetTransform();
    FillDevicePath(painter, deviceArea, brush);
}

bool TGPLinearGradientBrush::GetVectorDeviceBrush(
    const QPainterPath& deviceArea, const QTransform& worldToDevice, QBrush& brush) const
{
    return DeviceBrush(deviceArea, worldToDevice, true, brush);
}

bool TGPLinearGradientBrush::DeviceBrush(
    const QPainterPath& deviceArea, const QTransform& worldToDevice, bool vector, QBrush& brush) const
{
    if (!GetQBrush(worldToDevice, brush))
        return false;
    const QTransform unitToDevice = brush.transform() * worldToDevice;
    bool invertible = false;
    const QTransform deviceToUnit = unitToDevice.inverted(&invertible);
    if (invertible) {
        // Half a device pixel along the axis: the anti-aliased edge of the area.
        const qreal axisLength = std::hypot(unitToDevice.m11(), unitToDevice.m12());
        const qreal slack = axisLength > 0 ? 0.5 / axisLength : 0;
        // The area itself, not its bounding box: a turned shape's box reaches past the period
        // that the shape, turned with its blend, lies within.
        const QRectF span = deviceToUnit.map(deviceArea).controlPointRect();
        if (span.left() >= -slack && span.right() <= 1 + slack) {
            QLinearGradient gradient(0, 0, 1, 0);
            gradient.setStops(vector ? FewestStops(Stops()) : Stops());
            gradient.setSpread(QGradient::PadSpread);
            brush = QBrush(gradient);
        }
    }
    brush.setTransform(unitToDevice);
    return true;
}
