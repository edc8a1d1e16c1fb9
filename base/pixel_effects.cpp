#include "base/pixel_effects.h"

#include "base/pixel_operations.h"
#include "base/random.h"

#include <algorithm>
#include <cstdlib>

namespace {

void SetRgb(uint8_t* target, const uint8_t* source)
{
    target[ChBlue] = source[ChBlue];
    target[ChGreen] = source[ChGreen];
    target[ChRed] = source[ChRed];
}

// Noise adds at most 511 in either direction.
uint8_t AddSaturated(uint8_t v, int amount)
{
    return ClampByte(v + amount);
}

// One row of the shake when its upper and lower neighbour rows are other rows: nothing
// read is written, so the loop runs over bytes and the compiler can vectorise it.
void ShakeRowFromOthers(uint8_t* __restrict out, const uint8_t* __restrict upper,
    const uint8_t* __restrict lower, int width, int d)
{
    const int leftEdgeBytes = std::min(d, width - d) * 4;
    const int endBytes = (width - d) * 4;
    const int reach = d * 4;
    for (int j = 0; j < leftEdgeBytes; ++j)
        out[j] = static_cast<uint8_t>((upper[j] + lower[j] + upper[j + reach] + lower[j + reach]) >> 2);
    for (int j = std::max(leftEdgeBytes, reach); j < endBytes; ++j)
        out[j] = static_cast<uint8_t>(
            (upper[j - reach] + lower[j - reach] + upper[j + reach] + lower[j + reach]) >> 2);
}

// The same where the row is its own upper or lower neighbour: pixel after pixel, so that
// pixels already changed feed the later ones.
void ShakeRowInPlace(uint8_t* out, const uint8_t* upper, const uint8_t* lower, int width, int d)
{
    for (int c = 0; c < width - d; ++c) {
        const int left = (c - d < 0 ? c : c - d) * 4;
        const int right = (c + d) * 4;
        for (int ch = 0; ch < 4; ++ch)
            out[c * 4 + ch] = static_cast<uint8_t>(
                (upper[left + ch] + lower[left + ch] + upper[right + ch] + lower[right + ch]) >> 2);
    }
}

// Rows from height - b - 1 up to 0 move each pixel's colour down by the offset that
// `nextOffset` gives after every pixel; every row starts with offset 0.
template <typename NextOffset> void Ripple(QImage& bitmap, int amount, NextOffset nextOffset)
{
    TArgbRows rows(bitmap);
    if (!rows.Valid())
        return;
    const int b = std::min(amount, rows.Height() / 2);
    if (b <= 0)
        return;
    for (int n = rows.Height() - b - 1; n >= 0; --n) {
        const uint8_t* source = rows.Row(n);
        int offset = 0;
        int direction = 1;
        for (int x = 0; x < rows.Width(); ++x) {
            if (offset != 0)
                SetRgb(rows.Row(n + offset) + x * 4, source + x * 4);
            offset = nextOffset(offset, direction, b);
        }
    }
}

} // namespace

QString PictureEffectName(int code)
{
    static const char* const names[PictureEffectCount] = {
        "Kein Effekt",
        "Monochrome Alterung (Sepia)",
        "Farbige Alterung (Sepia)",
        "Relief",
        "Verwackelt",
        "Gaußsche Unschärfe",
        "Graues Rauschen",
        "Farbiges Rauschen",
        "Mosaik",
        "Verschmiert",
        "Dreiecks-Kräuselung",
        "Sägezahn-Kräuselung",
        "Zufällige Kräuselung",
        "Farbverfälschung",
        "Solarisation",
    };
    if (code < 0 || code >= PictureEffectCount)
        return {};
    return QString::fromUtf8(names[code]);
}

