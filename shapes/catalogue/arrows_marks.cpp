// Line and bold arrows in eight directions, the cross and check marks, the saltire and the
// zigzag arrows. The upward and the diagonal arrows are drawn; the others are their turns.

#include "shapes/catalogue/catalogue_parts.h"
#include "shapes/catalogue/listed_figures.h"

namespace {

// clang-format off
constexpr TListedFigure kArrowsMarksFigures[] = {
    // Line arrow pointing up: a thin shaft under two barbs; from the tip, clockwise.
    { 237,
        "from 0.5,0 L 1,0.446 L 1,0.613 L 0.567,0.227 L 0.567,1 L 0.433,1 L 0.433,0.227 "
        "L 0,0.613 L 0,0.446 L 0.5,0",
        kWholeBox },
    // Line arrow pointing up and to the right: the upward arrow laid on the diagonal; from the tip,
    // clockwise.
    { 238,
        "from 0.954,0.046 L 1,0.857 L 0.857,1 L 0.817,0.298 L 0.154,0.961 L 0.039,0.846 "
        "L 0.702,0.183 L 0,0.143 L 0.143,0 L 0.954,0.046",
        kWholeBox },
    // Bold arrow pointing up: a wide shaft under a head with swept-back barbs; from the tip, clockwise.
    { 245,
        "from 0.5,0 L 1,0.48 L 1,0.72 L 0.68,0.42 L 0.68,1 L 0.32,1 L 0.32,0.42 L 0,0.72 "
        "L 0,0.48 L 0.5,0",
        kWholeBox },
    // Bold arrow pointing down and to the right: the upward arrow laid on the diagonal; from the tip,
    // clockwise.
    { 246,
        "from 0.984,0.984 L 0.194,1 L 0,0.806 L 0.5,0.79 L 0.032,0.323 L 0.323,0.032 L 0.79,0.5 "
        "L 0.806,0 L 1,0.194 L 0.984,0.984",
        kWholeBox },
    // Cross mark of two brush strokes with slightly bent, tapering arms; from the upper left end,
    // clockwise.
    { 253,
        "from 0.02,0.06 C 0.04,0.036 0.063,0.016 0.09,0 C 0.212,0.136 0.349,0.256 0.5,0.36 "
        "C 0.648,0.256 0.781,0.136 0.9,0 C 0.938,0.017 0.971,0.041 1,0.07 "
        "C 0.849,0.194 0.719,0.337 0.61,0.5 C 0.719,0.659 0.849,0.799 1,0.92 "
        "C 0.98,0.949 0.957,0.976 0.93,1 C 0.805,0.855 0.662,0.732 0.5,0.63 "
        "C 0.339,0.732 0.192,0.852 0.06,0.99 C 0.037,0.97 0.017,0.946 0,0.92 "
        "C 0.151,0.799 0.281,0.659 0.39,0.5 C 0.289,0.335 0.165,0.188 0.02,0.06",
        kWholeBox },
    // Check mark: a short stroke down to the right and a long one up to the upper right corner; from
    // the left end, clockwise.
    { 254,
        "from 0,0.56 L 0.15,0.43 C 0.208,0.527 0.282,0.61 0.37,0.68 "
        "C 0.516,0.438 0.683,0.212 0.87,0 L 1,0.09 C 0.767,0.37 0.57,0.673 0.41,1 "
        "C 0.291,0.837 0.154,0.69 0,0.56",
        kWholeBox },
    // Saltire cross: two crossed bars with square-cut ends on the diagonals; from the top end of the
    // upper left arm, clockwise.
    { 255,
        "from 0.15,0 L 0.5,0.35 L 0.85,0 L 1,0.15 L 0.65,0.5 L 1,0.85 L 0.85,1 L 0.5,0.65 "
        "L 0.15,1 L 0,0.85 L 0.35,0.5 L 0,0.15 L 0.15,0",
        { 0.25f, 0.25f, 0.5f, 0.5f } },
    // Zigzag arrow pointing down to the left: a bent shaft from the upper right into a wide head; from
    // the upper end of the shaft, clockwise.
    { 258,
        "from 0.92,0 L 1,0.127 L 0.597,0.376 L 0.764,0.542 L 0.306,0.87 L 0.4,1 L 0,0.997 "
        "L 0.123,0.62 L 0.217,0.749 L 0.533,0.523 L 0.356,0.348 L 0.92,0",
        kWholeBox },
};

// Each source is entered with the table above.
constexpr TDerivedFigure kArrowsMarksDerived[] = {
    { 239, 237, TFigureMap::TurnQuarter, 0, kWholeBox },
    { 241, 237, TFigureMap::TurnHalf, 0, kWholeBox },
    { 243, 237, TFigureMap::TurnThreeQuarters, 0, kWholeBox },
    { 240, 238, TFigureMap::TurnQuarter, 0, kWholeBox },
    { 242, 238, TFigureMap::TurnHalf, 0, kWholeBox },
    { 244, 238, TFigureMap::TurnThreeQuarters, 0, kWholeBox },
    { 247, 245, TFigureMap::TurnQuarter, 0, kWholeBox },
    { 249, 245, TFigureMap::TurnHalf, 0, kWholeBox },
    { 251, 245, TFigureMap::TurnThreeQuarters, 0, kWholeBox },
    { 250, 246, TFigureMap::TurnQuarter, 0, kWholeBox },
    { 252, 246, TFigureMap::TurnHalf, 0, kWholeBox },
    { 248, 246, TFigureMap::TurnThreeQuarters, 0, kWholeBox },
    { 259, 258, TFigureMap::MirrorLeftRight, 0, kWholeBox },
};
// clang-format on

} // namespace

void EnterArrowsAndMarks()
{
    EnterListedFigures<kArrowsMarksFigures>();
    EnterDerivedFigures<kArrowsMarksDerived>();
}
