/*
 * Paints a blend whose colours run from a boundary path in to a centre point. The constructors
 * keep a copy of the boundary and derive the centre from it, so a centre set by the caller must
 * come after construction. Blend setters only drop the shared lookup table, and the next paint
 * that needs it rebuilds it. Painting first tries, on a non-raster device, to express the blend as
 * a real radial gradient. Failing that, it flattens the boundary into figures with a colour per
 * point, rasterises them in bands and fills the device area with those images as textures.
 */
#include "platform/gdiplus/gp_path_gradient_brush.h"

#include "platform/gdiplus/gp_path_gradient_cache.h"
#include "platform/gdiplus/gp_raster_thread.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// Finest resolution of a blend rasterised for a vector device.
constexpr int kMaxVectorDpi = 300;

// Resolution of the colour lookup along the isolines: finer than 8-bit colour steps.
constexpr int kPathTableSize = 1024;
// Rows rendered at once, so that a huge area never needs one huge picture.
constexpr int kBandRows = 512;
// Measured in raster pixels, because the boundary is mapped into raster space before its curves
// are flattened.
constexpr qreal kDeviceFlatness = 0.2;

// Centre of gravity of the figures' area, or the mean of their points when they enclose none.
QPointF Centroid(const std::vector<TGPPolyline>& figures)
{
    // Shoelace sums: area ends up as twice the signed area, hence the division by 3 rather than 6.
    // For the unit square (0,0), (1,0), (1,1), (0,1) area is 2 and cx is 3, which gives 3 / (3 *
    // 2) = 0.5. Figures wound in opposite directions subtract from each other.
    double area = 0, cx = 0, cy = 0, sx = 0, sy = 0;
    int count = 0;
    for (const auto& f : figures) {
        const QPolygonF& p = f.Points;
        for (int i = 0; i < p.size(); ++i) {
            const QPointF& a = p[i];
            // The wrap to the first point closes every figure, including those left open in the
            // path.
            const QPointF& b = p[(i + 1) % p.size()];
            const double cross = a.x() * b.y() - b.x() * a.y();
            area += cross;
            cx += (a.x() + b.x()) * cross;
            cy += (a.y() + b.y()) * cross;
            sx += a.x();
            sy += a.y();
            ++count;
        }
    }
    if (std::abs(area) > 1e-9)
        return { cx / (3 * area), cy / (3 * area) };
    return count ? QPointF(sx / count, sy / count) : QPointF();
}

// The boundary in device space with a surround colour for every flattened point; along a
// curve the colour runs from the colour of its start to that of its end point.
std::vector<TGradientFigure> DeviceFigures(
    const TGPGraphicsPath& path, const std::vector<ARGB>& surround, const QTransform& toDevice)
{
    std::vector<TGradientFigure> figures;
    const auto& pts = path.Points();
    const auto& types = path.Types();
    // Colours go by path point index, and points beyond the list take the last colour. The list
    // must hold at least one entry, since size() - 1 would wrap round on an empty one.
    auto colorOf = [&](size_t i) { return surround[std::min(i, surround.size() - 1)]; };
    for (size_t i = 0; i < pts.size(); ++i) {
        const uint8_t kind = types[i] & PathPointTypePathTypeMask;
        const QPointF p = toDevice.map(pts[i].ToQ());
        // A path whose first point is not a start point still gets a figure to hold it. A Bezier
        // point with fewer than two points after it is added below as a plain corner.
        if (kind == PathPointTypeStart || figures.empty()) {
            figures.emplace_back();
        } else if (kind == PathPointTypeBezier && i + 2 < pts.size() && !figures.back().Points.empty()) {
            TGradientFigure& fig = figures.back();
            QPolygonF flat;
            // FlattenBezier leaves out its first point, so the start is put in here and skipped
            // again by the loop from k = 1, as the figure already holds it.
            flat.append(fig.Points.back());
            FlattenBezier(fig.Points.back(), p, toDevice.map(pts[i + 1].ToQ()),
                toDevice.map(pts[i + 2].ToQ()), kDeviceFlatness, flat);
            // The colours at the two control point indices are passed over. The blend advances by
            // segment and not by length: with five flattened points, k = 1 gets a quarter of the
            // way and k = 4 exactly the end colour.
            const ARGB from = fig.Colors.back(), to = colorOf(i + 2);
            for (int k = 1; k < flat.size(); ++k) {
                fig.Points.push_back(flat[k]);
                fig.Colors.push_back(LerpArgb(from, to, float(k) / float(flat.size() - 1)));
            }
            // Together with the loop's own step this moves past all three points of the curve.
            i += 2;
            continue;
        }
        figures.back().Points.push_back(p);
        figures.back().Colors.push_back(colorOf(i));
    }
    return figures;
}

