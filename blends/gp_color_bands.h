#pragma once
// Lists of colours painted as a row of two-colour gradient bands (the frame field's colour
// bands). Each band runs from the list colour at the running index to the next one; the index
// advances by one per band, wraps to 0 after the last colour and is handed back, so that the
// next call continues the sequence. The bands share the rectangle equally; bandLength, the
// caller's nominal length, does not change the layout. List colours are window-toolkit colours.

#include "base/colors.h"

#include <QList>

class TGPBitmap;

void PaintColorBandsLeftToRight(TGPBitmap& bitmap, const TGPRectF& rect, const QList<TColor>& colors,
    int& index, int count, REAL bandLength);
void PaintColorBandsTopToBottom(TGPBitmap& bitmap, const TGPRectF& rect, const QList<TColor>& colors,
    int& index, int count, REAL bandLength);
void PaintColorBandsRightToLeft(TGPBitmap& bitmap, const TGPRectF& rect, const QList<TColor>& colors,
    int& index, int count, REAL bandLength);
void PaintColorBandsBottomToTop(TGPBitmap& bitmap, const TGPRectF& rect, const QList<TColor>& colors,
    int& index, int count, REAL bandLength);

// The colour after index in a list of count colours, and the start index to use: an index
// outside the list starts at the first colour.
inline int NextColorIndex(int index, int count)
{
    return index + 1 < count ? index + 1 : 0;
}
inline int CheckedColorIndex(int index, int count)
{
    return index >= 0 && index < count ? index : 0;
}
