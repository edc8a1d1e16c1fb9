// The fixed figures whose sides are straight: lines and arcs made straight, listed by their
// vertices. Segment i runs from vertex i to vertex i + 1, the last back to vertex 0.

#include "shapes/catalogue/catalogue_parts.h"
#include "shapes/catalogue/figure_maps.h"
#include "shapes/ext_polygon.h"
#include "shapes/shape_builders.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace {

enum class TRectRule { FromEdges, Fixed, FromParts };

struct TTextRectRule {
    TRectRule Rule;
    TGPRectF Rect; // Fixed
    int First = 0, Second = 0; // FromParts: the segments whose midpoints span the rectangle
};

TTextRectRule FromEdges()
{
    return { TRectRule::FromEdges, {} };
}

TTextRectRule Fixed(float x, float y, float w, float h)
{
    return { TRectRule::Fixed, TGPRectF(x, y, w, h) };
}

TTextRectRule FromParts(int first, int second)
{
    return { TRectRule::FromParts, {}, first, second };
}

struct TEdges {
    TEdgeList Top, Right, Bottom, Left;
};

struct TStraightFigure {
    int Number;
    // L line, A straight arc: one letter for all segments or one per segment.
    std::string_view Kinds;
    std::vector<TGPPointF> Vertices;
    TEdges Edges;
    uint8_t Warp;
    TTextRectRule TextRect;
};

using P = TGPPointF;

const TEdges kNoEdges {};
const TEdges kTopBottomEdges { { 0 }, {}, { 2 }, {} };
const TEdges kRightLeft { {}, { 1 }, {}, { 3 } };
const TEdges kZigzagRows { { 0, 1, 2 }, { 3 }, { 4, 5, 6 }, { 7 } };
const TEdges kZigzagColumns { { 0 }, { 1, 2, 3 }, { 4 }, { 5, 6, 7 } };
const TEdges kZigzagRows4 { { 0, 1, 2, 3 }, { 4 }, { 5, 6, 7, 8 }, { 9 } };
const TEdges kZigzagColumns4 { { 0 }, { 1, 2, 3, 4 }, { 5 }, { 6, 7, 8, 9 } };
const TEdges kNotchedRows { { 0, 1, 2 }, {}, { 4, 5, 6 }, {} };
const TEdges kNotchedColumns { {}, { 1, 2, 3 }, {}, { 5, 6, 7 } };

