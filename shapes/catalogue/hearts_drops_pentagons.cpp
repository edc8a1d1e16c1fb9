// Hearts, the five-petal flower, the rounded boxes with an arrow, drops and teardrops,
// pentagons and the oval speech bubbles. Figures that bend text run clockwise, their top
// edge from left to right; mirrored members run backwards so that they keep that sense.

#include "shapes/catalogue/catalogue_parts.h"
#include "shapes/catalogue/edged_figures.h"

namespace {

const TEdgedFigure kHeartsDropsPentagonsEdged[] = {
    // Heart: from the left side over both lobes, joined by a short flat in the notch, and
    // back from the right side down to the tip.
    { 166,
        "from 0,0.26 C 0,0.22 0.006,0.184 0.018,0.152 C 0.029,0.12 0.046,0.092 0.068,0.07 "
        "C 0.11,0.025 0.17,0 0.24,0 C 0.3,0 0.353,0.018 0.395,0.051 C 0.438,0.085 0.47,0.135 0.49,0.2 "
        "L 0.51,0.2 C 0.53,0.135 0.562,0.085 0.605,0.051 C 0.647,0.018 0.7,0 0.76,0 "
        "C 0.83,0 0.89,0.025 0.932,0.07 C 0.954,0.092 0.971,0.12 0.982,0.152 "
        "C 0.994,0.184 1,0.22 1,0.26 C 1,0.325 0.989,0.386 0.967,0.446 C 0.945,0.506 0.912,0.564 0.87,0.623 "
        "C 0.827,0.681 0.775,0.741 0.713,0.803 C 0.682,0.834 0.649,0.866 0.613,0.898 "
        "C 0.578,0.931 0.54,0.965 0.5,1 C 0.46,0.965 0.422,0.931 0.387,0.898 "
        "C 0.351,0.866 0.318,0.834 0.287,0.803 C 0.225,0.741 0.173,0.681 0.13,0.623 "
        "C 0.088,0.564 0.055,0.506 0.033,0.446 C 0.011,0.386 0,0.325 0,0.26",
        { 0.08f, 0.27f, 0.84f, 0.33f }, wmTopBottom, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, {},
        { 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 } },
    // Heart tilted to the left, its tip below the left lobe.
    { 167,
        "from 0,0.273 C 0,0.193 0.025,0.128 0.076,0.077 C 0.126,0.026 0.19,0 0.265,0 "
        "C 0.317,0 0.365,0.014 0.409,0.043 C 0.457,0.074 0.488,0.115 0.501,0.165 "
        "C 0.554,0.055 0.632,0 0.736,0 C 0.805,0 0.866,0.024 0.918,0.072 "
        "C 0.973,0.122 1,0.183 1,0.256 C 1,0.402 0.913,0.552 0.739,0.705 "
        "C 0.618,0.811 0.467,0.91 0.288,1 C 0.294,0.964 0.298,0.929 0.298,0.896 "
        "C 0.298,0.811 0.272,0.733 0.221,0.663 C 0.173,0.607 0.125,0.551 0.077,0.496 "
        "C 0.026,0.428 0,0.354 0,0.273",
        { 0.08f, 0.15f, 0.84f, 0.36f }, wmTopBottom, { 0, 1, 2, 3, 4, 5, 6 }, {}, { 7, 8, 9, 10, 11, 12 } },
    // Onion-shaped drop: a pointed neck over a half ellipse.
    { 176,
        "from 0,0.65 C 0,0.55 0.045,0.483 0.107,0.428 C 0.17,0.373 0.25,0.33 0.32,0.28 "
        "C 0.42,0.2 0.47,0.13 0.485,0.05 L 0.5,0 L 0.515,0.05 C 0.53,0.13 0.58,0.2 0.68,0.28 "
        "C 0.75,0.33 0.83,0.373 0.893,0.428 C 0.955,0.483 1,0.55 1,0.65 "
        "C 1,0.743 0.947,0.832 0.854,0.897 C 0.76,0.963 0.633,1 0.5,1 C 0.367,1 0.24,0.963 0.146,0.897 "
        "C 0.053,0.832 0,0.743 0,0.65",
        { 0.14f, 0.44f, 0.72f, 0.47f }, wmTopBottom, { 0, 1, 2, 3, 4, 5, 6, 7 }, {}, { 8, 9, 10, 11 } },
    // Oval with a curved tail to the lower right; the bottom edge skips the tail (5-10).
    { 185,
        "from 0,0.4 C 0,0.294 0.053,0.192 0.146,0.117 C 0.24,0.042 0.367,0 0.5,0 "
        "C 0.633,0 0.76,0.042 0.854,0.117 C 0.947,0.192 1,0.294 1,0.4 C 1,0.47 0.977,0.539 0.933,0.6 "
        "C 0.927,0.645 0.924,0.686 0.921,0.724 C 0.919,0.763 0.919,0.798 0.919,0.83 "
        "C 0.92,0.895 0.925,0.95 0.93,1 C 0.903,0.975 0.876,0.952 0.849,0.932 "
        "C 0.823,0.911 0.797,0.893 0.772,0.876 C 0.722,0.842 0.675,0.813 0.629,0.786 "
        "C 0.53,0.808 0.425,0.804 0.329,0.776 C 0.233,0.748 0.149,0.697 0.09,0.629 "
        "C 0.032,0.562 0,0.482 0,0.4",
        { 0.11f, 0.13f, 0.75f, 0.55f }, wmTopBottom, { 0, 1, 2, 3 }, {}, { 4, 11, 12, 13 } },
};

constexpr TListedFigure kHeartsDropsPentagonsFigures[] = {
    // Five round petals, each an arc of a circle, joined near the centre by short straight
    // pieces; the piece between the two lower petals is split where the outline starts.
    { 170,
        "from 0.5,0.919 L 0.454,0.919 C 0.443,0.936 0.43,0.95 0.414,0.962 "
        "C 0.398,0.974 0.381,0.984 0.363,0.99 C 0.344,0.997 0.325,1 0.305,1 "
        "C 0.286,1 0.267,0.997 0.248,0.991 C 0.23,0.985 0.212,0.976 0.197,0.964 "
        "C 0.181,0.952 0.167,0.938 0.156,0.922 C 0.144,0.905 0.135,0.887 0.13,0.868 "
        "C 0.124,0.849 0.121,0.829 0.121,0.809 C 0.121,0.789 0.125,0.769 0.131,0.75 "
        "C 0.137,0.731 0.146,0.713 0.158,0.697 L 0.13,0.607 C 0.109,0.601 0.09,0.591 0.072,0.577 "
        "C 0.055,0.564 0.04,0.547 0.029,0.528 C 0.017,0.51 0.009,0.489 0.004,0.467 "
        "C 0,0.445 -0.001,0.423 0.002,0.401 C 0.005,0.379 0.011,0.357 0.022,0.338 "
        "C 0.032,0.318 0.045,0.3 0.061,0.285 C 0.078,0.271 0.096,0.259 0.116,0.251 "
        "C 0.136,0.242 0.158,0.238 0.179,0.238 C 0.201,0.237 0.222,0.241 0.243,0.248 "
        "L 0.317,0.192 C 0.316,0.17 0.32,0.148 0.327,0.127 C 0.334,0.106 0.345,0.086 0.359,0.069 "
        "C 0.372,0.052 0.389,0.037 0.407,0.026 C 0.426,0.015 0.447,0.007 0.468,0.003 "
        "C 0.489,-0.001 0.511,-0.001 0.532,0.003 C 0.553,0.007 0.574,0.015 0.593,0.026 "
        "C 0.611,0.037 0.628,0.052 0.641,0.069 C 0.655,0.086 0.666,0.106 0.673,0.127 "
        "C 0.68,0.148 0.684,0.17 0.683,0.192 L 0.757,0.248 C 0.778,0.241 0.799,0.237 0.821,0.238 "
        "C 0.842,0.238 0.864,0.242 0.884,0.251 C 0.904,0.259 0.922,0.271 0.939,0.285 "
        "C 0.955,0.3 0.968,0.318 0.978,0.338 C 0.989,0.357 0.995,0.379 0.998,0.401 "
        "C 1.001,0.423 1,0.445 0.996,0.467 C 0.991,0.489 0.983,0.51 0.971,0.528 "
        "C 0.96,0.547 0.945,0.564 0.928,0.577 C 0.91,0.591 0.891,0.601 0.87,0.607 "
        "L 0.842,0.697 C 0.854,0.713 0.863,0.731 0.869,0.75 C 0.875,0.769 0.879,0.789 0.879,0.809 "
        "C 0.879,0.829 0.876,0.849 0.87,0.868 C 0.865,0.887 0.856,0.905 0.844,0.922 "
        "C 0.833,0.938 0.819,0.952 0.803,0.964 C 0.788,0.976 0.77,0.985 0.752,0.991 "
        "C 0.733,0.997 0.714,1 0.695,1 C 0.675,1 0.656,0.997 0.637,0.99 "
        "C 0.619,0.984 0.602,0.974 0.586,0.962 C 0.57,0.95 0.557,0.936 0.546,0.919 "
        "L 0.5,0.919",
        { 0.07f, 0.35f, 0.86f, 0.23f } },
    // Rounded box in the lower half, an arrow with rounded barbs and tip standing on it.
    { 171,
        "from 0,0.65 C 0,0.629 0.004,0.61 0.012,0.592 C 0.019,0.574 0.03,0.558 0.044,0.544 "
        "C 0.058,0.53 0.074,0.519 0.092,0.512 C 0.11,0.504 0.129,0.5 0.15,0.5 "
        "L 0.31,0.5 C 0.325,0.5 0.338,0.498 0.349,0.495 C 0.361,0.491 0.37,0.486 0.378,0.479 "
        "C 0.393,0.465 0.4,0.445 0.4,0.42 L 0.4,0.34 L 0.22,0.34 C 0.208,0.34 0.197,0.34 0.188,0.339 "
        "C 0.18,0.338 0.173,0.337 0.169,0.336 C 0.16,0.333 0.16,0.328 0.17,0.32 "
        "L 0.46,0.02 C 0.463,0.017 0.465,0.014 0.468,0.011 C 0.471,0.009 0.475,0.007 0.478,0.005 "
        "C 0.485,0.002 0.492,0 0.5,0 C 0.508,0 0.515,0.002 0.522,0.005 C 0.525,0.007 0.529,0.009 0.532,0.011 "
        "C 0.535,0.014 0.538,0.017 0.54,0.02 L 0.83,0.32 C 0.84,0.328 0.84,0.333 0.831,0.336 "
        "C 0.827,0.337 0.82,0.338 0.812,0.339 C 0.803,0.34 0.792,0.34 0.78,0.34 "
        "L 0.6,0.34 L 0.6,0.42 C 0.6,0.445 0.607,0.465 0.623,0.479 C 0.63,0.486 0.639,0.491 0.651,0.495 "
        "C 0.662,0.498 0.675,0.5 0.69,0.5 L 0.85,0.5 C 0.871,0.5 0.89,0.504 0.908,0.512 "
        "C 0.926,0.519 0.942,0.53 0.956,0.544 C 0.97,0.558 0.981,0.574 0.988,0.592 "
        "C 0.996,0.61 1,0.629 1,0.65 L 1,0.85 C 1,0.871 0.996,0.89 0.988,0.908 "
        "C 0.981,0.926 0.97,0.942 0.956,0.956 C 0.942,0.97 0.926,0.981 0.908,0.988 "
        "C 0.89,0.996 0.871,1 0.85,1 L 0.5,1 L 0.15,1 C 0.129,1 0.11,0.996 0.092,0.988 "
        "C 0.074,0.981 0.058,0.97 0.044,0.956 C 0.03,0.942 0.019,0.926 0.012,0.908 "
        "C 0.004,0.89 0,0.871 0,0.85 L 0,0.65",
        { 0.03f, 0.55f, 0.94f, 0.4f } },
};

// Mirrored figures run backwards from the image of their source's start, so that they too
// run clockwise and keep their top edge on top.
constexpr TDerivedFigure kHeartsDropsPentagonsDerived[] = {
    { 168, 167, TFigureMap::MirrorLeftRight, 12, { 0.08f, 0.15f, 0.84f, 0.36f }, TSegmentOrder::Reverse },
    { 172, 171, TFigureMap::TurnQuarter, 0, { 0.05f, 0.03f, 0.4f, 0.94f } },
    { 173, 171, TFigureMap::TurnHalf, 0, { 0.03f, 0.05f, 0.94f, 0.4f } },
    { 174, 171, TFigureMap::TurnThreeQuarters, 0, { 0.55f, 0.03f, 0.4f, 0.94f } },
    { 186, 185, TFigureMap::MirrorLeftRight, 7, { 0.14f, 0.13f, 0.75f, 0.55f }, TSegmentOrder::Reverse },
};

TGPPointF MidpointOf(const TGPExtPolygon& o, int segment)
{
    return o.Segment(segment)->GetMidpoint();
}

// Teardrop, point down: a half circle of radius 0.25 over two straight sides. It keeps to
// the middle half of the box across; the turned ones likewise.
void BuildShape177(TGPExtPolygon& o)
{
    static const TOutlineListing listing("from 0.25,0.25 C 0.25,0.111929 0.361929,0 0.5,0 "
                                         "C 0.638071,0 0.75,0.111929 0.75,0.25 L 0.5,1 L 0.25,0.25");
    listing.AddTo(o);
    o.SetTextRect(TGPPointF(MidpointOf(o, 3).X, 0.04f), MidpointOf(o, 2));
}

void BuildShape178(TGPExtPolygon& o)
{
    DeriveFromBuilder(o, BuildShape177, { TFigureMap::TurnQuarter, 3 });
    o.SetTextRect(MidpointOf(o, 0), TGPPointF(0.96f, MidpointOf(o, 3).Y));
}

void BuildShape179(TGPExtPolygon& o)
{
    DeriveFromBuilder(o, BuildShape177, { TFigureMap::TurnHalf, 2 });
    o.SetTextRect(MidpointOf(o, 0), TGPPointF(MidpointOf(o, 1).X, 0.96f));
}

void BuildShape180(TGPExtPolygon& o)
{
    DeriveFromBuilder(o, BuildShape177, { TFigureMap::TurnThreeQuarters, 2 });
    o.SetTextRect(TGPPointF(0.04f, MidpointOf(o, 0).Y), MidpointOf(o, 1));
}

// The turned pentagons bend text between their own top and bottom edges, not between the
// turned ones.
void SetTopBottomWarp(TGPExtPolygon& o, const TEdgeList& top, const TEdgeList& bottom)
{
    o.SetTopEdge(top);
    o.SetRightEdge({});
    o.SetBottomEdge(bottom);
    o.SetLeftEdge({});
    o.WarpMode = wmTopBottom;
}

void BuildShape181(TGPExtPolygon& o)
{
    static const TOutlineListing listing("from 0.5,0 L 1,0.75 L 0.8,1 L 0.2,1 L 0,0.75 L 0.5,0");
    listing.AddTo(o);
    SetTopBottomWarp(o, { 4, 0 }, { 1, 2, 3 });
    o.SetTextRect(MidpointOf(o, 4), TGPPointF(MidpointOf(o, 0).X, 1));
}

void BuildShape182(TGPExtPolygon& o)
{
    DeriveFromBuilder(o, BuildShape181, { TFigureMap::TurnQuarter, 3 });
    SetTopBottomWarp(o, { 0, 1 }, { 2, 3 });
    o.SetTextRect(TGPPointF(0, MidpointOf(o, 1).Y), MidpointOf(o, 2));
}

void BuildShape183(TGPExtPolygon& o)
{
    DeriveFromBuilder(o, BuildShape181, { TFigureMap::TurnHalf, 1 });
    SetTopBottomWarp(o, { 0, 1, 2 }, { 3, 4 });
    o.SetTextRect(TGPPointF(MidpointOf(o, 4).X, 0), MidpointOf(o, 3));
}

void BuildShape184(TGPExtPolygon& o)
{
    DeriveFromBuilder(o, BuildShape181, { TFigureMap::TurnThreeQuarters, 0 });
    SetTopBottomWarp(o, { 0, 1 }, { 3, 4 });
    o.SetTextRect(MidpointOf(o, 0), TGPPointF(1, MidpointOf(o, 4).Y));
}

} // namespace

void EnterHeartsDropsPentagons()
{
    EnterEdgedFigures<kHeartsDropsPentagonsEdged>();
    EnterListedFigures<kHeartsDropsPentagonsFigures>();
    EnterDerivedFigures<kHeartsDropsPentagonsDerived>();
    RegisterOutlineBuilder(177, BuildShape177);
    RegisterOutlineBuilder(178, BuildShape178);
    RegisterOutlineBuilder(179, BuildShape179);
    RegisterOutlineBuilder(180, BuildShape180);
    RegisterOutlineBuilder(181, BuildShape181);
    RegisterOutlineBuilder(182, BuildShape182);
    RegisterOutlineBuilder(183, BuildShape183);
    RegisterOutlineBuilder(184, BuildShape184);
}
