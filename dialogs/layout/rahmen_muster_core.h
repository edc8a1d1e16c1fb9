#pragma once
// The rules of the pattern-line, colour-sequence and frame-symbol dialogs, free of widgets: the
// slope figures of the eleven forms in their four roles, the sum rule of the segment lengths
// A..H, the colour sequence as the frame draws it, the preview's band width and the cells of
// the character grid.

#include "base/colors.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>

// ---- pattern line ----------------------------------------------------------------------------

inline constexpr int SlopeFormCount = 11; // items "A".."K"

// How a slope runs through its box: B and F leave the middle line, D and H return to it; each
// rises or falls (screen y grows downwards).
enum TSlopeRole { srLeavingRising, srLeavingFalling, srReturningFalling, srReturningRising };

// The slopes of a pattern in their order.
enum TSlope { slB = 0, slD = 1, slF = 2, slH = 3 };

// The role of a slope for a pattern type 0..3 (B and D use the first level, F and H the
// second; type 0 goes up then down, 1 down then up, 2 up twice, 3 down twice).
TSlopeRole SlopeRoleOf(int typ, TSlope slope);
// Whether a slope's level lies above the middle line for the type.
bool SlopeGoesUp(int typ, TSlope slope);

// A slope drawn from Start: with Bezier, Points holds the two control points and the end of one
// cubic curve; else the corners of a polyline, ending at the end point.
struct TSlopeFigure {
    QPointF Start;
    QList<QPointF> Points;
    bool Bezier = false;
    bool operator==(const TSlopeFigure&) const = default;
};

// The figure of a form 0..10 in a box for a role. Forms outside the range draw a straight line.
TSlopeFigure SlopeFigure(int form, TSlopeRole role, const QRectF& box);

// The lengths A..H in percent; I is the remainder to 100.
using TSegmentLengths = std::array<int, 8>;
inline constexpr int SegmentTotalMin = 5; // the total must lie above this ...
inline constexpr int SegmentTotalMax = 100; // ... and not above this

int SegmentRemainder(const TSegmentLengths& lengths);
// Whether segment `index` may take `value` with the other seven as they are.
bool SegmentChangeAllowed(const TSegmentLengths& lengths, int index, int value);

// ---- colour sequence -------------------------------------------------------------------------

// Colour sequences hold two to eight colours.
inline constexpr int MinSequenceColors = 2;
inline constexpr int MaxSequenceColors = 8;

// The colours in drawing order: oscillating sequences of at least three colours run forwards
// and back (c1 .. cn, cn-1 .. c2, so n colours become 2n - 2); others stay as they are.
QList<TColor> ExpandColorSequence(const QList<TColor>& farben, bool oszillierend);

// The width of one band when `bands` bands share `width` pixels: 40 at most, one less while they
// do not fit; 0 when not even bands of one pixel fit.
int ColorBandWidth(int bands, int width);

// ---- symbol character ------------------------------------------------------------------------

inline constexpr int SymbolGridColumns = 10;
inline constexpr int SymbolGridFirstCode = 33;
inline constexpr int SymbolGridLastCode = 255;
inline constexpr int SymbolSizeMin = 1; // points; a symbol of 0 points cannot be counted
inline constexpr int SymbolSizeMax = 100;

// The codes 33..255 the font draws (a positive width by `width`), in grid order.
QList<int> SymbolGridCodes(const std::function<int(int code)>& width);
// Rows of the grid for a number of cells (at least one).
int SymbolGridRows(int cells);