void GPBitmapApplyEffect(QImage& bitmap, int code, int parameter)
{
    switch (code) {
    case peSepiaGrey:
        return GPBitmapSepia(bitmap, parameter, true);
    case peSepiaColor:
        return GPBitmapSepia(bitmap, parameter, false);
    case peRelief:
        return GPBitmapRelief(bitmap);
    case peShake:
        return GPBitmapShake(bitmap, parameter);
    case peGaussBlur:
        return GPBitmapGaussBlur(bitmap, parameter);
    case peGreyNoise:
        return GPBitmapGreyNoise(bitmap, parameter);
    case peColorNoise:
        return GPBitmapColorNoise(bitmap, parameter);
    case peMosaic:
        return GPBitmapMosaic(bitmap, parameter);
    case peSmear:
        return GPBitmapSmear(bitmap, parameter);
    case peTriangleRipple:
        return GPBitmapTriangleRipple(bitmap, parameter);
    case peSawtoothRipple:
        return GPBitmapSawtoothRipple(bitmap, parameter);
    case peRandomRipple:
        return GPBitmapRandomRipple(bitmap, parameter);
    case pePosterize:
        return GPBitmapPosterize(bitmap, parameter);
    case peSolarize:
        return GPBitmapSolarize(bitmap, parameter);
    default:
        return;
    }
}

void GPBitmapSepia(QImage& bitmap, int amount, bool grey)
{
    TArgbRows rows(bitmap);
    if (!rows.Valid())
        return;
    uint8_t redOf[256], greenOf[256];
    for (int v = 0; v < 256; ++v) {
        redOf[v] = ClampByte(static_cast<int>(std::clamp<int64_t>(v + 2 * int64_t(amount), 0, 255)));
        greenOf[v] = ClampByte(static_cast<int>(std::clamp<int64_t>(v + int64_t(amount), 0, 255)));
    }
    const uint8_t* greyOf = GreyOfWeightedSum();
    for (int y = 0; y < rows.Height(); ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, p += 4) {
            if (grey)
                p[ChBlue] = p[ChGreen] = p[ChRed] = greyOf[GreyWeightedSum(p)];
            p[ChRed] = redOf[p[ChRed]];
            p[ChGreen] = greenOf[p[ChGreen]];
        }
    }
}

void GPBitmapRelief(QImage& bitmap)
{
    TArgbRows rows(bitmap);
    if (!rows.Valid())
        return;
    for (int y = 0; y + 1 < rows.Height(); ++y) {
        uint8_t* __restrict p = rows.Row(y);
        const uint8_t* __restrict below = rows.Row(y + 1) + 3 * 4;
        // Over the bytes, alpha kept: a form the compiler vectorises.
        const int bytes = (rows.Width() - 3) * 4;
        for (int i = 0; i < bytes; ++i)
            p[i] = (i & 3) == ChAlpha ? p[i] : static_cast<uint8_t>(((255 - below[i]) + p[i]) >> 1);
    }
}

void GPBitmapShake(QImage& bitmap, int distance)
{
    TArgbRows rows(bitmap);
    const int d = distance;
    const int w = rows.Width();
    const int h = rows.Height();
    if (!rows.Valid() || d <= 0 || d >= w)
        return;
    for (int r = 0; r < h; ++r) {
        const int upper = r - d < 0 ? r : r - d;
        // At the bottom edge the row is its own lower neighbour, as at the top edge it is its
        // own upper one (a row near the top would smear the sky into the ground).
        const int lower = r + d < h ? r + d : r;
        uint8_t* out = rows.Row(r);
        if (upper != r && lower != r)
            ShakeRowFromOthers(out, rows.Row(upper), rows.Row(lower), w, d);
        else
            ShakeRowInPlace(out, rows.Row(upper), rows.Row(lower), w, d);
    }
}

void GPBitmapGaussBlur(QImage& bitmap, int passes)
{
    for (int i = 0; i <= passes; ++i)
        GPBitmapShake(bitmap, 3);
}

void GPBitmapGreyNoise(QImage& bitmap, int amount)
{
    TArgbRows rows(bitmap);
    if (!rows.Valid() || amount <= 0)
        return;
    const int half = amount / 2;
    for (int y = 0; y < rows.Height(); ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, p += 4) {
            const int n = Random(amount) - half;
            p[ChRed] = AddSaturated(p[ChRed], n);
            p[ChGreen] = AddSaturated(p[ChGreen], n);
            p[ChBlue] = AddSaturated(p[ChBlue], n);
        }
    }
}

