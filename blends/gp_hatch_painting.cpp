/*
 * Fills rectangles and paths with a hatch style, which becomes a solid brush, a hatch brush or a
 * tiled texture. The painters for rectangles and paths get their brush from one factory, and a
 * null brush from it means that nothing is painted. The painters differ in the dot length they
 * hand down: a fixed one in world units, or 0 for device pixels when painting on a canvas.
 */
#include "blends/gp_hatch_painting.h"

#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_hatch_brush.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_path.h"

namespace {

constexpr ARGB TransparentWhite = 0x00FFFFFF;

bool IsHatchBrushStyle(int32_t style)
{
    return style >= HatchStyleMin && style <= HatchStyleMax;
}

// The brush of a style; null for a style that paints nothing. Its dots are `dotLength` world
// units, or device pixels for 0.
std::unique_ptr<TGPBrush> MakeHatchFill(
    int32_t style, bool asTexture, bool rotate90, ARGB backColor, ARGB foreColor, REAL dotLength)
{
    // Solid is decided before the range check and takes the foreground alone; the texture flag,
    // rotation and dot length have no effect on it.
    if (style == HatchStyleSolidColor)
        return std::make_unique<TGPSolidBrush>(foreColor);
    if (!IsHatchBrushStyle(style))
        return nullptr;
    // The rotation reaches only the texture, and the dot length only the hatch brush below.
    if (asTexture)
        return MakeHatchTexture(style, foreColor, backColor, rotate90);
    auto brush = std::make_unique<TGPHatchBrush>(HatchStyle(style), foreColor, backColor);
    brush->SetDotLength(dotLength);
    return brush;
}

void PaintHatchInRectWithDots(TGPGraphics& graphics, const TGPRectF& rect, int32_t style, bool asTexture,
    bool rotate90, ARGB backColor, ARGB foreColor, REAL dotLength)
{
    // Must precede the brush's creation, which ignores the background for the solid style. The
    // match is on the exact value: 0x00FFFFFF gives way to the background colour, while 0x00000000
    // stays as it is.
    if (style == HatchStyleSolidColor && foreColor == TransparentWhite)
        foreColor = backColor;
    if (const auto brush = MakeHatchFill(style, asTexture, rotate90, backColor, foreColor, dotLength))
        graphics.FillRectangle(brush.get(), rect);
}

} // namespace

void PaintHatchInRect(TGPGraphics& graphics, const TGPRectF& rect, int32_t style, bool asTexture,
    bool rotate90, ARGB backColor, ARGB foreColor)
{
    PaintHatchInRectWithDots(
        graphics, rect, style, asTexture, rotate90, backColor, foreColor, kHatchDotOnCard);
}

void PaintHatchInPath(TGPGraphics& graphics, const TGPGraphicsPath& path, int32_t style, bool asTexture,
    bool rotate90, ARGB backColor, ARGB foreColor)
{
    if (const auto brush = MakeHatchFill(style, asTexture, rotate90, backColor, foreColor, kHatchDotOnCard))
        graphics.FillPath(brush.get(), &path);
}

void PaintHatchInfoInRect(
    TGPGraphics& graphics, const TGPRectF& rect, const TGPHatchInfo& hatch, bool asTexture, bool rotate90)
{
    PaintHatchInRect(graphics, rect, hatch.Style, asTexture, rotate90, hatch.BackColor, hatch.ForeColor);
}

void PaintHatchInfoInPath(TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPHatchInfo& hatch,
    bool asTexture, bool rotate90)
{
    PaintHatchInPath(graphics, path, hatch.Style, asTexture, rotate90, hatch.BackColor, hatch.ForeColor);
}

std::unique_ptr<TGPTextureBrush> MakeHatchTexture(
    int32_t style, ARGB foreColor, ARGB backColor, bool rotate90)
{
    // Checked here as well because this function can be called directly, without the factory's own
    // check.
    if (!IsHatchBrushStyle(style))
        return nullptr;
    // The hatch brush's own tile: exactly what filling an 8 x 8 bitmap with the brush gives.
    const TGPBitmap tile(HatchTile(style, foreColor, backColor));
    auto brush = std::make_unique<TGPTextureBrush>(&tile, WrapModeTile);
    brush->SetLossless(true);
    // Turns the brush and not the tile, so the pattern rotates while the filled shape stays put.
    if (rotate90)
        brush->RotateTransform(90);
    return brush;
}

void PaintHatchOnCanvas(
    QPainter& canvas, const QRect& pixelRect, int32_t style, ARGB backColor, ARGB foreColor)
{
    TGPGraphics graphics(&canvas);
    graphics.SetPageUnit(UnitPixel);
    graphics.SetPixelOffsetMode(PixelOffsetModeHalf); // exactly the pixels of the rectangle
    const TGPRectF rect(
        REAL(pixelRect.x()), REAL(pixelRect.y()), REAL(pixelRect.width()), REAL(pixelRect.height()));
    // Dot length 0 makes each hatch dot a device pixel, matching the pixel units of the rectangle.
    PaintHatchInRectWithDots(graphics, rect, style, false, false, backColor, foreColor, 0);
}