QPainterPath FiguresPath(const std::vector<TGradientFigure>& figures)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const auto& f : figures)
        path.addPolygon(QPolygonF(QList<QPointF>(f.Points.begin(), f.Points.end())));
    path.closeSubpath();
    return path;
}

} // namespace

TGPPathGradientBrush::TGPPathGradientBrush(const TGPPointF* points, int count, WrapMode wrapMode)
    : m_wrap(wrapMode)
{
    // On failure the boundary stays empty, and FillDeviceArea then finds no figures and paints
    // nothing.
    if (!points || count < 2) {
        SetStatus(OutOfMemory);
        return;
    }
    m_boundary.AddLines(points, count);
    m_boundary.CloseFigure();
    InitCentre();
}

TGPPathGradientBrush::TGPPathGradientBrush(const TGPGraphicsPath* path)
{
    if (!path || path->GetPointCount() < 2) {
        SetStatus(OutOfMemory);
        return;
    }
    m_boundary = *path;
    InitCentre();
}

// Needs m_boundary filled in first; the centre is in the path's own coordinates, before any world
// transform.
void TGPPathGradientBrush::InitCentre()
{
    m_center = TGPPointF::FromQ(Centroid(m_boundary.ToPolylines(FlatnessDefault)));
}

Status TGPPathGradientBrush::SetCenterColor(ARGB color)
{
    m_centerColor = color;
    return Ok;
}

Status TGPPathGradientBrush::SetCenterPoint(const TGPPointF& point)
{
    m_center = point;
    return Ok;
}

Status TGPPathGradientBrush::SetSurroundColors(const ARGB* colors, int* count)
{
    // A rejected call leaves the previous colours in place. At least one colour is accepted
    // whatever the point count.
    if (!colors || !count || *count < 1 || *count > std::max(GetPointCount(), 1))
        return SetStatus(InvalidParameter);
    m_surround.assign(colors, colors + *count);
    return Ok;
}

// Takes the result of a change already made to m_blend. Without dropping the table here, Table()
// would go on returning samples of the old blend.
Status TGPPathGradientBrush::BlendChanged(Status status)
{
    if (status != Ok)
        return SetStatus(status);
    m_table = {};
    return Ok;
}

Status TGPPathGradientBrush::SetInterpolationColors(
    const ARGB* presetColors, const REAL* blendPositions, int count)
{
    return BlendChanged(m_blend.SetInterpolationColors(presetColors, blendPositions, count));
}

Status TGPPathGradientBrush::SetFocusScales(REAL xScale, REAL yScale)
{
    // Checked before clamping because std::clamp passes NaN straight through.
    if (!std::isfinite(xScale) || !std::isfinite(yScale))
        return SetStatus(InvalidParameter);
    m_focusX = std::clamp(xScale, 0.0f, 1.0f);
    m_focusY = std::clamp(yScale, 0.0f, 1.0f);
    return Ok;
}

const TPathGradientTable& TGPPathGradientBrush::Table() const
{
    // Empty Factors mark the table as stale. Colors is filled only when presets exist, and
    // FillAsRadialGradient takes its being empty to mean that colours are mixed from the factors.
    if (m_table.Factors.empty()) {
        m_table.Factors = SampleGradientFactors(m_blend.Factors, kPathTableSize);
        if (!m_blend.Presets.IsEmpty())
            m_table.Colors = BuildGradientTable(0, 0, {}, m_blend.Presets, kPathTableSize);
    }
    return m_table;
}

