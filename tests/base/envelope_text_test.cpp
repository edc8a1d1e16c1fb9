#include "base/envelope_text.h"

#include "synthetic_glyphs.h"

#include <gtest/gtest.h>

namespace {

// With the synthetic glyphs: ascent 16, D = 4 + 2 + 1 = 7, line height 23.
std::unique_ptr<TGPEnvelopeText> Envelope(
    const TGPGraphicsPath& shape, std::unique_ptr<TSyntheticGlyphs> glyphs = nullptr)
{
    auto text = std::make_unique<TGPEnvelopeText>(shape, 2.5f);
    text->SetGlyphSource(glyphs ? std::move(glyphs) : std::make_unique<TSyntheticGlyphs>());
    return text;
}

TGPGraphicsPath Rect(REAL x, REAL y, REAL w, REAL h)
{
    TGPGraphicsPath p;
    p.AddRectangle(TGPRectF(x, y, w, h));
    return p;
}

TGPGraphicsPath Ring()
{
    TGPGraphicsPath p;
    p.AddRectangle(TGPRectF(0, 0, 300, 100));
    p.AddRectangle(TGPRectF(100, 20, 100, 60));
    return p;
}

} // namespace

TEST(PointsX, OrdersCrossingsByRoundedX)
{
    TPointsX points;
    for (REAL x : { 30.2f, -4.0f, 12.7f, 100.0f })
        points.Add(1, x);
    ASSERT_EQ(points.Count(), 4);
    EXPECT_FLOAT_EQ(points.Item(0).X, -4);
    EXPECT_FLOAT_EQ(points.Item(1).X, 12.7f);
    EXPECT_FLOAT_EQ(points.Item(3).X, 100);
}

TEST(EnvelopeText, ShapeLowerThanALineGivesNothing)
{
    auto text = Envelope(Rect(0, 0, 300, 15)); // 15 + 7 < 23
    EXPECT_TRUE(text->MakeStrips().empty());
    TGPGraphicsPath path;
    REAL lineHeight = 0;
    text->LayoutInEnvelope(path, "abc def", lineHeight, QString(), false, false, false);
    EXPECT_EQ(path.GetPointCount(), 0);
    EXPECT_FLOAT_EQ(lineHeight, 23);
}

TEST(EnvelopeText, LinesAreCentredStripsOfTheShape)
{
    // Height 100: trunc(107 / 23) = 4 lines, block 85 high, first top 7.5.
    const TBTStrips strips = Envelope(Rect(10, 0, 300, 100))->MakeStrips();
    ASSERT_EQ(strips.size(), 4u);
    for (size_t i = 0; i < strips.size(); ++i) {
        EXPECT_FLOAT_EQ(strips[i].X, 10);
        EXPECT_FLOAT_EQ(strips[i].Width, 300);
        EXPECT_FLOAT_EQ(strips[i].Y, 7.5f + 23 * i + 16 - 2); // top + ascent - internal leading
    }
}

TEST(EnvelopeText, RingGivesTwoStripsPerLineAndTextFlowsLeftToRight)
{
    auto text = Envelope(Ring());
    const TBTStrips strips = text->MakeStrips();
    // Every line meets the hole at its top or its baseline: both must lie inside the shape.
    ASSERT_EQ(strips.size(), 8u);
    for (size_t i = 0; i < strips.size(); i += 2) {
        EXPECT_FLOAT_EQ(strips[i].X, 0);
        EXPECT_FLOAT_EQ(strips[i].Width, 100);
        EXPECT_FLOAT_EQ(strips[i + 1].X, 200);
        EXPECT_FLOAT_EQ(strips[i + 1].Width, 100);
        EXPECT_FLOAT_EQ(strips[i].Y, strips[i + 1].Y);
    }
    TGPGraphicsPath path;
    REAL lineHeight;
    // "aaaaaaa" fills the left strip (7 x 10 + blank > 100 with the next word), "bbbbbbb" the right.
    text->LayoutInEnvelope(path, "aaaaaaa bbbbbbb ccc", lineHeight, QString(), false, false, false);
    const auto lines = GlyphLines(path);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 14u);
    EXPECT_NEAR(
        Ink({ lines[0].begin(), lines[0].begin() + 7 }).right(), 100, 1e-3); // justified into the strip
    EXPECT_NEAR(lines[0][7].left(), 200, 1e-3);
    EXPECT_EQ(lines[1].size(), 3u);
}

TEST(EnvelopeText, ConcaveShapeHasNoStripWhereTheBaselineLeavesIt)
{
    // A comb: teeth hang down from a bar; the first line's top is in the bar, its baseline
    // between the teeth, so only the teeth carry strips.
    TGPGraphicsPath comb;
    const TGPPointF pts[] = { { 0, 0 }, { 300, 0 }, { 300, 60 }, { 200, 60 }, { 200, 10 }, { 100, 10 },
        { 100, 60 }, { 0, 60 } };
    comb.AddPolygon(pts, 8);
    const TBTStrips strips = Envelope(comb)->MakeStrips();
    ASSERT_FALSE(strips.empty());
    EXPECT_FLOAT_EQ(strips[0].Width, 100);
    EXPECT_FLOAT_EQ(strips[1].X, 200);
}

