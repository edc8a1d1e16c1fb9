// The four-pointed stars with concave sides and the plaques with brace-shaped edges. All
// bend text; the plaques 296 and 301 leave two gaps in their outline that the path closes
// with straight sides.

#include "shapes/catalogue/catalogue_parts.h"
#include "shapes/catalogue/edged_figures.h"

namespace {

const TEdgedFigure kBracePlaquesStarsEdged[] = {
    // Points up, right, down and left, each cut blunt by a short straight piece, from the
    // bottom point. Its edges lie along the opposite halves: the top edge runs from the
    // right point to the left one along the lower half, and so on round.
    { 256,
        "from 0.515,1 L 0.485,1 C 0.47,0.9 0.37,0.79 0.29,0.71 C 0.21,0.63 0.1,0.53 0,0.515 "
        "L 0,0.485 C 0.1,0.47 0.21,0.37 0.29,0.29 C 0.37,0.21 0.47,0.1 0.485,0 "
        "L 0.515,0 C 0.53,0.1 0.63,0.21 0.71,0.29 C 0.79,0.37 0.9,0.47 1,0.485 "
        "L 1,0.515 C 0.9,0.53 0.79,0.63 0.71,0.71 C 0.63,0.79 0.53,0.9 0.515,1",
        { 0.3f, 0.3f, 0.4f, 0.4f }, wmBoth, { 10, 11, 0, 1, 2 }, { 1, 2, 3, 4, 5 }, { 4, 5, 6, 7, 8 },
        { 7, 8, 9, 10, 11 } },
    // Points to the corners, from the lower left one; each concave side is an edge.
    { 257,
        "from 0.025,1 L 0,0.975 C 0.11,0.82 0.195,0.68 0.195,0.5 C 0.195,0.32 0.11,0.18 0,0.025 "
        "L 0.025,0 C 0.18,0.11 0.32,0.195 0.5,0.195 C 0.68,0.195 0.82,0.11 0.975,0 "
        "L 1,0.025 C 0.89,0.18 0.805,0.32 0.805,0.5 C 0.805,0.68 0.89,0.82 1,0.975 "
        "L 0.975,1 C 0.82,0.89 0.68,0.805 0.5,0.805 C 0.32,0.805 0.18,0.89 0.025,1",
        { 0.195f, 0.195f, 0.61f, 0.61f }, wmBoth, { 4, 5 }, { 7, 8 }, { 10, 11 }, { 1, 2 } },
    // Braces on all four sides, their control points reaching outside the box.
    { 297,
        "from 0.1,0.2 C 0.1,-0.2 0.5,0.2 0.5,0 C 0.5,0.2 0.9,-0.2 0.9,0.2 C 0.9,0.3 0.9,0.5 1,0.5 "
        "C 0.9,0.5 0.9,0.7 0.9,0.8 C 0.9,1.2 0.5,0.8 0.5,1 C 0.5,0.8 0.1,1.2 0.1,0.8 "
        "C 0.1,0.7 0.1,0.5 0,0.5 C 0.1,0.5 0.1,0.3 0.1,0.2",
        { 0.12f, 0.058f, 0.761f, 0.885f }, wmBoth, { 0, 1 }, { 2, 3 }, { 4, 5 }, { 6, 7 } },
    // Braces pointing up and down between quarter-round corners of radius 0.1 and straight sides.
    { 298,
        "from 0.1,0.2 C 0.32,0.2 0.5,0.2 0.5,0 C 0.5,0.2 0.68,0.2 0.9,0.2 "
        "C 0.9552284,0.2 1,0.2447716 1,0.3 L 1,0.7 C 1,0.7552284 0.9552284,0.8 0.9,0.8 "
        "C 0.68,0.8 0.5,0.8 0.5,1 C 0.5,0.8 0.32,0.8 0.1,0.8 C 0.0447716,0.8 0,0.7552284 0,0.7 "
        "L 0,0.3 C 0,0.2447716 0.0447716,0.2 0.1,0.2",
        { 0.024f, 0.22f, 0.952f, 0.56f }, wmBoth, { 0, 1 }, { 2, 3, 4 }, { 5, 6 }, { 7, 8, 9 } },
    // The same between narrower sides that each carry a half-round lobe.
    { 299,
        "from 0.2,0.2 C 0.38,0.2 0.5,0.2 0.5,0 C 0.5,0.2 0.62,0.2 0.8,0.2 "
        "C 0.8552284,0.2 0.9,0.2447716 0.9,0.3 L 0.9,0.4 C 0.9552284,0.4 1,0.4447716 1,0.5 "
        "C 1,0.5552284 0.9552284,0.6 0.9,0.6 L 0.9,0.7 C 0.9,0.7552284 0.8552284,0.8 0.8,0.8 "
        "C 0.62,0.8 0.5,0.8 0.5,1 C 0.5,0.8 0.38,0.8 0.2,0.8 C 0.1447716,0.8 0.1,0.7552284 0.1,0.7 "
        "L 0.1,0.6 C 0.0447716,0.6 0,0.5552284 0,0.5 C 0,0.4447716 0.0447716,0.4 0.1,0.4 "
        "L 0.1,0.3 C 0.1,0.2447716 0.1447716,0.2 0.2,0.2",
        { 0.115f, 0.22f, 0.771f, 0.56f }, wmBoth, { 0, 1 }, { 2, 3, 4, 5, 6, 7 }, { 8, 9 },
        { 10, 11, 12, 13, 14, 15 } },
    // Braces on all sides running smoothly round the corners.
    { 300,
        "from 0.05,0.12 C 0.12,0.04 0.44,0.13 0.5,0 C 0.56,0.13 0.88,0.04 0.95,0.12 "
        "C 1.03,0.19 0.88,0.44 1,0.5 C 0.88,0.56 1.03,0.81 0.95,0.88 C 0.88,0.96 0.56,0.87 0.5,1 "
        "C 0.44,0.87 0.12,0.96 0.05,0.88 C -0.03,0.81 0.12,0.56 0,0.5 C 0.12,0.44 -0.03,0.19 0.05,0.12",
        { 0.042f, 0.106f, 0.917f, 0.788f }, wmBoth, { 0, 1 }, { 2, 3 }, { 4, 5 }, { 6, 7 } },
    // Nearly straight sides rising to a sharp point in each middle.
    { 302,
        "from 0.05,0.15 C 0.3,0.15 0.44,0.13 0.5,0 C 0.56,0.13 0.7,0.15 0.95,0.15 "
        "C 0.95,0.35 0.96,0.44 1,0.5 C 0.96,0.56 0.95,0.65 0.95,0.85 C 0.7,0.85 0.56,0.87 0.5,1 "
        "C 0.44,0.87 0.3,0.85 0.05,0.85 C 0.05,0.65 0.04,0.56 0,0.5 C 0.04,0.44 0.05,0.35 0.05,0.15",
        { 0.055f, 0.124f, 0.889f, 0.751f }, wmBoth, { 0, 1 }, { 2, 3 }, { 4, 5 }, { 6, 7 } },
};

constexpr TListedFigure kBracePlaquesStarsFigures[] = {
    // Shield whose top corners are cut by quarter-round notches.
    { 303,
        "from 0.11,0 C 0.3,0 0.4,0 0.5,0 C 0.6,0 0.7,0 0.89,0 C 0.89,0.061 0.939,0.11 1,0.11 "
        "C 1,0.195 0.994,0.276 0.978,0.353 C 0.963,0.431 0.938,0.505 0.9,0.577 "
        "C 0.862,0.65 0.812,0.721 0.747,0.791 C 0.681,0.861 0.6,0.93 0.5,1 "
        "C 0.4,0.93 0.319,0.861 0.253,0.791 C 0.188,0.721 0.138,0.65 0.1,0.577 "
        "C 0.062,0.505 0.037,0.431 0.022,0.353 C 0.006,0.276 0,0.195 0,0.11 "
        "C 0.061,0.11 0.11,0.061 0.11,0",
        { 0.11f, 0, 0.779f, 0.688f } },
};

// Braces at top and bottom; the sides are the gaps from (1, 0.2) to (1, 0.8) and from
// (0, 0.8) to (0, 0.2), so the segments cannot be one listing.
void BuildShape296(TGPExtPolygon& o)
{
    using P = TGPPointF;
    o.AddBezier(P(0, 0.2f), P(0, -0.2f), P(0.5f, 0.2f), P(0.5f, 0));
    o.AddBezier(P(0.5f, 0), P(0.5f, 0.2f), P(1, -0.2f), P(1, 0.2f));
    o.AddBezier(P(1, 0.8f), P(1, 1.2f), P(0.5f, 0.8f), P(0.5f, 1));
    o.AddBezier(P(0.5f, 1), P(0.5f, 0.8f), P(0, 1.2f), P(0, 0.8f));
    o.SetTopEdge({ 0, 1 });
    o.SetBottomEdge({ 2, 3 });
    o.WarpMode = wmTopBottom;
    o.TextRect = TGPRectF(0.016f, 0.059f, 0.963f, 0.885f);
}

// 296 turned a quarter: braces at the sides, straight top and bottom across the gaps, and
// the warp between the left and right edges.
constexpr TDerivedFigure kBracePlaquesStarsDerived[] = {
    { 301, 296, TFigureMap::TurnQuarter, 0, { 0.055f, 0, 0.889f, 1 } },
};

} // namespace

void EnterBracePlaquesAndStars()
{
    EnterEdgedFigures<kBracePlaquesStarsEdged>();
    EnterListedFigures<kBracePlaquesStarsFigures>();
    RegisterOutlineBuilder(296, BuildShape296);
    EnterDerivedFigures<kBracePlaquesStarsDerived>();
}
