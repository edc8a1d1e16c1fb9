#include "pictures/vignette_mask.h"

#include "blends/gp_blend_painting.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"

void PaintVignetteMask(TGPGraphics& graphics, const TGPRectF& rect, ARGB surround, ARGB centre, int kind,
    REAL focusX, REAL focusY)
{
    // Kinds that leave parts of the rectangle unpainted show the surround there.
    const TGPSolidBrush outside(surround);
    graphics.FillRectangle(&outside, rect);
    PaintGPBlend(graphics, rect, surround, focusX, focusY, true, kind, centre);
}
