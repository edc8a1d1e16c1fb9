#pragma once
// The shadow or edge effect every field owns and paints behind its outline.

#include "platform/gdiplus/gp_types.h"

#include <QString>

#include <array>
#include <cstdint>

class TGPGraphics;
class TGPGraphicsPath;
class TReader;
class TWriter;

class TFeldSchatten {
public:
    enum : uint8_t { skNone = 0, skShadow = 1, skGlow = 2, skGradient = 3 };

    void Assign(const TFeldSchatten& source) { *this = source; }
    // The effect of the current kind around the field's outline, turned by the field's angle.
    void Paint(TGPGraphics& graphics, const TGPGraphicsPath& path, REAL angle) const;
    void ReadFromReader(TReader& reader);
    void WriteToWriter(TWriter& writer) const;

    uint8_t Kind = skNone;
    uint8_t Direction = 0; // 0 down-right, 1 down-left, 2 up-left, 3 up-right
    REAL Width = 20.0f; // tenths of a millimetre
    ARGB ShadowColor;
    ARGB GlowColor;
    ARGB GradientColor = 0xFF0000FF;
    bool HardShadow = false;

    TFeldSchatten();
};
