/*
 * Reads the three old forms of the blend record into one struct, so that callers need not know
 * which form a document held. The forms differ in the order of values, in how a missing colour is
 * expressed and in the numbering of kinds, and each reader evens out its own differences before
 * Settings fills the result.
 */
#include "blends/old_blend_settings.h"

#include "blends/blend_kinds.h"
#include "platform/filer/filer.h"

#include <algorithm>
#include <array>

namespace {

// A damaged record must not select a kind the painters do not know.
uint8_t CheckedKind(int32_t kind)
{
    return IsValidBlendKind(kind) ? uint8_t(kind) : uint8_t(bfVert);
}

// The one place that sets Valid, which tells a record that was read from a default one.
TOldBlendSettings Settings(int32_t color1, uint8_t alpha1, int32_t color2, uint8_t alpha2, uint8_t kind)
{
    TOldBlendSettings s;
    s.Color1 = color1;
    s.Alpha1 = alpha1;
    s.Color2 = color2;
    s.Alpha2 = alpha2;
    s.Kind = kind;
    s.Valid = true;
    return s;
}

// "No colour" became transparent white when separate opacities came in.
void SplitNoColor(int32_t& color, uint8_t& alpha)
{
    // The whole value is compared, top byte included, so ordinary white keeps its full opacity.
    if (color == OldBlendNoColor) {
        color = int32_t(clWhite);
        alpha = 0;
    } else {
        alpha = 255;
    }
}

} // namespace

TOldBlendSettings ReadOldestBlendSettings(TReader& reader)
{
    static constexpr std::array<uint8_t, 8> KindOfOldKind
        = { bfColor1, bfColor2, bfVert, bfHorz, bfSquareM, bfRectM, bfCircular, bfElliptic };
    const int32_t color1 = reader.ReadInteger();
    const int32_t color2 = reader.ReadInteger();
    const int32_t oldKind = reader.ReadInteger();
    // The range test guards the table index: old kind 4 gives bfSquareM, while 8 or -1 gives
    // bfColor1.
    const uint8_t kind = oldKind >= 0 && oldKind < int32_t(KindOfOldKind.size())
        ? KindOfOldKind[size_t(oldKind)]
        : uint8_t(bfColor1);
    return Settings(color1, 255, color2, 255, kind);
}

TOldBlendSettings ReadOldBlendSettings(TReader& reader)
{
    int32_t color1 = reader.ReadInteger();
    int32_t color2 = reader.ReadInteger();
    const int32_t kind = reader.ReadInteger();
    uint8_t alpha1 = 255;
    uint8_t alpha2 = 255;
    SplitNoColor(color1, alpha1);
    SplitNoColor(color2, alpha2);
    return Settings(color1, alpha1, color2, alpha2, CheckedKind(kind));
}

TOldBlendSettings ReadOldBlendSettingsV10(TReader& reader)
{
    // Read into locals because the order in which function arguments are evaluated is not fixed,
    // and the stream order must be.
    const int32_t color1 = reader.ReadInteger();
    const int32_t color2 = reader.ReadInteger();
    const int32_t alpha1 = reader.ReadInteger();
    const int32_t alpha2 = reader.ReadInteger();
    const int32_t kind = reader.ReadInteger();
    return Settings(color1, CheckedAlpha(alpha1), color2, CheckedAlpha(alpha2), CheckedKind(kind));
}
