#pragma once
// Colour tables of gradient brushes: two end colours shaped by blend factors, or a list of
// preset colours. Shared by the linear and the path gradient brush.

#include "platform/gdiplus/gp_types.h"

#include <QList>

#include <cstdint>
#include <vector>

// Blend factors (0 = first colour, 1 = second colour) at ascending positions 0..1.
struct TGradientFactors {
    QList<float> Factors;
    QList<float> Positions;
    bool IsEmpty() const { return Factors.isEmpty(); }
};

// Preset colours (ARGB) at ascending positions 0..1.
struct TGradientPresets {
    QList<uint32_t> Colors;
    QList<float> Positions;
    bool IsEmpty() const { return Colors.isEmpty(); }
};

// Factors and positions as GDI+ accepts them: equal counts of at least 2 (a single factor is
// accepted alone), positions ascending from exactly 0 to exactly 1.
bool ValidGradientPositions(const float* positions, int count);

// Samples the factor curve (identity when empty) at `count` evenly spaced positions 0..1.
std::vector<float> SampleGradientFactors(const TGradientFactors& factors, int count);

// Interpolates two ARGB colours (not premultiplied) channel by channel.
uint32_t LerpArgb(uint32_t from, uint32_t to, float t);

// `count` ARGB colours (not premultiplied) from position 0 to 1: the presets when given, else
// color1 to color2 through the factors.
std::vector<uint32_t> BuildGradientTable(uint32_t color1, uint32_t color2, const TGradientFactors& factors,
    const TGradientPresets& presets, int count);

// The blend of a gradient brush: factors or preset colours (setting one clears the other),
// with the checks and copies GDI+ makes. Both gradient brushes hold one.
struct TGradientBlend {
    TGradientFactors Factors;
    TGradientPresets Presets;

    Status SetBlend(const REAL* blendFactors, const REAL* blendPositions, int count);
    Status SetInterpolationColors(const ARGB* presetColors, const REAL* blendPositions, int count);
};
