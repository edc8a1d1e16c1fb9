/*
 * Checks tile patterns on two levels. The geometry tests call CellOrigins on a shape and compare
 * where rows and cells start, without drawing. The drawing tests wrap a shape in TPatternTiles,
 * paint it on a 400 by 300 canvas and look at single pixels or count them by colour. In between
 * stand the storage tests, which compare written bytes, and the test of the brush in which a
 * rhombus keeps its tiling. That brush follows changed fields only after UpdateBrush, so tests
 * that alter a shape call it before drawing.
 */
#include "fills/pattern_tile_shapes.h"

#include "fills/plain_fills.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/fills/fills_test_support.h"
#include "tests/test_support.h"

#include <cmath>

using namespace fillstest;

namespace {

const TGPRectF kWalk(0, 0, 1000, 800);

// Reduces each row to the X of its first cell, which is where the offset between rows shows. An
// empty row yields NAN, which equals nothing, so a comparison with it fails instead of reading a
// missing cell.
std::vector<float> RowStarts(TPatternTileBasic& shape, const TGPRectF& walk = kWalk)
{
    std::vector<float> starts;
    for (const auto& row : shape.CellOrigins(walk))
        starts.push_back(row.empty() ? NAN : row.front().X);
    return starts;
}

QByteArray WrittenPattern(const TPatternBasic& pattern)
{
    return Written([&](TWriter& w) { pattern.WriteToWriter(w); });
}

TPatternPtr ReadPatternWithTiles(const QByteArray& bytes, bool* atEnd = nullptr)
{
    return ReadBack(
        bytes, 27, [](TReader& r) { return ReadPatternFromReader(r); }, atEnd);
}

} // namespace

// A fixed colour steps Forward for each k, whatever the offset. Otherwise offsets 1 and 3 mirror
// each other: continuous, the odd step out is Back at k = 0 or Forward at k = 3; not continuous,
// it comes at every second k.
TEST(PatternTilesTest, RectangleColourStepTable)
{
    using S = TRowStep;
    struct TCase {
        bool Fixed, Continuous;
        uint8_t Offset;
        S Steps[4]; // for k = 0..3
    };
    const TCase cases[] = {
        { true, false, 2, { S::Forward, S::Forward, S::Forward, S::Forward } },
        { false, true, 1, { S::Back, S::Restore, S::Restore, S::Restore } },
        { false, true, 3, { S::Restore, S::Restore, S::Restore, S::Forward } },
        { false, false, 3, { S::Restore, S::Forward, S::Restore, S::Forward } },
        { false, false, 1, { S::Back, S::Restore, S::Back, S::Restore } },
        { false, false, 2, { S::Back, S::Restore, S::Restore, S::Restore } },
    };
    for (const TCase& c : cases)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(RectangleRowStep(c.Fixed, c.Continuous, c.Offset, k), c.Steps[k])
                << "offset " << int(c.Offset) << " continuous " << c.Continuous << " k " << k;
}

TEST(PatternTilesTest, RectangleRowsShiftByTheOffset)
{
    TPatternTileRechteck rect;
    rect.TileWidth = 100;
    rect.TileHeight = 50;
    rect.JointWidth = 4;
    // The offset counts quarters of the tile width, without the joint: 100 * 2 / 4 = 50. Rows move
    // left by it, so that no row begins with a gap at the left edge.
    rect.Offset = 2;
    rect.Continuous = false; // running bond
    auto starts = RowStarts(rect);
    ASSERT_GE(starts.size(), 4u);
    EXPECT_FLOAT_EQ(starts[0], 0);
    EXPECT_FLOAT_EQ(starts[1], -50);
    EXPECT_FLOAT_EQ(starts[2], 0);
    EXPECT_FLOAT_EQ(starts[3], -50);
    // The second row starts at -50 and its next cell follows 100 + 4 further on, at 54.
    EXPECT_EQ(rect.CellOrigins(kWalk)[1][1].X, 54); // step is tile plus joint
    // Rows are 50 + 4 = 54 apart. 800 / 54 is 14 in whole numbers, and the row at 0 makes 15.
    EXPECT_EQ(starts.size(), size_t(800 / 54 + 1));

    rect.Offset = 1;
    // A continuous offset goes on by a quarter tile with each row: 25, 50 and 75 are moved back by
    // one width of 100 to -75, -50 and -25, and the fifth row is at 0 again.
    rect.Continuous = true;
    starts = RowStarts(rect);
    const float expected[] = { 0, -75, -50, -25, 0 };
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(starts[size_t(i)], expected[i]);
}

