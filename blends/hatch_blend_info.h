#pragma once
// The paint settings of hatch fills and two-colour blends, wherever they occur (plain fills,
// line brushes, pattern element fills, picture vignettes and frames, the pickers), with their
// stream records.

#include "blends/blend_kinds.h"
#include "blends/old_blend_settings.h"
#include "platform/gdiplus/gp_types.h"

#include <QString>

#include <cstdint>

class TReader;
class TWriter;

// Hatch styles 0..52 are the drawing layer's; 53 paints the fore colour solid.
inline constexpr int32_t HatchStyleSolidColor = 53;
inline constexpr bool IsValidHatchStyle(int32_t style)
{
    return style >= 0 && style <= HatchStyleSolidColor;
}
// What the style shows, as a reader says it ("Diagonales Gitter"); empty outside 0..53.
QString HatchStyleName(int32_t style);

class TGPHatchInfo {
public:
    static constexpr int32_t DefaultStyle = 3; // backward diagonal
    static constexpr ARGB DefaultForeColor = 0xFFBFBF00;
    static constexpr ARGB DefaultBackColor = 0xFFF0E68C;

    TGPHatchInfo() = default;
    TGPHatchInfo(int32_t style, ARGB foreColor, ARGB backColor);
    explicit TGPHatchInfo(TReader& reader) { ReadFromReader(reader); }
    TGPHatchInfo(const TGPHatchInfo&) = default;
    TGPHatchInfo& operator=(const TGPHatchInfo&) = default;
    bool operator==(const TGPHatchInfo&) const = default;

    void Assign(const TGPHatchInfo& source) { *this = source; }
    bool IsOpaque() const;

    // A style outside 0..53 reads as the default style.
    void ReadFromReader(TReader& reader);
    void WriteToWriter(TWriter& writer) const;

    int32_t Style = DefaultStyle;
    ARGB ForeColor = DefaultForeColor;
    ARGB BackColor = DefaultBackColor;
};

// The hatch record of documents of versions 10 to 12: window-toolkit colours with opacities.
struct TOldHatchSettings {
    int32_t Style = TGPHatchInfo::DefaultStyle;
    int32_t Color1 = 0;
    uint8_t Alpha1 = 255;
    int32_t Color2 = 0;
    uint8_t Alpha2 = 255;
};
TOldHatchSettings ReadOldHatchSettings(TReader& reader);
// The same five values straight into hatch settings: fore colour from colour 1, back from 2.
void ReadOldHatchIntoInfo(TReader& reader, TGPHatchInfo& info);

class TBlendInfo {
public:
    static constexpr uint8_t DefaultKind = bfVert;
    static constexpr ARGB DefaultColor1 = 0xFF0000FF;
    static constexpr ARGB DefaultColor2 = 0xFF00FFFF;

    TBlendInfo() = default;
    TBlendInfo(uint8_t kind, ARGB color1, ARGB color2);
    explicit TBlendInfo(TReader& reader) { ReadFromReader(reader); }
    TBlendInfo(const TBlendInfo&) = default;
    TBlendInfo& operator=(const TBlendInfo&) = default;
    bool operator==(const TBlendInfo&) const = default;

    void Assign(const TBlendInfo& source) { *this = source; }
    bool IsOpaque() const;

    // Colours from the record's window-toolkit colours and opacities, and its kind.
    void SetFromOldSettings(const TOldBlendSettings& settings);
    void ReadOldestFormat(TReader& reader); // documents below version 3
    void ReadOldFormat(TReader& reader); // versions 3 to 9
    void ReadOldFormatV10(TReader& reader); // versions 10 to 12

    // A kind outside 0..30 reads as the default kind.
    void ReadFromReader(TReader& reader);
    void WriteToWriter(TWriter& writer) const;

    ARGB Color1 = DefaultColor1;
    ARGB Color2 = DefaultColor2;
    uint8_t Kind = DefaultKind; // TBlendFillType
};

// ARGB of an old record's colour with its opacity.
ARGB OldBlendColor1(const TOldBlendSettings& settings);
ARGB OldBlendColor2(const TOldBlendSettings& settings);
