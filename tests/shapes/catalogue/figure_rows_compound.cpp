// Rows of the compound figures that are listed or constructed: one row per outline, in the
// order the builder appends them.

#include "figure_rows.h"

namespace cattest {

namespace {

// An extent from its sides: x from x0 to x1, y from y0 to y1.
TGPRectF E(double x0, double x1, double y0, double y1)
{
    return TGPRectF(float(x0), float(y0), float(x1 - x0), float(y1 - y0));
}

const TGPRectF kBox(0, 0, 1, 1);
const TGPRectF kNone(0, 0, 0, 0);
const TGPRectF kCloudText(0.17f, 0.18f, 0.64f, 0.334f);

// An outline with no text rectangle of its own.
TFigureRow Piece(int number, int outline, const char* name, int lines, int cubics, TGPPointF start,
    int direction, TGPRectF extent, std::vector<TRelation> relations = {}, std::vector<TProbe> probes = {})
{
    TFigureRow row;
    row.Number = number;
    row.Outline = outline;
    row.Name = name;
    row.Lines = lines;
    row.Cubics = cubics;
    row.Start = start;
    row.Direction = direction;
    row.Extent = extent;
    row.TextRect = kNone;
    row.Relations = std::move(relations);
    row.Probes = std::move(probes);
    return row;
}

TFigureRow WithText(TFigureRow row, TGPRectF text)
{
    row.TextRect = text;
    return row;
}

void AddSymbols(std::vector<TFigureRow>& rows)
{
    rows.push_back(Piece(175, 0, "alien head", 0, 10, P(1, 0.356), 1, kBox, { AsDrawn(0, kLR) },
        { { 0.5f, 0.3f, true }, { 0.72f, 0.57f, false }, { 0.28f, 0.57f, false }, { 0.03f, 0.97f, false } }));
    rows.push_back(
        Piece(175, 1, "alien head, right eye", 0, 6, P(0.846, 0.473), -1, E(0.593, 0.846, 0.473, 0.674)));
    rows.push_back(
        Piece(175, 2, "alien head, left eye", 0, 5, P(0.407, 0.674), -1, E(0.154, 0.407, 0.473, 0.674)));

    rows.push_back(Piece(340, 0, "male sign", 6, 8, P(1, 0.346), 1, kBox, {},
        { { 0.383f, 0.617f, false }, { 0.383f, 0.3f, true }, { 0.95f, 0.05f, true },
            { 0.9f, 0.9f, false } }));
    rows.push_back(Piece(340, 1, "male sign, hole", 0, 8, P(0.61, 0.617), -1, E(0.156, 0.61, 0.39, 0.843)));

    rows.push_back(Piece(346, 0, "wagon wheel", 0, 8, P(1, 0.5), 1, kBox, {},
        { { 0.5f, 0.5f, false }, { 0.5f, 0.42f, true }, { 0.757f, 0.328f, false }, { 0.5f, 0.05f, true },
            { 0.5f, 0.25f, true } }));
    struct TOpening {
        int Lines;
        TGPPointF Start;
        TGPRectF Extent;
    };
    const TOpening openings[] = {
        { 2, P(0.863, 0.323), E(0.606, 0.863, 0.232, 0.429) },
        { 3, P(0.769, 0.198), E(0.57, 0.769, 0.136, 0.396) },
        { 3, P(0.903, 0.476), E(0.623, 0.903, 0.367, 0.476) },
        { 3, P(0.632, 0.118), E(0.521, 0.632, 0.097, 0.376) },
        { 3, P(0.903, 0.524), E(0.623, 0.903, 0.524, 0.633) },
        { 3, P(0.473, 0.377), E(0.364, 0.473, 0.097, 0.377) },
        { 3, P(0.863, 0.678), E(0.604, 0.863, 0.571, 0.77) },
        { 2, P(0.427, 0.396), E(0.23, 0.427, 0.138, 0.396) },
        { 3, P(0.394, 0.43), E(0.135, 0.394, 0.233, 0.431) },
        { 3, P(0.766, 0.804), E(0.567, 0.766, 0.606, 0.865) },
        { 2, P(0.375, 0.476), E(0.097, 0.375, 0.37, 0.476) },
        { 3, P(0.629, 0.883), E(0.521, 0.629, 0.624, 0.903) },
        { 3, P(0.376, 0.525), E(0.097, 0.376, 0.524, 0.631) },
        { 2, P(0.473, 0.903), E(0.368, 0.473, 0.629, 0.903) },
        { 3, P(0.396, 0.571), E(0.135, 0.396, 0.569, 0.769) },
        { 3, P(0.43, 0.605), E(0.232, 0.43, 0.605, 0.864) },
    };
    int outline = 1;
    for (const TOpening& o : openings)
        rows.push_back(Piece(346, outline++, "wagon wheel, opening", o.Lines, 1, o.Start, -1, o.Extent));
    rows.push_back(
        Piece(346, 17, "wagon wheel, hub", 0, 8, P(0.5, 0.449), -1, E(0.448, 0.551, 0.449, 0.551)));

    rows.push_back(WithText(Piece(349, 0, "eye", 0, 8, P(1, 0.501), 1, kBox, { AsDrawn(0, kLR, 0.001f) },
                                { { 0.8f, 0.5f, false }, { 0.2f, 0.5f, false }, { 0.5f, 0.5f, true },
                                    { 0.5f, 0.1f, true }, { 0.5f, 0.9f, true }, { 0.03f, 0.1f, false } }),
        TGPRectF(0.257f, 0.272f, 0.484f, 0.461f)));
    rows.push_back(
        Piece(349, 1, "eye, right white", 0, 8, P(0.915, 0.501), -1, E(0.599, 0.915, 0.148, 0.852)));
    rows.push_back(Piece(349, 2, "eye, left white", 0, 8, P(0.4, 0.852), -1, E(0.084, 0.4, 0.148, 0.852)));

    rows.push_back(Piece(351, 0, "hourglass", 12, 0, P(1, 1), 1, kBox, { AsDrawn(0, kLR) },
        { { 0.7f, 0.5f, false }, { 0.3f, 0.5f, false }, { 0.5f, 0.5f, true }, { 0.5f, 0.05f, true },
            { 0.03f, 0.5f, false } }));
    rows.push_back(
        Piece(351, 1, "hourglass, right triangle", 3, 0, P(0.813, 0.864), -1, E(0.547, 0.813, 0.135, 0.864)));
    rows.push_back(
        Piece(351, 2, "hourglass, left triangle", 3, 0, P(0.453, 0.5), -1, E(0.187, 0.453, 0.135, 0.864)));

    rows.push_back(Piece(357, 0, "sun of nine rays", 18, 0, P(0.5, 0.852), 1, kBox, {},
        { { 0.5f, 0.5f, false }, { 0.5f, 0.1f, true }, { 0.05f, 0.05f, false } }));
    rows.push_back(
        Piece(357, 1, "sun of nine rays, disc", 0, 8, P(0.5, 0.817), -1, E(0.204, 0.796, 0.215, 0.817)));

    rows.push_back(Piece(358, 0, "sun of seventeen rays", 34, 0, P(1, 0.51), 1, kBox, {},
        { { 0.5f, 0.5f, false }, { 0.5f, 0.115f, true }, { 0.02f, 0.02f, false } }));
    rows.push_back(Piece(
        358, 1, "sun of seventeen rays, disc", 0, 8, P(0.854, 0.499), -1, E(0.141, 0.854, 0.141, 0.857)));

    rows.push_back(Piece(361, 0, "looped square knot", 12, 24, P(0.7, 0.599), 1, kBox,
        { AsDrawn(0, kCW, 0.002f), AsDrawn(0, kLR, 0.002f), AsDrawn(0, kTB, 0.002f) },
        { { 0.5f, 0.5f, false }, { 0.85f, 0.15f, false }, { 0.65f, 0.5f, true }, { 0.95f, 0.2f, true },
            { 0.5f, 0.9f, false }, { 0.5f, 0.65f, true } }));
    rows.push_back(Piece(361, 1, "knot, upper-right eye", 2, 6, P(0.7, 0.3), -1, E(0.7, 0.9, 0.101, 0.3)));
    rows.push_back(Piece(361, 2, "knot, lower-left eye", 2, 6, P(0.3, 0.7), -1, E(0.1, 0.3, 0.7, 0.899)));
    rows.push_back(Piece(361, 3, "knot, upper-left eye", 2, 6, P(0.3, 0.3), -1, E(0.1, 0.3, 0.101, 0.3)));
    rows.push_back(Piece(361, 4, "knot, lower-right eye", 2, 6, P(0.7, 0.7), -1, E(0.7, 0.9, 0.7, 0.899)));
    rows.push_back(Piece(361, 5, "knot, middle square", 4, 0, P(0.6, 0.599), -1, E(0.4, 0.6, 0.401, 0.599)));
}

// A flourish's stroke and eye in one position.
struct TFlourish {
    int Number;
    TGPPointF StrokeStart, EyeStart;
    TGPRectF EyeExtent;
    std::vector<TRelation> Stroke, Eye;
    std::vector<TProbe> Probes;
};

void AddFlourishes(std::vector<TFigureRow>& rows)
{
    const TFlourish bowls[] = {
        { 362, P(1, 0), P(0.642, 0.531), E(0.642, 0.883, 0.058, 0.531), {}, {},
            { { 0.72f, 0.35f, false }, { 0.85f, 0.3f, true }, { 0.3f, 0.45f, false } } },
        { 363, P(0.078, 0), P(0.358, 0.478), E(0.117, 0.358, 0.058, 0.531), { AsDrawn(362, kLR) },
            { AsDrawn(362, kLR) }, { { 0.28f, 0.35f, false }, { 0.15f, 0.3f, true } } },
        { 364, P(0, 1), P(0.358, 0.469), E(0.117, 0.358, 0.469, 0.942), {}, { Same(362, kHalf) },
            { { 0.28f, 0.65f, false }, { 0.15f, 0.7f, true } } },
        { 365, P(0.922, 1), P(0.642, 0.522), E(0.642, 0.883, 0.469, 0.942), { AsDrawn(364, kLR) },
            { AsDrawn(364, kLR) }, { { 0.72f, 0.65f, false }, { 0.85f, 0.7f, true } } },
    };
    for (const TFlourish& f : bowls) {
        const int lines = 8, cubics = f.Number < 364 ? 37 : 36;
        rows.push_back(
            Piece(f.Number, 0, "flourish", lines, cubics, f.StrokeStart, 1, kBox, f.Stroke, f.Probes));
        rows.push_back(Piece(f.Number, 1, "flourish, eye", 2, 4, f.EyeStart, -1, f.EyeExtent, f.Eye));
    }
    const TFlourish scrolls[] = {
        { 366, P(0.764, 0.686), P(0.804, 0.614), E(0.804, 0.926, 0.515, 0.64), {}, {},
            { { 0.87f, 0.58f, false }, { 0.97f, 0.55f, true } } },
        { 367, P(0.236, 0.686), P(0.196, 0.614), E(0.074, 0.196, 0.515, 0.64), { AsDrawn(366, kLR) },
            { AsDrawn(366, kLR) }, { { 0.13f, 0.58f, false }, { 0.03f, 0.55f, true } } },
        { 368, P(0.236, 0.314), P(0.196, 0.386), E(0.074, 0.196, 0.36, 0.485), { Same(366, kHalf) },
            { Same(366, kHalf) }, { { 0.13f, 0.42f, false }, { 0.03f, 0.45f, true } } },
        { 369, P(0.764, 0.314), P(0.804, 0.386), E(0.804, 0.926, 0.36, 0.485), { AsDrawn(366, kTB) },
            { AsDrawn(366, kTB) }, { { 0.87f, 0.42f, false }, { 0.97f, 0.45f, true } } },
    };
    for (const TFlourish& f : scrolls) {
        rows.push_back(Piece(f.Number, 0, "scroll", 4, 36, f.StrokeStart, 1, kBox, f.Stroke, f.Probes));
        rows.push_back(Piece(f.Number, 1, "scroll, eye", 0, 6, f.EyeStart, -1, f.EyeExtent, f.Eye));
    }
    const TFlourish heavy[] = {
        { 370, P(1, 0), P(0.64, 0.449), E(0.64, 0.847, 0.084, 0.449), {}, {},
            { { 0.71f, 0.25f, false }, { 0.9f, 0.05f, true }, { 0.5f, 0.25f, true },
                { 0.3f, 0.45f, false } } },
        { 371, P(0.104, 0), P(0.36, 0.449), E(0.153, 0.36, 0.084, 0.449), { AsDrawn(370, kLR) },
            { AsDrawn(370, kLR) }, { { 0.29f, 0.25f, false } } },
        { 372, P(0, 1), P(0.36, 0.551), E(0.153, 0.36, 0.551, 0.916), { Same(370, kHalf) },
            { Same(370, kHalf) }, { { 0.29f, 0.75f, false } } },
        { 373, P(0.896, 1), P(0.64, 0.551), E(0.64, 0.847, 0.551, 0.916), { AsDrawn(370, kTB) },
            { AsDrawn(370, kTB) }, { { 0.71f, 0.75f, false } } },
    };
    for (const TFlourish& f : heavy) {
        rows.push_back(
            Piece(f.Number, 0, "heavy flourish", 8, 37, f.StrokeStart, 1, kBox, f.Stroke, f.Probes));
        rows.push_back(Piece(f.Number, 1, "heavy flourish, eye", 1, 3, f.EyeStart, -1, f.EyeExtent, f.Eye));
    }
    const TFlourish light[] = {
        { 374, P(0.763, 0.659), P(0.79, 0.616), E(0.79, 0.943, 0.512, 0.646), {}, {},
            { { 0.89f, 0.58f, false }, { 0.93f, 0.45f, true }, { 0.5f, 0.75f, false } } },
        { 375, P(0.237, 0.659), P(0.21, 0.616), E(0.057, 0.21, 0.512, 0.646), { AsDrawn(374, kLR) },
            { AsDrawn(374, kLR) }, { { 0.11f, 0.58f, false } } },
        { 376, P(0.237, 0.341), P(0.21, 0.384), E(0.057, 0.21, 0.354, 0.488), { AsDrawn(374, kHalf, 0.002f) },
            { Same(374, kHalf) }, { { 0.11f, 0.42f, false } } },
        { 377, P(0.763, 0.341), P(0.79, 0.384), E(0.79, 0.943, 0.354, 0.488), { AsDrawn(376, kLR) },
            { AsDrawn(376, kLR) }, { { 0.89f, 0.42f, false } } },
    };
    for (const TFlourish& f : light) {
        rows.push_back(Piece(f.Number, 0, "light scroll", 4, 38, f.StrokeStart, 1, kBox, f.Stroke, f.Probes));
        rows.push_back(Piece(f.Number, 1, "light scroll, eye", 0, 6, f.EyeStart, -1, f.EyeExtent, f.Eye));
    }
}

void AddQuestionMarkAndClouds(std::vector<TFigureRow>& rows)
{
    rows.push_back(Piece(378, 0, "question mark, hook", 6, 13, P(1, 0.222), 1, E(0, 1, 0, 0.667), {},
        { { 0.5f, 0.889f, true }, { 0.5f, 0.6f, true }, { 0.5f, 0.2f, false }, { 0.1f, 0.6f, false },
            { 0.5f, 0.05f, true } }));
    rows.push_back(Piece(378, 1, "question mark, dot", 0, 8, P(0.667, 0.889), 1, E(0.333, 0.667, 0.778, 1),
        { AsDrawn(0, kLR) }));

    rows.push_back(WithText(Piece(379, 0, "snow cloud", 1, 13, P(1, 0.516), 1, E(0, 1, 0, 0.516), {},
                                { { 0.5f, 0.3f, true }, { 0.5f, 0.6f, false }, { 0.591f, 0.722f, true } }),
        kCloudText));
    const TGPPointF flakeStarts[] = { P(0.653, 0.722), P(0.4, 0.722), P(0.52, 0.911), P(0.267, 0.911) };
    const TGPRectF flakeExtents[] = { E(0.531, 0.653, 0.636, 0.811), E(0.278, 0.4, 0.636, 0.811),
        E(0.398, 0.52, 0.825, 1), E(0.145, 0.267, 0.825, 1) };
    for (int i = 0; i < 4; ++i)
        rows.push_back(Piece(379, i + 1, "snowflake", 15, 0, flakeStarts[i], 1, flakeExtents[i]));

    rows.push_back(WithText(Piece(380, 0, "rain cloud", 1, 13, P(1, 0.525), 1, E(0, 1, 0, 0.525), {},
                                { { 0.5f, 0.3f, true }, { 0.5f, 0.7f, false }, { 0.59f, 0.76f, true } }),
        kCloudText));
    rows.push_back(Piece(380, 1, "raindrop", 0, 4, P(0.631, 0.644), 1, E(0.554, 0.631, 0.644, 0.806)));
    rows.push_back(Piece(380, 2, "raindrop", 0, 5, P(0.376, 0.644), 1, E(0.299, 0.376, 0.644, 0.806)));
    rows.push_back(Piece(380, 3, "raindrop", 0, 4, P(0.498, 0.838), 1, E(0.421, 0.498, 0.838, 1)));
    rows.push_back(Piece(380, 4, "raindrop", 0, 5, P(0.242, 0.838), 1, E(0.165, 0.242, 0.838, 1)));

    rows.push_back(WithText(Piece(381, 0, "thunder cloud", 1, 13, P(1, 0.488), 1, E(0, 1, 0, 0.488), {},
                                { { 0.5f, 0.3f, true }, { 0.45f, 0.65f, true }, { 0.6f, 0.9f, false } }),
        kCloudText));
    rows.push_back(Piece(381, 1, "lightning bolt", 7, 0, P(0.573, 0.718), 1, E(0.35, 0.573, 0.566, 1)));
}

} // namespace

std::vector<TFigureRow> ListedCompoundRows()
{
    std::vector<TFigureRow> rows;
    AddSymbols(rows);
    AddFlourishes(rows);
    AddQuestionMarkAndClouds(rows);
    return rows;
}

} // namespace cattest