// clang-format off
const std::vector<TStraightFigure>& Figures()
{
    static const std::vector<TStraightFigure> figures {
        { 16, "A", { P(0.2, 0), P(0.8, 0), P(1, 0.2), P(1, 0.8), P(0.8, 1), P(0.2, 1), P(0, 0.8), P(0, 0.2) },
            { { 7, 0, 1 }, {}, { 3, 4, 5 }, {} }, wmTopBottom, FromParts(7, 3) },
        // trapezoids
        { 28, "A", { P(0.25, 0), P(0.75, 0), P(1, 1), P(0, 1) }, kRightLeft, wmLeftRight, FromEdges() },
        { 29, "A", { P(0, 0), P(1, 0), P(0.75, 1), P(0.25, 1) }, kRightLeft, wmLeftRight, FromEdges() },
        { 30, "A", { P(0, 0), P(1, 0.25), P(1, 0.75), P(0, 1) }, kTopBottomEdges, wmTopBottom, FromEdges() },
        { 31, "A", { P(0, 0.25), P(1, 0), P(1, 1), P(0, 0.75) }, kTopBottomEdges, wmTopBottom, FromEdges() },
        // parallelograms
        { 32, "A", { P(0.3, 0), P(1, 0), P(0.7, 1), P(0, 1) }, kRightLeft, wmLeftRight, FromEdges() },
        { 33, "A", { P(0, 0), P(0.7, 0), P(1, 1), P(0.3, 1) }, kRightLeft, wmLeftRight, FromEdges() },
        { 34, "A", { P(0, 0.3), P(1, 0), P(1, 0.7), P(0, 1) }, kTopBottomEdges, wmTopBottom, FromEdges() },
        { 35, "A", { P(0, 0), P(1, 0.3), P(1, 1), P(0, 0.7) }, kTopBottomEdges, wmTopBottom, FromEdges() },
        // skewed quadrilaterals with two vertical sides
        { 36, "A", { P(0, 0.25), P(1, 0), P(1, 0.25), P(0, 1) }, kTopBottomEdges, wmTopBottom, Fixed(0.25, 0.1875, 0.5, 0.25) },
        { 37, "A", { P(0, 0), P(1, 0.25), P(1, 1), P(0, 0.25) }, kTopBottomEdges, wmTopBottom, Fixed(0.25, 0.1875, 0.5, 0.25) },
        { 38, "A", { P(0, 0), P(1, 0.75), P(1, 1), P(0, 0.75) }, kTopBottomEdges, wmTopBottom, Fixed(0.25, 0.5625, 0.5, 0.25) },
        { 39, "A", { P(0, 0.75), P(1, 0), P(1, 0.75), P(0, 1) }, kTopBottomEdges, wmTopBottom, Fixed(0.25, 0.5625, 0.5, 0.25) },
        // chevrons
        { 40, "A", { P(0, 0.25), P(0.5, 0), P(1, 0.25), P(1, 1), P(0.5, 0.75), P(0, 1) },
            { { 0, 1 }, { 2 }, { 3, 4 }, { 5 } }, wmBoth, FromEdges() },
        { 41, "A", { P(0, 0), P(0.75, 0), P(1, 0.5), P(0.75, 1), P(0, 1), P(0.25, 0.5) },
            { { 0 }, { 1, 2 }, { 3 }, { 4, 5 } }, wmBoth, FromEdges() },
        { 42, "A", { P(0, 0), P(0.5, 0.25), P(1, 0), P(1, 0.75), P(0.5, 1), P(0, 0.75) },
            { { 0, 1 }, { 2 }, { 3, 4 }, { 5 } }, wmBoth, FromEdges() },
        { 43, "A", { P(0.25, 0), P(1, 0), P(0.75, 0.5), P(1, 1), P(0.25, 1), P(0, 0.5) },
            { { 0 }, { 1, 2 }, { 3 }, { 4, 5 } }, wmBoth, FromEdges() },
        // bands with zigzag sides
        { 44, "LLLALLLA", { P(0, 0.2), P(0.33, 0), P(0.67, 0.2), P(1, 0), P(1, 0.8), P(0.67, 1), P(0.33, 0.8), P(0, 1) },
            kZigzagRows, wmBoth, FromEdges() },
        { 45, "LLLALLLA", { P(0, 0), P(0.33, 0.2), P(0.67, 0), P(1, 0.2), P(1, 1), P(0.67, 0.8), P(0.33, 1), P(0, 0.8) },
            kZigzagRows, wmBoth, FromEdges() },
        { 46, "ALLLALLL", { P(0, 0), P(0.8, 0), P(1, 0.33), P(0.8, 0.67), P(1, 1), P(0.2, 1), P(0, 0.67), P(0.2, 0.33) },
            kZigzagColumns, wmBoth, FromEdges() },
        { 47, "ALLLALLL", { P(0.2, 0), P(1, 0), P(0.8, 0.33), P(1, 0.67), P(0.8, 1), P(0, 1), P(0.2, 0.67), P(0, 0.33) },
            kZigzagColumns, wmBoth, FromEdges() },
        { 48, "LLLLALLLLA", { P(0, 0.2), P(0.25, 0), P(0.5, 0.2), P(0.75, 0), P(1, 0.2), P(1, 1), P(0.75, 0.8),
            P(0.5, 1), P(0.25, 0.8), P(0, 1) }, kZigzagRows4, wmBoth, FromEdges() },
        { 49, "LLLLALLLLA", { P(0, 0), P(0.25, 0.2), P(0.5, 0), P(0.75, 0.2), P(1, 0), P(1, 0.8), P(0.75, 1),
            P(0.5, 0.8), P(0.25, 1), P(0, 0.8) }, kZigzagRows4, wmBoth, FromEdges() },
        { 50, "ALLLLALLLL", { P(0, 0), P(0.8, 0), P(1, 0.25), P(0.8, 0.5), P(1, 0.75), P(0.8, 1), P(0, 1),
            P(0.2, 0.75), P(0, 0.5), P(0.2, 0.25) }, kZigzagColumns4, wmBoth, FromEdges() },
        { 51, "ALLLLALLLL", { P(0.2, 0), P(1, 0), P(0.8, 0.25), P(1, 0.5), P(0.8, 0.75), P(1, 1), P(0.2, 1),
            P(0, 0.75), P(0.2, 0.5), P(0, 0.25) }, kZigzagColumns4, wmBoth, FromEdges() },
        // bands with notched or pointed ends
        { 52, "L", { P(0, 0), P(0.5, 0.2), P(1, 0), P(1, 1), P(0.5, 0.8), P(0, 1) },
            { { 0, 1 }, {}, { 3, 4 }, {} }, wmTopBottom, FromEdges() },
        { 53, "L", { P(0, 0.2), P(0.33, 0), P(0.67, 0), P(1, 0.2), P(1, 1), P(0.67, 0.8), P(0.33, 0.8), P(0, 1) },
            kNotchedRows, wmTopBottom, FromEdges() },
        { 54, "L", { P(0, 0), P(0.33, 0.2), P(0.67, 0.2), P(1, 0), P(1, 0.8), P(0.67, 1), P(0.33, 1), P(0, 0.8) },
            kNotchedRows, wmTopBottom, FromEdges() },
        { 55, "L", { P(0, 0), P(0.33, 0.2), P(0.67, 0.2), P(1, 0), P(1, 1), P(0.67, 0.8), P(0.33, 0.8), P(0, 1) },
            kNotchedRows, wmTopBottom, FromEdges() },
        { 56, "L", { P(0, 0), P(1, 0), P(0.8, 0.5), P(1, 1), P(0, 1), P(0.2, 0.5) },
            { {}, { 1, 2 }, {}, { 4, 5 } }, wmLeftRight, FromEdges() },
        { 57, "L", { P(0.2, 0), P(1, 0), P(0.8, 0.33), P(0.8, 0.67), P(1, 1), P(0.2, 1), P(0, 0.67), P(0, 0.33) },
            kNotchedColumns, wmLeftRight, FromEdges() },
        { 58, "L", { P(0, 0), P(0.8, 0), P(1, 0.33), P(1, 0.67), P(0.8, 1), P(0, 1), P(0.2, 0.67), P(0.2, 0.33) },
            kNotchedColumns, wmLeftRight, FromEdges() },
        { 59, "L", { P(0, 0), P(1, 0), P(0.8, 0.33), P(0.8, 0.67), P(1, 1), P(0, 1), P(0.2, 0.67), P(0.2, 0.33) },
            kNotchedColumns, wmLeftRight, FromEdges() },
        // pentagons
        { 60, "L", { P(0, 0.4), P(0.5, 0), P(1, 0.4), P(1, 1), P(0, 1) }, { { 0, 1 }, {}, { 3 }, {} }, wmTopBottom, FromEdges() },
        { 61, "L", { P(0, 0), P(0.6, 0), P(1, 0.5), P(0.6, 1), P(0, 1) }, { {}, { 1, 2 }, {}, { 4 } }, wmLeftRight, FromEdges() },
        { 62, "L", { P(0, 0), P(1, 0), P(1, 0.6), P(0.5, 1), P(0, 0.6) }, { { 0 }, {}, { 2, 3 }, {} }, wmTopBottom, FromEdges() },
        { 63, "L", { P(0.4, 0), P(1, 0), P(1, 1), P(0.4, 1), P(0, 0.5) }, { {}, { 1 }, {}, { 3, 4 } }, wmLeftRight, FromEdges() },
        // hexagons with a flat point
        { 64, "L", { P(0, 0.4), P(0.33, 0), P(0.67, 0), P(1, 0.4), P(1, 1), P(0, 1) },
            { { 0, 1, 2 }, {}, { 4 }, {} }, wmTopBottom, FromEdges() },
        { 65, "L", { P(0, 0), P(0.6, 0), P(1, 0.33), P(1, 0.67), P(0.6, 1), P(0, 1) },
            { {}, { 1, 2, 3 }, {}, { 5 } }, wmLeftRight, FromEdges() },
        { 66, "L", { P(0, 0), P(1, 0), P(1, 0.6), P(0.67, 1), P(0.33, 1), P(0, 0.6) },
            { { 0 }, {}, { 2, 3, 4 }, {} }, wmTopBottom, FromEdges() },
        { 67, "L", { P(0.4, 0), P(1, 0), P(1, 1), P(0.4, 1), P(0, 0.67), P(0, 0.33) },
            { {}, { 1 }, {}, { 3, 4, 5 } }, wmLeftRight, FromEdges() },
        // rectangles with a V notch
        { 68, "L", { P(0, 0), P(0.5, 0.4), P(1, 0), P(1, 1), P(0, 1) }, { { 0, 1 }, {}, { 3 }, {} }, wmTopBottom, FromEdges() },
        { 69, "L", { P(0, 0), P(1, 0), P(0.6, 0.5), P(1, 1), P(0, 1) }, { {}, { 1, 2 }, {}, { 4 } }, wmLeftRight, FromEdges() },
        { 70, "L", { P(0, 0), P(1, 0), P(1, 1), P(0.5, 0.6), P(0, 1) }, { { 0 }, {}, { 2, 3 }, {} }, wmTopBottom, FromEdges() },
        { 71, "L", { P(0, 0), P(1, 0), P(1, 1), P(0, 1), P(0.4, 0.5) }, { {}, { 1 }, {}, { 3, 4 } }, wmLeftRight, FromEdges() },
        // rectangles with a flat notch
        { 72, "L", { P(0, 0), P(0.33, 0.4), P(0.67, 0.4), P(1, 0), P(1, 1), P(0, 1) },
            { { 0, 1, 2 }, {}, { 4 }, {} }, wmTopBottom, FromEdges() },
        { 73, "L", { P(0, 0), P(1, 0), P(0.6, 0.33), P(0.6, 0.67), P(1, 1), P(0, 1) },
            { {}, { 1, 2, 3 }, {}, { 5 } }, wmLeftRight, FromEdges() },
        { 74, "L", { P(0, 0), P(1, 0), P(1, 1), P(0.67, 0.6), P(0.33, 0.6), P(0, 1) },
            { { 0 }, {}, { 2, 3, 4 }, {} }, wmTopBottom, FromEdges() },
        { 75, "L", { P(0, 0), P(1, 0), P(1, 1), P(0, 1), P(0.4, 0.67), P(0.4, 0.33) },
            { {}, { 1 }, {}, { 3, 4, 5 } }, wmLeftRight, FromEdges() },
        // plus sign and eight-pointed star
        { 108, "A", { P(0.33, 0), P(0.67, 0), P(0.67, 0.33), P(1, 0.33), P(1, 0.67), P(0.67, 0.67), P(0.67, 1),
            P(0.33, 1), P(0.33, 0.67), P(0, 0.67), P(0, 0.33), P(0.33, 0.33) },
            { { 10, 0, 2 }, {}, { 4, 6, 8 }, {} }, wmTopBottom, Fixed(0, 0.33f, 1, 0.34f) },
        { 112, "A", { P(0.4, 0.4), P(0.3, 0), P(0.5, 0.2), P(0.7, 0), P(0.6, 0.4), P(1, 0.3), P(0.8, 0.5), P(1, 0.7),
            P(0.6, 0.6), P(0.7, 1), P(0.5, 0.8), P(0.3, 1), P(0.4, 0.6), P(0, 0.7), P(0.2, 0.5), P(0, 0.3) },
            kNoEdges, wmNone, Fixed(0.2f, 0.4f, 0.6f, 0.2f) },
        // irregular seven-point burst
        { 127, "L", { P(1, 0.609), P(0.513, 0.718), P(0.631, 0.966), P(0.426, 0.834), P(0.255, 1), P(0.272, 0.806),
            P(0.088, 0.797), P(0.21, 0.626), P(0, 0.47), P(0.271, 0.397), P(0.275, 0.192), P(0.374, 0.352),
            P(0.637, 0), P(0.543, 0.391) }, kNoEdges, wmNone, Fixed(0.21f, 0.41f, 0.38f, 0.29f) },
        // triangles
        { 147, "A", { P(0.5, 0), P(1, 1), P(0, 1) }, { { 2, 0 }, {}, { 1 }, {} }, wmTopBottom, Fixed(0.25, 0.5, 0.5, 0.5) },
        { 148, "A", { P(0, 0), P(1, 0.5), P(0, 1) }, { {}, { 0, 1 }, {}, { 2 } }, wmLeftRight, Fixed(0, 0.25, 0.5, 0.5) },
        { 149, "A", { P(0, 0), P(1, 0), P(0.5, 1) }, { { 0 }, {}, { 1, 2 }, {} }, wmTopBottom, Fixed(0.25, 0, 0.5, 0.5) },
        { 150, "A", { P(1, 0), P(1, 1), P(0, 0.5) }, { {}, { 0 }, {}, { 1, 2 } }, wmLeftRight, Fixed(0.5, 0.25, 0.5, 0.5) },
        { 151, "A", { P(0, 0), P(1, 0), P(0, 1) }, { { 0 }, {}, { 1 }, {} }, wmTopBottom, Fixed(0, 0, 0.5, 0.5) },
        { 152, "A", { P(0, 0), P(1, 0), P(1, 1) }, { { 0 }, {}, { 2 }, {} }, wmTopBottom, Fixed(0.5, 0, 0.5, 0.5) },
        { 153, "A", { P(0, 0), P(1, 1), P(0, 1) }, { { 0 }, {}, { 1 }, {} }, wmTopBottom, Fixed(0, 0.5, 0.5, 0.5) },
        { 154, "A", { P(1, 0), P(1, 1), P(0, 1) }, { { 2 }, {}, { 1 }, {} }, wmTopBottom, Fixed(0.5, 0.5, 0.5, 0.5) },
        // block arrows
        { 155, "A", { P(0, 0.5), P(0.5, 0), P(1, 0.5), P(0.75, 0.5), P(0.75, 1), P(0.25, 1), P(0.25, 0.5) },
            kNoEdges, wmNone, Fixed(0.25, 0.25, 0.5, 0.75) },
        { 156, "A", { P(0.5, 0), P(1, 0.5), P(0.5, 1), P(0.5, 0.75), P(0, 0.75), P(0, 0.25), P(0.5, 0.25) },
            kNoEdges, wmNone, Fixed(0, 0.25, 0.75, 0.5) },
        { 157, "A", { P(0.25, 0.5), P(0.25, 0), P(0.75, 0), P(0.75, 0.5), P(1, 0.5), P(0.5, 1), P(0, 0.5) },
            kNoEdges, wmNone, Fixed(0.25, 0, 0.5, 0.75) },
        { 158, "A", { P(0.5, 0.25), P(1, 0.25), P(1, 0.75), P(0.5, 0.75), P(0.5, 1), P(0, 0.5), P(0.5, 0) },
            kNoEdges, wmNone, Fixed(0.25, 0.25, 0.75, 0.5) },
    };
    return figures;
}
// clang-format on