void GPBitmapColorNoise(QImage& bitmap, int amount)
{
    TArgbRows rows(bitmap);
    if (!rows.Valid() || amount <= 0)
        return;
    const int half = amount / 2;
    for (int y = 0; y < rows.Height(); ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, p += 4) {
            const int red = Random(amount) - half;
            const int green = Random(amount) - half;
            const int blue = Random(amount) - half;
            p[ChRed] = AddSaturated(p[ChRed], red);
            p[ChGreen] = AddSaturated(p[ChGreen], green);
            p[ChBlue] = AddSaturated(p[ChBlue], blue);
        }
    }
}

void GPBitmapMosaic(QImage& bitmap, int blockSize)
{
    TArgbRows rows(bitmap);
    const int n = blockSize;
    if (!rows.Valid() || n <= 1)
        return;
    for (int y = 0; y < rows.Height(); ++y) {
        const uint8_t* top = rows.Row(y - y % n);
        uint8_t* p = rows.Row(y);
        for (int blockX = 0; blockX < rows.Width(); blockX += n) {
            const uint8_t* colour = top + blockX * 4;
            const int end = std::min(blockX + n, rows.Width());
            for (int x = blockX; x < end; ++x)
                SetRgb(p + x * 4, colour);
        }
    }
}

void GPBitmapSmear(QImage& bitmap, int amount)
{
    TArgbRows rows(bitmap);
    if (!rows.Valid())
        return;
    int a = std::max(amount, 5);
    a = (a / 2) * 2 + 1;
    const int h = a / 2;
    for (int r = 0; r < rows.Height(); ++r) {
        int d = r % (a - 1);
        if (d > h)
            d = 2 * h - d;
        if (d == 0)
            d = a;
        const int c = std::abs(h - r % a) + h;
        uint32_t* p = reinterpret_cast<uint32_t*>(rows.Row(r));
        uint32_t held = p[0];
        // k mod d and k mod c, counted along instead of divided.
        int kd = 0;
        int kc = 0;
        for (int k = 0; k < rows.Width(); ++k) {
            if (kd == 0 || kc == 1)
                held = p[k];
            p[k] = held;
            if (++kd == d)
                kd = 0;
            if (++kc == c)
                kc = 0;
        }
    }
}

void GPBitmapTriangleRipple(QImage& bitmap, int amount)
{
    Ripple(bitmap, amount, [](int offset, int& direction, int b) {
        offset += direction;
        if (offset >= b)
            direction = -1;
        else if (offset <= 0)
            direction = 1;
        return offset;
    });
}

void GPBitmapSawtoothRipple(QImage& bitmap, int amount)
{
    Ripple(bitmap, amount, [](int offset, int&, int b) { return offset >= b ? 0 : offset + 1; });
}

void GPBitmapRandomRipple(QImage& bitmap, int amount)
{
    Ripple(bitmap, amount, [](int, int&, int b) { return Random(b); });
}

void GPBitmapPosterize(QImage& bitmap, int step)
{
    TArgbRows rows(bitmap);
    const int s = std::max(step, 1);
    if (!rows.Valid())
        return;
    // s x round(v / s) with halves to even, capped at 255.
    uint8_t table[256];
    for (int v = 0; v < 256; ++v) {
        int q = v / s;
        const int twiceRest = 2 * (v % s);
        if (twiceRest > s || (twiceRest == s && (q & 1)))
            ++q;
        table[v] = static_cast<uint8_t>(std::min(q * s, 255));
    }
    for (int y = 0; y < rows.Height(); ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, p += 4) {
            p[ChBlue] = table[p[ChBlue]];
            p[ChGreen] = table[p[ChGreen]];
            p[ChRed] = table[p[ChRed]];
        }
    }
}

void GPBitmapSolarize(QImage& bitmap, int threshold)
{
    TArgbRows rows(bitmap);
    if (!rows.Valid())
        return;
    for (int y = 0; y < rows.Height(); ++y) {
        uint8_t* p = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, p += 4) {
            if ((p[ChRed] + p[ChGreen] + p[ChBlue]) / 3 > threshold) {
                p[ChBlue] = 255 - p[ChBlue];
                p[ChGreen] = 255 - p[ChGreen];
                p[ChRed] = 255 - p[ChRed];
            }
        }
    }
}
