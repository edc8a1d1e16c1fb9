#pragma once
// Turning a path and a pen into the area the pen covers. Qt's stroker does the geometry of
// joins; dashing with separate dash caps and GDI+'s triangle caps are done here.

#include "platform/gdiplus/gp_types.h"

#include <QPainterPath>
#include <QPen>

class TGPGraphicsPath;
class TGPPen;

// The outline (winding fill) of the path stroked with the pen at the given width (pen width
// when negative); curves of the path are flattened with flatness where dashing needs it.
// The contours may overlap (fill them with the winding rule; Outline removes overlaps). With
// orderContours a closed solid figure gives its outer contour before its inner one.
QPainterPath BuildStrokeOutline(const TGPGraphicsPath& path, const TGPPen& pen, REAL flatness,
    qreal width = -1, bool orderContours = false);

// The share of a long dashed line's area that its dashes with their dash caps cover: the tone
// the line shows where its pattern is far finer than a device pixel.
qreal DashedLineTone(const TGPPen& pen);

// True when a QPen strokes exactly as the pen does (caps and dashes Qt can express).
bool PenMapsToQPen(const TGPPen& pen);
// The QPen of such a pen, at the given width, painting with the given brush.
QPen MakeQPen(const TGPPen& pen, qreal width, const QBrush& brush);
