#pragma once
// Draws a rich text into a rectangle of a graphics, laid out in twips by our own rules so that
// quantity-text fields print and preview exactly as laid out.

#include "platform/gdiplus/gp_types.h"

#include <QString>

class TGPGraphics;

enum TRtfVertAlignment { rvaTop = 0, rvaCentre = 1, rvaBottom = 2 };

// Top, centre or bottom aligned (vertAlignment 0, 1, 2) and turned about the rectangle's centre by
// angle degrees, counter-clockwise positive. The rectangle is in the graphics' page units; of
// the world transform only the offset counts, and a half turn. Nothing is drawn when the text
// holds no "{". Answers the height of the laid-out text in twips.
double DrawRtfText(
    TGPGraphics& graphics, const QString& rtfText, const TGPRectF& rect, int vertAlignment, REAL angle);

// Twips per page unit as the rectangle is given (millimetre units count tenths of a millimetre),
// and the zoom the page scale carries beyond that.
struct TRtfUnitScale {
    double TwipsPerUnit = 1;
    double Zoom = 1;
};
TRtfUnitScale RtfUnitScale(Unit pageUnit, REAL pageScale, REAL dpiX);