const TStraightFigure* FigureOf(int number)
{
    static const std::array<const TStraightFigure*, kMaxShapeNumber + 1> byNumber = [] {
        std::array<const TStraightFigure*, kMaxShapeNumber + 1> table {};
        for (const TStraightFigure& f : Figures())
            table[f.Number] = &f;
        return table;
    }();
    return byNumber[number];
}

void AddStraightSides(TGPExtPolygon& o, const TStraightFigure& f)
{
    const size_t n = f.Vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const TGPPointF& from = f.Vertices[i];
        const TGPPointF& to = f.Vertices[(i + 1) % n];
        const char kind = f.Kinds.size() == 1 ? f.Kinds[0] : f.Kinds[i];
        if (kind == 'L')
            o.AddLine(from, to);
        else
            o.AddArc(from, to);
    }
}

void BuildStraightFigure(TGPExtPolygon& o, const TStraightFigure& f)
{
    AddStraightSides(o, f);
    o.SetTopEdge(f.Edges.Top);
    o.SetRightEdge(f.Edges.Right);
    o.SetBottomEdge(f.Edges.Bottom);
    o.SetLeftEdge(f.Edges.Left);
    o.WarpMode = f.Warp;
    switch (f.TextRect.Rule) {
    case TRectRule::FromEdges:
        o.SetTextRectFromEdges();
        break;
    case TRectRule::FromParts:
        o.SetTextRectFromParts(f.TextRect.First, f.TextRect.Second);
        break;
    case TRectRule::Fixed:
        o.TextRect = f.TextRect.Rect;
        break;
    }
}

template <int Number> void BuildTableFigure(TGPExtPolygon& o)
{
    BuildStraightFigure(o, *FigureOf(Number));
}

template <size_t... I>
constexpr std::array<TOutlineBuilder, sizeof...(I)> MakeTableBuilders(std::index_sequence<I...>)
{
    return { &BuildTableFigure<int(I)>... };
}

// 127 mirrored left to right in the same order, so that it starts at (0, 0.609).
void BuildShape128(TGPExtPolygon& o)
{
    DeriveFromBuilder(o, &BuildTableFigure<127>, { TFigureMap::MirrorLeftRight, 0 });
    o.TextRect = TGPRectF(0.4f, 0.41f, 0.39f, 0.29f);
}

} // namespace

void EnterStraightFigures()
{
    // Builders only up to the highest number of the table.
    static constexpr auto builders = MakeTableBuilders(std::make_index_sequence<159>());
    for (const TStraightFigure& f : Figures())
        RegisterOutlineBuilder(f.Number, builders[f.Number]);
    RegisterOutlineBuilder(128, BuildShape128);
}
