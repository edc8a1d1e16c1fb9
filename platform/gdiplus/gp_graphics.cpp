#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_fill_rows.h"

#include "platform/gdiplus/gp_banded_stroke.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_clip_layer.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pdf_device.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_raster_thread.h"
#include "platform/gdiplus/gp_region.h"
#include "platform/gdiplus/gp_stroke.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>
#include <memory>

namespace {

// Device pixels that one world unit covers on average (for pen widths and flatness).
qreal AverageScale(const QTransform& t)
{
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

// Turns, mirrors, moves and uniform scales keep a round pen round.
bool IsSimilarity(const QTransform& t)
{
    if (t.type() == QTransform::TxProject)
        return false;
    const qreal row1 = t.m11() * t.m11() + t.m12() * t.m12();
    const qreal row2 = t.m21() * t.m21() + t.m22() * t.m22();
    const qreal tolerance = 1e-9 * std::max(row1, row2);
    return std::abs(row1 - row2) <= tolerance && std::abs(t.m11() * t.m21() + t.m12() * t.m22()) <= tolerance;
}

// With pixel centres on integer coordinates an edge at an integer lies exactly on a pixel
// centre. GDI+ fills such a pixel on the left and top edge and leaves it on the right and
// bottom edge; Qt's rasteriser breaks the tie the other way. Moving the mapping of aliased
// drawing a hair towards the origin (more than the rasteriser's 1/64 grid) gives GDI+'s rule;
// anti-aliased drawing keeps its exact coverage.
constexpr qreal PixelTieBias = 1.0 / 32;

bool PixelCentresAtIntegers(PixelOffsetMode mode)
{
    return mode != PixelOffsetModeHalf && mode != PixelOffsetModeHighQuality;
}

} // namespace

TGPGraphics::TGPGraphics(QPaintDevice* device)
{
    CheckPaintingThread("A graphics object");
    if (!device || device->paintingActive()) {
        m_lastStatus = InvalidParameter;
        return;
    }
    m_ownedPainter = std::make_unique<QPainter>();
    if (!m_ownedPainter->begin(device)) {
        m_ownedPainter.reset();
        m_lastStatus = GenericError;
        return;
    }
    m_painter = m_ownedPainter.get();
    InitDevice(device);
}

TGPGraphics::TGPGraphics(QPainter* painter)
    : m_painter(painter)
{
    CheckPaintingThread("A graphics object");
    if (!painter || !painter->isActive()) {
        m_painter = nullptr;
        m_lastStatus = InvalidParameter;
        return;
    }
    InitDevice(painter->device());
}

TGPGraphics::TGPGraphics(TGPImage* image)
{
    CheckPaintingThread("A graphics object");
    auto* bitmap = dynamic_cast<TGPBitmap*>(image);
    if (!bitmap || bitmap->Image().isNull() || bitmap->Image().format() == QImage::Format_Indexed8
        || bitmap->Image().format() == QImage::Format_Mono) {
        m_lastStatus = bitmap ? OutOfMemory : InvalidParameter;
        return;
    }
    m_ownedPainter = std::make_unique<QPainter>();
    if (!m_ownedPainter->begin(&bitmap->Image())) {
        m_ownedPainter.reset();
        m_lastStatus = GenericError;
        return;
    }
    m_painter = m_ownedPainter.get();
    InitDevice(&bitmap->Image());
    m_dpiX = bitmap->GetHorizontalResolution();
    m_dpiY = bitmap->GetVerticalResolution();
}

TGPGraphics::~TGPGraphics()
{
    if (m_clipLayer) {
        m_clipLayer->Composite();
        m_clipLayer.reset();
    }
    m_painter = m_devicePainter;
    if (m_painter)
        m_painter->restore(); // a caller's painter gets its own state back
    if (m_ownedPainter)
        m_ownedPainter->end();
}

void TGPGraphics::InitDevice(QPaintDevice* device)
{
    m_dpiX = device->logicalDpiX();
    m_dpiY = device->logicalDpiY();
    m_printer = device->devType() == QInternal::Printer;
    m_deviceBounds = QRect(0, 0, device->width(), device->height());
    m_devicePainter = m_painter;
    m_painter->save();
    m_painter->setClipping(false);
    PrepareRenderSettings();
}

qreal TGPGraphics::DevicePixelsPerUnit(Unit unit, qreal dpi, bool printer)
{
    switch (unit) {
    case UnitDisplay:
        return printer ? dpi / 100.0 : 1.0;
    case UnitPoint:
        return dpi / 72.0;
    case UnitInch:
        return dpi;
    case UnitDocument:
        return dpi / 300.0;
    case UnitMillimeter:
        return dpi / 25.4;
    case UnitWorld:
    case UnitPixel:
        break;
    }
    return 1.0;
}

QTransform TGPGraphics::PageTransform() const
{
    const REAL s = m_state.PageScale;
    return QTransform(DevicePixelsPerUnit(m_state.PageUnit, m_dpiX, m_printer) * s, 0, 0,
        DevicePixelsPerUnit(m_state.PageUnit, m_dpiY, m_printer) * s, -m_deviceOrigin.x(),
        -m_deviceOrigin.y());
}

QTransform TGPGraphics::WorldToDeviceExact() const
{
    return m_state.World * PageTransform();
}

QTransform TGPGraphics::WorldToDevice() const
{
    QTransform t = WorldToDeviceExact();
    if (PixelCentresAtIntegers(m_state.PixelOffset)) {
        const bool antialiased
            = m_state.Smoothing == SmoothingModeAntiAlias || m_state.Smoothing == SmoothingModeHighQuality;
        const qreal bias = antialiased ? 0 : PixelTieBias;
        t *= QTransform::fromTranslate(0.5 - bias, 0.5 - bias);
    }
    return t;
}

Status TGPGraphics::SetPageUnit(Unit unit)
{
    if (unit < UnitDisplay || unit > UnitMillimeter)
        return Fail(InvalidParameter);
    m_state.PageUnit = unit;
    return Ok;
}

Status TGPGraphics::SetPageScale(REAL scale)
{
    if (!(scale > 0) || !std::isfinite(scale))
        return Fail(InvalidParameter);
    m_state.PageScale = scale;
    return Ok;
}

Status TGPGraphics::SetTransform(const TGPMatrix* matrix)
{
    if (!matrix || !matrix->IsInvertible())
        return Fail(InvalidParameter);
    m_state.World = matrix->ToQ();
    return Ok;
}

Status TGPGraphics::GetTransform(TGPMatrix* matrix) const
{
    if (!matrix)
        return InvalidParameter;
    matrix->SetQ(m_state.World);
    return Ok;
}

Status TGPGraphics::ResetTransform()
{
    m_state.World.reset();
    return Ok;
}

Status TGPGraphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    m_state.World = TGPMatrix::Combine(m_state.World, QTransform::fromTranslate(dx, dy), order);
    return Ok;
}

