#pragma once
// The catalogue's member tables as test data: one row per figure, one per outline of a
// compound figure. A row names what the figure must show when it is built; rows of figures
// still without a builder wait for it.

#include "platform/gdiplus/gp_types.h"
#include "shapes/catalogue/figure_maps.h"
#include "shapes/ext_polygon.h"

#include <vector>

namespace cattest {

// How an outline relates to the same outline of another figure (or of itself).
struct TRelation {
    int Source = 0; // 0: the figure itself
    TFigureMap Map = TFigureMap::MirrorLeftRight;
    // Segments: segment i is the image of source segment (i + Offset) mod n, same order.
    // Drawn: every drawn point lies within Tolerance of the mapped source as drawn.
    bool Drawn = false;
    int Offset = 0;
    float Tolerance = 1e-5f;
};

struct TProbe {
    float X, Y;
    bool Filled; // in the whole shape, alternate rule
};

struct TFigureRow {
    int Number = 0;
    int Outline = 0;
    const char* Name = "";
    int Lines = 0;
    int Cubics = 0;
    TGPPointF Start;
    int Direction = 1; // 1 clockwise on the screen, -1 anticlockwise
    TGPRectF Extent { 0, 0, 1, 1 }; // the drawn outline's tight bounds
    TGPRectF TextRect { 0, 0, 1, 1 }; // the whole box when the builder sets none
    uint8_t Warp = wmNone;
    TEdgeList Top {}, Right {}, Bottom {}, Left {};
    std::vector<TRelation> Relations {};
    std::vector<TProbe> Probes {};
};

// Shorthands of the row tables.
inline TGPPointF P(double x, double y)
{
    return TGPPointF(float(x), float(y));
}

inline TGPRectF R(double x, double y, double w, double h)
{
    return TGPRectF(float(x), float(y), float(w), float(h));
}

inline constexpr TFigureMap kLR = TFigureMap::MirrorLeftRight;
inline constexpr TFigureMap kTB = TFigureMap::MirrorTopBottom;
inline constexpr TFigureMap kCW = TFigureMap::TurnQuarter;
inline constexpr TFigureMap kHalf = TFigureMap::TurnHalf;
inline constexpr TFigureMap kACW = TFigureMap::TurnThreeQuarters;

// The segments of `source` mapped, in the same order from segment `offset`, exactly.
inline TRelation Same(int source, TFigureMap map, int offset = 0)
{
    return TRelation { source, map, false, offset, 1e-5f };
}

// As drawn, to within `tolerance`.
inline TRelation AsDrawn(int source, TFigureMap map, float tolerance = 1e-5f)
{
    return TRelation { source, map, true, 0, tolerance };
}

const std::vector<TFigureRow>& FigureRows();
// Rows kept in files of their own, appended to FigureRows().
std::vector<TFigureRow> StructuredFigureRows(); // structured and warping figures
std::vector<TFigureRow> ListedCompoundRows(); // compound figures listed or constructed

// The name of a catalogue number for the contact sheet; empty where none is known.
const char* FigureName(int number);

// A number has its own figure: a compound builder, or a single-outline builder other than
// the stand-in rectangle (shape 1 is the rectangle itself).
bool HasOwnFigure(int number);

} // namespace cattest
