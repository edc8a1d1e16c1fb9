#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_fill_rows.h"

#include <QPainter>

QColor ARGBToQColor(ARGB color)
{
    return QColor::fromRgba(QRgb(color));
}

void TGPBrush::FillDeviceArea(
    QPainter& painter, const QPainterPath& deviceArea, const QTransform& worldToDevice) const
{
    QBrush brush;
    if (!GetQBrush(worldToDevice, brush))
        return;
    if (brush.style() != Qt::SolidPattern)
        brush.setTransform(brush.transform() * worldToDevice);
    painter.resetTransform();
    FillDevicePath(painter, deviceArea, brush);
}

bool TGPBrush::GetVectorDeviceBrush(const QPainterPath&, const QTransform&, QBrush&) const
{
    return false;
}

bool TGPSolidBrush::GetQBrush(const QTransform&, QBrush& brush) const
{
    brush = QBrush(ARGBToQColor(m_color));
    return true;
}

bool TGPSolidBrush::GetVectorDeviceBrush(const QPainterPath&, const QTransform& worldToDevice, QBrush& brush) const
{
    return GetQBrush(worldToDevice, brush);
}

Status TGPSolidBrush::SetColor(ARGB color)
{
    m_color = color;
    return Ok;
}