Status TGPGraphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    if (sx == 0 || sy == 0)
        return Fail(InvalidParameter);
    m_state.World = TGPMatrix::Combine(m_state.World, QTransform::fromScale(sx, sy), order);
    return Ok;
}

Status TGPGraphics::RotateTransform(REAL angle, MatrixOrder order)
{
    QTransform r;
    r.rotate(angle);
    m_state.World = TGPMatrix::Combine(m_state.World, r, order);
    return Ok;
}

Status TGPGraphics::TransformPoints(
    CoordinateSpace destSpace, CoordinateSpace srcSpace, TGPPointF* points, int count) const
{
    if (!points || count < 0)
        return InvalidParameter;
    auto toDevice = [&](CoordinateSpace space) {
        switch (space) {
        case CoordinateSpaceWorld:
            return WorldToDeviceExact();
        case CoordinateSpacePage:
            return PageTransform();
        case CoordinateSpaceDevice:
            break;
        }
        return QTransform();
    };
    bool invertible = false;
    const QTransform t = toDevice(srcSpace) * toDevice(destSpace).inverted(&invertible);
    if (!invertible)
        return InvalidParameter;
    for (int i = 0; i < count; ++i)
        points[i] = TGPPointF::FromQ(t.map(points[i].ToQ()));
    return Ok;
}

GraphicsState TGPGraphics::Save()
{
    const GraphicsState id = m_nextStateId++;
    m_saved.emplace_back(id, m_state);
    return id;
}

Status TGPGraphics::Restore(GraphicsState state)
{
    for (size_t i = m_saved.size(); i-- > 0;) {
        if (m_saved[i].first != state)
            continue;
        m_state = m_saved[i].second;
        m_saved.resize(i); // states saved after it are gone too
        ApplyClipToPainter();
        return Ok;
    }
    return Ok; // GDI+ ignores unknown states
}

Status TGPGraphics::SetSmoothingMode(SmoothingMode mode)
{
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias)
        return Fail(InvalidParameter);
    m_state.Smoothing = mode;
    return Ok;
}

Status TGPGraphics::SetPixelOffsetMode(PixelOffsetMode mode)
{
    if (mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf)
        return Fail(InvalidParameter);
    m_state.PixelOffset = mode;
    return Ok;
}

Status TGPGraphics::SetInterpolationMode(InterpolationMode mode)
{
    if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
        return Fail(InvalidParameter);
    m_state.Interpolation = mode;
    return Ok;
}

Status TGPGraphics::SetCompositingQuality(CompositingQuality quality)
{
    if (quality < CompositingQualityDefault || quality > CompositingQualityAssumeLinear)
        return Fail(InvalidParameter);
    m_state.Quality = quality;
    return Ok;
}

Status TGPGraphics::SetTextRenderingHint(TextRenderingHint hint)
{
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return Fail(InvalidParameter);
    m_state.TextHint = hint;
    return Ok;
}

void TGPGraphics::SetDeviceOrigin(int x, int y)
{
    m_deviceOrigin = QPoint(x, y);
}

bool TGPGraphics::CanPaint()
{
    if (m_painter)
        return true;
    Fail(WrongState);
    return false;
}

void TGPGraphics::PrepareRenderSettings(const TGPBrush* brush)
{
    const bool smooth
        = m_state.Smoothing == SmoothingModeAntiAlias || m_state.Smoothing == SmoothingModeHighQuality;
    m_painter->setRenderHint(QPainter::Antialiasing, smooth);
    const bool textSmooth = m_state.TextHint != TextRenderingHintSingleBitPerPixel
        && m_state.TextHint != TextRenderingHintSingleBitPerPixelGridFit;
    m_painter->setRenderHint(QPainter::TextAntialiasing, textSmooth);
    m_painter->setRenderHint(
        QPainter::SmoothPixmapTransform, m_state.Interpolation != InterpolationModeNearestNeighbor);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Qt moves every brush by the brush origin, but only hatch tiles lie on the device's pixel
    // grid; gradients and textures are placed by their own transforms, which already hold the
    // device origin.
    const bool onPixelGrid = brush && brush->GetType() == BrushTypeHatchFill;
    m_painter->setBrushOrigin(onPixelGrid ? m_state.RenderingOrigin - m_deviceOrigin : QPoint());
}

