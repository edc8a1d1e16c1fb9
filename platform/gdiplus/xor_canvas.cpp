#include "platform/gdiplus/xor_canvas.h"

#include <QImage>
#include <QPainter>

TXorCanvas::TXorCanvas(QImage& image)
    : m_image(image)
{
}

void TXorCanvas::SetPen(ARGB color, LineStyle style)
{
    m_color = color;
    m_style = style;
}

void TXorCanvas::Stroke(const QPainterPath& devicePath)
{
    if (m_image.isNull() || m_image.depth() != 32)
        return;
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    QPen pen(QColor::fromRgba(QRgb(m_color | 0xFF000000u)), 0); // cosmetic: one pixel, each pixel once
    if (m_style == LineStyle::Dot)
        pen.setDashPattern({ 1, 1 });
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(devicePath);
}

void TXorCanvas::DrawRectangle(const QRectF& rect)
{
    QPainterPath path;
    path.addPolygon(m_transform.map(QPolygonF(rect)));
    path.closeSubpath();
    Stroke(path);
}

void TXorCanvas::DrawPath(const QPainterPath& path)
{
    Stroke(m_transform.map(path));
}
