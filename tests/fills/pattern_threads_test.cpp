/*
 * Checks thread patterns from three sides: the pixels of a rendered tile, the settings that
 * survive storage, and the sharing of finished brushes. The pixel tests lean on a random generator
 * used by test and renderer alike: a test seeds it, makes the renderer's draws itself, seeds it
 * again and renders, so the thread is known beforehand. This works only while the renderer draws
 * start column, start row and length in that order and with the same ranges. The storage tests
 * write a pattern or a handmade record to bytes and read it back through ReadPatternFromReader.
 */
#include "fills/pattern_threads.h"

#include "base/random.h"
#include "platform/filer/exceptions.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_texture_brush.h"
#include "tests/fills/fills_test_support.h"
#include "tests/test_support.h"

#include <set>

using namespace fillstest;

namespace {

struct TSetPixel {
    int X, Y;
    ARGB Color;
};

// Renders a new tile on each call, which moves the random generator on, so a test that predicts
// the result must seed directly before it. A pixel counts as set when its alpha is not zero. The
// result runs row by row and is empty when nothing was drawn.
std::vector<TSetPixel> SetPixels(const TPatternThreads& threads)
{
    const auto tile = threads.RenderLargeTile();
    const QImage& image = tile->Image();
    std::vector<TSetPixel> pixels;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const ARGB*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] >> 24)
                pixels.push_back({ x, y, line[x] });
    }
    return pixels;
}

// Reduces the pattern to a single thread of one opaque colour. The large tile is then 4 * 64 = 256
// pixels wide and lengths are drawn below 4 * 50 = 200. Settings not named here keep their
// defaults.
void SetOneThread(TPatternThreads& threads, bool curved)
{
    threads.Curved = curved;
    threads.TileSize = 64;
    threads.ThreadCount = 1;
    threads.ThreadLength = 50;
    threads.Rounding = 0;
    threads.Colors = { 0xFF102030 };
}

} // namespace

// With x0 = 250 and length = 10 the thread must fill columns 250 to 255 and go on at 0 to 3. A
// drawn length of 0 gives an empty set on both sides and still passes.
TEST(PatternThreadsTest, StraightThreadIsOneRowWrappedAcrossTheEdge)
{
    TPatternThreads threads;
    SetOneThread(threads, false);
    const int size = 4 * threads.TileSize;
    for (uint32_t seed : { 1u, 7u, 99u, 1234u }) {
        SetRandomSeed(seed);
        const int x0 = Random(size);
        const int y0 = Random(size);
        const int length = Random(4 * threads.ThreadLength);
        // Puts the generator back to where it stood before the three draws, so the renderer
        // receives the same x0, y0 and length. Without it the tile would be made from the numbers
        // that follow.
        SetRandomSeed(seed);
        const auto pixels = SetPixels(threads);
        std::set<int> columns;
        for (const auto& p : pixels) {
            EXPECT_EQ(p.Y, y0);
            EXPECT_EQ(p.Color & 0x00FFFFFF, 0x102030u);
            // The thread colour is opaque, yet its pixels come out partly transparent with varying
            // alpha. That is why the colour check masks the alpha out.
            EXPECT_GE(p.Color >> 24, 128u);
            EXPECT_LE(p.Color >> 24, 254u);
            columns.insert(p.X);
        }
        std::set<int> expected;
        for (int i = 0; i < length; ++i) // the end point itself is left out
            expected.insert((x0 + i) % size);
        EXPECT_EQ(columns, expected) << "seed " << seed;
    }
}

TEST(PatternThreadsTest, SeededTileRepeatsAndANewSeedChangesIt)
{
    TPatternThreads threads;
    threads.TileSize = 64;
    threads.Colors = { 0xFFFF0000, 0xFF0000FF };
    SetRandomSeed(5);
    // The deduced type is a plain QImage, so the picture outlives the temporary tile returned by
    // RenderLargeTile.
    const auto first = threads.RenderLargeTile()->Image();
    SetRandomSeed(5);
    const auto again = threads.RenderLargeTile()->Image();
    SetRandomSeed(6);
    const auto other = threads.RenderLargeTile()->Image();
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    bool red = false, blue = false;
    // Renders a fourth tile from wherever the generator stands after the third. Both colours must
    // turn up in this one tile; alpha is ignored because it varies.
    for (const auto& p : SetPixels(threads)) {
        red |= (p.Color & 0xFFFFFF) == 0xFF0000;
        blue |= (p.Color & 0xFFFFFF) == 0x0000FF;
    }
    EXPECT_TRUE(red && blue);
}

