#pragma once
// Decorations drawn around or behind a path: double outline, glow, soft edge, halo, filled and
// stroked outline, extruded body, offset shadows, the plate behind a text rectangle and the
// petal figure of the flower pattern. Plain routines without state between calls; they recolour
// SharedBrush. Colours are ARGB; "the colour with alpha A" keeps its red, green and blue.
// Degenerate arguments (radius or depth 0, a path without area) draw nothing instead of failing.

#include "base/my_graphics.h"
#include "platform/gdiplus/gp_path.h"

#include <QString>

#include <cstdint>
#include <vector>

// The colour's red, green and blue with the alpha cut to 8 bits.
inline ARGB WithAlpha(ARGB color, int alpha)
{
    return (color & 0x00FFFFFFu) | (ARGB(uint8_t(alpha)) << 24);
}

// Shapes of the plate behind a text rectangle.
enum TPlateShape : int {
    psRectangle = 0,
    psRounded = 1,
    psOctagon = 2,
    psHexagon = 3,
    psStadium = 4,
    psBarrel = 5,
};

// One closed figure of two Bezier curves spanning the rectangle; rotated about the centre by
// angle (radians) when it is not 0.
void AddPetalFigure(const TGPRectF& rect, const TGPPointF& centre, TGPGraphicsPath& path, REAL angle);

void DrawPathDoubleOutline(TGPGraphics& graphics, const TGPGraphicsPath& path, ARGB innerColor,
    bool roundJoin, REAL outerWidth, REAL innerWidth, ARGB outerColor);
// The body behind the shape, filled step by step from the far end towards the shape, which the
// caller draws. Direction 1: down-left, 2: up-left, 3: up-right, else down-right.
void FillPathExtruded(
    TGPGraphics& graphics, const TGPGraphicsPath& path, ARGB color, int direction, bool fade, REAL depth);
void DrawPathGlow(TGPGraphics& graphics, const TGPGraphicsPath& path, ARGB color, REAL radius);
void DrawTextGlow(TGPGraphics& graphics, const QString& text, const TGPFontFamily& family, REAL radius,
    ARGB glowColor, ARGB textColor, const TGPStringFormat& format, const TGPRectF& layoutRect, int fontStyle,
    REAL emSize);
void DrawPathSoftEdge(
    TGPGraphics& graphics, const TGPGraphicsPath& path, ARGB color, bool roundJoin, REAL factor, REAL size);
void DrawPathHalo(TGPGraphics& graphics, const TGPGraphicsPath& path, ARGB color, bool roundJoin, REAL count,
    REAL width, ARGB haloColor);
void FillAndStrokePath(TGPGraphics& graphics, const TGPGraphicsPath& path, ARGB color, bool removeOverlaps,
    bool roundJoin, REAL width);
// Offset shadow that never paints under the shape. Direction 0: down-right, 2: up-left,
// 3: up-right, else down-left; angle (degrees) turns shape and shadow.
void DrawPathShadow(TGPGraphics& graphics, const TGPGraphicsPath& path, ARGB color, bool blurred,
    int direction, REAL distance, REAL angle);
// Alpha 96 in one fill, or soft: a run of copies from the offset in towards the shape, the far
// one faintest.
void DrawPathStepShadow(
    TGPGraphics& graphics, const TGPGraphicsPath& path, bool soft, REAL offsetX, REAL offsetY, ARGB color);
// The copies DrawPathStepShadow fills: the path at each offset in its colour, in order.
struct TShadowStep {
    TGPPointF Offset;
    ARGB Color = 0;
};
std::vector<TShadowStep> PathStepShadowSteps(bool soft, REAL offsetX, REAL offsetY, ARGB color);
// The same shadow seen only outside the path, as text effects want it. Soft steps are laid into
// a picture with the path cut out of it, kept for the next paint and print; on a vector device
// the picture has at most 300 dpi. Otherwise the steps are drawn under an exclude clip. On a
// vector device, when what is drawn over the path hides what lies under it (`covered`), the
// steps are figures of their own with no clip, `curves` (the same area as the path, with its
// curves) where given: far less than a picture or a clip through the letters.
void DrawPathStepShadowOutside(TGPGraphics& graphics, const TGPGraphicsPath& path, bool soft, REAL offsetX,
    REAL offsetY, ARGB color, bool covered = false, const TGPGraphicsPath* curves = nullptr);
// plateRect is given relative to the centre of destRect.
void DrawBackgroundPlate(TMyGraphics& graphics, const TGPRectF& destRect, const TGPRectF& plateRect,
    REAL proportion, int shape, REAL glowSize, REAL marginY, REAL marginX, ARGB color);
// The colour inside, fading to transparent over a band of about size at the edge.
void FillPathGlowGradient(TGPGraphics& graphics, const TGPGraphicsPath& path, REAL size, ARGB color);
// Target gets the sub-paths of source except those lying wholly inside the sub-path before
// them (the counters of letters), so that outlines fill solid.
void RemoveOverlappingSubpaths(
    const TGPGraphics& graphics, const TGPGraphicsPath& source, TGPGraphicsPath& target);

// Strokes, fills and blur passes the stepped effects (glow, halo, soft edge, extrusion, step
// shadow, blurred band) have made since start: stored sizes must bound this work, so tests
// read it. Effects of other modules add theirs through CountPathEffectSteps.
uint64_t PathEffectSteps();
void CountPathEffectSteps(int steps);