bool TGPPathGradientBrush::GetQBrush(const QTransform&, QBrush&) const
{
    return false;
}

// Handles an unscaled focus, a single surround colour and a boundary that is an ellipse centred on
// m_center. Every refusal comes before the painter is touched, so the caller can go on to the
// raster method.
bool TGPPathGradientBrush::FillAsRadialGradient(
    QPainter& painter, const QPainterPath& deviceArea, const QTransform& worldToDevice) const
{
    if (m_focusX != 0 || m_focusY != 0
        || std::any_of(m_surround.begin(), m_surround.end(), [&](ARGB c) { return c != m_surround.front(); }))
        return false;
    TGPRectF bounds;
    if (m_boundary.GetBounds(&bounds) != Ok || !(bounds.Width > 0) || !(bounds.Height > 0))
        return false;
    TGPGraphicsPath ellipse;
    ellipse.AddEllipse(bounds);
    // The tolerance follows the larger side: an ellipse 200 wide may differ by 0.02. The sizes are
    // compared before std::equal, which would otherwise read past a shorter boundary. Point types
    // must match exactly.
    const qreal tolerance = 1e-4 * std::max(bounds.Width, bounds.Height);
    auto near = [&](const TGPPointF& a, const TGPPointF& b) {
        return std::abs(a.X - b.X) <= tolerance && std::abs(a.Y - b.Y) <= tolerance;
    };
    const TGPPointF centre(bounds.X + bounds.Width / 2, bounds.Y + bounds.Height / 2);
    if (ellipse.Points().size() != m_boundary.Points().size() || ellipse.Types() != m_boundary.Types()
        || !std::equal(ellipse.Points().begin(), ellipse.Points().end(), m_boundary.Points().begin(), near)
        || !near(m_center, centre))
        return false;

    // Stops from the centre (0) out to the boundary (1): position 1 - s on the isolines.
    const TPathGradientTable& table = Table();
    const size_t last = (table.Colors.empty() ? table.Factors.size() : table.Colors.size()) - 1;
    // Factors that rise evenly need just the two end stops, since the gradient interpolates
    // between them; other blends and all presets get 65 stops.
    bool straight = table.Colors.empty();
    for (size_t i = 0; straight && i <= last; ++i)
        straight = std::abs(table.Factors[i] - float(i) / float(last)) < 1e-3f;
    const QColor surround = ARGBToQColor(m_surround.front()), middle = ARGBToQColor(m_centerColor);
    auto colorAt = [&](qreal position) {
        const size_t i = size_t(std::lround(position * qreal(last)));
        if (!table.Colors.empty())
            return ARGBToQColor(table.Colors[i]);
        // The factor is the share of the centre colour: 0 gives the surround colour and 1 the
        // centre colour.
        const qreal f = table.Factors[i];
        auto mix = [f](qreal a, qreal b) { return a + (b - a) * f; };
        return QColor::fromRgbF(float(mix(surround.redF(), middle.redF())),
            float(mix(surround.greenF(), middle.greenF())), float(mix(surround.blueF(), middle.blueF())),
            float(mix(surround.alphaF(), middle.alphaF())));
    };
    // A unit circle that the brush transform stretches to the ellipse. For bounds 200 by 100 at
    // the origin, (1, 0) lands on (200, 50) before the world transform.
    QRadialGradient gradient(QPointF(0, 0), 1);
    const int stops = straight ? 1 : 64;
    for (int i = 0; i <= stops; ++i) {
        const qreal s = qreal(i) / stops;
        gradient.setColorAt(s, colorAt(1 - s));
    }
    QBrush brush(gradient);
    brush.setTransform(
        QTransform(bounds.Width / 2, 0, 0, bounds.Height / 2, centre.X, centre.Y) * worldToDevice);
    painter.save();
    painter.resetTransform();
    // The gradient carries its last colour on beyond radius 1, so any other area must be clipped
    // to the boundary.
    if (!(deviceArea == worldToDevice.map(m_boundary.ToQPainterPath())))
        painter.setClipPath(worldToDevice.map(m_boundary.ToQPainterPath()), Qt::IntersectClip);
    painter.fillPath(deviceArea, brush);
    painter.restore();
    return true;
}