Status TGPGraphics::Clear(ARGB color)
{
    if (!CanPaint())
        return WrongState;
    PrepareRenderSettings();
    m_painter->resetTransform();
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->fillRect(m_deviceBounds, ARGBToQColor(color));
    PrepareRenderSettings();
    return Ok;
}

// ---- clip -------------------------------------------------------------------------------------

void TGPGraphics::SyncClipLayer()
{
    const TClipMask* wanted
        = m_state.ClipMask && !m_state.ClipMask->Bounds.isEmpty() ? m_state.ClipMask.get() : nullptr;
    if (m_clipLayer && m_clipLayer->Mask() != wanted) {
        m_clipLayer->Composite();
        m_clipLayer.reset();
        m_painter = m_devicePainter;
    }
    if (!m_clipLayer && wanted) {
        m_clipLayer = std::make_unique<TClipLayer>(*m_devicePainter, m_state.ClipMask);
        m_painter = &m_clipLayer->Painter();
    }
}

namespace {

void SetClipUnlessSet(QPainter& painter, const QPainterPath& clip)
{
    // A clip that did not change (a restored state) is not set again: Qt's PDF writer states it
    // anew whenever it is set, every coordinate with nine digits, and the raster engine scans it
    // afresh (a pattern's thousands of restores under a card's rounded outline spent three
    // quarters of their time there). A restored path shares the painter's, so the comparison
    // costs nothing. (Moved onto whole device pixels a PDF's clip would be shorter, but pictures
    // cut by it would lose their edges' half pixels.)
    if (painter.hasClipping() && painter.clipPath() == clip)
        return;
    painter.setClipPath(clip, Qt::ReplaceClip);
}

} // namespace

void TGPGraphics::ApplyClipToPainter()
{
    if (!m_devicePainter)
        return;
    SyncClipLayer();
    m_painter->resetTransform();
    if (m_state.ClipMask) {
        // The layer's mask does the intricate part; the painter keeps the simple rest.
        if (m_state.ClipMask->Bounds.isEmpty())
            m_painter->setClipRect(QRect(0, 0, 0, 0));
        else if (m_state.ClipExtraInfinite)
            m_painter->setClipRect(m_state.ClipMask->Bounds);
        else
            SetClipUnlessSet(*m_painter, m_state.ClipExtra);
    } else if (m_state.ClipInfinite) {
        m_painter->setClipping(false);
    } else {
        SetClipUnlessSet(*m_painter, m_state.Clip);
    }
}

void TGPGraphics::SetClipMask(CombineMode mode, const QPainterPath& area, bool infinite)
{
    // The layer is a second picture of the device's size; very large devices keep the
    // painter's own clip.
    constexpr qint64 kMaxLayerPixels = 40'000'000;
    const bool raster = m_devicePainter && m_devicePainter->paintEngine()
        && m_devicePainter->paintEngine()->type() == QPaintEngine::Raster
        && qint64(m_deviceBounds.width()) * m_deviceBounds.height() <= kMaxLayerPixels;
    if (!raster || m_state.ClipInfinite) {
        m_state.ClipMask.reset();
        m_state.ClipExtraInfinite = true;
        m_state.ClipExtra = QPainterPath();
        return;
    }
    // Narrowing a masked clip by a simple area (or cutting one out of it) keeps the mask.
    if (m_state.ClipMask && (mode == CombineModeIntersect || mode == CombineModeExclude)) {
        bool extraInfinite = false;
        const QPainterPath extra = TGPRegion::CombineAreas(
            m_state.ClipExtra, m_state.ClipExtraInfinite, area, infinite, mode, extraInfinite);
        if (extraInfinite || !ClipNeedsMask(extra, m_deviceBounds.size())) {
            m_state.ClipExtra = extra;
            m_state.ClipExtraInfinite = extraInfinite;
            return;
        }
    }
    m_state.ClipExtraInfinite = true;
    m_state.ClipExtra = QPainterPath();
    m_state.ClipMask = ClipNeedsMask(m_state.Clip, m_deviceBounds.size())
        ? MakeClipMask(m_state.Clip, m_deviceBounds.size())
        : nullptr;
}

Status TGPGraphics::CombineClip(const QPainterPath& deviceArea, bool infinite, CombineMode mode)
{
    if (mode < CombineModeReplace || mode > CombineModeComplement)
        return Fail(InvalidParameter);
    // A PDF keeps the outline's curves wherever the new clip is one of the two areas as they
    // are; only arithmetic of areas needs them flat.
    if (PaintsIntoPdf(m_devicePainter)) {
        if (const auto kept
            = TGPRegion::CombinedAsIs(m_state.Clip, m_state.ClipInfinite, deviceArea, infinite, mode)) {
            m_state.Clip = kept->Area;
            m_state.ClipInfinite = kept->Infinite;
            SetClipMask(mode, deviceArea, infinite);
            ApplyClipToPainter();
            return Ok;
        }
    }
    bool resultInfinite = false;
    const QPainterPath area = TGPRegion::Polygonal(deviceArea, 0.1);
    m_state.Clip = TGPRegion::CombineAreas(
        TGPRegion::Polygonal(m_state.Clip, 0.1), m_state.ClipInfinite, area, infinite, mode, resultInfinite);
    m_state.ClipInfinite = resultInfinite;
    SetClipMask(mode, area, infinite);
    ApplyClipToPainter();
    return Ok;
}

