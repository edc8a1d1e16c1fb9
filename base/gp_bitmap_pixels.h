#pragma once
// The pixel operations and picture effects on drawing-layer bitmaps. A 32-bit ARGB bitmap
// is worked on in its own memory; any other format is locked as 32-bit ARGB and written
// back when the routine ends. A bitmap that cannot be locked is left unchanged.

#include "platform/gdiplus/gp_image.h"

// The pixels of a bitmap as a 32-bit ARGB picture for the time of one routine; a null
// picture when the bitmap cannot be locked.
class TArgbLock {
public:
    TArgbLock(TGPBitmap* bitmap, bool write);
    ~TArgbLock();
    TArgbLock(const TArgbLock&) = delete;
    TArgbLock& operator=(const TArgbLock&) = delete;
    QImage& Image() { return *m_target; }

private:
    TGPBitmap* m_bitmap = nullptr;
    BitmapData m_data;
    bool m_locked = false;
    QImage m_view; // over the locked memory
    QImage* m_target = &m_view;
};

void CopyColorWhereOpaque(TGPBitmap* source, TGPBitmap* target);
bool MakeColorRangeTransparent(TGPBitmap* bitmap, ARGB color1, ARGB color2);
bool MakeColorRangeTransparentGrey(TGPBitmap* bitmap, ARGB color1, ARGB color2, bool grey);

void GPBitmapSolarize(TGPBitmap* bitmap, int threshold);
