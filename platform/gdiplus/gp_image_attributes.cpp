/*
 * Recolours 32-bit ARGB pictures by a colour key and a colour matrix, held separately for each
 * adjustment type. The setters fill a type's settings; drawing looks them up, falling back to the
 * default type where a type was never set. Each pixel is first tested against the key and, unless
 * that clears it, sent through lookup tables built once per picture from the matrix.
 */
#include "platform/gdiplus/gp_image_attributes.h"

#include <algorithm>

namespace {

bool ValidType(ColorAdjustType type)
{
    return type >= ColorAdjustTypeDefault && type < ColorAdjustTypeCount;
}

bool InRange(int v, int low, int high)
{
    return v >= low && v <= high;
}

// Both ends count and alpha is ignored. With a key from (10,10,10) to (20,20,20), (15,20,10)
// matches and (15,20,21) does not.
bool KeyMatches(QRgb c, ARGB low, ARGB high)
{
    return InRange(qRed(c), qRed(low), qRed(high)) && InRange(qGreen(c), qGreen(low), qGreen(high))
        && InRange(qBlue(c), qBlue(low), qBlue(high));
}

// A colour matrix as lookup tables: the contribution of every 8-bit input value of each
// channel to the four outputs, so that a pixel costs additions only.
class MatrixTables {
public:
    explicit MatrixTables(const ColorMatrix& m)
    {
        for (int j = 0; j < 4; ++j)
            for (int v = 0; v < 256; ++v)
                for (int c = 0; c < 4; ++c)
                    m_rows[size_t(j)][size_t(v)][size_t(c)] = v / 255.0f * m.m[j][c];
        for (int c = 0; c < 4; ++c)
            m_offset[size_t(c)] = m.m[4][c];
    }
    // Colour row vector (R, G, B, A, 1) times the matrix, each channel clamped to 0..1.
    void Apply(QRgb in, float out[4]) const
    {
        const auto& r = m_rows[0][size_t(qRed(in))];
        const auto& g = m_rows[1][size_t(qGreen(in))];
        const auto& b = m_rows[2][size_t(qBlue(in))];
        const auto& a = m_rows[3][size_t(qAlpha(in))];
        // The sum is clamped only once, after the offset row, so a channel may pass 1 midway and
        // be brought back by a negative term.
        for (size_t c = 0; c < 4; ++c)
            out[c] = std::clamp(m_offset[c] + r[c] + g[c] + b[c] + a[c], 0.0f, 1.0f);
    }

private:
    std::array<std::array<std::array<float, 4>, 256>, 4> m_rows {};
    std::array<float, 4> m_offset {};
};

// Rounds to nearest for the clamped 0..1 range: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.
int To8(float v)
{
    return int(v * 255.0f + 0.5f);
}

} // namespace

ColorMatrix IdentityColorMatrix()
{
    ColorMatrix m {};
    for (int i = 0; i < 5; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// Marks the type as used at once, which cuts it off from the default. Setting only a key for
// bitmaps therefore also stops a default matrix from reaching them, as settings are not merged.
TGPImageAttributes::Settings* TGPImageAttributes::Writable(ColorAdjustType type)
{
    if (!ValidType(type)) {
        Fail(InvalidParameter);
        return nullptr;
    }
    Settings* s = &m_settings[size_t(type)];
    s->Used = true;
    return s;
}

const TGPImageAttributes::Settings& TGPImageAttributes::ForDrawing(ColorAdjustType type) const
{
    if (ValidType(type) && m_settings[size_t(type)].Used)
        return m_settings[size_t(type)];
    return m_settings[ColorAdjustTypeDefault];
}

Status TGPImageAttributes::SetColorMatrix(
    const ColorMatrix* matrix, ColorMatrixFlags flags, ColorAdjustType type)
{
    if (!matrix || flags == ColorMatrixFlagsAltGray)
        return Fail(InvalidParameter); // the grey variant needs a grey matrix
    Settings* s = Writable(type);
    // Writable has already recorded the failure.
    if (!s)
        return InvalidParameter;
    s->Matrix = *matrix;
    s->Flags = flags;
    return Ok;
}

Status TGPImageAttributes::SetColorKey(ARGB colorLow, ARGB colorHigh, ColorAdjustType type)
{
    Settings* s = Writable(type);
    if (!s)
        return InvalidParameter;
    s->Key = std::make_pair(colorLow, colorHigh);
    return Ok;
}

QImage TGPImageAttributes::Apply(const QImage& argb) const
{
    // May still share pixels with the argument; the non-const scanLine in ApplyInPlace detaches,
    // so the caller's picture stays unchanged.
    QImage out = argb.convertToFormat(QImage::Format_ARGB32);
    ApplyInPlace(out, ColorAdjustTypeBitmap);
    return out;
}

void TGPImageAttributes::ApplyInPlace(QImage& image, ColorAdjustType type) const
{
    const Settings& s = ForDrawing(type);
    if (image.format() != QImage::Format_ARGB32 || (!s.Matrix && !s.Key))
        return;
    const std::optional<MatrixTables> colourTables
        = s.Matrix ? std::optional<MatrixTables>(*s.Matrix) : std::nullopt;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            // The key sees the original colour, before the matrix; a match becomes fully
            // transparent and skips the matrix.
            if (s.Key && KeyMatches(c, s.Key->first, s.Key->second)) {
                line[x] = 0;
                continue;
            }
            // Under SkipGrays a pixel with equal red, green and blue, such as (128,128,128), keeps
            // its colour and alpha.
            const bool grey = qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
            if (!colourTables || (grey && s.Flags == ColorMatrixFlagsSkipGrays))
                continue;
            float v[4];
            colourTables->Apply(c, v);
            line[x] = qRgba(To8(v[0]), To8(v[1]), To8(v[2]), To8(v[3]));
        }
    }
}
