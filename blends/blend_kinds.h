#pragma once
// The 31 kinds of two-colour blends, their display names and the order the pickers list them in.

#include <QString>

#include <array>
#include <cstdint>

enum TBlendFillType : uint8_t {
    bfColor1 = 0,
    bfColor2 = 1,
    bfVert = 2,
    bfVertM = 3,
    bfHorz = 4,
    bfHorzM = 5,
    bfSquareM = 6,
    bfSquareTL = 7,
    bfSquareTR = 8,
    bfSquareBL = 9,
    bfSquareBR = 10,
    bfRectM = 11,
    bfRectTL = 12,
    bfRectTR = 13,
    bfRectBL = 14,
    bfRectBR = 15,
    bfCircular = 16,
    bfElliptic = 17,
    bfRounded = 18,
    bfOval = 19,
    bfConic = 20,
    bfDiagTL = 21,
    bfDiagTR = 22,
    bfDiagBL = 23,
    bfDiagBR = 24,
    bfVertR = 25,
    bfHorzR = 26,
    bfToOuter = 27,
    bfToInner = 28,
    bfDiagForew = 29,
    bfDiagBackw = 30,
};

inline constexpr int BlendKindCount = 31;

inline constexpr bool IsValidBlendKind(int kind)
{
    return kind >= 0 && kind < BlendKindCount;
}

// Display names by kind number; the name of kind 30 begins with a blank.
extern const std::array<QString, BlendKindCount> BlendKindNames;
// Empty for a kind outside the table.
QString BlendKindName(int kind);

// The order in which the pickers list the kinds.
inline constexpr std::array<uint8_t, BlendKindCount> BlendKindOrder = { 0, 1, 2, 25, 3, 4, 26, 5, 27, 28, 29,
    30, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24 };

// A blend alpha as a stored record holds it (any 32-bit value), clamped to 0..255.
constexpr uint8_t CheckedAlpha(int32_t alpha)
{
    return alpha < 0 ? 0 : alpha > 255 ? 255 : uint8_t(alpha);
}
