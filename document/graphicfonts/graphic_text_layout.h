#pragma once
// Turns a text in a graphic font into placed character pictures: in lines inside a rectangle
// or along a curve, with dancing characters (turn and shift lists). Positions are layout units
// relative to the top-left corner of the layout rectangle.

#include "platform/gdiplus/gp_types.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TGFCharInfo;
class TGPGraphics;
class TGPGraphicsPath;
class TGraphicFont;

struct TGraphicTextChar {
    TGFCharInfo* CharInfo = nullptr; // not owned
    REAL CenterX = 0;
    REAL CenterY = 0;
    REAL Angle = 0; // drawn turned by -Angle
    TGPRectF Box; // the picture around its centre
};

using TGraphicTextList = std::vector<TGraphicTextChar>;

// Layout values of one character for height `height` above the baseline.
void ScaleChar(TGraphicFont& font, TGFCharInfo& info, REAL height);
// Appends the character with its picture's left edge at x - LeftTrim and top at y; returns its advance.
REAL AddChar(TGraphicTextList& list, TGFCharInfo& info, REAL x, REAL y);
// One line (no breaks) with the picture tops at y; alignment 0 left, 1 centred, 2 right.
void LayoutLine(TGraphicFont& font, TGraphicTextList& list, const TGPRectF& rect, int alignment, REAL height,
    const QString& line, REAL y);
// Lines at CR, LF or CR LF, one below the other; vertical alignment 0 top, 1 centred, 2 bottom.
TGraphicTextList LayoutText(TGraphicFont& font, const TGPRectF& rect, const QString& text,
    REAL lineSpacingPercent, int verticalAlignment, int alignment, REAL height);
// One line along the path; mode 0 from its start, 1 centred on its middle, 2 ending at its end.
// Characters that do not fit are dropped.
TGraphicTextList LayoutOnPath(TGraphicFont& font, const TGPGraphicsPath& path, int mode, bool rotate,
    REAL height, const QString& text, const TGPRectF& rect);

void AddCharRotations(TGraphicTextList& list, const QList<REAL>& angles);
void AddCharOffsets(TGraphicTextList& list, const QList<TGPPointF>& offsets);
void AddCharBoxToPath(const TGraphicTextChar& ch, TGPGraphicsPath& path, const TGPRectF& rect);
void DrawGraphicTextChar(const TGraphicTextChar& ch, TGPGraphics& graphics, const TGPRectF& rect);

// Whether two convex polygons share area; touching edges or corners do not count.
bool ConvexPolygonsOverlap(const QList<TGPPointF>& a, const QList<TGPPointF>& b);
