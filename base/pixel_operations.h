#pragma once
// Direct operations on 32-bit pixel memory: each pixel is four bytes blue, green, red,
// alpha (QImage::Format_ARGB32 on a little-endian machine, the layout a locked 32-bit ARGB
// bitmap has). Every routine works row by row on scan lines and leaves an image of any
// other format unchanged.

#include "platform/gdiplus/gp_types.h"

#include <QImage>

#include <cstdint>
#include <type_traits>

// The rows of a 32-bit ARGB picture (QImage::Format_ARGB32); `Valid()` is false for any
// other format. With `acceptRgb32` the opaque 32-bit format counts too (window-toolkit
// bitmaps). The const form reads without detaching the image.
template <typename Byte> class TArgbRowsOf {
public:
    template <typename Image> explicit TArgbRowsOf(Image& image, bool acceptRgb32 = false)
    {
        const bool ok = image.format() == QImage::Format_ARGB32
            || (acceptRgb32 && image.format() == QImage::Format_RGB32);
        if (!ok || image.isNull())
            return;
        if constexpr (std::is_const_v<Byte>)
            m_bits = image.constBits();
        else
            m_bits = image.bits();
        m_stride = image.bytesPerLine();
        m_width = image.width();
        m_height = image.height();
    }
    bool Valid() const { return m_bits != nullptr; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Byte* Row(int y) const { return m_bits + y * m_stride; }

private:
    Byte* m_bits = nullptr;
    qsizetype m_stride = 0;
    int m_width = 0;
    int m_height = 0;
};
using TArgbRows = TArgbRowsOf<uint8_t>;
using TConstArgbRows = TArgbRowsOf<const uint8_t>;

// Byte offsets of the channels within a pixel.
inline constexpr int ChBlue = 0;
inline constexpr int ChGreen = 1;
inline constexpr int ChRed = 2;
inline constexpr int ChAlpha = 3;

// The grey value red x 0.3 + green x 0.59 + blue x 0.11, rounded (halves to even), looked
// up by the weighted sum red x 30 + green x 59 + blue x 11; pixel loops fetch it once.
const uint8_t* GreyOfWeightedSum();
inline int GreyWeightedSum(const uint8_t* pixel)
{
    return pixel[ChRed] * 30 + pixel[ChGreen] * 59 + pixel[ChBlue] * 11;
}

inline uint8_t ClampByte(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Window-toolkit bitmaps of 32 bits (QImage ARGB32 or RGB32); other formats are left alone.
void SetBitmapAlphaOpaque(QImage& bitmap);
// Pixels with alpha 255 become pure green, alpha kept.
void MarkOpaquePixelsGreen(QImage& bitmap);
// Wherever the bitmap's fourth byte is 255 the picture's pixel gets alpha 0 (same size).
void ApplyBitmapTransparencyMarks(const QImage& bitmap, QImage& picture);

// Each target alpha becomes the smaller of itself and the mask's red (same size).
void ApplyMaskToAlpha(const QImage& mask, QImage& target);
// Where the target's alpha is not 0 its red, green and blue come from the source.
void CopyColorWhereOpaque(const QImage& source, QImage& target);
// Alpha 0 on every pixel whose red, green and blue each lie between those of the two
// colours (bounds included); false when the image is not 32-bit ARGB.
bool MakeColorRangeTransparent(QImage& bitmap, ARGB color1, ARGB color2);
// The same; with `grey` every other pixel is turned grey.
bool MakeColorRangeTransparentGrey(QImage& bitmap, ARGB color1, ARGB color2, bool grey);
// Every pixel gets the colour's red, green and blue and alpha 0.
void ClearGPBitmapToColor(QImage& bitmap, ARGB color);
void LimitGPBitmapAlpha(QImage& bitmap, uint8_t maxAlpha);
// The faded grey look of hidden pictures.
void GreyGPBitmapLimitAlpha(QImage& bitmap, uint8_t maxAlpha);
// Levels move away from 128 (amount > 0) or towards it (amount < 0) by distance x amount / 256.
void AdjustGPBitmapContrast(QImage& bitmap, int amount);
