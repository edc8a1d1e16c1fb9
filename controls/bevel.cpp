/*
 * Draws one bevel by picking two palette colours, swapping them for the raised style and painting
 * one-pixel lines or rectangles with them, then gives the painter back in the state it came in.
 */
#include "controls/bevel.h"

#include <QPainter>
#include <QPalette>

void DrawBevel(
    QPainter& painter, const QRect& rect, TBevelShape shape, TBevelStyle style, const QPalette& palette)
{
    if (shape == bsSpacer || rect.isEmpty())
        return;
    QColor first = palette.color(QPalette::Dark); // top and left
    QColor second = palette.color(QPalette::Light); // bottom and right
    // The swap is all that sets the raised look apart; the shapes below know only first and
    // second.
    if (style == bsRaised)
        std::swap(first, second);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const QRect r = rect.adjusted(0, 0, -1, -1);
    auto hLine = [&](int y, const QColor& colour) {
        painter.setPen(colour);
        painter.drawLine(r.left(), y, r.right(), y);
    };
    auto vLine = [&](int x, const QColor& colour) {
        painter.setPen(colour);
        painter.drawLine(x, r.top(), x, r.bottom());
    };
    switch (shape) {
    case bsBox:
        hLine(r.top(), first);
        vLine(r.left(), first);
        // Drawn after the top and left lines, so the corners they share take the second colour.
        hLine(r.bottom(), second);
        vLine(r.right(), second);
        break;
    case bsFrame:
        // A groove: the outer and the inner edge in opposite colours.
        painter.setPen(first);
        // For a 10 x 10 rect at 0,0 this outline covers pixels 0 to 8 and the next one 1 to 9, a
        // diagonal shift of one pixel.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(second);
        painter.drawRect(r.adjusted(1, 1, 0, 0));
        break;
    case bsTopLine:
        hLine(r.top(), first);
        hLine(r.top() + 1, second);
        break;
    case bsBottomLine:
        hLine(r.bottom() - 1, first);
        hLine(r.bottom(), second);
        break;
    case bsLeftLine:
        vLine(r.left(), first);
        vLine(r.left() + 1, second);
        break;
    case bsRightLine:
        vLine(r.right() - 1, first);
        vLine(r.right(), second);
        break;
    case bsSpacer:
        break;
    }
    painter.restore();
}