void TGPPathGradientBrush::FillDeviceArea(
    QPainter& painter, const QPainterPath& deviceArea, const QTransform& worldToDevice) const
{
    // A vector device (a PDF) gets the blend as a picture of at most 300 dpi: finer adds
    // nothing to a smooth blend but time and bytes. Pixels are computed in raster space.
    const bool vector = painter.paintEngine() && painter.paintEngine()->type() != QPaintEngine::Raster;
    if (vector && FillAsRadialGradient(painter, deviceArea, worldToDevice))
        return;
    qreal scale = 1;
    // At 1200 dpi the scale is 0.25, so one raster pixel covers four device pixels each way.
    if (QPaintDevice* device = painter.device(); vector && device && device->logicalDpiX() > kMaxVectorDpi)
        scale = qreal(kMaxVectorDpi) / device->logicalDpiX();
    const QTransform toRaster = QTransform::fromScale(scale, scale);
    const QTransform rasterToDevice = QTransform::fromScale(1 / scale, 1 / scale);

    TPathGradientShape shape;
    shape.Figures = DeviceFigures(m_boundary, m_surround, worldToDevice * toRaster);
    if (shape.Figures.empty())
        return;
    shape.Center = (worldToDevice * toRaster).map(m_center.ToQ());
    shape.CenterColor = m_centerColor;
    shape.FocusX = m_focusX;
    shape.FocusY = m_focusY;

    const TPathGradientTable& table = Table();

    // Must precede the clip query below, which answers in the painter's current coordinates. It
    // also comes before save(), so the restore at the end does not undo it.
    painter.resetTransform();
    const QPainterPath boundary = FiguresPath(shape.Figures);
    QRectF area
        = deviceArea.boundingRect() & rasterToDevice.mapRect(boundary.boundingRect()).adjusted(-2, -2, 2, 2);
    if (painter.device())
        area &= QRectF(0, 0, painter.device()->width(), painter.device()->height());
    if (painter.hasClipping())
        area &= painter.clipBoundingRect();
    const QRect pixels = toRaster.mapRect(area).toAlignedRect();
    if (pixels.isEmpty())
        return;

    painter.save();
    // Outside its boundary a path gradient paints nothing. Filling its own path (the usual
    // case) needs no clip, which keeps the anti-aliased edge at its full strength.
    if (!(deviceArea == worldToDevice.map(m_boundary.ToQPainterPath())))
        painter.setClipPath(rasterToDevice.map(boundary), Qt::IntersectClip);
    // A vector device gets one picture: bands joined there show a seam once rendered.
    const int bandRows = vector ? pixels.height() : kBandRows;
    const bool paintedOnce = IsPaintedOnce();
    // QRect's bottom is inclusive, hence the <= and the + 1. On a raster device 1200 rows give
    // bands of 512, 512 and 176.
    for (int top = pixels.top(); top <= pixels.bottom(); top += bandRows) {
        const QRect band(pixels.left(), top, pixels.width(), std::min(bandRows, pixels.bottom() + 1 - top));
        QImage image;
        if (vector || paintedOnce) { // printed or exported once; caching would only hold memory
            image = QImage(band.size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds uninitialised memory, so pixels the rasteriser leaves alone must
            // already be transparent.
            image.fill(Qt::transparent);
            RasterizePathGradient(image, band.topLeft(), shape, table);
        } else {
            image = CachedPathGradientBand(band, shape, table);
        }
        QBrush brush(image);
        // The offset is in raster pixels and is applied before scaling: at scale 0.25 a band
        // starting at 10 lands at device position 40.
        brush.setTransform(QTransform::fromTranslate(band.left(), band.top()) * rasterToDevice);
        painter.save();
        // A texture brush repeats, so without this clip each band would also paint over the
        // others. The inner save and restore keep the band clips from intersecting with one
        // another, which would leave nothing for the second band.
        painter.setClipRect(rasterToDevice.mapRect(QRectF(band)), Qt::IntersectClip);
        painter.fillPath(deviceArea, brush);
        painter.restore();
    }
    painter.restore();
}
