#pragma once
// Enumeration of the installed font families, as GDI reports them for the default character
// set: one entry per family with its pitch-and-family byte, character set and font type. The
// symbol faces with a code map that are not installed are listed too, as symbol fonts.

#include <QString>

#include <cstdint>
#include <vector>

struct TEnumFontFace {
    QString FaceName;
    uint8_t PitchAndFamily = 0; // text metric bits and family nibble
    uint8_t CharSet = 0;
    uint32_t FontType = 0; // TRUETYPE_FONTTYPE for scalable TrueType and OpenType faces
};

std::vector<TEnumFontFace> EnumFontFamiliesEx();
