// The crescents along the sides of the box, the light bulb, the lens, the circle segments and
// the pointed crescents. Text is bent between two sides of the lens and of the segments and
// pointed crescents. Quarter arcs carry their control points 0.552284 times the radius (the
// semi-axis along the tangent) from the ends.

#include "shapes/catalogue/catalogue_parts.h"
#include "shapes/catalogue/listed_figures.h"

namespace {

constexpr TListedFigure kCrescentsSegmentsFigures[] = {
    // Crescent along the left side, hollow to the right: half the inscribed circle outside, half
    // the ellipse of semi-axes 0.3 and 0.5 inside.
    { 400,
        "from 0.5,0 C 0.223858,0 0,0.223858 0,0.5 C 0,0.776142 0.223858,1 0.5,1 "
        "C 0.3343148,1 0.2,0.776142 0.2,0.5 C 0.2,0.223858 0.3343148,0 0.5,0",
        kWholeBox },
    // Light bulb: ridged screw base, neck, globe; the one straight piece lies at the globe's right.
    { 404,
        "from 0.339,0.955 C 0.316,0.951 0.302,0.942 0.3,0.928 C 0.3,0.919 0.313,0.91 0.339,0.899 "
        "C 0.313,0.889 0.3,0.879 0.3,0.868 C 0.302,0.853 0.316,0.842 0.339,0.834 "
        "C 0.316,0.824 0.302,0.813 0.3,0.8 C 0.302,0.786 0.316,0.775 0.339,0.766 "
        "C 0.337,0.756 0.318,0.735 0.283,0.703 C 0.263,0.684 0.245,0.667 0.23,0.652 "
        "C 0.217,0.642 0.196,0.622 0.166,0.594 C 0.118,0.555 0.08,0.514 0.051,0.473 "
        "C 0.02,0.434 0.003,0.397 0,0.36 C 0,0.322 0.012,0.279 0.037,0.231 "
        "C 0.058,0.191 0.092,0.153 0.14,0.117 C 0.188,0.079 0.241,0.051 0.3,0.032 "
        "C 0.353,0.013 0.419,0.003 0.499,0 C 0.57,0 0.636,0.01 0.695,0.029 "
        "C 0.756,0.048 0.811,0.075 0.861,0.11 C 0.905,0.146 0.94,0.183 0.964,0.22 "
        "C 0.988,0.263 1,0.304 1,0.344 L 1,0.36 C 0.996,0.4 0.98,0.438 0.949,0.475 "
        "C 0.919,0.516 0.879,0.556 0.829,0.596 C 0.818,0.606 0.806,0.616 0.794,0.626 "
        "C 0.782,0.635 0.771,0.645 0.762,0.654 C 0.731,0.678 0.712,0.694 0.706,0.701 "
        "C 0.67,0.736 0.653,0.756 0.653,0.762 C 0.674,0.775 0.684,0.788 0.684,0.8 "
        "C 0.684,0.811 0.674,0.822 0.653,0.832 C 0.674,0.842 0.684,0.854 0.684,0.868 "
        "C 0.684,0.879 0.674,0.889 0.653,0.899 C 0.674,0.908 0.684,0.918 0.684,0.928 "
        "C 0.684,0.942 0.674,0.951 0.653,0.955 C 0.653,0.97 0.638,0.981 0.607,0.986 "
        "C 0.583,0.994 0.544,0.998 0.492,1 C 0.442,0.998 0.406,0.994 0.384,0.986 "
        "C 0.354,0.981 0.339,0.971 0.339,0.955",
        { 0.179f, 0.058f, 0.642f, 0.555f } },
};

void SetWarp(TGPExtPolygon& outline, TWarpMode mode, const TEdgeList& first, const TEdgeList& second)
{
    outline.WarpMode = mode;
    if (mode == wmTopBottom) {
        outline.SetTopEdge(first);
        outline.SetBottomEdge(second);
    } else {
        outline.SetLeftEdge(first);
        outline.SetRightEdge(second);
    }
}

// Lens: two curves whose control points lie on the top and bottom sides of the box.
void BuildShape405(TGPExtPolygon& outline)
{
    static const TOutlineListing listing("from 0,0.5 C 0.3,0 0.7,0 1,0.5 C 0.7,1 0.3,1 0,0.5");
    listing.AddTo(outline);
    SetWarp(outline, wmTopBottom, { 0 }, { 1 });
    outline.TextRect = TGPRectF(0.163f, 0.249f, 0.674f, 0.502f);
}

// Upper half of the lens closed by its chord.
void BuildShape406(TGPExtPolygon& outline)
{
    static const TOutlineListing listing("from 0,0.5 C 0.3,0 0.7,0 1,0.5 L 0,0.5");
    listing.AddTo(outline);
    SetWarp(outline, wmTopBottom, { 0 }, { 1 });
    outline.TextRect = TGPRectF(0.163f, 0.249f, 0.674f, 0.253f);
}

// Two curved sides meeting in a point at the left, closed by a vertical chord; the left edge
// passes from the last segment to the first.
void BuildShape408(TGPExtPolygon& outline)
{
    static const TOutlineListing listing(
        "from 0,0.5 C 0.2,0.15 0.5,0.13 0.5,0.13 L 0.5,0.87 C 0.5,0.87 0.2,0.85 0,0.5");
    listing.AddTo(outline);
    SetWarp(outline, wmLeftRight, { 2, 0 }, { 1 });
    outline.TextRect = TGPRectF(0.163f, 0.262f, 0.336f, 0.477f);
}

// Pointed crescent at the left: the sides of 408 around a hollow of half the ellipse with
// semi-axes 0.15 across and 0.37 along.
void BuildShape410(TGPExtPolygon& outline)
{
    static const TOutlineListing listing(
        "from 0,0.5 C 0.2,0.15 0.5,0.13 0.5,0.13 C 0.4171574,0.13 0.35,0.2956549 0.35,0.5 "
        "C 0.35,0.7043451 0.4171574,0.87 0.5,0.87 C 0.5,0.87 0.2,0.85 0,0.5");
    listing.AddTo(outline);
    SetWarp(outline, wmLeftRight, { 3, 0 }, { 1, 2 });
    outline.TextRect = TGPRectF(0.132f, 0.31f, 0.214f, 0.372f);
}

// Sources come before the figures derived from them.
constexpr TDerivedFigure kCrescentsSegmentsDerived[] = {
    { 401, 400, TFigureMap::MirrorLeftRight, 0, kWholeBox },
    { 402, 401, TFigureMap::TurnThreeQuarters, 0, kWholeBox },
    { 403, 400, TFigureMap::TurnThreeQuarters, 0, kWholeBox },
    { 407, 406, TFigureMap::TurnHalf, 1, { 0.163f, 0.5f, 0.674f, 0.253f } },
    { 409, 408, TFigureMap::TurnHalf, 1, { 0.5f, 0.262f, 0.336f, 0.477f } },
    { 411, 410, TFigureMap::TurnHalf, 1, { 0.65f, 0.31f, 0.214f, 0.372f } },
};

} // namespace

void EnterCrescentsAndSegments()
{
    EnterListedFigures<kCrescentsSegmentsFigures>();
    RegisterOutlineBuilder(405, BuildShape405);
    RegisterOutlineBuilder(406, BuildShape406);
    RegisterOutlineBuilder(408, BuildShape408);
    RegisterOutlineBuilder(410, BuildShape410);
    EnterDerivedFigures<kCrescentsSegmentsDerived>();
}
