#pragma once
// Paths of the line frame: the outline of a rectangle with one of 17 corner kinds, the clip of
// the inner area inside such a line, and the filled marks of the kinds with squares and discs.

#include "platform/gdiplus/gp_types.h"

class TGPBrush;
class TGPGraphics;
class TGPGraphicsPath;

inline constexpr int CornerKindCount = 17;

// Resets the path; one closed figure (kind 11 an open run closed at the end); empty for a kind
// outside 0..16.
void BuildCornerPath(TGPGraphicsPath& path, const TGPRectF& a, int kind, REAL s);
// Resets the path; the outline that clips the inner area of a line of thickness t around a.
void BuildFillClipPath(TGPGraphicsPath& path, const TGPRectF& a, int kind, REAL t, REAL s);
// Quarter discs (discs) or squares of 0.66 s in the four corners of a.
void FillCornerMarks(TGPGraphics& graphics, const TGPRectF& a, const TGPBrush& brush, bool discs, REAL s);