TEST(PatternTilesTest, RhombusAndHexagonCellOrigins)
{
    TPatternTileRaute rhombus;
    rhombus.TileWidth = 90;
    rhombus.TileHeight = 150;
    rhombus.JointWidth = 0;
    const auto rows = rhombus.CellOrigins(kWalk);
    // The first cell is centred on the corner of the area, so it starts at minus half of 90 and of
    // 150. The next row lies half a tile further right and down and fills the gaps between the
    // points.
    EXPECT_FLOAT_EQ(rows[0][0].X, -45);
    EXPECT_FLOAT_EQ(rows[0][0].Y, -75);
    EXPECT_FLOAT_EQ(rows[0][1].X, 45);
    EXPECT_FLOAT_EQ(rows[1][0].X, 0);
    EXPECT_FLOAT_EQ(rows[1][0].Y, 0);

    TPatternTileSechseck hexagon;
    hexagon.TileSize = 100;
    hexagon.JointWidth = 0;
    auto hex = hexagon.CellOrigins(kWalk);
    // Lying on a side: three radii across, half the height of the hexagon down.
    EXPECT_NEAR(hex[0][1].X, 150, 1e-3);
    // A size of 100 means a radius of 50. Every other row is shifted by half of the 150 step, and
    // rows follow at 50 * 0.866 = 43.3.
    EXPECT_NEAR(hex[1][0].X, 75, 1e-3);
    EXPECT_NEAR(hex[1][0].Y, 50 * std::sqrt(3.0f) / 2, 1e-3);
    hexagon.OnPoint = true;
    hex = hexagon.CellOrigins(kWalk);
    // On its point the hexagon swaps the two measures: cells are 86.6 apart across and rows are
    // one and a half radii, 75, apart.
    EXPECT_NEAR(hex[0][1].X, 50 * std::sqrt(3.0f), 1e-3);
    EXPECT_NEAR(hex[1][0].Y, 75, 1e-3);
}

TEST(PatternTilesTest, OctagonElbowAndParquetCellOrigins)
{
    TPatternTileAchteck octagon;
    octagon.TileSize = 200;
    octagon.JointWidth = 0;
    auto rows = octagon.CellOrigins(kWalk);
    // The radius is 100.1, not the plain half of 200. The step is therefore about 184.96 instead
    // of 184.78, a difference the tolerance of 0.01 does notice.
    const float d = 2 * 100.1f * std::cos(22.5f * float(M_PI) / 180);
    EXPECT_NEAR(rows[0][1].X, d, 1e-2);
    EXPECT_NEAR(rows[1][0].Y, d, 1e-2);
    EXPECT_FLOAT_EQ(rows[1][0].X, 0);
    octagon.SquaresUpright = true;
    rows = octagon.CellOrigins(kWalk);
    EXPECT_NEAR(rows[1][0].X, (rows[0][1].X - rows[0][0].X) / 2, 1e-3); // staggered

    TPatternTileEllenbogen elbow;
    elbow.StoneLength = 200;
    elbow.JointWidth = 0; // stones L by L/2
    auto starts = RowStarts(elbow);
    // Each row moves right by one stone width of 100 within a cell 400 wide. Starts of 200 and 300
    // are taken back by 400 to -200 and -100, and the fifth row repeats the first.
    const float normal[] = { 0, 100, -200, -100, 0 };
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(starts[size_t(i)], normal[i]);
    EXPECT_FLOAT_EQ(elbow.CellOrigins(kWalk)[0][1].X, 400);

    TPatternTileParkett parquet;
    parquet.StoneLength = 100;
    parquet.JointWidth = 0;
    EXPECT_FLOAT_EQ(parquet.BlockSize().X, 200);
    EXPECT_FLOAT_EQ(parquet.BlockSize().Y, 100);
    parquet.SetOffset(1);
    starts = RowStarts(parquet);
    // A quarter of the block width of 200 is 50, so the rows would start at 50, 100 and 150; less
    // one block that is -150, -100 and -50.
    const float right[] = { 0, -150, -100, -50, 0 };
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(starts[size_t(i)], right[i]);
    // Offset 2 shifts the other way: the second row already starts at -50, where offset 1 has
    // -150.
    parquet.SetOffset(2);
    starts = RowStarts(parquet);
    EXPECT_FLOAT_EQ(starts[1], -50);
    // From here the blocks are laid in columns and the long side of 200 stands upright. The
    // quarter shift now shows in Y: 50 - 200 = -150.
    parquet.SetOffset(3);
    EXPECT_FALSE(parquet.IsRowWise());
    EXPECT_FLOAT_EQ(parquet.BlockSize().Y, 200);
    rows = parquet.CellOrigins(kWalk);
    EXPECT_FLOAT_EQ(rows[1][0].X, 100); // columns
    EXPECT_FLOAT_EQ(rows[1][0].Y, -150);
}

