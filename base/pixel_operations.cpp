#include "base/pixel_operations.h"

#include <algorithm>
#include <array>

namespace {

// numerator / 100 rounded with halves to the even neighbour, numerator >= 0.
int DivideBy100HalfEven(int numerator)
{
    int q = numerator / 100;
    const int rest = numerator % 100;
    if (rest > 50 || (rest == 50 && (q & 1)))
        ++q;
    return q;
}

uint8_t Channel(ARGB color, int shift)
{
    return static_cast<uint8_t>(color >> shift);
}

bool SameSize(const QImage& a, const QImage& b)
{
    return a.size() == b.size();
}

} // namespace

const uint8_t* GreyOfWeightedSum()
{
    static const auto rounded = [] {
        std::array<uint8_t, 25501> table {};
        for (int sum = 0; sum <= 25500; ++sum)
            table[sum] = static_cast<uint8_t>(DivideBy100HalfEven(sum));
        return table;
    }();
    return rounded.data();
}

void SetBitmapAlphaOpaque(QImage& bitmap)
{
    TArgbRows rows(bitmap, true);
    if (!rows.Valid())
        return;
    for (int y = 0; y < rows.Height(); ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x)
            p[x * 4 + ChAlpha] = 255;
    }
}

void MarkOpaquePixelsGreen(QImage& bitmap)
{
    TArgbRows rows(bitmap, true);
    if (!rows.Valid())
        return;
    for (int y = 0; y < rows.Height(); ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, p += 4) {
            if (p[ChAlpha] == 255) {
                p[ChBlue] = 0;
                p[ChGreen] = 255;
                p[ChRed] = 0;
            }
        }
    }
}

void ApplyBitmapTransparencyMarks(const QImage& bitmap, QImage& picture)
{
    TConstArgbRows marks(bitmap, true);
    TArgbRows target(picture);
    if (!marks.Valid() || !target.Valid() || !SameSize(bitmap, picture))
        return;
    for (int y = 0; y < target.Height(); ++y) {
        const uint8_t* m = marks.Row(y);
        uint8_t* p = target.Row(y);
        for (int x = 0; x < target.Width(); ++x)
            if (m[x * 4 + 3] == 255)
                p[x * 4 + ChAlpha] = 0;
    }
}

void ApplyMaskToAlpha(const QImage& mask, QImage& target)
{
    // The pixels are worked on where they lie, so no copy of a large picture is made and
    // no tiling is needed to bound the memory used.
    TConstArgbRows source(mask);
    TArgbRows rows(target);
    if (!source.Valid() || !rows.Valid() || !SameSize(mask, target))
        return;
    for (int y = 0; y < rows.Height(); ++y) {
        const uint8_t* m = source.Row(y);
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x)
            p[x * 4 + ChAlpha] = std::min(p[x * 4 + ChAlpha], m[x * 4 + ChRed]);
    }
}

void CopyColorWhereOpaque(const QImage& source, QImage& target)
{
    TConstArgbRows from(source);
    TArgbRows rows(target);
    if (!from.Valid() || !rows.Valid() || !SameSize(source, target))
        return;
    for (int y = 0; y < rows.Height(); ++y) {
        const uint8_t* s = from.Row(y);
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width() * 4; x += 4) {
            if (p[x + ChAlpha] != 0) {
                p[x + ChBlue] = s[x + ChBlue];
                p[x + ChGreen] = s[x + ChGreen];
                p[x + ChRed] = s[x + ChRed];
            }
        }
    }
}

bool MakeColorRangeTransparent(QImage& bitmap, ARGB color1, ARGB color2)
{
    return MakeColorRangeTransparentGrey(bitmap, color1, color2, false);
}

bool MakeColorRangeTransparentGrey(QImage& bitmap, ARGB color1, ARGB color2, bool grey)
{
    TArgbRows rows(bitmap);
    if (!rows.Valid())
        return false;
    uint8_t low[3], high[3];
    for (int ch = 0; ch < 3; ++ch) {
        const uint8_t a = Channel(color1, ch * 8);
        const uint8_t b = Channel(color2, ch * 8);
        low[ch] = std::min(a, b);
        high[ch] = std::max(a, b);
    }
    // This grey weighs red with 0.33 and rounds every product on its own.
    uint8_t greyOf[3][256];
    const int weights[3] = { 11, 59, 33 }; // blue, green, red
    for (int ch = 0; ch < 3; ++ch)
        for (int v = 0; v < 256; ++v)
            greyOf[ch][v] = static_cast<uint8_t>(DivideBy100HalfEven(v * weights[ch]));
    for (int y = 0; y < rows.Height(); ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, p += 4) {
            const bool inRange = p[0] >= low[0] && p[0] <= high[0] && p[1] >= low[1] && p[1] <= high[1]
                && p[2] >= low[2] && p[2] <= high[2];
            if (inRange) {
                p[ChAlpha] = 0;
            } else if (grey) {
                const uint8_t g = ClampByte(greyOf[0][p[0]] + greyOf[1][p[1]] + greyOf[2][p[2]]);
                p[ChBlue] = p[ChGreen] = p[ChRed] = g;
            }
        }
    }
    return true;
}

void ClearGPBitmapToColor(QImage& bitmap, ARGB color)
{
    TArgbRows rows(bitmap);
    if (!rows.Valid())
        return;
    const uint32_t value = color & 0x00FFFFFFu;
    for (int y = 0; y < rows.Height(); ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(rows.Row(y)), rows.Width(), value);
}

void LimitGPBitmapAlpha(QImage& bitmap, uint8_t maxAlpha)
{
    TArgbRows rows(bitmap);
    if (!rows.Valid())
        return;
    for (int y = 0; y < rows.Height(); ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x)
            p[x * 4 + ChAlpha] = std::min(p[x * 4 + ChAlpha], maxAlpha);
    }
}

void GreyGPBitmapLimitAlpha(QImage& bitmap, uint8_t maxAlpha)
{
    TArgbRows rows(bitmap);
    if (!rows.Valid())
        return;
    const uint8_t* greyOf = GreyOfWeightedSum();
    for (int y = 0; y < rows.Height(); ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, p += 4) {
            const uint8_t g = greyOf[GreyWeightedSum(p)];
            p[ChBlue] = p[ChGreen] = p[ChRed] = g;
            p[ChAlpha] = std::min(p[ChAlpha], maxAlpha);
        }
    }
}

void AdjustGPBitmapContrast(QImage& bitmap, int amount)
{
    TArgbRows rows(bitmap);
    if (!rows.Valid())
        return;
    uint8_t table[256];
    for (int v = 0; v < 256; ++v)
        table[v]
            = ClampByte(static_cast<int>(std::clamp<int64_t>(v + int64_t(v - 128) * amount / 256, 0, 255)));
    for (int y = 0; y < rows.Height(); ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, p += 4) {
            p[ChBlue] = table[p[ChBlue]];
            p[ChGreen] = table[p[ChGreen]];
            p[ChRed] = table[p[ChRed]];
        }
    }
}