TEST(EnvelopeText, BlockFillFillsEveryStripEdgeToEdge)
{
    auto text = Envelope(Ring());
    TGPGraphicsPath path;
    REAL lineHeight;
    text->LayoutInEnvelope(path, "abcdefghij klmnopqrst uvwxyz abcdefghij klmnopqrst uvwxyz abc", lineHeight,
        QString(), false, false, true);
    const TBTStrips strips = text->MakeStrips();
    const auto boxes = GlyphBoxes(path);
    size_t full = 0;
    for (const TBTStrip& s : strips) {
        std::vector<QRectF> in;
        for (const QRectF& b : boxes)
            if (std::abs(b.bottom() - s.Y) < 0.5 && b.left() >= s.X - 0.5 && b.right() <= s.X + s.Width + 0.5)
                in.push_back(b);
        if (in.empty())
            continue;
        if (std::abs(Ink(in).left() - s.X) < 1e-3 && std::abs(Ink(in).right() - (s.X + s.Width)) < 1e-3)
            ++full;
    }
    EXPECT_GE(full, 5u); // all strips but the last one used
}

TEST(EnvelopeText, StripTooNarrowStaysEmptyAndCrStartsAnEmptyStrip)
{
    TGPGraphicsPath shape;
    shape.AddRectangle(TGPRectF(0, 0, 6, 40)); // narrower than a letter: line 0
    shape.AddRectangle(TGPRectF(0, 23, 200, 40)); // lines 1 and 2 wide
    auto text = Envelope(shape);
    TGPGraphicsPath path;
    REAL lineHeight;
    text->LayoutInEnvelope(path, "ab\r\ncd", lineHeight, QString(), false, false, false);
    const auto lines = GlyphLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 2u);

    TGPGraphicsPath path2;
    text->LayoutInEnvelope(path2, "\r\ncd", lineHeight, QString(), false, false, false);
    EXPECT_EQ(GlyphLines(path2).size(), 1u);
}

TEST(EnvelopeText, WordLongerThanItsStripIsNarrowedWithoutOverlappingLetters)
{
    // A bell: a strip 40 wide for the first line, 200 wide below. The first word (78 of ink)
    // must go into the narrow strip all the same.
    TGPGraphicsPath bell;
    const TGPPointF pts[] = { { 80, 0 }, { 120, 0 }, { 120, 30 }, { 200, 30 }, { 200, 100 }, { 0, 100 },
        { 0, 30 }, { 80, 30 } };
    bell.AddPolygon(pts, 8);
    auto text = Envelope(bell);
    const TBTStrips strips = text->MakeStrips();
    ASSERT_GE(strips.size(), 2u);
    ASSERT_FLOAT_EQ(strips[0].Width, 40);
    for (bool varCharWidth : { false, true }) {
        for (bool blockFill : { false, true }) {
            TGPGraphicsPath path;
            REAL lineHeight;
            text->LayoutInEnvelope(
                path, "abcdefgh ij klm", lineHeight, QString(), false, varCharWidth, blockFill);
            const auto lines = GlyphLines(path);
            ASSERT_GE(lines.size(), 2u);
            const std::string what = "varCharWidth " + std::to_string(varCharWidth) + ", block fill "
                + std::to_string(blockFill);
            for (const auto& line : lines)
                EXPECT_LE(LargestOverlap(line), 0) << what;
            EXPECT_NEAR(Ink(lines[0]).left(), 80, 1e-3) << what;
            EXPECT_NEAR(Ink(lines[0]).right(), 120, 1e-3) << what;
            // Block fill cuts the word where the strip ends.
            EXPECT_EQ(lines[0].size(), blockFill ? 4u : 8u) << what;
        }
    }
}

TEST(EnvelopeText, FillTextThatAddsNoWidthEnds)
{
    auto flat = std::make_unique<TSyntheticGlyphs>();
    flat->LetterAdvance = 0;
    flat->BlankAdvance = 0;
    auto text = Envelope(Ring(), std::move(flat));
    for (const QString& separator : { QString(), QStringLiteral(" ") }) {
        TGPGraphicsPath path;
        REAL lineHeight;
        text->LayoutInEnvelope(path, "ab", lineHeight, separator, true, false, true);
        EXPECT_EQ(path.GetPointCount(), 0);
    }
}

TEST(EnvelopeText, FillTextRepeatsIntoEveryStrip)
{
    auto text = Envelope(Ring());
    TGPGraphicsPath path;
    REAL lineHeight;
    text->LayoutInEnvelope(path, "Hallo", lineHeight, QStringLiteral(" "), true, false, false);
    EXPECT_EQ(GlyphLines(path).size(), 4u);
    EXPECT_EQ(GlyphBoxes(path).size(), 40u); // one "Hallo" in each of the 8 strips
}