TEST(PatternTilesTest, DegenerateSizesEndTheWalkAndDrawNothing)
{
    TPatternTileRechteck rect;
    // Tile and joint together give a step of 0, with which a walk across the area would never
    // advance.
    rect.TileWidth = 0;
    rect.JointWidth = 0;
    EXPECT_TRUE(rect.CellOrigins(kWalk).empty());
    TPatternTileEllenbogen elbow;
    elbow.StoneLength = 2; // at the joint width: stones of no width
    EXPECT_TRUE(elbow.CellOrigins(kWalk).empty());
    TPatternTileParkett parquet;
    parquet.StoneLength = 1;
    EXPECT_TRUE(parquet.CellOrigins(kWalk).empty());
    TPatternTileSechseck hexagon;
    // NAN makes every ordered comparison false, so a check for steps of zero or less would not
    // catch it.
    hexagon.TileSize = NAN;
    EXPECT_TRUE(hexagon.CellOrigins(kWalk).empty());
    TPatternTiles tiles(rect);
    EXPECT_EQ(Drawn(tiles), Canvas(400, 300));
    // Steps of a tenth of a millimetre over a large area: far too many cells to lay.
    TPatternTileRechteck tiny;
    tiny.TileWidth = tiny.TileHeight = 0.5f;
    // Tile and joint add up to a step of 1. The large area would need 400 million cells and gets
    // none, the small one about 10,000 and is laid: the number of cells decides, not the step
    // alone.
    tiny.JointWidth = 0.5f;
    EXPECT_TRUE(tiny.CellOrigins(TGPRectF(0, 0, 20000, 20000)).empty());
    EXPECT_FALSE(tiny.CellOrigins(TGPRectF(0, 0, 100, 100)).empty());
}

TEST(PatternTilesTest, RhombusCachesItsTilingUnlessRandomOrTurned)
{
    TPatternTileRaute rhombus;
    EXPECT_NE(rhombus.GetBrush(), nullptr);
    rhombus.Angle = 10;
    rhombus.UpdateBrush();
    EXPECT_EQ(rhombus.GetBrush(), nullptr);
    rhombus.Angle = 0;
    rhombus.TileFill.Random = true;
    rhombus.UpdateBrush();
    EXPECT_EQ(rhombus.GetBrush(), nullptr);
    rhombus.TileFill.Random = false;
    rhombus.UpdateBrush();
    // Cached and direct drawing agree.
    TPatternTiles cached(rhombus);
    const QImage fromCache = Drawn(cached);
    // UpdateBrush drops the cached tiling while Random is on. Random is then switched off without
    // a second UpdateBrush, so the rhombus has ordinary colours but no brush when direct is built
    // from it.
    rhombus.TileFill.Random = true;
    rhombus.UpdateBrush();
    rhombus.TileFill.Random = false;
    TPatternTiles direct(rhombus);
    static_cast<TPatternTileRaute&>(*direct.Shape).TileFill.Random = false;
    const QImage painted = Drawn(direct);
    // Away from the antialiased edges, the two agree everywhere, also where the texture repeats.
    int differing = 0;
    for (int y = 0; y < fromCache.height(); y += 3)
        for (int x = 0; x < fromCache.width(); x += 3)
            differing += fromCache.pixel(x, y) != painted.pixel(x, y);
    // Every third pixel in both directions gives about 13,300 samples. The limit is a twentieth of
    // them, 666.
    EXPECT_LT(differing, fromCache.width() * fromCache.height() / 9 / 20);
}