Status TGPGraphics::SetClip(const TGPRectF& rect, CombineMode mode)
{
    QPainterPath area;
    area.addRect(rect.ToQ().normalized());
    return CombineClip(WorldToDeviceExact().map(area), false, mode);
}

Status TGPGraphics::SetClip(const TGPGraphicsPath* path, CombineMode mode)
{
    if (!path)
        return Fail(InvalidParameter);
    return CombineClip(WorldToDeviceExact().map(path->ToQPainterPath()), false, mode);
}

Status TGPGraphics::ResetClip()
{
    m_state.ClipInfinite = true;
    m_state.Clip = QPainterPath();
    SetClipMask(CombineModeReplace, QPainterPath(), true);
    ApplyClipToPainter();
    return Ok;
}

Status TGPGraphics::GetClip(TGPRegion* region) const
{
    if (!region)
        return InvalidParameter;
    if (m_state.ClipInfinite)
        return region->MakeInfinite();
    TGPGraphicsPath devicePath = TGPGraphicsPath::FromQPainterPath(m_state.Clip, FillModeWinding);
    TGPMatrix toWorld(WorldToDeviceExact().inverted());
    devicePath.Transform(&toWorld);
    *region = TGPRegion(&devicePath);
    return Ok;
}

Status TGPGraphics::GetClipBounds(TGPRectF* rect) const
{
    if (!rect)
        return InvalidParameter;
    const QTransform toWorld = WorldToDeviceExact().inverted();
    if (m_state.ClipInfinite) {
        const QRectF inf(
            kInfiniteRegionOrigin, kInfiniteRegionOrigin, kInfiniteRegionSize, kInfiniteRegionSize);
        *rect = TGPRectF::FromQ(toWorld.mapRect(inf));
    } else {
        *rect = TGPRectF::FromQ(toWorld.mapRect(m_state.Clip.boundingRect()));
    }
    return Ok;
}

Status TGPGraphics::GetVisibleClipBounds(TGPRectF* rect) const
{
    if (!rect)
        return InvalidParameter;
    QRectF visible = QRectF(m_deviceBounds);
    if (!m_state.ClipInfinite)
        visible = visible.intersected(m_state.Clip.boundingRect());
    *rect = TGPRectF::FromQ(WorldToDeviceExact().inverted().mapRect(visible));
    return Ok;
}

bool TGPGraphics::IsClipEmpty() const
{
    return !m_state.ClipInfinite && ScanConvert(m_state.Clip).isEmpty();
}

bool TGPGraphics::IsVisible(REAL x, REAL y) const
{
    const QPointF p = WorldToDeviceExact().map(QPointF(x, y));
    if (!QRectF(m_deviceBounds).contains(p))
        return false;
    return m_state.ClipInfinite || m_state.Clip.contains(p);
}

// ---- lines ------------------------------------------------------------------------------------

