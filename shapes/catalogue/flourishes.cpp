// Calligraphic flourishes: one stroke of changing width with the eye of its loop cut out, in
// two designs of each weight, every design in four positions. The stroke comes first, the
// eye second; the turned and mirrored positions are images of the listed one.

#include "shapes/catalogue/catalogue_parts.h"
#include "shapes/catalogue/compound_outlines.h"
#include "shapes/catalogue/outline_listing.h"
#include "shapes/ext_polygon.h"
#include "shapes/ext_polygons.h"
#include "shapes/poly_parts.h"
#include "shapes/shape_builders.h"

namespace {

constexpr TFigureMap kLeftRight = TFigureMap::MirrorLeftRight;
constexpr TFigureMap kMirrorTopBottom = TFigureMap::MirrorTopBottom;
constexpr TFigureMap kHalfTurn = TFigureMap::TurnHalf;
constexpr TSegmentOrder kSame = TSegmentOrder::Same;
constexpr TSegmentOrder kReverse = TSegmentOrder::Reverse;

// A large C joined to a double bowl, with a pointed loop in the top-right corner.
void BuildShape362(TGPExtPolygons& shape)
{
    static const TOutlineListing stroke(
        "from 1,0 L 1,0.057 C 0.973,0.057 0.947,0.111 0.924,0.22 L 0.914,0.265 "
        "C 0.901,0.325 0.888,0.368 0.875,0.392 C 0.862,0.416 0.841,0.438 0.811,0.459 "
        "C 0.861,0.469 0.899,0.497 0.927,0.543 C 0.954,0.589 0.967,0.648 0.967,0.721 "
        "C 0.967,0.8 0.949,0.866 0.914,0.919 C 0.878,0.973 0.834,1 0.781,1 "
        "C 0.704,1 0.642,0.941 0.595,0.824 L 0.623,0.785 C 0.654,0.853 0.691,0.887 0.735,0.887 "
        "C 0.77,0.887 0.8,0.867 0.825,0.828 C 0.85,0.788 0.863,0.741 0.863,0.685 "
        "C 0.863,0.641 0.853,0.604 0.834,0.574 C 0.815,0.544 0.792,0.53 0.764,0.529 "
        "C 0.718,0.53 0.669,0.57 0.616,0.651 L 0.595,0.683 C 0.55,0.753 0.498,0.809 0.439,0.851 "
        "C 0.381,0.894 0.327,0.915 0.278,0.915 C 0.199,0.915 0.132,0.873 0.079,0.789 "
        "C 0.027,0.705 0,0.6 0,0.475 C 0,0.341 0.029,0.228 0.088,0.137 "
        "C 0.146,0.046 0.218,0 0.305,0 L 0.315,0 L 0.315,0.057 C 0.249,0.065 0.197,0.102 0.16,0.167 "
        "C 0.122,0.233 0.104,0.319 0.104,0.426 C 0.104,0.542 0.125,0.639 0.168,0.716 "
        "C 0.212,0.792 0.266,0.831 0.331,0.831 C 0.395,0.831 0.454,0.794 0.507,0.722 "
        "C 0.559,0.65 0.586,0.569 0.586,0.481 C 0.586,0.434 0.577,0.393 0.559,0.358 "
        "C 0.542,0.323 0.521,0.306 0.497,0.306 C 0.476,0.306 0.457,0.32 0.442,0.349 "
        "C 0.427,0.378 0.42,0.414 0.42,0.456 C 0.42,0.469 0.421,0.485 0.424,0.504 L 0.392,0.521 "
        "C 0.385,0.481 0.382,0.443 0.382,0.407 C 0.382,0.333 0.393,0.272 0.417,0.224 "
        "C 0.44,0.176 0.47,0.152 0.506,0.152 C 0.531,0.152 0.552,0.163 0.572,0.185 "
        "C 0.591,0.207 0.608,0.24 0.623,0.285 C 0.664,0.095 0.764,0 0.922,0 L 1,0");
    static const TOutlineListing eye("from 0.642,0.531 C 0.694,0.482 0.732,0.437 0.756,0.397 "
                                     "C 0.78,0.357 0.799,0.305 0.815,0.241 L 0.822,0.212 "
                                     "C 0.839,0.142 0.859,0.091 0.883,0.058 "
                                     "C 0.722,0.073 0.642,0.213 0.642,0.478 L 0.642,0.531");
    AddListedOutlines(shape, { &stroke, &eye });
}

void BuildShape363(TGPExtPolygons& shape)
{
    AddImageOutlines(shape, BuildShape362, kLeftRight, kReverse, { { 0.078f, 0 }, { 0.358f, 0.478f } });
}

// The stroke of 362 turned by a half turn draws the stretch from the knot to the foot of the C
// with one cubic where 362 has two.
constexpr int kMergedCubic = 18;

void MergeTwoCubics(TGPExtPolygons& shape, TGPExtPolygon& stroke)
{
    const TGPPointF merged(0.722f, 0.086f);
    TGPExtPolygon turned(nullptr);
    for (const TGPPolyBasisPart* s : stroke.Segments)
        turned.AddSegment(s->CreateCopy(&turned));
    stroke.Segments.Clear();
    for (int i = 0; i < turned.SegmentCount(); ++i) {
        const TGPPolyBasisPart& s = *turned.Segment(i);
        if (i == kMergedCubic) {
            stroke.AddBezier(s.StartPoint, TGPPointF(0.506f, 0.163f), TGPPointF(0.612f, 0.086f), merged);
            continue;
        }
        if (i == kMergedCubic + 1)
            continue;
        TGPPolyBasisPart* copy = s.CreateCopy(&stroke);
        if (i == kMergedCubic + 2)
            copy->SetPoints(merged, copy->EndPoint);
        stroke.AddSegment(copy);
    }
    stroke.UpdatePath(shape.ZoomFactor);
}

void BuildShape364(TGPExtPolygons& shape)
{
    AddImageOutlines(shape, BuildShape362, kHalfTurn, kSame, { { 0, 1 }, { 0.358f, 0.469f } });
    MergeTwoCubics(shape, *shape.Outline(0));
}

void BuildShape365(TGPExtPolygons& shape)
{
    AddImageOutlines(shape, BuildShape364, kLeftRight, kReverse, { { 0.922f, 1 }, { 0.642f, 0.522f } });
}

// A scroll: hook at the top left, teardrop loop at the right, curl and pointed tail below.
void BuildShape366(TGPExtPolygons& shape)
{
    static const TOutlineListing stroke(
        "from 0.764,0.686 L 0.73,0.749 C 0.638,0.916 0.553,1 0.474,1 C 0.425,1 0.383,0.973 0.349,0.919 "
        "C 0.315,0.864 0.297,0.798 0.297,0.72 C 0.297,0.673 0.307,0.633 0.325,0.598 "
        "C 0.343,0.563 0.365,0.546 0.39,0.546 C 0.428,0.546 0.459,0.593 0.483,0.686 "
        "C 0.468,0.677 0.456,0.672 0.445,0.672 C 0.423,0.672 0.404,0.683 0.388,0.704 "
        "C 0.372,0.726 0.364,0.751 0.364,0.781 C 0.364,0.807 0.368,0.826 0.376,0.839 "
        "C 0.384,0.853 0.395,0.859 0.411,0.859 C 0.445,0.859 0.505,0.78 0.592,0.621 L 0.629,0.552 "
        "C 0.544,0.478 0.469,0.441 0.404,0.441 C 0.335,0.441 0.278,0.474 0.233,0.539 "
        "C 0.188,0.604 0.165,0.686 0.165,0.785 C 0.165,0.843 0.174,0.891 0.193,0.93 "
        "C 0.134,0.93 0.087,0.91 0.052,0.871 C 0.017,0.832 0,0.779 0,0.712 "
        "C 0,0.606 0.032,0.515 0.097,0.437 C 0.162,0.36 0.239,0.321 0.327,0.321 "
        "C 0.39,0.321 0.457,0.344 0.526,0.388 L 0.499,0.343 C 0.423,0.213 0.363,0.148 0.319,0.148 "
        "C 0.303,0.148 0.291,0.154 0.283,0.166 C 0.275,0.177 0.271,0.195 0.271,0.219 "
        "C 0.271,0.231 0.274,0.247 0.279,0.266 C 0.212,0.25 0.179,0.201 0.179,0.122 "
        "C 0.179,0.081 0.187,0.051 0.204,0.03 C 0.22,0.01 0.244,0 0.277,0 "
        "C 0.351,0 0.437,0.091 0.535,0.272 L 0.561,0.32 C 0.601,0.393 0.636,0.45 0.668,0.491 "
        "C 0.737,0.372 0.801,0.313 0.861,0.313 C 0.901,0.313 0.934,0.335 0.96,0.379 "
        "C 0.987,0.422 1,0.477 1,0.542 C 1,0.597 0.989,0.643 0.966,0.681 "
        "C 0.944,0.72 0.917,0.739 0.884,0.738 C 0.85,0.739 0.809,0.721 0.764,0.686");
    static const TOutlineListing eye(
        "from 0.804,0.614 C 0.829,0.631 0.851,0.64 0.872,0.64 C 0.89,0.64 0.904,0.634 0.913,0.622 "
        "C 0.922,0.61 0.926,0.592 0.926,0.568 C 0.926,0.55 0.923,0.537 0.918,0.528 "
        "C 0.912,0.519 0.903,0.515 0.892,0.515 C 0.874,0.515 0.845,0.548 0.804,0.614");
    AddListedOutlines(shape, { &stroke, &eye });
}

void BuildShape367(TGPExtPolygons& shape)
{
    AddImageOutlines(shape, BuildShape366, kLeftRight, kReverse, { { 0.236f, 0.686f }, { 0.196f, 0.614f } });
}

void BuildShape368(TGPExtPolygons& shape)
{
    AddImageOutlines(shape, BuildShape366, kHalfTurn, kSame, { { 0.236f, 0.314f }, { 0.196f, 0.386f } });
}

void BuildShape369(TGPExtPolygons& shape)
{
    AddImageOutlines(
        shape, BuildShape366, kMirrorTopBottom, kReverse, { { 0.764f, 0.314f }, { 0.804f, 0.386f } });
}

// The C with the double bowl in heavy strokes, an almond-shaped eye in the top-right loop.
void BuildShape370(TGPExtPolygons& shape)
{
    static const TOutlineListing stroke(
        "from 1,0 L 1,0.091 C 0.981,0.091 0.967,0.1 0.957,0.118 C 0.947,0.136 0.937,0.17 0.928,0.22 "
        "L 0.92,0.266 C 0.902,0.368 0.873,0.435 0.832,0.467 C 0.87,0.48 0.9,0.509 0.923,0.553 "
        "C 0.945,0.597 0.956,0.649 0.956,0.709 C 0.956,0.793 0.939,0.863 0.905,0.918 "
        "C 0.871,0.973 0.827,1 0.774,1 C 0.694,1 0.632,0.937 0.589,0.81 L 0.627,0.75 "
        "C 0.656,0.806 0.685,0.834 0.715,0.834 C 0.74,0.834 0.761,0.819 0.778,0.79 "
        "C 0.796,0.76 0.805,0.724 0.805,0.683 C 0.805,0.649 0.798,0.619 0.784,0.594 "
        "C 0.77,0.569 0.754,0.556 0.735,0.556 C 0.702,0.556 0.654,0.6 0.594,0.688 L 0.563,0.732 "
        "C 0.464,0.876 0.37,0.948 0.28,0.948 C 0.202,0.948 0.136,0.9 0.081,0.806 "
        "C 0.027,0.711 0,0.596 0,0.46 C 0,0.323 0.028,0.212 0.084,0.127 "
        "C 0.14,0.042 0.214,0 0.305,0 L 0.321,0 L 0.321,0.091 C 0.267,0.098 0.224,0.133 0.193,0.195 "
        "C 0.161,0.257 0.145,0.338 0.145,0.437 C 0.145,0.536 0.165,0.62 0.205,0.689 "
        "C 0.245,0.759 0.293,0.794 0.35,0.794 C 0.405,0.794 0.454,0.763 0.496,0.702 "
        "C 0.539,0.64 0.56,0.57 0.56,0.492 C 0.56,0.454 0.554,0.423 0.541,0.397 "
        "C 0.527,0.371 0.511,0.358 0.492,0.358 C 0.472,0.358 0.458,0.368 0.448,0.387 "
        "C 0.438,0.407 0.433,0.436 0.433,0.475 C 0.433,0.499 0.437,0.527 0.444,0.56 L 0.399,0.598 "
        "C 0.379,0.51 0.369,0.437 0.369,0.378 C 0.369,0.306 0.382,0.244 0.407,0.192 "
        "C 0.433,0.14 0.464,0.114 0.5,0.114 C 0.523,0.114 0.544,0.125 0.563,0.146 "
        "C 0.582,0.166 0.599,0.198 0.614,0.24 C 0.633,0.151 0.664,0.089 0.706,0.053 "
        "C 0.747,0.018 0.811,0 0.896,0 L 1,0");
    static const TOutlineListing eye(
        "from 0.64,0.449 C 0.689,0.432 0.734,0.357 0.774,0.224 L 0.783,0.197 "
        "C 0.801,0.139 0.822,0.102 0.847,0.084 C 0.72,0.084 0.651,0.206 0.64,0.449");
    AddListedOutlines(shape, { &stroke, &eye });
}

void BuildShape371(TGPExtPolygons& shape)
{
    AddImageOutlines(shape, BuildShape370, kLeftRight, kReverse, { { 0.104f, 0 }, { 0.36f, 0.449f } });
}

void BuildShape372(TGPExtPolygons& shape)
{
    AddImageOutlines(shape, BuildShape370, kHalfTurn, kSame, { { 0, 1 }, { 0.36f, 0.551f } });
}

void BuildShape373(TGPExtPolygons& shape)
{
    AddImageOutlines(shape, BuildShape370, kMirrorTopBottom, kReverse, { { 0.896f, 1 }, { 0.64f, 0.551f } });
}

// The scroll in light strokes; the curl ends in a short cubic cut instead of a point.
void BuildShape374(TGPExtPolygons& shape)
{
    static const TOutlineListing stroke(
        "from 0.763,0.659 L 0.711,0.744 C 0.65,0.847 0.604,0.916 0.573,0.949 "
        "C 0.543,0.983 0.512,1 0.48,1 C 0.436,1 0.396,0.974 0.362,0.921 "
        "C 0.327,0.869 0.31,0.809 0.31,0.741 C 0.31,0.692 0.318,0.651 0.335,0.617 "
        "C 0.352,0.583 0.372,0.566 0.396,0.566 C 0.427,0.566 0.456,0.595 0.485,0.652 "
        "C 0.477,0.65 0.47,0.648 0.466,0.648 C 0.437,0.648 0.412,0.664 0.39,0.695 "
        "C 0.369,0.726 0.359,0.763 0.359,0.806 C 0.359,0.833 0.364,0.856 0.376,0.875 "
        "C 0.387,0.895 0.4,0.904 0.415,0.904 C 0.456,0.904 0.524,0.817 0.622,0.642 L 0.665,0.565 "
        "C 0.632,0.526 0.586,0.492 0.528,0.462 C 0.47,0.433 0.419,0.418 0.374,0.418 "
        "C 0.298,0.418 0.234,0.459 0.183,0.54 C 0.132,0.621 0.106,0.722 0.106,0.843 "
        "C 0.106,0.87 0.108,0.896 0.112,0.921 C 0.037,0.898 0,0.84 0,0.75 "
        "C 0,0.634 0.035,0.533 0.104,0.448 C 0.173,0.363 0.254,0.32 0.348,0.32 "
        "C 0.401,0.32 0.473,0.352 0.565,0.414 L 0.526,0.35 C 0.488,0.284 0.447,0.229 0.405,0.185 "
        "C 0.362,0.141 0.329,0.119 0.305,0.119 C 0.285,0.119 0.268,0.129 0.255,0.149 "
        "C 0.241,0.169 0.234,0.193 0.234,0.222 C 0.234,0.229 0.235,0.238 0.236,0.25 "
        "C 0.187,0.218 0.163,0.177 0.163,0.126 C 0.163,0.091 0.173,0.061 0.193,0.037 "
        "C 0.213,0.012 0.238,0 0.267,0 C 0.335,0 0.434,0.111 0.565,0.333 L 0.602,0.397 "
        "C 0.629,0.444 0.659,0.487 0.691,0.526 C 0.751,0.419 0.811,0.366 0.872,0.366 "
        "C 0.908,0.366 0.939,0.383 0.963,0.417 C 0.988,0.451 1,0.493 1,0.542 "
        "C 1,0.592 0.988,0.633 0.965,0.665 C 0.941,0.698 0.912,0.715 0.877,0.715 "
        "C 0.841,0.715 0.803,0.696 0.763,0.659");
    static const TOutlineListing eye(
        "from 0.79,0.616 C 0.822,0.636 0.848,0.646 0.868,0.646 C 0.893,0.646 0.912,0.64 0.925,0.627 "
        "C 0.937,0.613 0.943,0.594 0.943,0.567 C 0.943,0.549 0.94,0.535 0.932,0.526 "
        "C 0.925,0.517 0.914,0.512 0.898,0.512 C 0.866,0.512 0.83,0.547 0.79,0.616");
    AddListedOutlines(shape, { &stroke, &eye });
}

void BuildShape375(TGPExtPolygons& shape)
{
    AddImageOutlines(shape, BuildShape374, kLeftRight, kReverse, { { 0.237f, 0.659f }, { 0.21f, 0.616f } });
}

// The half turn of 374, but for the cut at the end of the curl, whose first control point
// stands a little off the turned one.
void BuildShape376(TGPExtPolygons& shape)
{
    AddImageOutlines(shape, BuildShape374, kHalfTurn, kSame, { { 0.237f, 0.341f }, { 0.21f, 0.384f } });
    TGPExtPolygon& stroke = *shape.Outline(0);
    constexpr int curlCut = 8;
    if (stroke.SegmentCount() > curlCut && stroke.Segment(curlCut)->Kind == pkBezier4) {
        auto* cut = static_cast<TGPPolyBezier4Part*>(stroke.Segment(curlCut));
        cut->Control1 = TGPPointF(0.524f, 0.352f);
        cut->UpdatePath();
        stroke.UpdatePath(shape.ZoomFactor);
    }
}

void BuildShape377(TGPExtPolygons& shape)
{
    AddImageOutlines(shape, BuildShape376, kLeftRight, kReverse, { { 0.763f, 0.341f }, { 0.79f, 0.384f } });
}

} // namespace

void EnterFlourishes()
{
    RegisterCompoundBuilder(362, BuildShape362);
    RegisterCompoundBuilder(363, BuildShape363);
    RegisterCompoundBuilder(364, BuildShape364);
    RegisterCompoundBuilder(365, BuildShape365);
    RegisterCompoundBuilder(366, BuildShape366);
    RegisterCompoundBuilder(367, BuildShape367);
    RegisterCompoundBuilder(368, BuildShape368);
    RegisterCompoundBuilder(369, BuildShape369);
    RegisterCompoundBuilder(370, BuildShape370);
    RegisterCompoundBuilder(371, BuildShape371);
    RegisterCompoundBuilder(372, BuildShape372);
    RegisterCompoundBuilder(373, BuildShape373);
    RegisterCompoundBuilder(374, BuildShape374);
    RegisterCompoundBuilder(375, BuildShape375);
    RegisterCompoundBuilder(376, BuildShape376);
    RegisterCompoundBuilder(377, BuildShape377);
}
