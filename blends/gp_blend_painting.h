#pragma once
// Two-colour blends of the 31 kinds (blend_kinds.h) painted through the drawing layer, from
// solid, linear-gradient and path-gradient brushes or, for the conic kind, from a fan of
// triangles. Kinds outside 0..30 paint nothing.

#include "blends/hatch_blend_info.h"
#include "platform/gdiplus/gp_types.h"

#include <memory>

class TGPBrush;
class TGPGraphics;
class TGPGraphicsPath;

// Paints the blend over rect, clipped to it. The path-gradient kinds put colour 2 at their
// centre and colour 1 on their outline; with useFocus the focus scales shape the centre area.
// Argument order: graphics, rectangle, colour 1, focus scales, flag, kind, colour 2.
void PaintGPBlend(TGPGraphics& graphics, const TGPRectF& rect, ARGB color1, REAL focusX, REAL focusY,
    bool useFocus, int kind, ARGB color2);
void PaintBlendInfo(TGPGraphics& graphics, const TGPRectF& rect, const TBlendInfo& blend);
// The one brush PaintBlendInfo fills rect with, for the kinds that are one (a colour, a linear
// blend); nullptr for the others.
std::unique_ptr<TGPBrush> BlendBrushOver(const TGPRectF& rect, const TBlendInfo& blend);

// The blend laid out over rect, painted into the path.
void PaintGPBlendInPath(
    TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPRectF& rect, const TBlendInfo& blend);

// An old blend record, its colours taken with their opacities, painted over rect inside the path
// or the clip rectangle.
void PaintOldBlendInPath(
    TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPRectF& rect, const TOldBlendSettings& blend);
void PaintOldBlendInClipRect(
    TGPGraphics& graphics, const TGPRectF& clipRect, const TGPRectF& rect, const TOldBlendSettings& blend);

// The conic blend: colour 2 right of the centre of rect turning to colour 1 on the left, the
// same above and below; clipped to the path when one is given, else to rect.
void PaintConicBlend(
    TGPGraphics& graphics, const TGPRectF& rect, ARGB color1, const TGPGraphicsPath* path, ARGB color2);
