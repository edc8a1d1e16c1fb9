#include "platform/gdiplus/gp_pdf_device.h"

#include "platform/gdiplus/gp_graphics.h"

#include <QPaintDevice>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>
#include <QVariant>

#include <cmath>

namespace {

// The writer's property that says its step copies go in as marks.
constexpr char MarksStepCopiesProperty[] = "gatMarksStepCopies";

// A hundredth of a point: 3.5 µm, far below what a printer or a zoomed viewer shows.
constexpr qreal PdfGridPerInch = 7200;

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
