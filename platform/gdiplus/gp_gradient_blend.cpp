/*
 * Turns the blend of a gradient brush into a table of evenly spaced ARGB colours. The setters
 * check and copy the caller's arrays into a TGradientBlend, and BuildGradientTable later reads its
 * factors or presets. Both kinds go through the same piecewise linear lookup, which relies on the
 * position order that the setters enforce.
 */
#include "platform/gdiplus/gp_gradient_blend.h"

#include <algorithm>
#include <cmath>

namespace {

// SetBlend stores factors without a range check, so they are limited here, before LerpArgb needs
// them within 0..1.
float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// Piecewise linear curve through (positions[i], values[i]) at t.
template <typename Value, typename Mix>
Value Piecewise(const QList<float>& positions, const QList<Value>& values, float t, Mix mix)
{
    // A lone value holds everywhere, whatever its position, which ValidGradientPositions leaves
    // unchecked.
    if (values.size() == 1 || t <= positions.front())
        return values.front();
    if (t >= positions.back())
        return values.back();
    // Takes the first position beyond t, so at a doubled position the later value wins: with 0,
    // 0.5, 0.5, 1 and t = 0.5, i is 3 and f is 0, giving values[2].
    const auto upper = std::upper_bound(positions.begin(), positions.end(), t);
    const qsizetype i = std::distance(positions.begin(), upper);
    const float span = positions[i] - positions[i - 1];
    const float f = span > 0 ? (t - positions[i - 1]) / span : 1.0f;
    return mix(values[i - 1], values[i], f);
}

} // namespace

bool ValidGradientPositions(const float* positions, int count)
{
    if (!positions || count < 1)
        return false;
    if (count == 1)
        return true;
    if (positions[0] != 0.0f || positions[count - 1] != 1.0f)
        return false;
    // Equal neighbours pass; they make a hard step in the curve.
    for (int i = 1; i < count; ++i)
        if (positions[i] < positions[i - 1])
            return false;
    return true;
}

std::vector<float> SampleGradientFactors(const TGradientFactors& factors, int count)
{
    // At least two entries, so that the division by last below is never by zero.
    std::vector<float> out(size_t(std::max(count, 2)));
    const float last = float(out.size() - 1);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / last;
        out[i] = factors.IsEmpty() ? t
                                   : Clamp01(Piecewise(factors.Positions, factors.Factors, t,
                                       [](float a, float b, float f) { return a + (b - a) * f; }));
    }
    return out;
}

uint32_t LerpArgb(uint32_t from, uint32_t to, float t)
{
    auto channel = [&](int shift) {
        const int a = int((from >> shift) & 0xFF);
        const int b = int((to >> shift) & 0xFF);
        // With t outside 0..1 a channel could leave its 8 bits and spill into its neighbour. From
        // 255 to 0 at t = 0.5 gives 127.5, rounded to 128.
        return uint32_t(std::lround(a + (b - a) * t));
    };
    return (channel(24) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

std::vector<uint32_t> BuildGradientTable(uint32_t color1, uint32_t color2, const TGradientFactors& factors,
    const TGradientPresets& presets, int count)
{
    std::vector<uint32_t> table(size_t(std::max(count, 2)));
    const float last = float(table.size() - 1);
    if (!presets.IsEmpty()) {
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = Piecewise(presets.Positions, presets.Colors, float(i) / last,
                [](uint32_t a, uint32_t b, float f) { return LerpArgb(a, b, f); });
        return table;
    }
    const std::vector<float> f = SampleGradientFactors(factors, int(table.size()));
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = LerpArgb(color1, color2, f[i]);
    return table;
}

// ---------------------------------------------------------------- TGradientBlend

Status TGradientBlend::SetBlend(const REAL* blendFactors, const REAL* blendPositions, int count)
{
    if (!blendFactors || !ValidGradientPositions(blendPositions, count))
        return InvalidParameter;
    Factors.Factors = QList<float>(blendFactors, blendFactors + count);
    Factors.Positions = QList<float>(blendPositions, blendPositions + count);
    // BuildGradientTable prefers presets, so old ones left here would hide the new factors.
    Presets = {};
    return Ok;
}

Status TGradientBlend::SetInterpolationColors(const ARGB* presetColors, const REAL* blendPositions, int count)
{
    // A single position passes the shared check, but presets need two colours; a refused call
    // leaves the earlier blend as it was.
    if (!presetColors || count < 2 || !ValidGradientPositions(blendPositions, count))
        return InvalidParameter;
    Presets.Colors = QList<uint32_t>(presetColors, presetColors + count);
    Presets.Positions = QList<float>(blendPositions, blendPositions + count);
    Factors = {};
    return Ok;
}
