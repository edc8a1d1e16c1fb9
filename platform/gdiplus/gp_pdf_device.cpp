#include "platform/gdiplus/gp_pdf_device.h"

#include "platform/gdiplus/gp_graphics.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>
#include <QVariant>

#include <algorithm>
#include <cmath>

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

bool GapsCloseOnCoarseRasters(const QPen& pen, qreal dpi)
{
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern)
        return false;
    const QList<qreal> pattern = pen.dashPattern();
    const qreal width = pen.widthF() > 0 ? pen.widthF() : 1;
    for (qsizetype i = 1; i < pattern.size(); i += 2)
        if (pattern[i] * width < 2 * dpi / CoarseRasterDpi)
            return true;
    return false;
}

// The stroke's outline as tiles of a picture (only those it reaches) in the pen's colour where
// the outline covers a pixel's centre and clear elsewhere: the writer puts such a picture in with
// a mask of one bit (a picture of one bit it takes for grey, not for a mask).
void StrokeAsDashMask(QPainter& painter, const QPainterPath& devicePath, const QPen& pen, qreal dpi)
{
    QPainterPathStroker stroker(pen);
    const qreal scale = DashMaskDpi / dpi;
    const QPainterPath outline = QTransform::fromScale(scale, scale).map(stroker.createStroke(devicePath));
    const QRect bounds = outline.boundingRect().toAlignedRect();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    for (int top = bounds.top(); top <= bounds.bottom(); top += DashMaskTile)
        for (int left = bounds.left(); left <= bounds.right(); left += DashMaskTile) {
            const QRect tile = QRect(left, top, DashMaskTile, DashMaskTile) & bounds;
            if (!outline.intersects(QRectF(tile)))
                continue;
            QImage mask(tile.size(), QImage::Format_ARGB32_Premultiplied);
            mask.fill(Qt::transparent);
            QPainter cover(&mask); // pixels by their centres, unsmoothed
            cover.translate(-tile.topLeft());
            cover.fillPath(outline, pen.brush().color());
            cover.end();
            painter.drawImage(QRectF(QPointF(tile.topLeft()) / scale, QSizeF(tile.size()) / scale), mask);
        }
    painter.restore();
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