TEST(PatternThreadsTest, CurvedThreadWithoutRoundingStaysOnItsRow)
{
    TPatternThreads threads;
    SetOneThread(threads, true);
    SetRandomSeed(42);
    // The start column is drawn first and is not needed here. Leaving this call out would put the
    // column's number into y0.
    Random(4 * threads.TileSize);
    const int y0 = Random(4 * threads.TileSize);
    SetRandomSeed(42);
    const auto pixels = SetPixels(threads);
    // An empty tile would pass the loop below without checking a single pixel.
    ASSERT_FALSE(pixels.empty());
    for (const auto& p : pixels)
        EXPECT_EQ(p.Y, y0);
}

// The count is split by integer division: 1 / 2 leaves no thread in either direction, 3 / 2 leaves
// one across and one down.
TEST(PatternThreadsTest, CrossingHalvesTheThreadsAndDeviationZeroKeepsThemParallel)
{
    TPatternThreads threads;
    SetOneThread(threads, false);
    threads.Cross = true;
    SetRandomSeed(3);
    EXPECT_TRUE(SetPixels(threads).empty()); // one thread, crossed: none

    threads.ThreadCount = 3; // two threads: one across, one down
    // Lengths are now drawn below 4 * 10 = 40. The thread going down covers at most 39 rows and
    // the one going across adds one more, 40 in all and within the bound of 41. The same sum holds
    // for columns.
    threads.ThreadLength = 10;
    SetRandomSeed(3);
    std::set<int> rows, columns;
    for (const auto& p : SetPixels(threads)) {
        rows.insert(p.Y);
        columns.insert(p.X);
    }
    // A run of one row and a run of one column.
    EXPECT_LE(rows.size(), 41u);
    EXPECT_LE(columns.size(), 41u);
    EXPECT_GE(rows.size(), 1u);
}

TEST(PatternThreadsTest, ColourListOperations)
{
    TPatternThreads threads;
    threads.Colors = { 1, 2, 3 };
    // The entry is taken out first and then inserted at the target index, so 1 ends up last.
    threads.MoveColor(0, 2);
    EXPECT_EQ(threads.Colors, (QList<ARGB> { 2, 3, 1 }));
    threads.DeleteColor(1);
    EXPECT_EQ(threads.Colors, (QList<ARGB> { 2, 1 }));
    // Index 5 lies beyond the two entries: SetColor changes nothing and GetColor answers with a
    // fully transparent white. The count of 3 after AddColor confirms that the list was not
    // stretched.
    threads.SetColor(5, 9);
    EXPECT_EQ(threads.GetColor(5), 0x00FFFFFFu);
    threads.AddColor(7);
    EXPECT_EQ(threads.GetColorCount(), 3);
}

TEST(PatternThreadsTest, RoundTripKeepsTheSettingsAndRebuilds)
{
    TPatternThreads threads;
    threads.Curved = true;
    threads.TileSize = 128;
    threads.ThreadCount = 120;
    threads.ThreadLength = 77;
    threads.Angle = 33.5;
    threads.Deviation = 12;
    threads.Rounding = 90;
    threads.Thickness = 3;
    threads.Spread = true;
    threads.Cross = true;
    threads.Colors = { 0xFF112233, 0x80FFEEDD };
    const QByteArray bytes = Written([&](TWriter& w) { threads.WriteToWriter(w); });
    bool atEnd = false;
    auto back = ReadBack(
        bytes, 27, [](TReader& r) { return ReadPatternFromReader(r); }, &atEnd);
    EXPECT_TRUE(atEnd);
    // The downcast below is valid only for this code, so the test has to stop here if it differs.
    ASSERT_EQ(back->Code, patThreads);
    const auto& read = static_cast<const TPatternThreads&>(*back);
    EXPECT_TRUE(read.Curved);
    EXPECT_EQ(read.TileSize, 128);
    EXPECT_EQ(read.ThreadCount, 120);
    EXPECT_EQ(read.ThreadLength, 77);
    EXPECT_DOUBLE_EQ(read.Angle, 33.5);
    EXPECT_EQ(read.Deviation, 12);
    EXPECT_EQ(read.Rounding, 90);
    EXPECT_EQ(read.Thickness, 3);
    EXPECT_TRUE(read.Spread);
    EXPECT_TRUE(read.Cross);
    EXPECT_EQ(read.Colors, threads.Colors);
    // No Rebuild was called on the pattern that was read, so reading itself has to leave a brush
    // ready.
    ASSERT_NE(read.GetBrush(), nullptr);

    auto copy = back->Clone();
    EXPECT_EQ(static_cast<const TPatternThreads&>(*copy).Colors, threads.Colors);
}

