#pragma once
// The seven 16 x 16 pictures of the font classes that the font choosers show beside a family
// name, drawn on first use and kept for the run.

#include <QString>

#include <array>

class QImage;

inline constexpr int FontClassBitmapCount = 7;

// The resource names in the order of FontClassBitmaps.
extern const std::array<const char*, FontClassBitmapCount> FontClassBitmapNames;

// "BM_FONT_DECORATIVE", "BM_FONT_MODERN", "BM_FONT_ROMAN", "BM_FONT_SCRIPT", "BM_FONT_SWISS",
// "BM_FONT_SYMBOL", "BM_FONT_DONTCARE", in this order.
const std::array<QImage, FontClassBitmapCount>& FontClassBitmaps();
// The picture of a font class (0 unspecified .. 6 symbol); any other class shows class 0's.
const QImage& FontClassBitmap(int fontClass);
