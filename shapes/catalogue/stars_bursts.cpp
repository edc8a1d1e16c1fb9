// The stars and bursts: rays, twisted and uneven five-pointed stars, eight-pointed stars and
// the two crosses whose arms end in points.

#include "shapes/catalogue/catalogue_parts.h"
#include "shapes/catalogue/figure_maps.h"
#include "shapes/catalogue/listed_figures.h"

namespace {

constexpr TListedFigure kStarsBurstsFigures[] = {
    // Fifteen thin rays of uneven length, tips and inner corners alternating from the top ray.
    { 322,
        "from 0.5,0 L 0.545,0.353 L 0.654,0.239 L 0.59,0.417 L 0.76,0.321 L 0.621,0.445 L 1,0.326 "
        "L 0.625,0.524 L 0.791,0.536 L 0.625,0.573 L 0.76,0.704 L 0.576,0.623 L 0.867,1 "
        "L 0.539,0.662 L 0.584,0.911 L 0.5,0.699 L 0.416,0.911 L 0.459,0.662 L 0.133,1 "
        "L 0.424,0.623 L 0.24,0.704 L 0.375,0.573 L 0.209,0.536 L 0.373,0.524 L 0,0.326 "
        "L 0.383,0.445 L 0.24,0.321 L 0.414,0.417 L 0.346,0.239 L 0.455,0.353 L 0.5,0",
        { 0.38f, 0.417f, 0.244f, 0.205f } },
    // Twisted five-pointed star: each point one straight and one curved side.
    { 323,
        "from 0.793,0.581 L 0.979,0.829 C 0.92,0.839 0.853,0.841 0.78,0.835 "
        "C 0.707,0.83 0.63,0.802 0.549,0.751 L 0.359,1 C 0.331,0.95 0.308,0.89 0.292,0.821 "
        "C 0.275,0.752 0.278,0.672 0.303,0.581 L 0,0.477 C 0.042,0.437 0.094,0.4 0.156,0.364 "
        "C 0.219,0.329 0.298,0.309 0.394,0.303 L 0.394,0 C 0.449,0.025 0.504,0.061 0.56,0.106 "
        "C 0.616,0.152 0.663,0.218 0.699,0.303 L 1,0.218 C 0.993,0.274 0.975,0.335 0.947,0.399 "
        "C 0.919,0.462 0.867,0.523 0.793,0.581",
        { 0.3f, 0.307f, 0.496f, 0.452f } },
    // Eight points, each on two feet about 0.308 from the centre; from the second foot of the top
    // point, a short edge to the next point's first foot, out to its tip and back, eight times.
    { 325,
        "from 0.566,0.2 L 0.671,0.244 L 0.856,0.155 L 0.761,0.337 L 0.803,0.443 L 1,0.513 "
        "L 0.799,0.573 L 0.755,0.673 L 0.846,0.863 L 0.661,0.763 L 0.566,0.801 L 0.502,1 "
        "L 0.436,0.801 L 0.331,0.757 L 0.142,0.852 L 0.24,0.665 L 0.199,0.564 L 0,0.499 "
        "L 0.199,0.434 L 0.245,0.328 L 0.156,0.141 L 0.339,0.238 L 0.436,0.199 L 0.502,0 "
        "L 0.566,0.2",
        { 0.237f, 0.225f, 0.524f, 0.537f } },
    // Cross with forked arm ends; each run of four segments is the one before turned a quarter.
    { 327,
        "from 0.33,0.33 L 0.33,0 L 0.5,0.17 L 0.67,0 L 0.67,0.33 L 1,0.33 L 0.83,0.5 L 1,0.67 "
        "L 0.67,0.67 L 0.67,1 L 0.5,0.83 L 0.33,1 L 0.33,0.67 L 0,0.67 L 0.17,0.5 L 0,0.33 "
        "L 0.33,0.33",
        { 0.33f, 0.33f, 0.34f, 0.34f } },
    // Four tips joined by concave sides of two curves each.
    { 328,
        "from 1,0.5 C 0.825,0.499 0.7,0.547 0.624,0.644 C 0.549,0.741 0.508,0.86 0.502,1 "
        "C 0.496,0.86 0.454,0.741 0.376,0.642 C 0.298,0.544 0.172,0.496 0,0.498 "
        "C 0.172,0.498 0.298,0.45 0.376,0.354 C 0.454,0.257 0.496,0.139 0.502,0 "
        "C 0.508,0.139 0.549,0.258 0.624,0.355 C 0.7,0.452 0.825,0.5 1,0.5",
        { 0.373f, 0.343f, 0.252f, 0.301f } },
    // Thin eight-pointed star; the upright points stop 0.024 short of the box.
    { 329,
        "from 1,0.5 L 0.58,0.572 L 0.859,1 L 0.557,0.678 L 0.5,0.976 L 0.444,0.678 L 0.143,1 "
        "L 0.42,0.572 L 0,0.5 L 0.42,0.432 L 0.143,0 L 0.444,0.323 L 0.5,0.024 L 0.557,0.323 "
        "L 0.859,0 L 0.58,0.432 L 1,0.5",
        { 0.397f, 0.316f, 0.206f, 0.368f } },
    // Eight points, long on the axes and short on the diagonals.
    { 330,
        "from 1,0.5 L 0.696,0.557 L 0.74,0.689 L 0.575,0.644 L 0.498,1 L 0.418,0.644 "
        "L 0.259,0.689 L 0.301,0.557 L 0,0.5 L 0.301,0.445 L 0.259,0.313 L 0.418,0.358 L 0.498,0 "
        "L 0.575,0.358 L 0.74,0.313 L 0.696,0.445 L 1,0.5",
        { 0.296f, 0.359f, 0.4f, 0.285f } },
    // Pointed arms on the axes, flat-ended arms on the diagonals.
    { 331,
        "from 0.5,0 L 0.6,0.09 L 0.6,0.26 L 0.719,0.139 L 0.855,0.145 L 0.861,0.283 L 0.74,0.4 "
        "L 0.91,0.4 L 1,0.5 L 0.91,0.6 L 0.744,0.6 L 0.861,0.72 L 0.855,0.855 L 0.719,0.861 "
        "L 0.6,0.74 L 0.6,0.91 L 0.5,1 L 0.4,0.91 L 0.4,0.74 L 0.28,0.861 L 0.147,0.857 "
        "L 0.139,0.72 L 0.26,0.6 L 0.09,0.6 L 0,0.5 L 0.09,0.4 L 0.26,0.4 L 0.139,0.28 "
        "L 0.147,0.145 L 0.285,0.139 L 0.4,0.26 L 0.4,0.09 L 0.5,0",
        { 0.258f, 0.26f, 0.483f, 0.485f } },
    // Eight points with notches (V on the axes, right-angled on the diagonals) and concave sides
    // of two curves meeting about 0.353 from the centre, from the upper-right point.
    { 332,
        "from 0.826,0.123 L 0.824,0.174 L 0.877,0.17 C 0.844,0.23 0.791,0.281 0.826,0.364 "
        "C 0.86,0.447 0.933,0.444 1,0.463 L 0.961,0.5 L 1,0.535 "
        "C 0.934,0.554 0.861,0.551 0.826,0.635 C 0.792,0.718 0.844,0.766 0.877,0.826 "
        "L 0.826,0.824 L 0.83,0.877 C 0.77,0.844 0.719,0.791 0.636,0.826 "
        "C 0.553,0.86 0.556,0.933 0.537,1 L 0.5,0.961 L 0.465,1 "
        "C 0.446,0.934 0.449,0.861 0.365,0.826 C 0.282,0.792 0.234,0.844 0.174,0.877 "
        "L 0.176,0.826 L 0.123,0.83 C 0.156,0.77 0.209,0.719 0.174,0.636 "
        "C 0.14,0.553 0.067,0.556 0,0.537 L 0.039,0.5 L 0,0.465 "
        "C 0.066,0.446 0.139,0.449 0.174,0.365 C 0.208,0.282 0.156,0.234 0.123,0.174 "
        "L 0.174,0.176 L 0.17,0.123 C 0.23,0.156 0.281,0.209 0.364,0.174 "
        "C 0.447,0.14 0.444,0.067 0.463,0 L 0.5,0.039 L 0.535,0 "
        "C 0.554,0.066 0.551,0.139 0.635,0.174 C 0.718,0.208 0.766,0.156 0.826,0.123",
        { 0.181f, 0.183f, 0.634f, 0.635f } },
    // Uneven five-pointed star whose lower-right point reaches the corner.
    { 333,
        "from 0.485,0 L 0.661,0.383 L 0.92,0.447 L 0.661,0.586 L 1,1 L 0.551,0.712 L 0.335,0.91 "
        "L 0.44,0.586 L 0,0.379 L 0.435,0.379 L 0.485,0",
        { 0.432f, 0.377f, 0.232f, 0.336f } },
};

// Cross with broad arms ending in three points: the first arm and its three quarter turns
// about the centre, in the same order, on the square from 0.3 to 0.7.
void BuildShape326(TGPExtPolygon& outline)
{
    static const TOutlineListing arm(
        "from 0.3,0.3 L 0.3,0.05 L 0.4,0.1 L 0.5,0 L 0.6,0.1 L 0.7,0.05 L 0.7,0.3");
    TGPPointF from = arm.Start();
    for (int turn = 0; turn < 4; ++turn) {
        for (const TOutlineListing::TSegment& s : arm.Segments()) {
            TGPPointF end = s.End;
            for (int k = 0; k < turn; ++k)
                end = MapPoint(TFigureMap::TurnQuarter, end);
            outline.AddLine(from, end);
            from = end;
        }
    }
    outline.TextRect = TGPRectF(0.3f, 0.3f, 0.4f, 0.4f);
}

// Sources come before the figures derived from them.
constexpr TDerivedFigure kStarsBurstsDerived[] = {
    { 324, 323, TFigureMap::MirrorLeftRight, 0, { 0.202f, 0.303f, 0.494f, 0.452f } },
    { 334, 333, TFigureMap::MirrorLeftRight, 0, { 0.338f, 0.377f, 0.229f, 0.336f } },
};

} // namespace

void EnterStarsAndBursts()
{
    EnterListedFigures<kStarsBurstsFigures>();
    RegisterOutlineBuilder(326, BuildShape326);
    EnterDerivedFigures<kStarsBurstsDerived>();
}