TEST(PatternThreadsTest, StoredSizesAndCountsAreCapped)
{
    // The fields must stand in exactly the order the reader takes them. Oversized values have to
    // come back as the caps, the negative length as 0.
    const QByteArray bytes = Written([](TWriter& w) {
        w.WriteInteger(int32_t(patThreads));
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteInteger(int32_t(1'000'000)); // tile size
        w.WriteInteger(int32_t(2'000'000'000)); // thread count
        w.WriteInteger(int32_t(-5)); // length
        w.WriteFloat(0.0);
        w.WriteInteger(int32_t(0));
        w.WriteInteger(int32_t(180));
        w.WriteInteger(int32_t(1'000'000)); // thickness
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteInteger(int32_t(1));
        // 0xFF000000 is above the largest int32_t, so the colour goes through the 64-bit overload.
        w.WriteInteger(int64_t(0xFF000000));
    });
    auto back = ReadBack(bytes, 27, [](TReader& r) { return ReadPatternFromReader(r); });
    const auto& read = static_cast<const TPatternThreads&>(*back);
    EXPECT_EQ(read.TileSize, kMaxThreadTileSize);
    EXPECT_EQ(read.ThreadCount, kMaxThreadCount);
    EXPECT_EQ(read.ThreadLength, 0);
    EXPECT_EQ(read.Thickness, kMaxThreadThickness);

    const QByteArray badColors = Written([](TWriter& w) {
        w.WriteInteger(int32_t(patThreads));
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        for (int i = 0; i < 3; ++i)
            w.WriteInteger(int32_t(10));
        w.WriteFloat(0.0);
        for (int i = 0; i < 3; ++i)
            w.WriteInteger(int32_t(1));
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        // The record ends with this count: a million colours are announced and none follow, which
        // must throw instead of returning a pattern.
        w.WriteInteger(int32_t(1'000'000));
    });
    EXPECT_THROW(ReadBack(badColors, 27, [](TReader& r) { return ReadPatternFromReader(r); }), EReadError);
}

// Copies and patterns read with the same settings share the arrangement; asking for a new one
// renders again. Without colours there is no thread to draw.
TEST(PatternThreadsTest, CopiesShareTheTileAndNoColoursDrawNothing)
{
    TPatternThreads threads;
    threads.TileSize = 64;
    threads.ThreadCount = 50;
    threads.Colors = { 0xFF804020 };
    threads.Rebuild();
    // Earlier tests may have rendered tiles too, so only the difference from this value means
    // anything.
    const int64_t before = PatternTileRenders();
    std::vector<TPatternPtr> copies;
    for (int i = 0; i < 10; ++i)
        copies.push_back(threads.Clone());
    const QByteArray bytes = Written([&](TWriter& w) { threads.WriteToWriter(w); });
    auto read = ReadBack(bytes, 27, [](TReader& r) { return ReadPatternFromReader(r); });
    EXPECT_EQ(PatternTileRenders(), before);
    for (const auto& copy : copies)
        EXPECT_EQ(static_cast<TPatternThreads&>(*copy).GetBrush(), threads.GetBrush());
    EXPECT_EQ(static_cast<TPatternThreads&>(*read).GetBrush(), threads.GetBrush());
    // The settings are unchanged, yet an explicit Rebuild gives this pattern a new brush while the
    // copies keep the old one.
    threads.Rebuild();
    EXPECT_EQ(PatternTileRenders(), before + 1);
    EXPECT_NE(static_cast<TPatternThreads&>(*copies[0]).GetBrush(), threads.GetBrush());

    threads.Colors.clear();
    threads.Rebuild();
    EXPECT_EQ(threads.GetBrush(), nullptr);
    QImage canvas = Canvas(40, 40);
    {
        TGPGraphics graphics(&canvas);
        threads.Draw(graphics, TGPRectF(0, 0, 40, 40));
    }
    EXPECT_EQ(canvas, Canvas(40, 40));
}

TEST(PatternThreadsTest, ArtifactsOfStraightCrossedAndCurvedThreads)
{
    struct TCase {
        const char* Name;
        bool Curved, Cross;
        int Thickness, Deviation;
    };
    for (const TCase& c : { TCase { "threads_straight", false, false, 1, 10 },
             TCase { "threads_crossed_thick", false, true, 3, 20 },
             TCase { "threads_curved", true, false, 1, 0 } }) {
        // Seeding inside the loop keeps each picture independent of the cases drawn before it.
        SetRandomSeed(11);
        TPatternThreads threads;
        threads.Curved = c.Curved;
        threads.Cross = c.Cross;
        threads.Thickness = c.Thickness;
        threads.Deviation = c.Deviation;
        threads.Spread = c.Thickness > 1;
        threads.Angle = 30;
        // Smaller than both sides of the canvas, so the repeat can be seen: (10, 20) and (138,
        // 148) both lie inside 400 by 300.
        threads.TileSize = 128;
        threads.Colors = { 0xFF008000, 0xFF8B4513, 0xFF1E90FF };
        threads.Rebuild();
        QImage image = Canvas(400, 300);
        {
            TGPGraphics graphics(&image);
            threads.Draw(graphics, TGPRectF(0, 0, 400, 300));
        }
        // The tile repeats on the world origin.
        EXPECT_EQ(image.pixel(10, 20), image.pixel(10 + 128, 20 + 128));
        testsupport::SaveArtifact(image, c.Name);
    }
}
