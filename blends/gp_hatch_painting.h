#pragma once
// Hatch fills painted through the drawing layer: a hatch brush, a solid brush (style 53) or a
// small hatch texture that can turn with what it fills. A style outside 0..53 paints nothing.
// The back colour comes before the fore colour in every routine here.
//
// A hatch on a card is a length of the card, not dots of the device: its dot is what a pixel of
// the page view at 100 % shows, 1/96 inch, on the screen at every zoom, in pictures made of the
// card and on every printer, so the paper shows what the page view showed. The routines taking
// a graphics paint in the card's units (tenths of a millimetre); the pickers paint in pixels.

#include "blends/hatch_blend_info.h"
#include "platform/gdiplus/gp_texture_brush.h"

#include <QRect>

#include <memory>

class QPainter;
class TGPGraphics;
class TGPGraphicsPath;

// A hatch dot on the card, in tenths of a millimetre: 1/96 inch.
inline constexpr REAL kHatchDotOnCard = REAL(254.0 / 96.0);

// Style 53 paints the fore colour solid, or the back colour when the fore colour is exactly
// transparent white (how the pickers mark "back colour only").
void PaintHatchInRect(TGPGraphics& graphics, const TGPRectF& rect, int32_t style, bool asTexture,
    bool rotate90, ARGB backColor, ARGB foreColor);
// As above, but style 53 always paints the fore colour.
void PaintHatchInPath(TGPGraphics& graphics, const TGPGraphicsPath& path, int32_t style, bool asTexture,
    bool rotate90, ARGB backColor, ARGB foreColor);
void PaintHatchInfoInRect(
    TGPGraphics& graphics, const TGPRectF& rect, const TGPHatchInfo& hatch, bool asTexture, bool rotate90);
void PaintHatchInfoInPath(TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPHatchInfo& hatch,
    bool asTexture, bool rotate90);

// An 8 x 8 pixel tile of the hatch as a repeating texture brush, turned by 90 degrees on demand;
// null for a style outside the hatch styles 0..52.
std::unique_ptr<TGPTextureBrush> MakeHatchTexture(
    int32_t style, ARGB foreColor, ARGB backColor, bool rotate90);

// Paints the hatch as a plain brush on a canvas in device pixels (the hatch picker's items).
// Back colour before fore colour, as in the other routines.
void PaintHatchOnCanvas(
    QPainter& canvas, const QRect& pixelRect, int32_t style, ARGB backColor, ARGB foreColor);
