#pragma once
// The small samples of the 17 corner kinds in the frame dialog's corner list: the top-left
// corner of each kind, enlarged to a square cell, in integer pixels.

#include <QPainterPath>

class QPainter;
class QRect;

struct TCornerSamplePaths {
    QPainterPath Stroke; // from the cell's bottom centre to the middle of its right side
    QPainterPath Fill; // the marks of kinds 8 and 9, in the pen colour
};

// The cell's left, top, right and bottom are x, y, x + width and y + height; nothing for a kind
// outside 0..16.
TCornerSamplePaths CornerSamplePaths(const QRect& cell, int kind);
// Strokes the sample with the canvas's pen and fills its marks in the pen's colour.
void DrawCornerSample(QPainter& canvas, const QRect& cell, int kind);
