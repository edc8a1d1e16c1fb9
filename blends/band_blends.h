#pragma once
// Two-colour blends painted as bands of solid colour, the way the old line field and the
// colour-list previews show them. The device is a painter whose transform maps logical units
// (the rectangles here) to device pixels; clip regions are in device pixels. Bands are painted
// without anti-aliasing, with whole-unit geometry, and nothing stays selected afterwards.
// Colours are window-toolkit colours; 0x10FFFFFF is no colour (transparent).

#include "base/colors.h"

#include <QList>
#include <QRect>
#include <QRegion>

class QPainter;

// PaintBandBlend under the clip rectangle (logical units). The line field passes shrink
// divisor 2 and 128 steps. Note the order of the colours: colour 2 first.
void PaintBandBlendInRect(QPainter& dc, const QRect& clipRect, const QRect& rect, int shrinkDivisor,
    int steps, int kind, TColor color2, TColor color1);
// Paints the blend of the kind over rect (the clip's bounds when rect is empty) under the clip
// region. Steps below 3 count as 3; a shrink divisor below 1 as 1.
void PaintBandBlend(QPainter& dc, const QRegion& clipRegion, const QRect& rect, int shrinkDivisor, int steps,
    int kind, TColor color2, TColor color1);

// A horizontal gradient of up to 128 vertical bands, one per pixel column when narrower.
void PaintBandGradient(QPainter& dc, const QRect& rect, TColor color1, TColor color2);

// count gradient sections side by side across rect, each from the list colour at the running
// index to the next; the index wraps after the last colour and is handed back. The sections share
// the width equally; bandLength, the caller's nominal width, does not change the layout.
void PaintColorBandsGDI(
    QPainter& dc, const QRect& rect, const QList<TColor>& colors, int& index, int count, int bandLength);
