#pragma once
// Bevels: sunken or raised boxes, frames and lines in the colours of the current palette.

class QPainter;
class QPalette;
class QRect;

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

void DrawBevel(
    QPainter& painter, const QRect& rect, TBevelShape shape, TBevelStyle style, const QPalette& palette);
