#pragma once
// Draws a rich text into a rectangle of a graphics, laid out in twips by our own rules so that
// quantity-text fields print and preview exactly as laid out.

#include "platform/gdiplus/gp_types.h"

#include <QRgb>
#include <QString>

class TGPGraphics;

enum TRtfVertAlignment { rvaTop = 0, rvaCentre = 1, rvaBottom = 2 };

// Top, centre or bottom aligned (vertAlignment 0, 1, 2) and turned about the rectangle's centre by
// angle degrees, counter-clockwise positive. The rectangle is in the graphics' world units,
// twipsPerUnit twips each; the text is laid out in twips, so its lines break alike at every
// resolution and zoom, and drawn under the graphics' transforms, clipped to the rectangle. Only
// the lines that show are laid out. Nothing is drawn when the text holds no "{". Answers the
// height of the laid-out text in twips (at least the rectangle's when the text goes on below it).
double DrawRtfTextInUnits(TGPGraphics& graphics, const QString& rtfText, const TGPRectF& rect,
    double twipsPerUnit, int vertAlignment, REAL angle);

// The same with the rectangle's units taken from the graphics' page unit (RtfTwipsPerUnit).
double DrawRtfText(
    TGPGraphics& graphics, const QString& rtfText, const TGPRectF& rect, int vertAlignment, REAL angle);

// Twips per page unit; millimetre units count tenths of a millimetre, pixels are taken at dpiX.
double RtfTwipsPerUnit(Unit pageUnit, REAL dpiX);

// Fields are placed in tenths of a millimetre, whatever device draws them.
constexpr double kRtfTwipsPerSheetUnit = 1440.0 / 254;
