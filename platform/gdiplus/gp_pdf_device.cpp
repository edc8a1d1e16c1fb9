#include "platform/gdiplus/gp_pdf_device.h"

#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

// The writer's property that says its step copies go in as marks.
constexpr char MarksStepCopiesProperty[] = "gatMarksStepCopies";

// A hundredth of a point: 3.5 µm, far below what a printer or a zoomed viewer shows.
constexpr qreal PdfGridPerInch = 7200;

// Ghostscript, which rasterises the page for many printers' queues, paints every pixel a shape
// touches at all: a gap between dashes shorter than two of its pixels at 300 dpi closes up where
// it straddles a pixel edge (a hairline's 0.1 mm gaps left long runs, nearly solid). The pixels of
// a picture it paints by their centres, poppler and mupdf average them: such dashes go in as a
// mask of their outline at the resolution of a fine printer.
constexpr qreal CoarseRasterDpi = 300;
constexpr qreal DashMaskDpi = 1200;
constexpr int DashMaskTile = 1024;

// Whether a gap of the pattern (lengths in pen widths, every second one a gap) is shorter than
// two pixels of a coarse raster, for a pen `width` pixels of `dpi` wide.
template <class TLengths> bool GapsCloseOnCoarseRasters(const TLengths& pattern, qreal width, qreal dpi)
{
    for (size_t i = 1; i < size_t(pattern.size()); i += 2)
        if (pattern[i] * width < 2 * dpi / CoarseRasterDpi)
            return true;
    return false;
}

bool GapsCloseOnCoarseRasters(const QPen& pen, qreal dpi)
{
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen || pen.brush().style() == Qt::NoBrush)
        return false;
    return GapsCloseOnCoarseRasters(pen.dashPattern(), pen.widthF() > 0 ? pen.widthF() : 1, dpi);
}

// The parts of the mask's raster the outline reaches, in tiles of at most DashMaskTile pixels a
// side, each cut to the pieces of the outline that reach into it: along a dashed edge a tile is
// a strip as high as the line, not a square of clear pixels.
std::vector<QRect> MaskTiles(const QPainterPath& outline)
{
    std::map<std::pair<int, int>, QRect> tiles;
    const auto tileOf = [](int v) { return v >= 0 ? v / DashMaskTile : -((-v - 1) / DashMaskTile) - 1; };
    for (const QPolygonF& piece : outline.toSubpathPolygons()) {
        const QRect reach = piece.boundingRect().toAlignedRect();
        for (int row = tileOf(reach.top()); row <= tileOf(reach.bottom()); ++row)
            for (int column = tileOf(reach.left()); column <= tileOf(reach.right()); ++column) {
                const QRect tile(column * DashMaskTile, row * DashMaskTile, DashMaskTile, DashMaskTile);
                QRect& part = tiles[{ row, column }];
                part |= reach & tile;
            }
    }
    std::vector<QRect> parts;
    parts.reserve(tiles.size());
    for (const auto& [key, part] : tiles)
        if (!part.isEmpty())
            parts.push_back(part);
    return parts;
}

// Keeps the tile's pixels where the outline covers their centres and makes the others clear,
// with the colour they have: readers that average a picture (poppler, mupdf) mix a dash's edge
// with it (a fill painted over the whole tile: its own colour, where black showed as a dark
// seam beside a light blend's dashes).
void ApplyMask(QImage& tile, const QPainterPath& outline, const QPoint& corner)
{
    QImage mask(tile.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter cover(&mask); // pixels by their centres, unsmoothed
    cover.translate(-corner);
    cover.fillPath(outline, Qt::white);
    cover.end();
    tile = std::move(tile).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < tile.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(tile.scanLine(y));
        const uchar* covered = mask.constScanLine(y);
        for (int x = 0; x < tile.width(); ++x)
            if (!covered[x])
                pixels[x] &= RGB_MASK;
    }
}

// Paints the outline (pixels of the mask's raster) into the PDF as pictures, tiles of the
// paint of `paintTile` (the tile's corner given on the mask's raster) seen through the outline:
// the writer puts such a picture in with a mask of one bit (a picture of one bit it takes for
// grey, not for a mask).
void DrawMaskTiles(QPainter& painter, const QPainterPath& outline, qreal scale,
    const std::function<void(QImage& tile, const QPoint& corner)>& paintTile)
{
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    for (const QRect& tile : MaskTiles(outline)) {
        QImage picture(tile.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        picture.setDotsPerMeterX(qRound(DashMaskDpi / 0.0254));
        picture.setDotsPerMeterY(qRound(DashMaskDpi / 0.0254));
        paintTile(picture, tile.topLeft());
        ApplyMask(picture, outline, tile.topLeft());
        painter.drawImage(QRectF(QPointF(tile.topLeft()) / scale, QSizeF(tile.size()) / scale), picture);
    }
    painter.restore();
}

// A pen's dashes through their outline's mask, the pen's brush over the whole tile: poppler and
// mupdf, averaging the picture, mix a dash's edge with the pen's own colour (with black under
// the clear pixels a magenta hairline's dashes showed dark edges, 9 levels off in mupdf).
void StrokeAsDashMask(QPainter& painter, const QPainterPath& devicePath, const QPen& pen, qreal dpi)
{
    QPainterPathStroker stroker(pen);
    const qreal scale = DashMaskDpi / dpi;
    const QPainterPath outline = QTransform::fromScale(scale, scale).map(stroker.createStroke(devicePath));
    DrawMaskTiles(painter, outline, scale, [&](QImage& tile, const QPoint& corner) {
        QPainter cover(&tile);
        cover.translate(-corner);
        cover.scale(scale, scale); // a blend or texture keeps its place on the device
        cover.fillRect(QRectF(QPointF(corner) / scale, QSizeF(tile.size()) / scale), pen.brush());
    });
}

} // namespace