TEST(PatternTilesTest, EveryShapeRoundTripsAndUnknownCodesReadARectangle)
{
    // The loop relies on the shape codes being consecutive, from tileRechteck to tileParkett.
    for (uint8_t code = tileRechteck; code <= tileParkett; ++code) {
        auto shape = NewPatternTile(code);
        shape->Angle = 12.5f;
        shape->JointColor = 0xFF102030;
        if (auto* parquet = dynamic_cast<TPatternTileParkett*>(shape.get())) {
            parquet->SetOffset(4);
            parquet->Arrangement = 0;
        }
        TPatternTiles tiles(*shape);
        const QByteArray bytes = WrittenPattern(tiles);
        bool atEnd = false;
        auto back = ReadPatternWithTiles(bytes, &atEnd);
        EXPECT_TRUE(atEnd);
        ASSERT_EQ(back->Code, patTiles);
        const auto& read = static_cast<const TPatternTiles&>(*back);
        EXPECT_EQ(read.Shape->Code, code);
        // Comparing the bytes of a second writing covers every stored field of every shape,
        // without naming the fields here.
        EXPECT_EQ(WrittenPattern(read), bytes) << int(code);
        EXPECT_EQ(WrittenPattern(*back->Clone()), bytes) << int(code);
        if (code == tileParkett) {
            EXPECT_FALSE(static_cast<const TPatternTileParkett&>(*read.Shape).IsRowWise());
        }
    }
    // Code 9 with a rectangle record behind it.
    TPatternTiles tiles;
    QByteArray bytes = WrittenPattern(tiles);
    const int codeAt = bytes.indexOf(char(2), 2); // the tag of the shape code after the pattern head
    // indexOf gives -1 when the tag is missing, and the next line would then overwrite the first
    // byte of the record.
    ASSERT_GT(codeAt, 0);
    bytes[codeAt + 1] = 9;
    auto back = ReadPatternWithTiles(bytes);
    EXPECT_EQ(static_cast<const TPatternTiles&>(*back).Shape->Code, tileRechteck);
}

TEST(PatternTilesTest, StoredLengthsAreKeptFinite)
{
    TPatternTileRechteck rect;
    // Neither length may come back as it was: the negative one becomes 0, the huge one is cut to
    // at most 100000. With no tile width left, the joint alone moves the walk on.
    rect.TileWidth = -5;
    rect.TileHeight = 1e30f;
    TPatternTiles tiles(rect);
    auto back = ReadPatternWithTiles(WrittenPattern(tiles));
    const auto& read = static_cast<const TPatternTileRechteck&>(*static_cast<TPatternTiles&>(*back).Shape);
    EXPECT_EQ(read.TileWidth, 0);
    EXPECT_LE(read.TileHeight, 100000);
    Drawn(*back); // only joints, and the walk ends
}

TEST(PatternTilesTest, JointsAndTilesPaintTheirColours)
{
    TPatternTileRechteck rect;
    // Without an offset the rows lie exactly below each other, so x = 50 is inside a tile in the
    // first row and in the second.
    rect.Offset = 0;
    rect.JointWidth = 10;
    rect.TileFill.Fixed = true;
    TPatternTiles tiles(rect);
    const QImage image = Drawn(tiles);
    EXPECT_EQ(image.pixel(2, 20), 0xFF808080u); // in the joint
    EXPECT_EQ(image.pixel(50, 30), 0xFFB22222u); // first tile, first colour
    EXPECT_EQ(image.pixel(160, 30), 0xFFB22222u); // a fixed colour runs along the row
    EXPECT_EQ(image.pixel(50, 90), 0xFFCD853Fu); // and moves on in the next row
}

