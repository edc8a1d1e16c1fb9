#include "base/colors.h"

#include <QColor>

namespace {

// The usual values of the Windows system colours (as RGB, 0xRRGGBB), by index.
constexpr uint32_t SystemColorTable[] = {
    0xC8C8C8, // scroll bar
    0x000000, // desktop
    0x99B4D1, // active caption
    0xBFCDDB, // inactive caption
    0xF0F0F0, // menu
    0xFFFFFF, // window
    0x646464, // window frame
    0x000000, // menu text
    0x000000, // window text
    0x000000, // caption text
    0xB4B4B4, // active border
    0xF4F7FC, // inactive border
    0xABABAB, // application workspace
    0x3399FF, // highlight
    0xFFFFFF, // highlight text
    0xF0F0F0, // button face
    0xA0A0A0, // button shadow
    0x6D6D6D, // grey text
    0x000000, // button text
    0x000000, // inactive caption text
    0xFFFFFF, // button highlight
    0x696969, // 3D dark shadow
    0xE3E3E3, // 3D light
    0x000000, // info text
    0xFFFFE1, // info background
    0x000000, // (unused)
    0x0066CC, // hot light
    0xB9D1EA, // gradient active caption
    0xD7E4F2, // gradient inactive caption
    0x3399FF, // menu highlight
    0xF0F0F0, // menu bar
};
constexpr uint32_t SystemColorCount = sizeof SystemColorTable / sizeof SystemColorTable[0];

constexpr TColor RgbHexToColor(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

} // namespace

bool IsSystemColor(TColor color)
{
    // Newer toolkits mark system colours with 0xFF, older ones with 0x80.
    const uint32_t high = color >> 24;
    return high == 0xFF || high == 0x80;
}

TColor ColorToRGB(TColor color)
{
    if (!IsSystemColor(color))
        return color & 0xFFFFFF;
    const uint32_t index = color & 0xFF;
    return index < SystemColorCount ? RgbHexToColor(SystemColorTable[index]) : 0;
}

QColor ColorToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

ARGB ColorToARGB(TColor color)
{
    if (color == clNoColor || color == clNone)
        return 0;
    const TColor rgb = ColorToRGB(color);
    return MakeARGB(255, rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

ARGB ColorToARGBAlpha(uint8_t alpha, TColor color)
{
    return MakeARGB(alpha, color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor ARGBToColor(ARGB argb)
{
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}