bool KeepsVectors(const TGPGraphics& graphics)
{
    return PaintsIntoPdf(graphics.Painter());
}

void StrokeDevicePathIntoPdf(QPainter& painter, const QPainterPath& devicePath, const QPen& pen)
{
    const int dpi = painter.device() ? painter.device()->logicalDpiX() : 0;
    // A cosmetic pen keeps its width whatever the transform: it goes in as it is.
    if (dpi <= 0 || pen.isCosmetic()) {
        painter.strokePath(devicePath, pen);
        return;
    }
    if (GapsCloseOnCoarseRasters(pen, dpi)) {
        StrokeAsDashMask(painter, devicePath, pen, dpi);
        return;
    }
    const qreal gridPerUnit = PdfGridPerInch / dpi;
    QPainterPath onGrid = QTransform::fromScale(gridPerUnit, gridPerUnit).map(devicePath);
    for (int i = 0; i < onGrid.elementCount(); ++i) {
        const QPainterPath::Element e = onGrid.elementAt(i);
        onGrid.setElementPositionAt(i, std::round(e.x), std::round(e.y));
    }
    // Dashes, offsets and the miter limit count in pen widths: they scale with the width.
    QPen gridPen = pen;
    gridPen.setWidthF(pen.widthF() * gridPerUnit);
    QBrush brush = pen.brush();
    if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush) {
        brush.setTransform(brush.transform() * QTransform::fromScale(gridPerUnit, gridPerUnit));
        gridPen.setBrush(brush);
    }
    const QTransform before = painter.transform();
    painter.setTransform(QTransform::fromScale(1 / gridPerUnit, 1 / gridPerUnit));
    painter.strokePath(onGrid, gridPen);
    painter.setTransform(before);
}

bool DashGapsCloseOnCoarseRasters(const TGPGraphics& graphics, const TGPPen& pen)
{
    const QPainter* painter = graphics.Painter();
    if (!PaintsIntoPdf(painter) || pen.DashPattern().empty() || !painter->device())
        return false;
    const int dpi = painter->device()->logicalDpiX();
    const qreal pixelsPerUnit = std::sqrt(std::abs(graphics.WorldToDevice().determinant()));
    return dpi > 0 && GapsCloseOnCoarseRasters(pen.DashPattern(), pen.GetWidth() * pixelsPerUnit, dpi);
}

void PaintThroughDashMask(
    TGPGraphics& graphics, const TGPGraphicsPath& outline, const std::function<void(TGPGraphics&)>& paint)
{
    PaintThroughDashMask(graphics, graphics.WorldToDevice().map(outline.ToQPainterPath()), paint);
}

void PaintThroughDashMask(
    TGPGraphics& graphics, const QPainterPath& deviceOutline, const std::function<void(TGPGraphics&)>& paint)
{
    QPainter& painter = *graphics.Painter();
    const qreal scale = DashMaskDpi / painter.device()->logicalDpiX();
    const QTransform toMask = graphics.WorldToDevice() * QTransform::fromScale(scale, scale);
    const QPainterPath onMask = QTransform::fromScale(scale, scale).map(deviceOutline);
    DrawMaskTiles(painter, onMask, scale, [&](QImage& tile, const QPoint& corner) {
        TGPGraphics fill(&tile);
        fill.SetPageUnit(UnitPixel);
        fill.SetSmoothingMode(graphics.GetSmoothingMode());
        const TGPMatrix world(toMask * QTransform::fromTranslate(-corner.x(), -corner.y()));
        fill.SetTransform(&world);
        paint(fill);
    });
}

void MarkStepCopiesIn(QPdfWriter& writer)
{
    writer.setProperty(MarksStepCopiesProperty, true);
}

bool MarksStepCopies(const QPainter* painter)
{
    if (!PaintsIntoPdf(painter))
        return false;
    // The writer is both the painter's device and a QObject.
    const auto* writer = dynamic_cast<const QObject*>(painter->device());
    return writer && writer->property(MarksStepCopiesProperty).toBool();
}

QPainterPath StepCopyMark(const QPointF& first)
{
    QPainterPath mark(first);
    mark.lineTo(kStepCopyMarkA[0], kStepCopyMarkA[1]);
    mark.lineTo(kStepCopyMarkB[0], kStepCopyMarkB[1]);
    return mark;
}
