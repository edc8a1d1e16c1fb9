#pragma once
// What a picture object draws when it has no picture: the placeholders of the layout's own
// preview (wide and tall) and the missing-picture bitmap, one at a time, remade when its size
// or kind changes.

#include "platform/gdiplus/gp_types.h"

class TGPBitmap;

// The preview placeholder IMG_PREV_L (wide) or IMG_PREV_P (tall).
const TGPBitmap* PreviewPlaceholder(bool wide);

// Largest side of the missing-picture bitmap in pixels; larger targets get a smaller bitmap
// of the same shape, drawn stretched.
inline constexpr int MaxMissingPictureSide = 1500;

// The bitmap for a target of rect's size (in page units): the grey frame with diagonals and
// "Hier fehlt Ihr Bild" (a "?" for thumbnails). None for an empty target.
const TGPBitmap* MakeMissingPictureBitmap(const TGPRectF& rect, bool pixelUnits, bool thumbnail);
