/*
 * Answers small questions about a text or an orientation value and paints two button pictures. The
 * functions share no state and can be called in any order, but the pictures draw text with a QFont
 * and so need a running QGuiApplication.
 */
#include "dialogs/layout/dlg_feld_grafik_text_core.h"

#include "document/text_info.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

int CountTextCharacters(const QString& text)
{
    int count = 0;
    // Counts UTF-16 units, so a character stored as a surrogate pair counts twice. "Hallo Welt"
    // gives 9; "ab c" gives 3 and is raised to 4.
    for (const QChar ch : text.trimmed())
        if (ch.unicode() > 32)
            ++count;
    return std::max(count, 4);
}

bool GrafikTextSingleLine(const QString& fieldText)
{
    // Only a carriage return counts as a line break here; a lone '\n' still gives true.
    return !fieldText.contains(QLatin1Char('\r'));
}

TGrafikTextRichtungPage GrafikTextRichtungPage(uint8_t orientation)
{
    switch (orientation) {
    case toCircular:
        return grKreisfoermig;
    case toCurved:
        return grGeschwungen;
    default:
        return grLeer;
    }
}

bool GrafikTextVertAlignEnabled(uint8_t orientation)
{
    // Excludes the same two orientations that get a page of their own in GrafikTextRichtungPage,
    // so a new path-like direction has to be considered in both.
    return orientation != toCircular && orientation != toCurved;
}

QImage GraphicFontButtonGlyph(TFontButtonGlyph kind)
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A character of a graphic font is a picture: a framed tile with a sunny ground and a
    // letter on it.
    const QRectF tile(1.5, 4.5, 13, 14);
    QLinearGradient ground(tile.topLeft(), tile.bottomRight());
    ground.setColorAt(0, QColor(0xFF, 0xE0, 0x70));
    ground.setColorAt(1, QColor(0xF0, 0x80, 0x30));
    p.setPen(QPen(QColor(0x60, 0x40, 0x20), 1));
    p.setBrush(ground);
    p.drawRect(tile);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x20, 0x30, 0x90));
    p.drawText(tile.adjusted(0, 1, 0, 0), Qt::AlignCenter, QStringLiteral("A"));
    if (kind == fbNeu) {
        // A spark in the upper right corner: something new.
        QPainterPath star;
        const QPointF c(15, 5);
        for (int i = 0; i < 16; ++i) {
            // Sixteen points 22.5 degrees apart alternate between radius 4.6 and 1.6, which makes
            // eight rays. Point 0 lies at (19.6, 5) and point 4 at (15, 0.4), just inside the
            // 20-pixel image; y is subtracted because it grows downwards.
            const double r = (i % 2) ? 1.6 : 4.6;
            const double a = i * M_PI / 8;
            const QPointF pt(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        p.setPen(QPen(QColor(0xB0, 0x70, 0x00), 0.6));
        p.setBrush(QColor(0xFF, 0xF4, 0x40));
        p.drawPath(star);
    } else {
        // A pencil across the tile: changing it.
        p.save();
        p.translate(13, 9);
        // Turns the local x axis to the upper right, so the tip at x = -5.5 lands near (9.1,
        // 12.9), on the tile.
        p.rotate(-45);
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 0.7));
        p.setBrush(QColor(0x40, 0x90, 0xE0));
        p.drawRect(QRectF(-2, -1.8, 8, 3.6));
        p.setBrush(QColor(0xF4, 0xC8, 0x90));
        p.drawPolygon(QPolygonF({ QPointF(-2, -1.8), QPointF(-5.5, 0), QPointF(-2, 1.8) }));
        p.setBrush(QColor(0xE0, 0x60, 0x80));
        p.drawRect(QRectF(6, -1.8, 1.8, 3.6));
        p.restore();
    }
    p.end();
    return image;
}
