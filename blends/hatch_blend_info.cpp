/*
 * Names the hatch styles and moves hatch and blend settings between document streams and their two
 * classes. The current records are read and written value by value; a value is known by its
 * position alone, so the reading and the writing method of a class must keep the same order. Old
 * records go first into plain structs of toolkit colours and opacities and are then turned into
 * ARGB. Reading replaces a style or kind out of range by a valid one without changing how many
 * values are taken from the stream.
 */
#include "blends/hatch_blend_info.h"

#include "base/colors.h"
#include "platform/filer/filer.h"

#include <algorithm>
#include <iterator>

QString HatchStyleName(int32_t style)
{
    // In the order of the drawing layer's styles; "nach rechts unten" runs from the top left.
    static const char* const names[] = { "Waagerechte Linien", "Senkrechte Linien",
        "Diagonalen nach rechts unten", "Diagonalen nach rechts oben", "Gitter", "Diagonales Gitter",
        "Punktraster 5 %", "Punktraster 10 %", "Punktraster 20 %", "Punktraster 25 %", "Punktraster 30 %",
        "Punktraster 40 %", "Punktraster 50 %", "Punktraster 60 %", "Punktraster 70 %", "Punktraster 75 %",
        "Punktraster 80 %", "Punktraster 90 %", "Helle Diagonalen nach rechts unten",
        "Helle Diagonalen nach rechts oben", "Dunkle Diagonalen nach rechts unten",
        "Dunkle Diagonalen nach rechts oben", "Breite Diagonalen nach rechts unten",
        "Breite Diagonalen nach rechts oben", "Helle senkrechte Linien", "Helle waagerechte Linien",
        "Enge senkrechte Linien", "Enge waagerechte Linien", "Dunkle senkrechte Linien",
        "Dunkle waagerechte Linien", "Gestrichelte Diagonalen nach rechts unten",
        "Gestrichelte Diagonalen nach rechts oben", "Gestrichelte waagerechte Linien",
        "Gestrichelte senkrechte Linien", "Kleines Konfetti", "Großes Konfetti", "Zickzack", "Wellen",
        "Diagonale Ziegel", "Waagerechte Ziegel", "Geflecht", "Karomuster", "Kerben", "Punktiertes Gitter",
        "Punktierte Rauten", "Schindeln", "Spalier", "Kugeln", "Kleines Gitter", "Kleines Schachbrett",
        "Großes Schachbrett", "Rautengitter", "Volle Rauten", "Volle Farbe" };
    // The table is indexed by the style itself, so styles 0 to 53 need exactly 54 names. The
    // assertion catches a missing name or a lost comma, but not two names that have changed
    // places.
    static_assert(std::size(names) == HatchStyleSolidColor + 1);
    return IsValidHatchStyle(style) ? QString::fromUtf8(names[style]) : QString();
}

namespace {

// An opaque ARGB is beyond the signed 32-bit range: the default fore colour 0xFFBFBF00 is written
// as 4290756352. Hence the 64-bit read here and the widening in WriteColor.
ARGB ReadColor(TReader& reader)
{
    return ARGB(uint64_t(reader.ReadInt64()));
}

void WriteColor(TWriter& writer, ARGB color)
{
    writer.WriteInteger(int64_t(color));
}

} // namespace

// Takes the fore colour before the back colour, the reverse of the paint routines. Both are ARGB,
// so the compiler will not notice a swap. The style is stored unchecked.
TGPHatchInfo::TGPHatchInfo(int32_t style, ARGB foreColor, ARGB backColor)
    : Style(style)
    , ForeColor(foreColor)
    , BackColor(backColor)
{
}

// The style plays no part: a solid fill (53) with a translucent back colour counts as not opaque.
bool TGPHatchInfo::IsOpaque() const
{
    return IsOpaqueColor(ForeColor) && IsOpaqueColor(BackColor);
}

void TGPHatchInfo::ReadFromReader(TReader& reader)
{
    const int32_t style = reader.ReadInteger();
    // A stored 60 becomes 3 here, and the two colours are still read from their places.
    Style = IsValidHatchStyle(style) ? style : DefaultStyle;
    ForeColor = ReadColor(reader);
    BackColor = ReadColor(reader);
}

void TGPHatchInfo::WriteToWriter(TWriter& writer) const
{
    writer.WriteInteger(Style);
    WriteColor(writer, ForeColor);
    WriteColor(writer, BackColor);
}

// A colour is followed directly by its opacity, unlike the blend record of versions 10 to 12,
// where both colours come first.
TOldHatchSettings ReadOldHatchSettings(TReader& reader)
{
    TOldHatchSettings s;
    const int32_t style = reader.ReadInteger();
    s.Style = IsValidHatchStyle(style) ? style : TGPHatchInfo::DefaultStyle;
    s.Color1 = reader.ReadInteger();
    s.Alpha1 = CheckedAlpha(reader.ReadInteger());
    s.Color2 = reader.ReadInteger();
    s.Alpha2 = CheckedAlpha(reader.ReadInteger());
    return s;
}

void ReadOldHatchIntoInfo(TReader& reader, TGPHatchInfo& info)
{
    const TOldHatchSettings s = ReadOldHatchSettings(reader);
    info.Style = s.Style;
    info.ForeColor = ColorToARGBAlpha(s.Alpha1, TColor(s.Color1));
    info.BackColor = ColorToARGBAlpha(s.Alpha2, TColor(s.Color2));
}

TBlendInfo::TBlendInfo(uint8_t kind, ARGB color1, ARGB color2)
    : Color1(color1)
    , Color2(color2)
    , Kind(kind)
{
}

bool TBlendInfo::IsOpaque() const
{
    return IsOpaqueColor(Color1) && IsOpaqueColor(Color2);
}

ARGB OldBlendColor1(const TOldBlendSettings& settings)
{
    return ColorToARGBAlpha(settings.Alpha1, TColor(settings.Color1));
}

ARGB OldBlendColor2(const TOldBlendSettings& settings)
{
    return ColorToARGBAlpha(settings.Alpha2, TColor(settings.Color2));
}

// The kind is taken as it is, because the three readers of old records have already replaced
// unknown kinds.
void TBlendInfo::SetFromOldSettings(const TOldBlendSettings& settings)
{
    Color1 = OldBlendColor1(settings);
    Color2 = OldBlendColor2(settings);
    Kind = settings.Kind;
}

void TBlendInfo::ReadOldestFormat(TReader& reader)
{
    SetFromOldSettings(ReadOldestBlendSettings(reader));
}

void TBlendInfo::ReadOldFormat(TReader& reader)
{
    SetFromOldSettings(ReadOldBlendSettings(reader));
}

void TBlendInfo::ReadOldFormatV10(TReader& reader)
{
    SetFromOldSettings(ReadOldBlendSettingsV10(reader));
}

void TBlendInfo::ReadFromReader(TReader& reader)
{
    Color1 = ReadColor(reader);
    Color2 = ReadColor(reader);
    // Tested as a 32-bit value before it is narrowed: 256 cut to eight bits would be 0 and pass as
    // a valid kind.
    const int32_t kind = reader.ReadInteger();
    Kind = IsValidBlendKind(kind) ? uint8_t(kind) : DefaultKind;
}

void TBlendInfo::WriteToWriter(TWriter& writer) const
{
    WriteColor(writer, Color1);
    WriteColor(writer, Color2);
    writer.WriteInteger(int32_t(Kind));
}
