/*
 * Paints one row for a graphic font: the background, the picture of its first defined character at
 * the left, and its name in the remaining width.
 */
#include "dialogs/pictures/graphic_font_item.h"

#include "document/graphicfonts/graphic_font.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

void DrawGraphicFontItem(TGraphicFont* font, QPainter& painter, const QRect& rect, bool selected)
{
    const QPalette palette = QApplication::palette();
    painter.fillRect(rect, selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    if (!font)
        return;
    // The square's side is the row height less 2 pixels all round: a row 40 high gives a picture
    // 36 by 36. drawImage scales the image to it whatever its proportions.
    const QRect square = QRect(rect.left(), rect.top(), rect.height(), rect.height()).adjusted(2, 2, -2, -2);
    if (TGFCharInfo* first = font->FirstDefinedChar()) {
        const QImage image = first->GetImage();
        if (!image.isNull())
            painter.drawImage(QRectF(square), image);
    }
    const QRect textRect
        = QRect(rect.left() + rect.height(), rect.top(), rect.width() - rect.height(), rect.height())
              .adjusted(2, 2, -2, -2);
    QFont face(QStringLiteral("Arial"));
    face.setPixelSize(18);
    painter.setFont(face);
    painter.setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, font->Name);
}
