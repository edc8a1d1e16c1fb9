#pragma once
// Colours of the window toolkit (`TColor`: red in the low byte, a high byte other than 0
// marks a system colour or a special value) and of the drawing layer (ARGB: alpha on top).

#include "platform/gdiplus/gp_types.h" // ARGB, MakeARGB

#include <cstdint>

class QColor;

using TColor = uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
// The two values that mean "no colour".
inline constexpr TColor clNoColor = 0x10FFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// System colours: the toolkit's marker byte plus the system colour index.
inline constexpr TColor clSystemColor = 0xFF000000;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInfoBk = clSystemColor | 24;

bool IsSystemColor(TColor color);
// The plain RGB value of a colour: system colours resolved to their usual values.
TColor ColorToRGB(TColor color);
// The colour as Qt paints it (opaque), system colours resolved.
QColor ColorToQColor(TColor color);

// 0 (transparent) for the no-colour values; otherwise opaque, system colours resolved.
ARGB ColorToARGB(TColor color);
// The given alpha over the colour's three low bytes; system colours are not resolved.
ARGB ColorToARGBAlpha(uint8_t alpha, TColor color);
// Red, green and blue of the ARGB value, alpha dropped.
TColor ARGBToColor(ARGB argb);