namespace {

// Qt's rasteriser slows down far more than linearly with the size of one path (a stroke of
// 10,000 segments takes 15 times as long as 100 strokes of 100). Opaque strokes are therefore
// painted in pieces: every pixel the stroke covers fully comes out the same, pieces overlap
// by one segment so that no join is lost.
constexpr int kSegmentsPerPiece = 250;

bool PaintsOpaque(const QBrush& brush)
{
    return brush.style() == Qt::SolidPattern && brush.color().alpha() == 255;
}

// Qt's PDF writer spells out a repeated or reflected gradient period by period over the
// whole page.
bool RepeatsAcrossThePage(const QBrush& brush)
{
    return brush.gradient() && brush.gradient()->spread() != QGradient::PadSpread;
}

bool PiecesKeepTheShape(const TGPPen& pen)
{
    if (!pen.DashPattern().empty() || pen.GetStartCap() != pen.GetEndCap())
        return false;
    return pen.GetStartCap() == LineCapFlat
        || (pen.GetStartCap() == LineCapRound && pen.GetLineJoin() == LineJoinRound);
}

void StrokeInPieces(
    QPainter& painter, const std::vector<TGPPolyline>& figures, const QTransform& toDevice, const QPen& pen)
{
    for (const TGPPolyline& figure : figures) {
        QPolygonF points = toDevice.map(figure.Points);
        if (points.size() <= kSegmentsPerPiece + 1) {
            QPainterPath whole;
            whole.addPolygon(points);
            if (figure.Closed)
                whole.closeSubpath();
            StrokeDevicePath(painter, whole, pen);
            continue;
        }
        if (figure.Closed) { // come round to the second point again for the join at the start
            points.append(points[0]);
            points.append(points[1]);
        }
        for (qsizetype start = 0; start + 1 < points.size(); start += kSegmentsPerPiece) {
            const qsizetype count = std::min<qsizetype>(kSegmentsPerPiece + 2, points.size() - start);
            QPainterPath piece;
            piece.addPolygon(points.mid(start, count));
            StrokeDevicePath(painter, piece, pen);
        }
    }
}

// Dashes filled a few hundred at a time with an opaque colour: small separate contours that Qt's
// rasteriser takes as they are (the banded fill cut and copied each one anew).
void FillSubpathsInPieces(QPainter& painter, const QBrush& brush, const QPainterPath& deviceArea)
{
    painter.resetTransform();
    QPainterPath piece;
    piece.setFillRule(deviceArea.fillRule());
    int subpaths = 0;
    for (int i = 0; i < deviceArea.elementCount(); ++i) {
        const QPainterPath::Element& e = deviceArea.elementAt(i);
        if (e.isMoveTo()) {
            if (++subpaths > kSegmentsPerPiece) {
                painter.fillPath(piece, brush);
                piece.clear();
                subpaths = 1;
            }
            piece.moveTo(e);
        } else if (e.isLineTo()) {
            piece.lineTo(e);
        } else {
            piece.cubicTo(e, deviceArea.elementAt(i + 1), deviceArea.elementAt(i + 2));
            i += 2;
        }
    }
    painter.fillPath(piece, brush);
}

// The pen drawn wider than it is (a device pixel wide) with dashes and gaps of the lengths the
// pen's own width gives them: they are lengths on the card, not multiples of the pixel (a
// hairline of 25-width dashes was as good as solid on the screen and dashed in print).
std::unique_ptr<TGPPen> WithDashesOfItsWidth(const TGPPen& pen, qreal drawnWidth)
{
    auto widened = std::make_unique<TGPPen>(pen);
    const qreal factor = pen.GetWidth() / drawnWidth;
    std::vector<REAL> pattern = pen.DashPattern();
    for (REAL& length : pattern)
        length = REAL(length * factor);
    widened->SetDashPattern(pattern.data(), int(pattern.size()));
    widened->SetDashOffset(REAL(pen.GetDashOffset() * factor));
    return widened;
}

// Each band of a compound array (fractions of the line's width) at least `least` wide about its
// middle, within the line and after the band before.
std::vector<REAL> BandsAtLeast(std::vector<REAL> bands, qreal least)
{
    qreal before = 0;
    for (size_t i = 0; i + 1 < bands.size(); i += 2) {
        qreal from = bands[i], to = bands[i + 1];
        const qreal missing = least - (to - from);
        if (missing > 0) {
            from -= missing / 2;
            to += missing / 2;
            const qreal shift = from < before ? before - from : to > 1 ? 1 - to : 0;
            from += shift;
            to += shift;
        }
        from = std::clamp<qreal>(from, before, 1);
        to = std::clamp<qreal>(to, from, 1);
        bands[i] = REAL(from);
        bands[i + 1] = REAL(to);
        before = to;
    }
    return bands;
}

bool HasBandNarrowerThan(const std::vector<REAL>& bands, qreal least)
{
    for (size_t i = 0; i + 1 < bands.size(); i += 2)
        if (bands[i + 1] - bands[i] < least)
            return true;
    return false;
}

// A dash pattern repeating within one device pixel shows no dash there, only the line's tone
// (with a beat where the period and the pixels nearly match); cut into its dashes, a line of a
// few hundred pixels became thousands of outlines.
constexpr qreal kTonePeriodPixels = 1;

bool DashesFinerThanThePixel(const TGPPen& pen, qreal deviceWidth)
{
    if (pen.DashPattern().empty())
        return false;
    qreal period = 0;
    for (REAL length : pen.DashPattern())
        period += length;
    if (pen.DashPattern().size() % 2)
        period *= 2;
    return period * deviceWidth < kTonePeriodPixels;
}

} // namespace

std::unique_ptr<TGPPen> TGPGraphics::PenAsDrawn(const TGPPen& pen) const
{
    const qreal scale = AverageScale(WorldToDevice());
    if (!(scale > 0))
        return nullptr;
    const qreal width = std::max<qreal>(pen.GetWidth(), 1.0 / scale);
    const qreal leastBand = 1.0 / (scale * width);
    const bool thin = width > pen.GetWidth();
    const bool thinBands = HasBandNarrowerThan(pen.CompoundArray(), leastBand);
    if (!thin && !thinBands)
        return nullptr;
    std::unique_ptr<TGPPen> drawn = thin && pen.GetWidth() > 0 && !pen.DashPattern().empty()
        ? WithDashesOfItsWidth(pen, width)
        : std::make_unique<TGPPen>(pen);
    drawn->SetWidth(REAL(width));
    if (thinBands) {
        const std::vector<REAL> bands = BandsAtLeast(pen.CompoundArray(), leastBand);
        drawn->SetCompoundArray(bands.data(), int(bands.size()));
    }
    return drawn;
}