TEST(PatternTilesTest, ArtifactsOfEveryShape)
{
    // Indexed by the shape code, so the names must keep the order of the codes and there must be
    // one for each.
    const char* names[] = { "tiles_rectangle", "tiles_rhombus", "tiles_hexagon", "tiles_octagon",
        "tiles_elbow", "tiles_parquet" };
    for (uint8_t code = tileRechteck; code <= tileParkett; ++code) {
        auto shape = NewPatternTile(code);
        if (auto* octagon = dynamic_cast<TPatternTileAchteck*>(shape.get())) {
            octagon->TileSize = 120;
            octagon->SquareFill.Kind = pfkColorList;
            octagon->SquareFill.AddColor(0xFF4060C0);
        }
        if (auto* hexagon = dynamic_cast<TPatternTileSechseck*>(shape.get())) {
            hexagon->TileFill.Kind = pfkColorList;
            hexagon->TileFill.AddColor(0xFF2E8B57);
            hexagon->TileFill.AddColor(0xFFDAA520);
            hexagon->TileFill.AddColor(0xFF4682B4);
        }
        if (auto* parquet = dynamic_cast<TPatternTileParkett*>(shape.get()))
            parquet->SetOffset(1);
        // The settings above were made directly on the shape, and a cached tiling would not show
        // them until this call.
        shape->UpdateBrush();
        TPatternTiles tiles(*shape);
        testsupport::SaveArtifact(Drawn(tiles), names[code]);
        shape->Angle = 30;
        shape->UpdateBrush();
        TPatternTiles turned(*shape);
        testsupport::SaveArtifact(Drawn(turned), QString(names[code]) + "_turned");
    }
    TPatternTiles tiles;
    auto second = TFillBlending::CreateWithColors(bfRectTL, 0xFFFFFF00, 0xFF0000FF);
    QImage image = Canvas(400, 300);
    {
        TGPGraphics graphics(&image);
        tiles.DrawWithBackground(graphics, TGPRectF(0, 0, 400, 300), *second);
    }
    // The second fill must stay out of the joints, which keep their own grey.
    EXPECT_EQ(image.pixel(0, 20), 0xFF808080u);
    testsupport::SaveArtifact(image, "tiles_rectangle_second_fill");
}

// Turned by 30 degrees, the area needs more tiles than its own size suggests: about 400 * 0.866 +
// 300 * 0.5 = 496 along the rows and 460 across them. A walk over 400 by 300 alone would leave
// white corners, far above the limit of 240 pixels.
TEST(PatternTilesTest, TurnedTilingsCoverTheWholeArea)
{
    for (uint8_t code = tileRechteck; code <= tileParkett; ++code) {
        auto shape = NewPatternTile(code);
        shape->Angle = 30;
        shape->UpdateBrush();
        TPatternTiles tiles(*shape);
        const QImage image = Drawn(tiles);
        int white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                white += image.pixel(x, y) == 0xFFFFFFFFu;
        // Only specks where antialiased joint and tile edges meet may let the page through.
        EXPECT_LT(white, image.width() * image.height() / 500) << int(code);
    }
}

TEST(PatternTilesTest, SecondFillShowsInsideTurnedTilesAndJointsKeepTheirColour)
{
    TPatternTileRechteck rect;
    rect.JointWidth = 10;
    rect.Angle = 90; // the tiling stands upright about the centre (200, 150)
    TPatternTiles tiles(rect);
    // Both ends of the blend are the same blue, so every pixel inside a tile has one exact value
    // that can be counted.
    auto second = TFillBlending::CreateWithColors(bfRectTL, 0xFF0000FF, 0xFF0000FF);
    QImage image = Canvas(400, 300);
    {
        TGPGraphics graphics(&image);
        tiles.DrawWithBackground(graphics, TGPRectF(0, 0, 400, 300), *second);
    }
    int joint = 0, blue = 0, other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            joint += p == 0xFF808080u;
            blue += p == 0xFF0000FFu;
            other += p != 0xFF808080u && p != 0xFF0000FFu;
        }
    EXPECT_GT(blue, joint);
    // Of the 120,000 pixels more than 6,000 must be pure joint, and fewer than 6,000 may be mixed
    // colours.
    EXPECT_GT(joint, 400 * 300 / 20);
    EXPECT_LT(other, 400 * 300 / 20); // antialiased edges only
    // Turned upright, the joints between rows run down the area.
    int jointColumns = 0;
    for (int x = 0; x < image.width(); ++x) {
        bool allJoint = true;
        // A column is given up at its first pixel that is not joint colour, so only those of pure
        // joint from top to bottom are counted.
        for (int y = 0; y < image.height() && allJoint; ++y)
            allJoint = image.pixel(x, y) == 0xFF808080u;
        jointColumns += allJoint;
    }
    EXPECT_GT(jointColumns, 0);
}
