// Rows of the structured and warping single-outline figures 166-192, 204-215, 256, 257 and
// 296-303: structure, edges, warp and text rectangle as the catalogue gives them, the turns
// and mirrors they are made by, and the designed figures' starts and probes.

#include "figure_rows.h"

namespace cattest {

namespace {

// Mirrored figures run backwards; their drawn outline is the mirror image to within 0.001.
TRelation Mirrored(int source)
{
    return TRelation { source, kLR, true, 0, 0.001f };
}

const TEdgeList kTop4 = { 3, 0 }, kRight4 = { 0, 1 }, kBottom4 = { 1, 2 }, kLeft4 = { 2, 3 };
const TEdgeList kBlobTop = { 0, 1 }, kBlobRight = { 1, 2 }, kBlobBottom = { 2, 3 }, kBlobLeft = { 3, 0 };
const std::vector<TProbe> kCentreFilledCornerEmpty = { { 0.5f, 0.5f, true }, { 0.03f, 0.03f, false } };

} // namespace

std::vector<TFigureRow> StructuredFigureRows()
{
    // clang-format off
    return {
    // hearts
    { .Number = 166, .Name = "heart", .Lines = 1, .Cubics = 20, .Start = P(0, 0.26),
      .TextRect = R(0.08, 0.27, 0.84, 0.33), .Warp = wmTopBottom, .Top = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 },
      .Bottom = { 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 },
      .Relations = { TRelation { 0, kLR, true, 0, 0.001f } },
      .Probes = { { 0.5f, 0.1f, false }, { 0.25f, 0.2f, true }, { 0.5f, 0.9f, true }, { 0.1f, 0.9f, false } } },
    { .Number = 167, .Name = "heart tilted to the left", .Cubics = 13, .Start = P(0, 0.273),
      .TextRect = R(0.08, 0.15, 0.84, 0.36), .Warp = wmTopBottom, .Top = { 0, 1, 2, 3, 4, 5, 6 },
      .Bottom = { 7, 8, 9, 10, 11, 12 },
      .Probes = { { 0.5f, 0.05f, false }, { 0.25f, 0.2f, true }, { 0.9f, 0.9f, false } } },
    { .Number = 168, .Name = "heart tilted to the right", .Cubics = 13, .Start = P(1, 0.273),
      .TextRect = R(0.08, 0.15, 0.84, 0.36), .Warp = wmTopBottom, .Top = { 6, 7, 8, 9, 10, 11, 12 },
      .Bottom = { 0, 1, 2, 3, 4, 5 }, .Relations = { Mirrored(167) },
      .Probes = { { 0.75f, 0.2f, true }, { 0.1f, 0.9f, false } } },

    { .Number = 170, .Name = "flower with five round petals", .Lines = 6, .Cubics = 47, .Start = P(0.5, 0.919),
      .TextRect = R(0.07, 0.35, 0.86, 0.23), .Relations = { TRelation { 0, kLR, true, 0, 0.001f } },
      .Probes = { { 0.5f, 0.5f, true }, { 0.5f, 0.97f, false }, { 0.05f, 0.05f, false } } },

    // rounded boxes with an arrow
    { .Number = 171, .Name = "box with arrow up", .Lines = 12, .Cubics = 34, .Start = P(0, 0.65),
      .TextRect = R(0.03, 0.55, 0.94, 0.4),
      .Probes = { { 0.5f, 0.75f, true }, { 0.1f, 0.1f, false }, { 0.5f, 0.2f, true }, { 0.25f, 0.45f, false } } },
    { .Number = 172, .Name = "box with arrow right", .Lines = 12, .Cubics = 34, .Start = P(0.35, 0),
      .TextRect = R(0.05, 0.03, 0.4, 0.94), .Relations = { Same(171, kCW) } },
    { .Number = 173, .Name = "box with arrow down", .Lines = 12, .Cubics = 34, .Start = P(1, 0.35),
      .TextRect = R(0.03, 0.05, 0.94, 0.4), .Relations = { Same(171, kHalf) } },
    { .Number = 174, .Name = "box with arrow left", .Lines = 12, .Cubics = 34, .Start = P(0.65, 1),
      .TextRect = R(0.55, 0.03, 0.4, 0.94), .Relations = { Same(171, kACW) } },

    // drops and teardrops
    { .Number = 176, .Name = "onion-shaped drop, point up", .Lines = 2, .Cubics = 10, .Start = P(0, 0.65),
      .TextRect = R(0.14, 0.44, 0.72, 0.47), .Warp = wmTopBottom, .Top = { 0, 1, 2, 3, 4, 5, 6, 7 },
      .Bottom = { 8, 9, 10, 11 }, .Probes = { { 0.5f, 0.7f, true }, { 0.1f, 0.1f, false }, { 0.5f, 0.03f, true } } },
    { .Number = 177, .Name = "teardrop, point down", .Lines = 2, .Cubics = 2, .Start = P(0.25, 0.25),
      .Extent = R(0.25, 0, 0.5, 1), .TextRect = R(0.375, 0.04, 0.25, 0.585),
      .Probes = { { 0.5f, 0.5f, true }, { 0.3f, 0.8f, false } } },
    { .Number = 178, .Name = "teardrop, point left", .Lines = 2, .Cubics = 2, .Start = P(0, 0.5),
      .Extent = R(0, 0.25, 1, 0.5), .TextRect = R(0.375, 0.375, 0.585, 0.25), .Relations = { Same(177, kCW, 3) } },
    { .Number = 179, .Name = "teardrop, point up", .Lines = 2, .Cubics = 2, .Start = P(0.25, 0.75),
      .Extent = R(0.25, 0, 0.5, 1), .TextRect = R(0.375, 0.375, 0.25, 0.585), .Relations = { Same(177, kHalf, 2) } },
    { .Number = 180, .Name = "teardrop, point right", .Lines = 2, .Cubics = 2, .Start = P(0.25, 0.25),
      .Extent = R(0, 0.25, 1, 0.5), .TextRect = R(0.04, 0.375, 0.585, 0.25), .Relations = { Same(177, kACW, 2) } },

    // pentagons: the turned ones bend text between their own top and bottom
    { .Number = 181, .Name = "pentagon, point up", .Lines = 5, .Start = P(0.5, 0), .TextRect = R(0.25, 0.375, 0.5, 0.625),
      .Warp = wmTopBottom, .Top = { 4, 0 }, .Bottom = { 1, 2, 3 },
      .Probes = { { 0.5f, 0.6f, true }, { 0.1f, 0.1f, false } } },
    { .Number = 182, .Name = "pentagon, point right", .Lines = 5, .Start = P(0, 0.2), .TextRect = R(0, 0.25, 0.625, 0.5),
      .Warp = wmTopBottom, .Top = { 0, 1 }, .Bottom = { 2, 3 }, .Relations = { Same(181, kCW, 3) } },
    { .Number = 183, .Name = "pentagon, point down", .Lines = 5, .Start = P(0, 0.25), .TextRect = R(0.25, 0, 0.5, 0.625),
      .Warp = wmTopBottom, .Top = { 0, 1, 2 }, .Bottom = { 3, 4 }, .Relations = { Same(181, kHalf, 1) } },
    { .Number = 184, .Name = "pentagon, point left", .Lines = 5, .Start = P(0, 0.5), .TextRect = R(0.375, 0.25, 0.625, 0.5),
      .Warp = wmTopBottom, .Top = { 0, 1 }, .Bottom = { 3, 4 }, .Relations = { Same(181, kACW, 0) } },

    // speech bubbles: the bottom edges skip the tail
    { .Number = 185, .Name = "oval speech bubble, tail lower right", .Cubics = 14, .Start = P(0, 0.4),
      .TextRect = R(0.11, 0.13, 0.75, 0.55), .Warp = wmTopBottom, .Top = { 0, 1, 2, 3 }, .Bottom = { 4, 11, 12, 13 },
      .Probes = { { 0.5f, 0.4f, true }, { 0.1f, 0.95f, false }, { 0.88f, 0.9f, true } } },
    { .Number = 186, .Name = "oval speech bubble, tail lower left", .Cubics = 14, .Start = P(0.07, 1),
      .TextRect = R(0.14, 0.13, 0.75, 0.55), .Warp = wmTopBottom, .Top = { 4, 5, 6, 7 }, .Bottom = { 8, 9, 10, 3 },
      .Relations = { Mirrored(185) }, .Probes = { { 0.12f, 0.9f, true }, { 0.9f, 0.95f, false } } },

    { .Number = 189, .Name = "explosion burst", .Lines = 30, .Start = P(0.487, 0), .TextRect = R(0.13, 0.26, 0.72, 0.54),
      .Probes = kCentreFilledCornerEmpty },
    { .Number = 190, .Name = "explosion burst, second variant", .Lines = 30, .Start = P(0.513, 0),
      .TextRect = R(0.13, 0.26, 0.72, 0.54), .Relations = { Mirrored(189) } },

    // shields
    { .Number = 191, .Name = "shield with a wavy top edge", .Cubics = 12, .Start = P(0, 0.08),
      .TextRect = R(0.12, 0.07, 0.76, 0.67), .Warp = wmTopBottom, .Top = { 0, 1, 2, 3, 4, 5, 6, 7 },
      .Bottom = { 8, 9, 10, 11 },
      .Probes = { { 0.5f, 0.5f, true }, { 0.05f, 0.95f, false }, { 0.25f, 0.03f, false }, { 0.125f, 0.03f, true } } },
    { .Number = 192, .Name = "road-sign shield", .Lines = 4, .Cubics = 16, .Start = P(0, 0),
      .TextRect = R(0.12, 0.09, 0.76, 0.83), .Warp = wmTopBottom, .Top = { 0, 1, 2, 3, 4, 5 },
      .Bottom = { 9, 10, 11, 12, 13, 14, 15, 16 },
      .Probes = { { 0.5f, 0.5f, true }, { 0.5f, 0.03f, true }, { 0.25f, 0.03f, false }, { 0.05f, 0.95f, false } } },

    // eggs and blobs
    { .Number = 204, .Name = "egg, wide end down", .Cubics = 4, .Start = P(0.5, 0), .TextRect = R(0.116, 0.186, 0.767, 0.715),
      .Warp = wmBoth, .Top = kTop4, .Right = kRight4, .Bottom = kBottom4, .Left = kLeft4,
      .Relations = { TRelation { 0, kLR, true, 0, 1e-5f } }, .Probes = kCentreFilledCornerEmpty },
    { .Number = 205, .Name = "egg, wide end left", .Cubics = 4, .Start = P(0.4, 0), .TextRect = R(0.122, 0.13, 0.679, 0.741),
      .Warp = wmBoth, .Top = kTop4, .Right = kRight4, .Bottom = kBottom4, .Left = kLeft4,
      .Relations = { Same(204, kCW, 3) } },
    { .Number = 206, .Name = "egg, wide end up", .Cubics = 4, .Start = P(0.5, 0), .TextRect = R(0.14, 0.121, 0.721, 0.707),
      .Warp = wmBoth, .Top = kTop4, .Right = kRight4, .Bottom = kBottom4, .Left = kLeft4,
      .Relations = { Same(204, kHalf, 2) } },
    { .Number = 207, .Name = "egg, wide end right", .Cubics = 4, .Start = P(0.6, 0), .TextRect = R(0.178, 0.146, 0.712, 0.707),
      .Warp = wmBoth, .Top = kTop4, .Right = kRight4, .Bottom = kBottom4, .Left = kLeft4,
      .Relations = { Same(204, kACW, 1) } },
    { .Number = 208, .Name = "lopsided rounded blob, first variant", .Cubics = 4, .Start = P(0, 0.5),
      .TextRect = R(0.256, 0.118, 0.488, 0.831), .Warp = wmBoth, .Top = kBlobTop, .Right = kBlobRight,
      .Bottom = kBlobBottom, .Left = kBlobLeft, .Probes = kCentreFilledCornerEmpty },
    { .Number = 209, .Name = "lopsided rounded blob, second variant", .Cubics = 4, .Start = P(0, 0.5),
      .TextRect = R(0.086, 0.177, 0.716, 0.645), .Warp = wmBoth, .Top = kBlobTop, .Right = kBlobRight,
      .Bottom = kBlobBottom, .Left = kBlobLeft, .Relations = { Same(208, kCW, 3) } },
    { .Number = 210, .Name = "lopsided rounded blob, third variant", .Cubics = 4, .Start = P(0, 0.5),
      .TextRect = R(0.176, 0.09, 0.648, 0.704), .Warp = wmBoth, .Top = kBlobTop, .Right = kBlobRight,
      .Bottom = kBlobBottom, .Left = kBlobLeft, .Relations = { Same(208, kHalf, 2) } },
    { .Number = 211, .Name = "lopsided rounded blob, fourth variant", .Cubics = 4, .Start = P(0, 0.5),
      .TextRect = R(0.224, 0.159, 0.674, 0.682), .Warp = wmBoth, .Top = kBlobTop, .Right = kBlobRight,
      .Bottom = kBlobBottom, .Left = kBlobLeft, .Relations = { Same(208, kACW, 1) } },
    { .Number = 212, .Name = "irregular rounded blob, first variant", .Cubics = 10, .Start = P(0.517, 0.011),
      .TextRect = R(0.136, 0.203, 0.728, 0.665), .Probes = kCentreFilledCornerEmpty },
    { .Number = 213, .Name = "irregular rounded blob, second variant", .Cubics = 10, .Start = P(0.989, 0.517),
      .TextRect = R(0.132, 0.136, 0.665, 0.728), .Relations = { Same(212, kCW) } },
    { .Number = 214, .Name = "irregular rounded blob, third variant", .Cubics = 10, .Start = P(0.483, 0.989),
      .TextRect = R(0.136, 0.132, 0.728, 0.665), .Relations = { Same(212, kHalf) } },
    { .Number = 215, .Name = "irregular rounded blob, fourth variant", .Cubics = 10, .Start = P(0.011, 0.483),
      .TextRect = R(0.203, 0.136, 0.665, 0.728), .Relations = { Same(212, kACW) } },

    // four-pointed stars; 256 lists its edges along the opposite halves
    { .Number = 256, .Name = "four-pointed star with concave sides", .Lines = 4, .Cubics = 8, .Start = P(0.515, 1),
      .TextRect = R(0.3, 0.3, 0.4, 0.4), .Warp = wmBoth, .Top = { 10, 11, 0, 1, 2 }, .Right = { 1, 2, 3, 4, 5 },
      .Bottom = { 4, 5, 6, 7, 8 }, .Left = { 7, 8, 9, 10, 11 }, .Relations = { Same(0, kCW, 9) },
      .Probes = { { 0.5f, 0.5f, true }, { 0.2f, 0.2f, false }, { 0.5f, 0.03f, true } } },
    { .Number = 257, .Name = "wide four-pointed star with concave sides", .Lines = 4, .Cubics = 8, .Start = P(0.025, 1),
      .TextRect = R(0.195, 0.195, 0.61, 0.61), .Warp = wmBoth, .Top = { 4, 5 }, .Right = { 7, 8 }, .Bottom = { 10, 11 },
      .Left = { 1, 2 }, .Relations = { Same(0, kCW, 9) },
      .Probes = { { 0.5f, 0.5f, true }, { 0.5f, 0.1f, false }, { 0.05f, 0.05f, true } } },

    // brace-shaped plaques and the notched shield
    { .Number = 296, .Name = "plaque with brace-shaped top and bottom edges", .Cubics = 4, .Start = P(0, 0.2),
      .TextRect = R(0.016, 0.059, 0.963, 0.885), .Warp = wmTopBottom, .Top = { 0, 1 }, .Bottom = { 2, 3 },
      .Probes = { { 0.5f, 0.5f, true }, { 0.02f, 0.02f, false }, { 0.995f, 0.5f, true } } },
    { .Number = 297, .Name = "plaque with brace-shaped edges on all sides", .Cubics = 8, .Start = P(0.1, 0.2),
      .TextRect = R(0.12, 0.058, 0.761, 0.885), .Warp = wmBoth, .Top = { 0, 1 }, .Right = { 2, 3 }, .Bottom = { 4, 5 },
      .Left = { 6, 7 }, .Relations = { Same(0, kHalf, 4) }, .Probes = kCentreFilledCornerEmpty },
    { .Number = 298, .Name = "wide plaque with brace-shaped edges on all sides", .Lines = 2, .Cubics = 8, .Start = P(0.1, 0.2),
      .TextRect = R(0.024, 0.22, 0.952, 0.56), .Warp = wmBoth, .Top = { 0, 1 }, .Right = { 2, 3, 4 }, .Bottom = { 5, 6 },
      .Left = { 7, 8, 9 }, .Relations = { Same(0, kHalf, 5) }, .Probes = kCentreFilledCornerEmpty },
    { .Number = 299, .Name = "plaque with brace-shaped top and bottom and round side lobes", .Lines = 4, .Cubics = 12,
      .Start = P(0.2, 0.2), .TextRect = R(0.115, 0.22, 0.771, 0.56), .Warp = wmBoth, .Top = { 0, 1 },
      .Right = { 2, 3, 4, 5, 6, 7 }, .Bottom = { 8, 9 }, .Left = { 10, 11, 12, 13, 14, 15 },
      .Relations = { Same(0, kHalf, 8) },
      .Probes = { { 0.5f, 0.5f, true }, { 0.97f, 0.5f, true }, { 0.03f, 0.3f, false } } },
    { .Number = 300, .Name = "plaque with brace-shaped edges and rounded corners", .Cubics = 8, .Start = P(0.05, 0.12),
      .TextRect = R(0.042, 0.106, 0.917, 0.788), .Warp = wmBoth, .Top = { 0, 1 }, .Right = { 2, 3 }, .Bottom = { 4, 5 },
      .Left = { 6, 7 }, .Relations = { Same(0, kHalf, 4) }, .Probes = kCentreFilledCornerEmpty },
    { .Number = 301, .Name = "plaque with brace-shaped left and right edges", .Cubics = 4, .Start = P(0.8, 0),
      .TextRect = R(0.055, 0, 0.889, 1), .Warp = wmLeftRight, .Right = { 0, 1 }, .Left = { 2, 3 },
      .Relations = { Same(296, kCW) }, .Probes = { { 0.5f, 0.5f, true }, { 0.5f, 0.995f, true } } },
    { .Number = 302, .Name = "plaque with brace-shaped edges, pointed middles", .Cubics = 8, .Start = P(0.05, 0.15),
      .TextRect = R(0.055, 0.124, 0.889, 0.751), .Warp = wmBoth, .Top = { 0, 1 }, .Right = { 2, 3 }, .Bottom = { 4, 5 },
      .Left = { 6, 7 }, .Relations = { Same(0, kHalf, 4) }, .Probes = kCentreFilledCornerEmpty },
    { .Number = 303, .Name = "shield with notched top corners", .Cubics = 12, .Start = P(0.11, 0),
      .TextRect = R(0.11, 0, 0.779, 0.688),
      .Probes = { { 0.5f, 0.3f, true }, { 0.02f, 0.02f, false }, { 0.1f, 0.95f, false } } },
    };
    // clang-format on
}

} // namespace cattest
