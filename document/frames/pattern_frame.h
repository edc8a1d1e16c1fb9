#pragma once
// Runs of the pattern frame's lines: per repeat a line runs along its base, changes over to an
// outer or inner level and back, with transitions of eleven shapes; one run per edge.

#include "platform/gdiplus/gp_types.h"

class TGPGraphicsPath;
class TOskCanvas;
struct TRMusterInfo;

// The repeats of a run of length w: count and stretched length.
struct TPatternRepeats {
    int Count = 0; // q
    int Length = 0; // L'
    int Rest = 0; // r, the straight part split over both ends
};
TPatternRepeats PatternRepeats(REAL w, int laenge, bool dynamisch);

// Append one run to the path, continuing from `current` (updated): the top run (bottom false)
// or the bottom run of c, the right run (left false) or the left run.
void AddPatternRunH(TGPGraphicsPath& path, TGPPointF& current, const TGPRectF& c, bool bottom, REAL t, int l,
    REAL hu, REAL ho, const TRMusterInfo& info);
void AddPatternRunV(TGPGraphicsPath& path, TGPPointF& current, const TGPRectF& c, bool left, REAL t, int l,
    REAL hu, REAL ho, const TRMusterInfo& info);

// The dialog's sample: the top run of one pattern line in integer device pixels on the canvas's
// active band.
void DrawPatternFrameOnOskCanvas(TOskCanvas& canvas, const QRectF& rect, const TRMusterInfo& info);
