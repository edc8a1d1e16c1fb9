#pragma once
// The blend record of documents before version 13: two window-toolkit colours with separate
// opacities and a blend kind. Its three stored forms are read here; callers pick the reader by
// the minor document version (below 3, 3 to 9, 10 to 12).

#include "base/colors.h"

#include <cstdint>

class TReader;

struct TOldBlendSettings {
    int32_t Color1 = 0; // window-toolkit colour; 0x10FFFFFF is no colour
    uint8_t Alpha1 = 255;
    int32_t Color2 = 0;
    uint8_t Alpha2 = 255;
    uint8_t Kind = 0; // TBlendFillType
    bool Valid = false;

    bool operator==(const TOldBlendSettings&) const = default;
};

inline constexpr int32_t OldBlendNoColor = int32_t(clNoColor);

// Colour 1, colour 2, old kind 0..7 (solid 1, solid 2, vertical, horizontal, centred square,
// centred rectangle, circle, ellipse); an old kind outside that table reads as solid colour 1.
TOldBlendSettings ReadOldestBlendSettings(TReader& reader);
// Colour 1, colour 2, kind; a colour of "no colour" reads as transparent white.
TOldBlendSettings ReadOldBlendSettings(TReader& reader);
// Colour 1, colour 2, alpha 1, alpha 2, kind.
TOldBlendSettings ReadOldBlendSettingsV10(TReader& reader);
