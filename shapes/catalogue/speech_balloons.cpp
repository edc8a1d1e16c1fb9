// The speech balloons: a body across the top of the box and a tail down to its bottom side.
// The text rectangle covers the body; that of 391 reaches 0.01 below it.

#include "shapes/catalogue/catalogue_parts.h"
#include "shapes/catalogue/listed_figures.h"

namespace {

constexpr TListedFigure kSpeechBalloonsFigures[] = {
    // Rectangular body, straight tail from the right half pointing down to the left.
    { 382, "from 0,0 L 1,0 L 1,0.681 L 0.777,0.681 L 0.465,1 L 0.566,0.681 L 0,0.681 L 0,0",
        { 0, 0, 1, 0.681f } },
    // Rounded corners, straight tail from the right half pointing down to the left.
    { 384,
        "from 0.786,0.709 L 0.511,1 L 0.621,0.709 L 0.232,0.709 "
        "C 0.168,0.709 0.114,0.692 0.068,0.658 C 0.023,0.625 0,0.584 0,0.535 L 0,0.173 "
        "C 0,0.126 0.023,0.086 0.068,0.051 C 0.114,0.017 0.168,0 0.232,0 L 0.769,0 "
        "C 0.833,0 0.888,0.017 0.933,0.051 C 0.978,0.086 1,0.126 1,0.173 L 1,0.535 "
        "C 1,0.58 0.979,0.62 0.937,0.656 C 0.895,0.691 0.844,0.709 0.786,0.709",
        { 0, 0, 1, 0.709f } },
    // Rounded corners, curved tail sweeping down to the left from the lower right corner.
    { 386,
        "from 0.618,0.738 L 0.164,0.738 C 0.119,0.738 0.08,0.726 0.048,0.702 "
        "C 0.016,0.678 0,0.65 0,0.618 L 0,0.118 C 0,0.086 0.016,0.059 0.048,0.035 "
        "C 0.08,0.012 0.119,0 0.164,0 L 0.839,0 C 0.892,0 0.932,0.011 0.959,0.034 "
        "C 0.986,0.056 1,0.084 1,0.118 L 1,0.618 C 1,0.651 0.985,0.68 0.956,0.703 "
        "C 0.926,0.727 0.886,0.739 0.836,0.74 C 0.832,0.807 0.809,0.86 0.769,0.899 "
        "C 0.728,0.939 0.659,0.972 0.561,1 C 0.613,0.954 0.647,0.906 0.663,0.855 "
        "C 0.679,0.804 0.665,0.765 0.618,0.738",
        { 0, 0, 1, 0.738f } },
    // Arched sides, straight tail left of the middle.
    { 388,
        "from 0.408,0.635 L 0.314,1 L 0.218,0.635 C 0.152,0.635 0.099,0.606 0.059,0.549 "
        "C 0.02,0.491 0,0.417 0,0.327 C 0,0.237 0.023,0.16 0.07,0.096 "
        "C 0.117,0.032 0.174,0 0.24,0 L 0.76,0 C 0.825,0 0.881,0.032 0.929,0.096 "
        "C 0.976,0.16 1,0.237 1,0.327 C 1,0.417 0.976,0.491 0.927,0.549 "
        "C 0.878,0.606 0.829,0.635 0.778,0.635 L 0.408,0.635",
        { 0, 0, 1, 0.635f } },
    // Cut corners, tail left of the middle with a vertical right side.
    { 390,
        "from 1,0.177 L 1,0.478 L 0.822,0.637 L 0.462,0.637 L 0.462,1 L 0.286,0.637 L 0.176,0.637 "
        "L 0,0.49 L 0,0.177 L 0.206,0 L 0.816,0 L 1,0.177",
        { 0, 0, 1, 0.637f } },
    // Cut corners set on their own (no mirror of 390), tail right of the middle.
    { 391,
        "from 0,0.187 L 0.183,0 L 0.788,0 L 1,0.187 L 1,0.481 L 0.788,0.627 L 0.712,0.627 "
        "L 0.532,1 L 0.532,0.627 L 0.183,0.627 L 0,0.481 L 0,0.187",
        { 0, 0, 1, 0.637f } },
};

// Sources come before the figures derived from them.
constexpr TDerivedFigure kSpeechBalloonsDerived[] = {
    { 383, 382, TFigureMap::MirrorLeftRight, 0, { 0, 0, 1, 0.681f } },
    { 385, 384, TFigureMap::MirrorLeftRight, 0, { 0, 0, 1, 0.709f } },
    { 387, 386, TFigureMap::MirrorLeftRight, 0, { 0, 0, 1, 0.738f } },
    { 389, 388, TFigureMap::MirrorLeftRight, 0, { 0, 0, 1, 0.635f } },
};

} // namespace

void EnterSpeechBalloons()
{
    EnterListedFigures<kSpeechBalloonsFigures>();
    EnterDerivedFigures<kSpeechBalloonsDerived>();
}
