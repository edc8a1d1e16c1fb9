// Explosion bursts, the wavy-topped and the road-sign shield, eggs and rounded blobs. The
// eggs and the lopsided blobs bend text between all four halves of their outline; the
// turned members keep their source's edge lists, which follow the turn.

#include "shapes/catalogue/catalogue_parts.h"
#include "shapes/catalogue/edged_figures.h"

namespace {

const TEdgedFigure kBurstsShieldsEggsEdged[] = {
    // Four waves across the top, the sides curving in to a point at the bottom.
    { 191,
        "from 0,0.08 C 0.042,0.08 0.083,0 0.125,0 C 0.167,0 0.208,0.08 0.25,0.08 "
        "C 0.292,0.08 0.333,0 0.375,0 C 0.417,0 0.458,0.08 0.5,0.08 C 0.542,0.08 0.583,0 0.625,0 "
        "C 0.667,0 0.708,0.08 0.75,0.08 C 0.792,0.08 0.833,0 0.875,0 C 0.917,0 0.958,0.08 1,0.08 "
        "C 1,0.42 0.95,0.65 0.78,0.8 C 0.67,0.9 0.56,0.95 0.5,1 C 0.44,0.95 0.33,0.9 0.22,0.8 "
        "C 0.05,0.65 0,0.42 0,0.08",
        { 0.12f, 0.07f, 0.76f, 0.67f }, wmTopBottom, { 0, 1, 2, 3, 4, 5, 6, 7 }, {}, { 8, 9, 10, 11 } },
    // Pointed ears at the top corners, a small crown in the middle, straight upper sides and
    // a round point at the bottom. The upper sides (6-8, 17-19) bend no text.
    { 192,
        "from 0,0 C 0.06,0.05 0.13,0.07 0.22,0.07 C 0.32,0.07 0.38,0.06 0.43,0.04 "
        "L 0.5,0 L 0.57,0.04 C 0.62,0.06 0.68,0.07 0.78,0.07 C 0.87,0.07 0.94,0.05 1,0 "
        "C 0.96,0.06 0.95,0.1 0.95,0.16 C 0.95,0.22 0.98,0.26 1,0.32 L 1,0.5 "
        "C 1,0.59 0.989,0.662 0.967,0.722 C 0.945,0.781 0.912,0.826 0.87,0.862 "
        "C 0.827,0.899 0.775,0.926 0.713,0.947 C 0.651,0.969 0.58,0.985 0.5,1 "
        "C 0.42,0.985 0.349,0.969 0.287,0.947 C 0.225,0.926 0.173,0.899 0.13,0.862 "
        "C 0.088,0.826 0.055,0.781 0.033,0.722 C 0.011,0.662 0,0.59 0,0.5 "
        "L 0,0.32 C 0.02,0.26 0.05,0.22 0.05,0.16 C 0.05,0.1 0.04,0.06 0,0",
        { 0.12f, 0.09f, 0.76f, 0.83f }, wmTopBottom, { 0, 1, 2, 3, 4, 5 }, {},
        { 9, 10, 11, 12, 13, 14, 15, 16 } },
    // Egg, wide end down: quarter ellipses about (0.5, 0.6), 0.5 across, 0.6 up and 0.4 down.
    { 204,
        "from 0.5,0 C 0.776142,0 1,0.2686296 1,0.6 C 1,0.8209136 0.776142,1 0.5,1 "
        "C 0.223858,1 0,0.8209136 0,0.6 C 0,0.2686296 0.223858,0 0.5,0",
        { 0.116f, 0.186f, 0.767f, 0.715f }, wmBoth, { 3, 0 }, { 0, 1 }, { 1, 2 }, { 2, 3 } },
    // Lopsided blob: quarter arcs of unequal radii, some measured from 0.6 or 0.4 beside the
    // ends at 0.5.
    { 208,
        "from 0,0.5 C 0,0.2790864 0.1790864,0 0.5,0 C 0.738071,0 1,0.1686296 1,0.5 "
        "C 1,0.8313704 0.8209136,1 0.5,1 C 0.123858,1 0,0.8313704 0,0.5",
        { 0.256f, 0.118f, 0.488f, 0.831f }, wmBoth, { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 0 } },
};

constexpr TListedFigure kBurstsShieldsEggsFigures[] = {
    // Fifteen uneven spikes.
    { 189,
        "from 0.487,0 L 0.583,0.168 L 0.655,0.065 L 0.702,0.249 L 0.91,0.206 "
        "L 0.819,0.315 L 0.933,0.385 L 0.857,0.506 L 1,0.545 L 0.819,0.624 "
        "L 0.891,0.766 L 0.8,0.749 L 0.775,0.953 L 0.632,0.852 L 0.597,0.951 "
        "L 0.462,0.86 L 0.382,1 L 0.346,0.876 L 0.193,0.886 L 0.207,0.756 "
        "L 0.056,0.802 L 0.149,0.607 L 0.028,0.565 L 0.098,0.465 L 0,0.373 "
        "L 0.179,0.315 L 0.113,0.212 L 0.281,0.242 L 0.299,0.039 L 0.385,0.148 "
        "L 0.487,0",
        { 0.13f, 0.26f, 0.72f, 0.54f } },
    // Ten smooth bulges and dents.
    { 212,
        "from 0.517,0.011 C 0.651,-0.025 0.738,0.033 0.818,0.09 C 0.898,0.148 0.981,0.268 0.998,0.357 "
        "C 1.015,0.446 0.923,0.542 0.918,0.624 C 0.913,0.706 1.015,0.789 0.968,0.851 "
        "C 0.921,0.914 0.738,0.991 0.637,1 C 0.537,1.008 0.462,0.909 0.367,0.901 "
        "C 0.272,0.892 0.108,1 0.066,0.95 C 0.025,0.901 0.125,0.711 0.117,0.604 "
        "C 0.108,0.497 -0.05,0.407 0.016,0.308 C 0.083,0.209 0.384,0.048 0.517,0.011",
        { 0.136f, 0.203f, 0.728f, 0.665f } },
};

// Sources come before the figures derived from them; the irregular blobs take their
// source's text rectangle turned with them. The eggs and lopsided blobs start at the image
// of the point that starts their source's top edge.
constexpr TDerivedFigure kBurstsShieldsEggsDerived[] = {
    { 190, 189, TFigureMap::MirrorLeftRight, 29, { 0.13f, 0.26f, 0.72f, 0.54f }, TSegmentOrder::Reverse },
    { 205, 204, TFigureMap::TurnQuarter, 3, { 0.122f, 0.13f, 0.679f, 0.741f } },
    { 206, 204, TFigureMap::TurnHalf, 2, { 0.14f, 0.121f, 0.721f, 0.707f } },
    { 207, 204, TFigureMap::TurnThreeQuarters, 1, { 0.178f, 0.146f, 0.712f, 0.707f } },
    { 209, 208, TFigureMap::TurnQuarter, 3, { 0.086f, 0.177f, 0.716f, 0.645f } },
    { 210, 208, TFigureMap::TurnHalf, 2, { 0.176f, 0.09f, 0.648f, 0.704f } },
    { 211, 208, TFigureMap::TurnThreeQuarters, 1, { 0.224f, 0.159f, 0.674f, 0.682f } },
    { 213, 212, TFigureMap::TurnQuarter, 0, { 0.132f, 0.136f, 0.665f, 0.728f } },
    { 214, 212, TFigureMap::TurnHalf, 0, { 0.136f, 0.132f, 0.728f, 0.665f } },
    { 215, 212, TFigureMap::TurnThreeQuarters, 0, { 0.203f, 0.136f, 0.665f, 0.728f } },
};

} // namespace

void EnterBurstsShieldsEggs()
{
    EnterEdgedFigures<kBurstsShieldsEggsEdged>();
    EnterListedFigures<kBurstsShieldsEggsFigures>();
    EnterDerivedFigures<kBurstsShieldsEggsDerived>();
}
