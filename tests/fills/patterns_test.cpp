/*
 * Checks flower, star, circle, ray and stripe patterns along with the colour list that fills them,
 * from single grid points and path points up to painted pictures and stored bytes. Drawing tests
 * paint through a small canvas helper and compare single pixels, so they depend on exact colours
 * and positions. Stream tests write a pattern, read it back through the factory and compare the
 * bytes of a second writing, which covers stored fields without naming them. Hand-written streams
 * put extreme counts and numbers in front of the reader. The registry of pattern kinds is shared
 * by the tests, and the fixture fills it again after each one.
 */
#include "fills/pattern_element_fill.h"
#include "fills/pattern_flowers_stars.h"
#include "fills/pattern_rays_stripes.h"
#include "fills/pattern_values.h"
#include "fills/plain_fills.h"
#include "tests/fills/fills_test_support.h"
#include "tests/test_support.h"

#include "base/geometry.h"
#include "base/random.h"
#include "blends/blend_kinds.h"
#include "platform/filer/exceptions.h"
#include "platform/gdiplus/gp_path.h"

#include <cmath>
#include <vector>

using namespace fillstest;
using testsupport::SaveArtifact;

namespace {

// TearDown also runs when an ASSERT ends a test early, so a kind that was unregistered comes back
// on that path too.
class PatternsTest : public ::testing::Test {
protected:
    // Some tests take kinds away; the next test finds the program's kinds again.
    void TearDown() override { RegisterProgramPatternKinds(); }
};

// Paints in whole pixels with smoothing off, so that a probe can ask for one exact colour. A draw
// callback may switch smoothing on again for itself, as the picture test at the end does.
template <class Draw> QImage Render(int w, int h, Draw draw)
{
    QImage image = Canvas(w, h);
    {
        // The inner block ends the graphics' life before the image is handed out, so nothing is
        // still painting on it when a test reads pixels.
        TGPGraphics graphics(&image);
        graphics.SetPageUnit(UnitPixel);
        graphics.SetSmoothingMode(SmoothingModeNone);
        draw(graphics);
    }
    return image;
}

// These bytes serve as the measure of equality between patterns: two patterns count as alike when
// they write the same stream.
QByteArray PatternBytes(const TPatternBasic& pattern)
{
    return Written([&](TWriter& w) { pattern.WriteToWriter(w); });
}

TPatternPtr ReadPattern(const QByteArray& bytes, bool* atEnd = nullptr)
{
    return ReadBack(
        bytes, 0, [](TReader& r) { return ReadPatternFromReader(r); }, atEnd);
}

// The list must hold at least one colour, because the first one goes to the constructor and is
// read without a check; the others are appended in order.
TPatternFill ColorList(std::initializer_list<ARGB> colors)
{
    TPatternFill fill(*colors.begin());
    for (auto it = colors.begin() + 1; it != colors.end(); ++it)
        fill.AddColor(*it);
    return fill;
}

// ---- element fill -------------------------------------------------------------------------------

TEST_F(PatternsTest, ColourCursorHandsOutColoursInTurnFixedOrAtRandom)
{
    // Small numbers stand in for colours here, which lets the random part below use a colour
    // directly as an array index.
    TPatternFill fill = ColorList({ 1, 2, 3 });
    std::vector<ARGB> taken;
    for (int i = 0; i < 4; ++i)
        taken.push_back(fill.NextColor());
    // The fourth call has run past the end of three colours and starts again at 1.
    EXPECT_EQ(taken, (std::vector<ARGB> { 1, 2, 3, 1 }));

    // With Fixed set the cursor stays where SetColorIndex put it: index 2 is the third colour, and
    // asking twice gives 3 twice.
    fill.Fixed = true;
    fill.SetColorIndex(2);
    EXPECT_EQ(fill.NextColor(), 3u);
    EXPECT_EQ(fill.NextColor(), 3u);

    fill.Fixed = false;
    fill.Random = true;
    // The seed makes the hundred draws the same in each run, so the check that all three colours
    // turn up cannot fail by chance now and then.
    SetRandomSeed(7);
    // Four slots for the colours 1 to 3; slot 0 stays unused.
    bool seen[4] = {};
    for (int i = 0; i < 100; ++i)
        seen[fill.NextColor()] = true;
    EXPECT_TRUE(seen[1] && seen[2] && seen[3]);
}

TEST_F(PatternsTest, RowStartShiftsAndWrapsBothWays)
{
    TPatternFill fill = ColorList({ 1, 2, 3 });
    struct Case {
        int from;
        int delta;
        int rowStart;
    };
    // With three colours the row start wraps at both ends: 0 - 1 gives 2, and 2 + 1 gives 0. The
    // other two cases stay inside the list.
    for (const Case c : { Case { 0, -1, 2 }, Case { 2, 1, 0 }, Case { 0, 1, 1 }, Case { 1, -1, 0 } }) {
        // The reset brings the row start back to 0, so the first shift lands exactly on c.from.
        // Without it the second case would go on from the 2 the first one left.
        fill.ResetColorIndex();
        fill.ShiftRowStart(c.from);
        fill.ShiftRowStart(c.delta);
        EXPECT_EQ(fill.GetRowStart(), c.rowStart) << c.from << " " << c.delta;
        // Shifting the row start takes the colour cursor along, so a new row begins with its own
        // first colour.
        EXPECT_EQ(fill.GetColorIndex(), c.rowStart);
    }
    // Taking a colour moves the cursor off the row start; restoring must bring it back there and
    // leave the row start itself alone.
    fill.NextColor();
    fill.RestoreRowStart();
    EXPECT_EQ(fill.GetColorIndex(), fill.GetRowStart());

    // Setting an index clamps where shifting wraps: -5 becomes 0 and 99 becomes 2, the last index.
    // Index 3 is one past the end, and GetColor answers it with the no-colour value.
    fill.SetColorIndex(-5);
    EXPECT_EQ(fill.GetColorIndex(), 0);
    fill.SetColorIndex(99);
    EXPECT_EQ(fill.GetColorIndex(), 2);
    EXPECT_EQ(fill.GetColor(3), kNoListColor);
}

TEST_F(PatternsTest, EmptyColourListGivesNoBrushAndPaintsNothing)
{
    TPatternFill fill(Red);
    fill.DeleteColor(0);
    EXPECT_EQ(fill.NextBrush(), nullptr);
    EXPECT_EQ(fill.NextColor(), kNoListColor);
    // An empty list has no length to wrap by. Nothing is compared here; the point is that both
    // shifts return.
    fill.ShiftRowStart(-1);
    fill.ShiftRowStart(1);
    const QImage image
        = Render(20, 20, [&](TGPGraphics& g) { fill.FillRect(g, TGPRectF(0, 0, 20, 20), nullptr, false); });
    EXPECT_EQ(image.pixel(10, 10), White);
}

TEST_F(PatternsTest, ColourListEditsKeepBrushesInStep)
{
    TPatternFill fill = ColorList({ Red, Blue });
    fill.MoveColor(0, 1);
    EXPECT_EQ(fill.GetColors(), (QList<ARGB> { Blue, Red }));
    const QImage image
        = Render(4, 4, [&](TGPGraphics& g) { fill.FillRect(g, TGPRectF(0, 0, 4, 4), nullptr, false); });
    // The colour values alone would not show whether the brushes moved too. Painting does: the
    // fill takes its first brush, which has to be the Blue that now leads the list.
    EXPECT_EQ(image.pixel(1, 1), Blue);
    fill.InsertColor(1, 0xFF00FF00);
    fill.SetColor(0, 0xFF000000);
    // From Blue, Red the insertion at 1 gives Blue, green, Red; setting index 0 then replaces Blue
    // with black and leaves the other two in place.
    EXPECT_EQ(fill.GetColors(), (QList<ARGB> { 0xFF000000, 0xFF00FF00, Red }));
}

TEST_F(PatternsTest, ElementFillRoundTripsAndRejectsAHugeColourList)
{
    TPatternFill fill = ColorList({ Red, Blue, 0x80123456 });
    fill.Kind = pfkHatch;
    fill.Hatch.Style = 7;
    fill.Random = true;
    fill.Rotate90 = true;
    const QByteArray bytes = Written([&](TWriter& w) { fill.WriteToWriter(w); });
    bool atEnd = false;
    auto back = ReadBack(
        bytes, 0, [](TReader& r) { return std::make_unique<TPatternFill>(r); }, &atEnd);
    // Reaching the end shows that the reader took as many bytes as the writer wrote; a field read
    // too little would shift whatever follows the fill in a larger stream.
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(Written([&](TWriter& w) { back->WriteToWriter(w); }), bytes);

    // The stream is written by hand up to the number of colours, then claims a million of them
    // with none behind it. The parts before the count come from the real writers, so that the
    // reader gets as far as the count.
    QByteArray crafted = Written([&](TWriter& w) {
        TPatternFill plain;
        w.WriteInteger(int32_t(pfkColorList));
        plain.Blend.WriteToWriter(w);
        DefaultTexture()->WriteReference(w);
        plain.Hatch.WriteToWriter(w);
        w.WriteInteger(int32_t(1000000));
    });
    EXPECT_THROW(
        ReadBack(crafted, 0, [](TReader& r) { return std::make_unique<TPatternFill>(r); }), EReadError);
}

// ---- grid ---------------------------------------------------------------------------------------

class TProbeRepeat : public TPatternRepeat {
public:
    // The probe passes patFlower merely because the base wants a code; it draws nothing and
    // records the points the grid hands it.
    TProbeRepeat()
        : TPatternRepeat(patFlower, false)
    {
    }
    void AddMotifPath(const TGPPointF&, TGPGraphicsPath&) override { }
    void DrawMotif(TGPGraphics&, TGPGraphicsPath&, const TGPPointF& p) override { Points.push_back(p); }
    // The square of side Size sets the grid's cell. Changing Size between walks changes the step,
    // as the test without a positive step does.
    void GetMotifBounds(TGPRectF& bounds) const override { bounds = TGPRectF(0, 0, Size, Size); }
    std::vector<TGPPointF> Walk(const TGPRectF& rect)
    {
        // Clearing first keeps the walks apart, so one probe can walk several areas in a row.
        Points.clear();
        WalkGrid(rect, [&](const TGPPointF& p) { Points.push_back(p); });
        return Points;
    }
    float Size = 10;
    std::vector<TGPPointF> Points;
};

TEST_F(PatternsTest, GridTouchingMotifsStartAtTheCornerAndPassTheEdges)
{
    TProbeRepeat repeat;
    // Motifs of 10 units without spacing have centres at 5, 15, 25 and 35 across and at 5, 15 and
    // 25 down, which makes the twelve points expected below.
    const auto points = repeat.Walk(TGPRectF(0, 0, 30, 20));
    // Columns 5..35 (the one at 35 reaches past the right edge), rows 5..25.
    ASSERT_EQ(points.size(), 4u * 3u);
    // The walk goes from the top left to the bottom right, so the first and last points give the
    // corners of the grid.
    EXPECT_FLOAT_EQ(points.front().X, 5);
    EXPECT_FLOAT_EQ(points.front().Y, 5);
    EXPECT_FLOAT_EQ(points.back().X, 35);
    EXPECT_FLOAT_EQ(points.back().Y, 25);
}

TEST_F(PatternsTest, StaggeredRowsStartOneCellLeftAndUseEverySecondCell)
{
    TProbeRepeat repeat;
    repeat.Staggered = true;
    repeat.SpacingX = 2;
    repeat.OffsetY = 1;
    // The first row has 5 and 29, and the next, 53, lies beyond 52. The second row starts one step
    // of 12 further left at -7 and goes on to 17 and 41; 65 is too far. A third row at y = 26
    // would pass the bottom limit of 20. The values are small whole numbers, so comparing floats
    // exactly works.
    const auto points = repeat.Walk(TGPRectF(0, 0, 40, 10));
    std::vector<std::pair<float, float>> got;
    for (const auto& p : points)
        got.emplace_back(p.X, p.Y);
    // Step 12, doubled to 24; right limit 52, bottom limit 20.
    const std::vector<std::pair<float, float>> expected { { 5, 6 }, { 29, 6 }, { -7, 16 }, { 17, 16 },
        { 41, 16 } };
    EXPECT_EQ(got, expected);
}

TEST_F(PatternsTest, GridWithoutAPositiveStepDrawsNothing)
{
    TProbeRepeat repeat;
    for (float size : { 0.0f, 10.0f }) {
        repeat.Size = size;
        // The step is size plus spacing, and both rounds bring it to zero: 0 + 0 and 10 - 10. A
        // walk adding such a step would never reach its limit.
        repeat.SpacingX = -size;
        EXPECT_TRUE(repeat.Walk(TGPRectF(0, 0, 100, 100)).empty());
    }
    // The step is positive this time, but 1000 / 0.0001 is ten million columns and as many rows,
    // so the walk has to give up before it starts.
    repeat.Size = 0.0001f;
    repeat.SpacingX = 0;
    EXPECT_TRUE(repeat.Walk(TGPRectF(0, 0, 1000, 1000)).empty()); // absurdly dense
}

// ---- star ---------------------------------------------------------------------------------------

TEST_F(PatternsTest, StarTipsLieOnTheRadiusStartingAtTheTop)
{
    TGPGraphicsPath path;
    AddStarPath(path, TGPPointF(100, 100), 5, 50, 40, 0);
    const auto& pts = path.Points();
    // The path has one starting point and three more for each of the five edges: two control
    // points and the next tip. Tip k is therefore found at index 3k.
    ASSERT_EQ(pts.size(), 5u * 3u + 1u);
    EXPECT_NEAR(pts[0].X, 100, 1e-3);
    EXPECT_NEAR(pts[0].Y, 50, 1e-3);
    for (size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(GPPointFDistance(pts[3 * k], TGPPointF(100, 100)), 50, 1e-3);
    // Counter-clockwise on the page: the second tip lies up and to the left.
    EXPECT_LT(pts[3].X, 100);
    // Control points pulled 40 % of the way in from the edge's middle.
    const float middle = 50 * std::cos(float(M_PI / 5));
    // The middle of an edge lies 50 x cos 36° = 40.45 from the centre; with 40 % taken off, the
    // control point lies at 24.27.
    EXPECT_NEAR(GPPointFDistance(pts[1], TGPPointF(100, 100)), middle * 0.6f, 1e-2);
}

TEST_F(PatternsTest, StarConcavityZeroIsStraightNegativeBulgesAndGrowsTheMotif)
{
    TPatternStar star;
    star.SetConcav(0);
    star.SetCorners(4);
    star.SetRadius(50);
    TGPGraphicsPath path;
    star.AddMotifPath(TGPPointF(0, 0), path);
    const auto& pts = path.Points();
    // The control point sits on the chord's middle: a straight edge.
    EXPECT_NEAR(pts[1].X, (pts[0].X + pts[3].X) / 2, 1e-3);
    EXPECT_NEAR(pts[1].Y, (pts[0].Y + pts[3].Y) / 2, 1e-3);
    // The tips alone set the size while the edges do not bulge: twice the radius of 50. Pulling
    // the edges inwards, as with 100 below, leaves it unchanged.
    EXPECT_FLOAT_EQ(star.GetSize(), 100);

    star.SetConcav(100); // both control points on the centre
    path.Reset();
    star.AddMotifPath(TGPPointF(0, 0), path);
    EXPECT_NEAR(path.Points()[1].X, 0, 1e-3);
    EXPECT_FLOAT_EQ(star.GetSize(), 100);

    star.SetCorners(6); // an edge's middle on the horizontal
    star.SetConcav(-100);
    // Six corners put tips at the top and bottom and an edge's middle at each side. An outward
    // bulge therefore widens the motif beyond the circle of its tips.
    EXPECT_GT(star.GetSize(), 100);
    TGPGraphicsPath bulging;
    // The same star is built directly from its numbers and measured, so the size the pattern
    // reports is held against the real outline. A size too small would let neighbouring motifs
    // overlap.
    AddStarPath(bulging, TGPPointF(0, 0), 6, 50, -100, 0);
    TGPRectF bounds;
    GetPathOutlineBounds(bulging, bounds);
    EXPECT_FLOAT_EQ(star.GetSize(), std::max(bounds.Width, bounds.Height));
}

TEST_F(PatternsTest, StarColourSequenceRestartsEveryDrawFlowerContinues)
{
    TPatternStar star;
    // Four motifs a drawing: three colours show whether the sequence goes on.
    star.StarFill.Assign(ColorList({ Red, Blue, 0xFF00FF00 }));
    star.StarLine.Visible = false;
    // The motif is 20 wide, as large as the area, so the grid gives points at 10 and 30 both ways,
    // four in all. They take Red, Blue, green, Red, and a sequence that went on would open the
    // second drawing with Blue.
    star.SetRadius(10);
    TPatternFlower flower;
    flower.PetalFill.Assign(ColorList({ Red, Blue, 0xFF00FF00 }));
    // The numbers add up to the star's radius, 2 + 0 + 8 = 10, so the flower has the same four
    // motifs. The probe at (10, 3) lies on the petal pointing straight up.
    flower.CentreRadius = 2;
    flower.PetalLength = 8;
    flower.PetalGap = 0;
    std::vector<QRgb> starFirst, flowerFirst;
    for (int i = 0; i < 2; ++i) {
        QImage a = Render(20, 20, [&](TGPGraphics& g) { star.Draw(g, TGPRectF(0, 0, 20, 20)); });
        starFirst.push_back(a.pixel(10, 10));
        QImage b = Render(20, 20, [&](TGPGraphics& g) { flower.Draw(g, TGPRectF(0, 0, 20, 20)); });
        flowerFirst.push_back(b.pixel(10, 3));
    }
    EXPECT_EQ(starFirst, (std::vector<QRgb> { Red, Red }));
    EXPECT_EQ(flowerFirst, (std::vector<QRgb> { Red, Blue }));
}

// ---- flower -------------------------------------------------------------------------------------

TEST_F(PatternsTest, FlowerLastPetalPassesUnderTheFirst)
{
    TPatternFlower flower;
    flower.CentreRadius = 10;
    flower.PetalGap = 0;
    flower.PetalLength = 80;
    flower.PetalWidth = 60;
    flower.EachPetalDifferent = true;
    // One colour a petal, beginning at the top and going counter-clockwise: the second petal lies
    // upper left, the last one upper right. Only the first and last differ from Blue, so a probe
    // shows which of them lies on top.
    flower.PetalFill.Assign(ColorList({ Red, Blue, Blue, Blue, Blue, Blue, Blue, 0xFF00FF00 }));
    const QImage image = Render(180, 180, [&](TGPGraphics& g) { flower.Draw(g, TGPRectF(0, 0, 180, 180)); });
    SaveArtifact(image, "flower_overlap");
    // The flower reaches 10 + 80 = 90 from the image's centre. At radius 45 a point halfway
    // between two neighbours is about 17 from either one's axis, well inside the half width of 30,
    // so both cover it. Negative angles point up, since y runs down the page.
    auto probe = [&](double degrees) {
        const double a = degrees * M_PI / 180;
        return image.pixel(int(90 + 45 * std::cos(a)), int(90 + 45 * std::sin(a)));
    };
    EXPECT_EQ(probe(-90), Red); // the first petal, straight up
    EXPECT_EQ(probe(-67.5), Red); // the first petal over the last (upper right)
    EXPECT_EQ(probe(-112.5), Blue); // the second petal over the first (upper left)
    EXPECT_EQ(probe(-45), 0xFF00FF00u); // the last petal where nothing covers it
}

// Tiny flowers of 40 petals, some 80,000 petals over an A5 card.
std::unique_ptr<TPatternFlower> TinyFlowers(uint8_t blendKind)
{
    // From centre to tip a flower measures 5 + 1 + 12 = 18, or 3.6 mm across at ten units a
    // millimetre. That is small enough for a card to carry a great many of them.
    auto flower = std::make_unique<TPatternFlower>();
    flower->CentreRadius = 5;
    flower->PetalGap = 1;
    flower->PetalLength = 12;
    flower->PetalWidth = 4;
    flower->PetalCount = 40;
    flower->PetalFill.Blend.Kind = blendKind;
    return flower;
}

// The page view's painting: a graphics in pixels under the card's scale, antialiased, pixel
// centres at half pixels; `area` in tenths of millimetres.
QImage PaintAsThePageView(TPatternFlower& flower, double dpi, const TGPRectF& area,
    const std::function<void(TGPGraphics&)>& before = {})
{
    // An inch has 254 tenths of a millimetre, so 640 units at 96 dpi are 241.9 pixels. Rounding up
    // to 242 keeps the last partly covered column.
    QImage image = Canvas(int(std::ceil((area.X + area.Width) * dpi / 254)),
        int(std::ceil((area.Y + area.Height) * dpi / 254)));
    TGPGraphics g(&image);
    g.SetPageUnit(UnitPixel);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.ScaleTransform(REAL(dpi / 254), REAL(dpi / 254));
    // The hook runs once unit, smoothing and scale are set. A clip it sets is thus in tenths of a
    // millimetre, and a question it asks sees the same graphics the drawing will use.
    if (before)
        before(g);
    flower.Draw(g, area);
    return image;
}

// Each petal a blend of its own took the page view seconds (a plain blend: a brush and a fill
// each) or minutes (a blend radiating from each petal's outline: a picture each). Seen whole,
// the motifs are one picture, stamped at every grid point or repeated as a tile of the period;
// seen through a small window they are figures; the two look alike, at a resolution where a
// motif's step is a whole number of pixels and at one where it is not.
TEST_F(PatternsTest, ManyMotifsAlikeOnTheScreenLookLikeTheirFigures)
{
    const TGPRectF area(0, 0, 640, 440);
    for (const uint8_t blend : { uint8_t(bfVert), uint8_t(bfToOuter) })
        for (const double dpi : { 96.0, 150.0 }) {
            SCOPED_TRACE(testing::Message() << "blend " << int(blend) << " at " << dpi << " dpi");
            const auto owner = TinyFlowers(blend);
            TPatternFlower& flower = *owner;
            const QRectF windowInWorld(390, 250, 180, 150);
            // The window in pixels serves to cut the same part out of both paintings; at 96 dpi it
            // is about 68 x 57 pixels.
            const QRect window = QTransform::fromScale(dpi / 254, dpi / 254).mapRect(windowInWorld).toRect();
            bool wholeAsPictures = false, windowAsFigures = false;
            const QImage whole = PaintAsThePageView(flower, dpi, area, [&](TGPGraphics& g) {
                // The choice is read on the very graphics that paints. Without these flags the
                // test could compare two paintings made the same way and pass without showing
                // anything.
                wholeAsPictures = PatternTooManyFigures(flower, g, area);
            }).copy(window);
            const QImage figures = PaintAsThePageView(flower, dpi, area, [&](TGPGraphics& g) {
                // The clip has to come before the question, because the answer depends on how much
                // of the area is visible. The same flower and area give pictures unclipped and
                // figures inside the window.
                g.SetClip(TGPRectF::FromQ(windowInWorld));
                windowAsFigures = !PatternTooManyFigures(flower, g, area);
            }).copy(window);
            EXPECT_TRUE(wholeAsPictures);
            EXPECT_TRUE(windowAsFigures);
            const int off = testsupport::PixelsOffByMoreThanAPixel(whole, figures, 48, 1);
            // Half a percent of the window may differ, about 19 pixels at 96 dpi, since a stamped
            // picture and a drawn figure are smoothed a little differently at their edges.
            EXPECT_LE(off, window.width() * window.height() / 200) << off << " pixels";
            SaveArtifact(whole, QStringLiteral("tiny_flowers_%1_%2_whole").arg(blend).arg(dpi));
            SaveArtifact(figures, QStringLiteral("tiny_flowers_%1_%2_figures").arg(blend).arg(dpi));
        }
}

// Painted whole, tiny flowers of a plain blend cost the page view about what the same flowers
// blended from each petal's outline cost: both are a few pictures of the motif, not a figure
// for each of the card's petals (the plain ones were some 50 times dearer).
TEST_F(PatternsTest, TinyFlowersOfAPlainBlendPaintAsCheaplyAsRadiatingOnes)
{
    const TGPRectF card(0, 0, 2100, 1480);
    auto cpuOfPainting = [&](uint8_t blend) {
        const auto flower = TinyFlowers(blend);
        PaintAsThePageView(*flower, 50, TGPRectF(0, 0, 500, 300)); // the thread's caches warm
        // Processor time of this thread is measured, not time on the clock, so other work on the
        // machine does not count against the limit.
        const qint64 before = testsupport::ThreadCpuNs();
        PaintAsThePageView(*flower, 150, card);
        return testsupport::ThreadCpuNs() - before;
    };
    const qint64 radiating = cpuOfPainting(bfToOuter);
    const qint64 plain = cpuOfPainting(bfVert);
    // The factor of 3 leaves room for noise and still lies far below the fifty-fold difference
    // named above. Comparing two measurements from one run makes the test independent of the
    // machine's speed.
    EXPECT_LE(plain, 3 * radiating) << "plain " << plain / 1000 << " µs, radiating " << radiating / 1000
                                    << " µs";
}

TEST_F(PatternsTest, CopyingAFlowerKeepsBothOutlineStylesApart)
{
    TPatternFlower flower;
    flower.CentreLine.Color = 0xFF111111;
    flower.PetalLine.Color = 0xFF222222;
    flower.PetalLine.Visible = true;
    TPatternPtr copy = flower.Clone();
    // The cast to a reference throws if Clone returned some other class. The two different colours
    // would show outlines that had been swapped or copied twice from one source.
    auto& back = dynamic_cast<TPatternFlower&>(*copy);
    EXPECT_EQ(back.CentreLine.Color, 0xFF111111u);
    EXPECT_EQ(back.PetalLine.Color, 0xFF222222u);
    EXPECT_TRUE(back.PetalLine.Visible);
    // A copy of another kind falls back to the defaults.
    TPatternFlower fromStar { TPatternStar() };
    EXPECT_FLOAT_EQ(fromStar.CentreRadius, 20);
}

// ---- rays ---------------------------------------------------------------------------------------

TEST_F(PatternsTest, RayBorderPointsLeaveThroughTheRightEdge)
{
    const TGPRectF area(0, 0, 200, 100);
    const TGPPointF c(100, 50);
    struct Case {
        float angle;
        float x, y;
        TRectEdge edge;
    };
    // Angles run clockwise on the page, as y points down. At 45° the ray has 50 to go down but 100
    // to go right, so it leaves at the bottom at (150, 100). At 20° it drops 100 x tan 20° = 36.4
    // on its way to the right edge. The cases -90 and 225 show that angles need not lie between 0
    // and 180.
    for (const Case t : { Case { 0, 200, 50, TRectEdge::Right }, Case { 90, 100, 100, TRectEdge::Bottom },
             Case { 180, 0, 50, TRectEdge::Left }, Case { -90, 100, 0, TRectEdge::Top },
             Case { 45, 150, 100, TRectEdge::Bottom },
             Case { 20, 200, 50 + 100 * std::tan(float(M_PI / 9)), TRectEdge::Right },
             Case { 225, 50, 0, TRectEdge::Top } }) {
        const TBorderPoint b = RayBorderPoint(c, area, t.angle);
        EXPECT_NEAR(b.Point.X, t.x, 1e-3) << t.angle;
        EXPECT_NEAR(b.Point.Y, t.y, 1e-3) << t.angle;
        EXPECT_EQ(b.Edge, t.edge) << t.angle;
    }
}

TEST_F(PatternsTest, RaysReachTheCornerAndSurviveZeroRays)
{
    TPatternRays rays;
    const auto layout = rays.LayoutFor(TGPRectF(0, 0, 200, 100));
    // The distance from the middle of the area to a corner is about 111.8; a ray of that length
    // covers the area in any direction. The step of 18 degrees goes 20 times into a full turn.
    EXPECT_NEAR(layout.FarDistance, std::hypot(100.0f, 50.0f), 1e-3);
    EXPECT_FLOAT_EQ(layout.StartRadius, 5);
    EXPECT_FLOAT_EQ(layout.Step, 18);

    // With no rays there is no angle to divide the full turn into. The centre must still be
    // painted, while the corner stays white.
    rays.RayCount = 0;
    rays.CentreSize = 0.5f;
    rays.CentreFill.Assign(TPatternFill(Red));
    const QImage image = Render(200, 100, [&](TGPGraphics& g) { rays.Draw(g, TGPRectF(0, 0, 200, 100)); });
    EXPECT_EQ(image.pixel(100, 50), Red);
    EXPECT_EQ(image.pixel(5, 5), White);
}

TEST_F(PatternsTest, WedgeWithoutStartHasItsApexInTheCentre)
{
    TPatternRays rays;
    rays.RayStart = 0;
    // Four rays point right, down, left and up. The second probe lies 40 right and 38 down of the
    // centre, nearly halfway between two of them, and the first just 2 pixels out, where a blunt
    // or shifted apex would leave a hole.
    rays.RayCount = 4;
    rays.RayWidth = 0.5f;
    rays.RayLine.Visible = false;
    rays.RayFill.Assign(TPatternFill(Blue));
    for (bool peaked : { false, true }) {
        rays.Peaked = peaked;
        const QImage image
            = Render(100, 100, [&](TGPGraphics& g) { rays.Draw(g, TGPRectF(0, 0, 100, 100)); });
        EXPECT_EQ(image.pixel(52, 50), Blue) << peaked; // right next to the centre on ray 0
        EXPECT_EQ(image.pixel(90, 88), White) << peaked; // between rays 0 and 1
    }
}

// ---- stripes ------------------------------------------------------------------------------------

TEST_F(PatternsTest, HorizontalStripesStartAtTheTopAndRepeatAtTheirPitch)
{
    TPatternStripes stripes;
    stripes.Angle = 0;
    stripes.Stripes[0]->Fill.Assign(TPatternFill(Red));
    // The shared Width and Gap now replace the stripe's own, giving a pitch of 4 + 6 = 10. Bands
    // fill rows 0 to 4, 10 to 14 and so on.
    stripes.SameWidth = stripes.SameGap = true;
    stripes.Width = 4;
    stripes.Gap = 6;
    const QImage image = Render(20, 40, [&](TGPGraphics& g) { stripes.Draw(g, TGPRectF(0, 0, 20, 40)); });
    for (int y : { 0, 3, 4, 10, 14, 30 })
        EXPECT_EQ(image.pixel(10, y), Red) << y; // each band w + 1 high
    for (int y : { 6, 9, 16, 26 })
        EXPECT_EQ(image.pixel(10, y), White) << y;
}

TEST_F(PatternsTest, SlantedStripesBeginWithTheFirstBand)
{
    TPatternStripes stripes;
    stripes.Angle = 30;
    stripes.Stripes[0]->Fill.Assign(TPatternFill(Red));
    stripes.Stripes[0]->Width = 8;
    stripes.Stripes[0]->Gap = 0;
    auto second = std::make_unique<TPatternStripe>();
    second->Fill.Assign(TPatternFill(Blue));
    second->Width = 8;
    second->Gap = 0;
    stripes.AddStripe(std::move(second));
    // The walk skips bands outside the area; the first painted one is still red.
    const QImage image = Render(60, 60, [&](TGPGraphics& g) { stripes.Draw(g, TGPRectF(20, 20, 20, 20)); });
    // Along (sin 30, cos 30) the corner (20, 20) lies at 27.3. Bands counted from the page's
    // origin with a period of 16 would put it at 11.3, inside the second band, and paint it Blue;
    // Red shows that counting begins at the area.
    EXPECT_EQ(image.pixel(20, 20), Red); // the corner first reached along (sin 30, cos 30)
    EXPECT_EQ(image.pixel(5, 5), White);
}

TEST_F(PatternsTest, StripeWalksEndOnDegenerateSettings)
{
    TPatternStripes stripes;
    stripes.Stripes[0]->Fill.Assign(TPatternFill(Red));
    stripes.Stripes[0]->Width = 0;
    stripes.Stripes[0]->Gap = 0;
    // Horizontal, vertical and slanted stripes are tried in turn with width and gap both 0. A step
    // of nothing must end the walk, not repeat it forever.
    for (float angle : { 0.0f, 90.0f, 30.0f }) {
        stripes.Angle = angle;
        const QImage image = Render(20, 20, [&](TGPGraphics& g) { stripes.Draw(g, TGPRectF(0, 0, 20, 20)); });
        EXPECT_EQ(image.pixel(10, 10), White);
    }
    // The stripe has a width again, so what remains to stop the painting is the empty area, and
    // after that the empty list.
    stripes.Stripes[0]->Width = 4;
    stripes.Angle = 30;
    const QImage empty = Render(20, 20, [&](TGPGraphics& g) { stripes.Draw(g, TGPRectF(0, 0, 0, 0)); });
    EXPECT_EQ(empty.pixel(0, 0), White);
    stripes.DeleteStripe(0);
    const QImage none = Render(20, 20, [&](TGPGraphics& g) { stripes.Draw(g, TGPRectF(0, 0, 20, 20)); });
    EXPECT_EQ(none.pixel(10, 10), White);
}

// ---- stream and factory -------------------------------------------------------------------------

std::vector<TPatternPtr> EveryKind()
{
    // Six patterns of five classes: rays appear twice, once as lines and once as peaked wedges.
    // Settings are moved off their defaults so that a value lost in writing, reading or cloning
    // has a chance to show.
    std::vector<TPatternPtr> kinds;
    auto flower = new TPatternFlower;
    flower->PetalCount = 5;
    flower->Staggered = true;
    flower->OffsetX = 3.5f;
    flower->CentreLine.Visible = true;
    flower->PetalFill.Assign(ColorList({ Red, Blue }));
    kinds.emplace_back(flower);
    auto star = new TPatternStar;
    star->SetConcav(-20);
    star->GradientInside = true;
    star->CentreColor = 0x80FF8000;
    kinds.emplace_back(star);
    auto circles = new TPatternCircles;
    circles->CircleCount = 9;
    circles->EachCircleDifferent = true;
    kinds.emplace_back(circles);
    auto rays = new TPatternRays;
    rays->CentreSize = 0.2f;
    rays->AsLines = true;
    rays->RayFill.Kind = pfkHatch;
    kinds.emplace_back(rays);
    auto wedges = new TPatternRays;
    wedges->CentreX = 0.3f;
    wedges->RayCount = 12;
    wedges->Peaked = true;
    wedges->RayFill.Assign(ColorList({ 0xFFFFD700, 0xFFFF8C00 }));
    kinds.emplace_back(wedges);
    auto stripes = new TPatternStripes;
    auto band = std::make_unique<TPatternStripe>();
    band->Width = 3;
    band->Fill.Assign(ColorList({ Blue }));
    // The band is set up first, since after the move it belongs to the pattern and the local
    // pointer is empty.
    stripes->AddStripe(std::move(band));
    stripes->SameGap = true;
    kinds.emplace_back(stripes);
    return kinds;
}

TEST_F(PatternsTest, EveryKindRoundTripsThroughTheFactoryAndClones)
{
    for (const TPatternPtr& pattern : EveryKind()) {
        const QByteArray bytes = PatternBytes(*pattern);
        bool atEnd = false;
        TPatternPtr back = ReadPattern(bytes, &atEnd);
        EXPECT_TRUE(atEnd) << int(pattern->Code);
        ASSERT_EQ(back->Code, pattern->Code);
        // The code is a plain number that could be right on the wrong object, so the real class is
        // compared as well.
        EXPECT_EQ(typeid(*back), typeid(*pattern));
        EXPECT_EQ(PatternBytes(*back), bytes) << int(pattern->Code);
        TPatternPtr clone = pattern->Clone();
        EXPECT_NE(clone.get(), pattern.get());
        EXPECT_EQ(PatternBytes(*clone), bytes) << int(pattern->Code);
    }
}

TEST_F(PatternsTest, FactoryReadsHighBitCodesAndRejectsUnknownKinds)
{
    TPatternFlower flower;
    QByteArray bytes = PatternBytes(flower);
    // 129 is 1 with the high bit set. The rest of the stream is still that of a flower, and the
    // reader must arrive at patFlower all the same.
    bytes[1] = char(129); // the code's value byte after its tag
    EXPECT_EQ(ReadPattern(bytes)->Code, patFlower);

    // The number remains a proper code, but no reader is registered for it any more until the
    // fixture restores the kinds.
    UnregisterPatternKind(patThreads);
    const QByteArray threads = Written([](TWriter& w) {
        w.WriteInteger(int32_t(patThreads));
        w.WriteBoolean(false);
    });
    try {
        ReadPattern(threads);
        FAIL() << "an unknown kind must not read";
    } catch (const EReadError& e) {
        // The stream stops right after the boolean, so running out of data would raise an error of
        // the same type. The text with the kind's number proves that the kind itself was refused.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Musterart 6"))) << e.Message().toStdString();
    }
    // Code 10 stands alone in its stream and reads as an empty pattern, without an error and
    // without further fields.
    EXPECT_TRUE(IsEmptyPattern(ReadPattern(Written([](TWriter& w) { w.WriteInteger(int32_t(10)); })).get()));
}

TEST_F(PatternsTest, CraftedCountsAndSizesAreCapped)
{
    TPatternRays rays;
    // A count of two thousand million, a value that is not a number and 1e30 stand among ordinary
    // ones. The fills and lines behind them come from the real writers, so the read can finish and
    // the limits show in the result.
    QByteArray bytes = Written([&](TWriter& w) {
        w.WriteInteger(int32_t(patRays));
        w.WriteBoolean(true);
        for (double v : { 0.0, 0.5, 0.5 })
            w.WriteFloat(v);
        w.WriteInteger(int32_t(2000000000));
        for (double v : { std::nan(""), 0.75, 0.1, 1e30 })
            w.WriteFloat(v);
        for (int i = 0; i < 3; ++i)
            w.WriteBoolean(false);
        rays.CentreFill.WriteToWriter(w);
        rays.RayFill.WriteToWriter(w);
        rays.CentreLine.WriteToWriter(w);
        rays.RayLine.WriteToWriter(w);
    });
    TPatternPtr back = ReadPattern(bytes);
    auto& read = dynamic_cast<TPatternRays&>(*back);
    EXPECT_EQ(read.RayCount, kMaxRayCount);
    EXPECT_EQ(read.LineWidth, 0);
    EXPECT_LE(read.RayEnd, 100);

    // An excessive number of rays is merely cut, but a number of stripes says how many records
    // follow. With none behind it, reading has to end in an error.
    const QByteArray stripes = Written([](TWriter& w) {
        w.WriteInteger(int32_t(patStripes));
        w.WriteBoolean(false);
        w.WriteInteger(int32_t(5000000));
    });
    EXPECT_THROW(ReadPattern(stripes), EReadError);
}

// Counts beyond the dialog's maxima read as the maxima; a grid of motifs at those counts is
// walked only while motifs times their elements stay within the bound of one drawing.
TEST_F(PatternsTest, ElementCountsReadAtTheirCapsAndBoundTheWork)
{
    TPatternFlower flower;
    flower.PetalCount = 5000;
    flower.CentreRadius = 1;
    flower.PetalGap = 0;
    flower.PetalLength = 1;
    flower.PetalWidth = 1;
    TPatternStar star;
    star.SetCorners(5000);
    TPatternCircles circles;
    circles.CircleCount = 5000;
    const auto back = [](const TPatternBasic& pattern) { return ReadPattern(PatternBytes(pattern)); };
    const TPatternPtr readFlower = back(flower);
    EXPECT_EQ(dynamic_cast<TPatternFlower&>(*readFlower).PetalCount, kMaxPetalCount);
    EXPECT_EQ(dynamic_cast<TPatternStar&>(*back(star)).GetCorners(), kMaxStarCorners);
    EXPECT_EQ(dynamic_cast<TPatternCircles&>(*back(circles)).CircleCount, kMaxCircleCount);

    // Motifs of 4 x 4 units with 41 elements each: 2,500 on 200 x 200 are walked, 250,000 on
    // 2000 x 2000 would be ten million elements and are not.
    auto& capped = dynamic_cast<TPatternFlower&>(*readFlower);
    // Counts the grid points without painting, so the bound on the work can be checked cheaply
    // even for the large area.
    const auto visits = [&](float side) {
        int64_t count = 0;
        capped.WalkGrid(TGPRectF(0, 0, side, side), [&](const TGPPointF&) { ++count; });
        return count;
    };
    const int64_t few = visits(200);
    // 200 / 4 gives 50 points a side, or 2,500; the walk may visit more because it passes the
    // edges. Beyond the bound the next check expects no motif at all, not a part of them.
    EXPECT_GE(few, 2500);
    EXPECT_LE(few * capped.ElementsPerMotif(), int64_t(kMaxGridElements));
    EXPECT_EQ(visits(2000), 0);
    const QImage drawn = Render(200, 200, [&](TGPGraphics& g) { capped.Draw(g, TGPRectF(0, 0, 200, 200)); });
    int painted = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            painted += drawn.pixel(x, y) != White;
    // A quarter of the pixels must differ from the white canvas, which shows that a flower cut
    // down to the cap is still really drawn.
    EXPECT_GT(painted, 200 * 200 / 4);
}

TEST_F(PatternsTest, MotifsShowTheSecondFillThroughTheirOutlines)
{
    TPatternCircles circles;
    TFillBlending second;
    // Both ends of the blend are Red, so the probe does not depend on where in the blend it falls.
    second.Blend = TBlendInfo(0, Red, Red);
    const QImage image = Render(
        200, 200, [&](TGPGraphics& g) { circles.DrawWithBackground(g, TGPRectF(0, 0, 200, 200), second); });
    SaveArtifact(image, "circles_second_fill");
    EXPECT_EQ(image.pixel(35, 35), Red); // centre circle of the first motif (side 70)
    EXPECT_EQ(image.pixel(35, 2), White); // between the outer circles
}

// ---- pictures of every kind -----------------------------------------------------------------------

TEST_F(PatternsTest, EveryKindDrawsAtTwoSizes)
{
    // The fixed seed gives patterns that draw at random the same pictures in each run, so saved
    // ones can be compared.
    SetRandomSeed(3);
    // The counter goes into the file name because both ray patterns share one code; without it the
    // second would overwrite the pictures of the first.
    int kind = 0;
    for (const TPatternPtr& pattern : EveryKind()) {
        ++kind;
        for (int size : { 120, 400 }) {
            const QImage image = Render(size, size * 3 / 4, [&](TGPGraphics& g) {
                g.SetSmoothingMode(SmoothingModeAntiAlias);
                pattern->Draw(g, TGPRectF(0, 0, REAL(size), REAL(size * 3 / 4)));
            });
            SaveArtifact(
                image, QStringLiteral("pattern_%1_%2_%3").arg(int(pattern->Code)).arg(kind).arg(size));
            // Looking at one pixel in three each way and stopping at the first that is not white
            // is enough to tell a drawn pattern from an empty one.
            bool painted = false;
            for (int y = 0; y < image.height() && !painted; y += 3)
                for (int x = 0; x < image.width() && !painted; x += 3)
                    painted = image.pixel(x, y) != White;
            EXPECT_TRUE(painted) << int(pattern->Code) << " at " << size;
        }
    }
}

} // namespace