Status TGPGraphics::StrokeFigures(const TGPPen* pen, const TGPGraphicsPath& path)
{
    if (!pen || !pen->HasUsableWidth())
        return Fail(InvalidParameter);
    if (!CanPaint())
        return WrongState;
    const QTransform toDevice = WorldToDevice();
    const qreal scale = AverageScale(toDevice);
    if (scale <= 0)
        return Ok;
    // GDI+ draws a pen thinner than a device pixel one pixel wide.
    const std::unique_ptr<TGPPen> drawn = PenAsDrawn(*pen);
    if (drawn)
        pen = drawn.get();
    const qreal width = std::max<qreal>(pen->GetWidth(), 1.0 / scale);
    if (DashesFinerThanThePixel(*pen, width * scale)) {
        // Solid at the share of the line the dashes cover, as a printer's dots would show it.
        TGPPen solid(*pen);
        solid.SetDashStyle(DashStyleSolid);
        const qreal opacity = m_painter->opacity();
        m_painter->setOpacity(opacity * DashedLineTone(*pen));
        const Status status = StrokeFigures(&solid, path);
        m_painter->setOpacity(opacity);
        return status;
    }
    const REAL flatness = REAL(0.2 / scale);
    PrepareRenderSettings(&pen->Brush());
    QBrush qbrush;
    const bool hasQBrush = pen->Brush().GetQBrush(toDevice, qbrush);
    const bool opaque = hasQBrush && PaintsOpaque(qbrush);
    // On a raster, dashes are outlined by our own dasher: one contour a straight dash. Qt's
    // dasher made each dash's outline through its stroker and the fill cut every one anew.
    const bool qtDashes = pen->DashPattern().empty() || PaintsIntoPdf(m_painter);
    if (hasQBrush && PenMapsToQPen(*pen) && qtDashes) {
        if (IsSimilarity(toDevice)) {
            // Same result, but Qt strokes device paths several times faster than transformed ones.
            if (qbrush.style() != Qt::SolidPattern)
                qbrush.setTransform(qbrush.transform() * toDevice);
            m_painter->resetTransform();
            const QPen qpen = MakeQPen(*pen, width * scale, qbrush);
            if (PaintsIntoPdf(m_painter)) {
                const QPainterPath line = toDevice.map(path.ToQPainterPath());
                if (!RepeatsAcrossThePage(qbrush)) {
                    StrokeDevicePathIntoPdf(*m_painter, line, qpen);
                    return Ok;
                }
                // A repeated blend fills the line's outline with the periods it reaches: a
                // stroke painted with it, viewers (poppler) sample the blend at a few hundred
                // points along its whole span and smooth the jumps between the periods away.
                pen->Brush().FillDeviceArea(
                    *m_painter, toDevice.map(BuildStrokeOutline(path, *pen, flatness, width)), toDevice);
            } else if (opaque && PiecesKeepTheShape(*pen))
                StrokeInPieces(*m_painter, path.ToPolylines(flatness), toDevice, qpen);
            else
                StrokeDevicePath(*m_painter, toDevice.map(path.ToQPainterPath()), qpen);
        } else if ((width * scale <= 1 && (pen->DashPattern().empty() || PaintsIntoPdf(m_painter)))
            || !m_painter->testRenderHint(QPainter::Antialiasing)) {
            // A stretched pen: stroke in world space. Qt would take the brush origin in world
            // units there; the brush gets it in device pixels instead. (Dashes of a pen a pixel
            // wide are outlined below: Qt's hairline drawer rounds them to whole pixels.)
            const QPointF origin = m_painter->brushOrigin();
            if (!origin.isNull() && toDevice.isInvertible()) {
                qbrush.setTransform(qbrush.transform() * toDevice
                    * QTransform::fromTranslate(origin.x(), origin.y()) * toDevice.inverted());
                m_painter->setBrushOrigin(QPointF());
            }
            m_painter->setTransform(toDevice);
            m_painter->strokePath(path.ToQPainterPath(), MakeQPen(*pen, width, qbrush));
        } else {
            // A stretched pen: the outline is made in world space and filled on the device.
            QPainterPathStroker stroker(MakeQPen(*pen, width, qbrush));
            stroker.setCurveThreshold(0.25 / scale);
            const QPainterPath outline = toDevice.map(stroker.createStroke(path.ToQPainterPath()));
            if (qbrush.style() != Qt::SolidPattern)
                qbrush.setTransform(qbrush.transform() * toDevice);
            m_painter->resetTransform();
            FillDevicePath(*m_painter, outline, qbrush);
        }
        return Ok;
    }
    const QPainterPath outline = toDevice.map(BuildStrokeOutline(path, *pen, flatness, width));
    if (DashGapsCloseOnCoarseRasters(*this, *pen)) {
        // As a shape, Ghostscript closes such gaps (the overlaid lines' dashes): through a mask.
        const TGPRectF reach = TGPRectF::FromQ(toDevice.inverted().mapRect(outline.boundingRect()));
        PaintThroughDashMask(
            *this, outline, [&](TGPGraphics& tile) { tile.FillRectangle(&pen->Brush(), reach); });
        return Ok;
    }
    // Only our own dashes are independent pieces; other outlines pair contours with holes.
    if (opaque && !pen->DashPattern().empty() && !PenNeedsBands(*pen))
        FillSubpathsInPieces(*m_painter, qbrush, outline);
    else
        pen->Brush().FillDeviceArea(*m_painter, outline, toDevice);
    return Ok;
}

Status TGPGraphics::DrawLine(const TGPPen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    TGPGraphicsPath path;
    path.AddLine(x1, y1, x2, y2);
    return StrokeFigures(pen, path);
}

Status TGPGraphics::DrawLine(const TGPPen* pen, const TGPPointF& pt1, const TGPPointF& pt2)
{
    return DrawLine(pen, pt1.X, pt1.Y, pt2.X, pt2.Y);
}

Status TGPGraphics::DrawRectangle(const TGPPen* pen, const TGPRectF& rect)
{
    TGPGraphicsPath path;
    path.AddRectangle(rect);
    return StrokeFigures(pen, path);
}

