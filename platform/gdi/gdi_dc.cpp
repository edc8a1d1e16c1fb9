#include "platform/gdi/gdi_dc.h"

#include <QFontMetricsF>
#include <QPainter>

#include <utility>

std::shared_ptr<TGdiFont> TGdiDC::SelectObject(std::shared_ptr<TGdiFont> font)
{
    return std::exchange(m_font, std::move(font));
}

QRgb TGdiDC::SetTextColor(QRgb color)
{
    return std::exchange(m_textColor, color);
}

void TGdiDC::TextOut(QPainter& painter, double x, double y, const QString& text) const
{
    if (!m_font || text.isEmpty())
        return;
    painter.save();
    painter.translate(x, y);
    painter.rotate(-m_font->Angle()); // escapement turns counter-clockwise on a y-down surface
    const double baseline = m_font->GetTextMetrics().tmAscent;
    if (m_font->IsMappedSymbolFace()) {
        // The codes mean symbols of other fonts: set them as the face's own glyphs.
        const QColor color = QColor::fromRgb(m_textColor);
        double width = 0;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(m_font->TextOutline(text, &width).translated(0, baseline), color);
        const QFontMetricsF metrics(m_font->ToQFont()); // the drawing font's lines
        if (m_font->LogFont().Underline)
            painter.fillRect(QRectF(0, baseline + metrics.underlinePos(), width, metrics.lineWidth()), color);
        if (m_font->LogFont().StrikeOut)
            painter.fillRect(QRectF(0, baseline - metrics.strikeOutPos(), width, metrics.lineWidth()), color);
    } else {
        painter.setFont(m_font->ToQFont());
        painter.setPen(QColor::fromRgb(m_textColor));
        painter.drawText(QPointF(0, baseline), text);
    }
    painter.restore();
}
