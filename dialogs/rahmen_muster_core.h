#pragma once
// The rules of the pattern-line, colour-sequence and frame-symbol dialogs, free of widgets: the
// slope figures of the eleven forms in their four roles, the sum rule of the segment lengths
// A..H, the colour sequence as the frame draws it, and the cells of the character grid.

#include "base/colors.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <array>

// Colour sequences hold two to eight colours.
inline constexpr int MinSequenceColors = 2;
inline constexpr int MaxSequenceColors = 8;

// The colours in drawing order: oscillating sequences of at least three colours run forwards
// and back (c1 .. cn, cn-1 .. c2, so n colours become 2n - 2); others stay as they are.
QList<TColor> ExpandColorSequence(const QList<TColor>& farben, bool oszillierend);