Status TGPGraphics::DrawEllipse(const TGPPen* pen, const TGPRectF& rect)
{
    TGPGraphicsPath path;
    path.AddEllipse(rect);
    return StrokeFigures(pen, path);
}

Status TGPGraphics::DrawEllipse(const TGPPen* pen, REAL x, REAL y, REAL w, REAL h)
{
    return DrawEllipse(pen, TGPRectF(x, y, w, h));
}

Status TGPGraphics::DrawPath(const TGPPen* pen, const TGPGraphicsPath* path)
{
    if (!path)
        return Fail(InvalidParameter);
    return StrokeFigures(pen, *path);
}

// ---- areas ------------------------------------------------------------------------------------

namespace {

// Half the side of a window that leaves out no figure.
constexpr qreal kUnboundedWindow = 1e30;

} // namespace

void TGPGraphics::FillDeviceArea(const TGPBrush& brush, const QPainterPath& deviceArea)
{
    if (!CanPaint())
        return;
    PrepareRenderSettings(&brush);
    brush.FillDeviceArea(*m_painter, deviceArea, WorldToDevice());
}

Status TGPGraphics::FillFigures(const TGPBrush* brush, const TGPGraphicsPath& path)
{
    if (!brush)
        return Fail(InvalidParameter);
    if (!CanPaint())
        return WrongState;
    // Only figures that reach into the clip can show. The clip, unlike the device, is the same in
    // every band of a banded painting, so every band fills the same figures and cuts them alike.
    QRectF window(-kUnboundedWindow, -kUnboundedWindow, 2 * kUnboundedWindow, 2 * kUnboundedWindow);
    if (!m_state.ClipInfinite)
        window = m_state.Clip.boundingRect().adjusted(-2, -2, 2, 2);
    FillDeviceArea(*brush, path.ToFilledQPainterPath(WorldToDevice(), window));
    return Ok;
}

Status TGPGraphics::FillRectangle(const TGPBrush* brush, const TGPRectF& rect)
{
    TGPGraphicsPath path;
    path.AddRectangle(rect);
    return FillFigures(brush, path);
}

Status TGPGraphics::FillRectangle(const TGPBrush* brush, REAL x, REAL y, REAL w, REAL h)
{
    return FillRectangle(brush, TGPRectF(x, y, w, h));
}

Status TGPGraphics::FillRectangles(const TGPBrush* brush, const TGPRectF* rects, int count)
{
    TGPGraphicsPath path(FillModeWinding);
    if (path.AddRectangles(rects, count) != Ok)
        return Fail(InvalidParameter);
    return FillFigures(brush, path);
}

Status TGPGraphics::FillPolygon(const TGPBrush* brush, const TGPPointF* points, int count, FillMode fillMode)
{
    TGPGraphicsPath path(fillMode);
    if (path.AddPolygon(points, count) != Ok)
        return Fail(InvalidParameter);
    return FillFigures(brush, path);
}

Status TGPGraphics::FillEllipse(const TGPBrush* brush, const TGPRectF& rect)
{
    TGPGraphicsPath path;
    path.AddEllipse(rect);
    return FillFigures(brush, path);
}

Status TGPGraphics::FillEllipse(const TGPBrush* brush, REAL x, REAL y, REAL w, REAL h)
{
    return FillEllipse(brush, TGPRectF(x, y, w, h));
}

Status TGPGraphics::FillPie(const TGPBrush* brush, const TGPRectF& rect, REAL startAngle, REAL sweepAngle)
{
    TGPGraphicsPath path;
    if (path.AddPie(rect, startAngle, sweepAngle) != Ok)
        return Fail(InvalidParameter);
    return FillFigures(brush, path);
}

Status TGPGraphics::FillPath(const TGPBrush* brush, const TGPGraphicsPath* path)
{
    if (!path)
        return Fail(InvalidParameter);
    return FillFigures(brush, *path);
}

Status TGPGraphics::FillPathCopies(
    const TGPGraphicsPath& path, const std::vector<TGPPointF>& offsets, const std::vector<ARGB>& colors)
{
    if (offsets.size() != colors.size())
        return Fail(InvalidParameter);
    if (offsets.empty())
        return Ok;
    if (!CanPaint())
        return WrongState;
    const QTransform toDevice = WorldToDevice();
    const QPointF origin = toDevice.map(QPointF(0, 0));
    std::vector<QPointF> moves;
    moves.reserve(offsets.size());
    qreal reach = 0;
    for (const TGPPointF& offset : offsets) {
        moves.push_back(toDevice.map(offset.ToQ()) - origin);
        reach = std::max({ reach, std::abs(moves.back().x()), std::abs(moves.back().y()) });
    }
    // Figures that reach into the clip at any of the offsets (as FillFigures leaves out the rest).
    QRectF window(-kUnboundedWindow, -kUnboundedWindow, 2 * kUnboundedWindow, 2 * kUnboundedWindow);
    if (!m_state.ClipInfinite)
        window = m_state.Clip.boundingRect().adjusted(-2 - reach, -2 - reach, 2 + reach, 2 + reach);
    const QPainterPath area = path.ToFilledQPainterPath(toDevice, window);
    if (area.isEmpty())
        return Ok;
    const bool marks = MarksStepCopies(m_painter);
    const QPointF first = area.elementAt(0);
    TGPSolidBrush brush(colors.front());
    FillDeviceArea(brush, area.translated(moves.front()));
    for (size_t i = 1; i < offsets.size(); ++i) {
        brush.SetColor(colors[i]);
        if (marks) {
            QPainterPath mark = StepCopyMark(first + moves[i]);
            mark.setFillRule(area.fillRule());
            FillDeviceArea(brush, mark);
        } else {
            FillDeviceArea(brush, area.translated(moves[i]));
        }
    }
    return Ok;
}

