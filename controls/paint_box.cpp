/*
 * Lends OnPaint a painter for one paint event; unset, nothing is drawn.
 */
#include "controls/paint_box.h"

#include <QPainter>

void TPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (OnPaint)
        OnPaint(painter);
}