Status TGPGraphics::DrawAsPicture(
    const TGPRectF& worldArea, int maxDpi, const std::function<void(TGPGraphics&)>& paint, TPictureForm form)
{
    if (maxDpi <= 0 || !paint)
        return Fail(InvalidParameter);
    if (!CanPaint())
        return WrongState;
    const QTransform toDevice = WorldToDeviceExact();
    QRectF area = toDevice.mapRect(worldArea.ToQ().normalized()) & QRectF(m_deviceBounds);
    if (!m_state.ClipInfinite)
        area &= m_state.Clip.boundingRect();
    const qreal scale = m_dpiX > maxDpi ? maxDpi / m_dpiX : 1.0;
    const QRect pixels = QTransform::fromScale(scale, scale).mapRect(area).toAlignedRect();
    if (pixels.isEmpty())
        return Ok;
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const bool exact = form == TPictureForm::Exact;
    const QTransform toPicture
        = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(-pixels.x(), -pixels.y());
    {
        TGPGraphics picture(&image);
        picture.SetPageUnit(UnitPixel);
        const TGPMatrix world(m_state.World * PageTransform() * toPicture);
        picture.SetTransform(&world);
        picture.m_state.Smoothing = m_state.Smoothing;
        picture.m_state.PixelOffset = m_state.PixelOffset;
        picture.m_state.Interpolation = m_state.Interpolation;
        picture.m_state.Quality = m_state.Quality;
        picture.m_state.TextHint = m_state.TextHint;
        if (exact && !m_state.ClipInfinite)
            picture.CombineClip(toPicture.map(m_state.Clip), false, CombineModeReplace);
        paint(picture);
    }
    PrepareRenderSettings();
    m_painter->save();
    m_painter->resetTransform();
    if (exact) {
        m_painter->setRenderHint(QPainter::LosslessImageRendering, true);
        m_painter->setClipping(false);
    }
    m_painter->drawImage(QTransform::fromScale(1 / scale, 1 / scale).mapRect(QRectF(pixels)), image);
    m_painter->restore();
    return Ok;
}

// ---- pictures ---------------------------------------------------------------------------------

Status TGPGraphics::DrawImageMapped(const TGPImage* image, const QRectF& sourceRect,
    const QTransform& sourceToWorld, const TGPImageAttributesBase* attributes)
{
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0 || sourceRect.width() <= 0
        || sourceRect.height() <= 0)
        return Fail(InvalidParameter);
    if (!CanPaint())
        return WrongState;
    PrepareRenderSettings();
    TGPImageDrawContext context;
    context.Interpolation = m_state.Interpolation;
    context.Attributes = attributes;
    const Status s = image->DrawOn(*m_painter, sourceRect, sourceToWorld * WorldToDeviceExact(), context);
    PrepareRenderSettings();
    return s == Ok ? Ok : Fail(s);
}

Status TGPGraphics::DrawImage(const TGPImage* image, const TGPRectF& destRect)
{
    if (!image)
        return Fail(InvalidParameter);
    return DrawImage(image, destRect, 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel);
}

Status TGPGraphics::DrawImage(const TGPImage* image, REAL x, REAL y, REAL width, REAL height)
{
    return DrawImage(image, TGPRectF(x, y, width, height));
}

Status TGPGraphics::DrawImage(const TGPImage* image, const TGPRectF& destRect, REAL srcX, REAL srcY,
    REAL srcWidth, REAL srcHeight, Unit srcUnit, const TGPImageAttributesBase* attributes)
{
    if (srcUnit != UnitPixel || srcWidth <= 0 || srcHeight <= 0)
        return Fail(InvalidParameter);
    const QTransform sourceToWorld = QTransform::fromTranslate(-srcX, -srcY)
        * QTransform::fromScale(destRect.Width / srcWidth, destRect.Height / srcHeight)
        * QTransform::fromTranslate(destRect.X, destRect.Y);
    return DrawImageMapped(image, QRectF(srcX, srcY, srcWidth, srcHeight), sourceToWorld, attributes);
}

Status TGPGraphics::DrawImage(const TGPImage* image, const TGPPointF* destPoints, int count)
{
    if (!image)
        return Fail(InvalidParameter);
    return DrawImage(
        image, destPoints, count, 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel);
}

Status TGPGraphics::DrawImage(const TGPImage* image, const TGPPointF* destPoints, int count, REAL srcX,
    REAL srcY, REAL srcWidth, REAL srcHeight, Unit srcUnit, const TGPImageAttributesBase* attributes)
{
    if (!destPoints || count != 3 || srcUnit != UnitPixel || srcWidth <= 0 || srcHeight <= 0)
        return Fail(InvalidParameter);
    const TGPRectF source(srcX, srcY, srcWidth, srcHeight);
    const TGPMatrix sourceToWorld(source, destPoints);
    return DrawImageMapped(image, source.ToQ(), sourceToWorld.ToQ(), attributes);
}
