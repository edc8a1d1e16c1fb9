#include "base/block_text.h"
#include "base/text_cache.h"
#include "platform/gdi/gdi_font.h"
#include "platform/gdiplus/gp_raster_thread.h"

#include "synthetic_glyphs.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

class BlockText : public ::testing::Test {
protected:
    TGPBlockText Text;
    TSyntheticGlyphs* Glyphs = nullptr;

    void SetUp() override { Use(std::make_unique<TSyntheticGlyphs>()); }
    void Use(std::unique_ptr<TSyntheticGlyphs> glyphs)
    {
        Glyphs = glyphs.get();
        Text.SetGlyphSource(std::move(glyphs));
    }

    struct TResult {
        TGPGraphicsPath Path;
        REAL LineHeight = 0;
        TGPRectF Bounds;
        int Position = 0;
        std::vector<std::vector<QRectF>> Lines;
    };
    TResult Layout(const QString& text, REAL width, uint8_t alignment, REAL height = 1000,
        bool varCharWidth = false, bool textFill = false, const QString& separator = QString(), int vert = 0,
        bool addDescent = false)
    {
        TResult r;
        r.Position = Text.LayoutInRect(r.Path, text, r.LineHeight, r.Bounds, separator, textFill,
            varCharWidth, addDescent, vert, alignment, TGPRectF(0, 0, width, height));
        r.Lines = GlyphLines(r.Path);
        return r;
    }
};

} // namespace

TEST_F(BlockText, BreakClassesInTheirOrder)
{
    struct TCase {
        char16_t Previous, Ch;
        int Class;
    } cases[] = { { u'-', u'\n', bcLineFeed }, { u'/', u'\r', bcParagraph }, { u'-', u' ', bcAfterHyphen },
        { u'/', u'x', bcAfterHyphen }, { u'a', u' ', bcBlank }, { 0, 0xA6, bcHyphenMark },
        { u'a', u'-', bcNone }, { 0, u'a', bcNone } };
    for (const TCase& c : cases)
        EXPECT_EQ(Text.GetBreakClass(c.Previous, c.Ch), c.Class) << int(c.Previous) << " " << int(c.Ch);
    EXPECT_EQ(Text.GetBreakClassAt(QStringLiteral("a-b"), 2), bcAfterHyphen);
    EXPECT_EQ(Text.GetBreakClassAt(QStringLiteral("-b"), 0), bcNone);
    EXPECT_EQ(Text.GetBreakClassAt(QStringLiteral("ab"), 5), bcNone);
}

TEST_F(BlockText, LeadingBlanksIndentTheFirstLine)
{
    const TResult r = Layout("   ab cd", 200, laLeft);
    ASSERT_EQ(r.Lines.size(), 1u);
    EXPECT_FLOAT_EQ(r.Lines[0][0].left(), 15); // three blanks of 5
    EXPECT_FLOAT_EQ(Layout("ab", 200, laLeft).Lines[0][0].left(), 0);
    EXPECT_FLOAT_EQ(r.LineHeight, 23);
}

TEST_F(BlockText, HyphenationMarkBreaksWithAHyphenOrStaysInvisible)
{
    const QString text = QStringLiteral("A\u00A6B");
    const TResult broken = Layout(text, 15, laLeft);
    ASSERT_EQ(broken.Lines.size(), 2u);
    EXPECT_EQ(broken.Lines[0].size(), 2u); // A and the added hyphen
    EXPECT_EQ(broken.Lines[1].size(), 1u);
    EXPECT_FLOAT_EQ(broken.Lines[1][0].top() - broken.Lines[0][0].top(), 23);

    const TResult whole = Layout(text, 100, laLeft);
    ASSERT_EQ(whole.Lines.size(), 1u);
    ASSERT_EQ(whole.Lines[0].size(), 2u);
    EXPECT_FLOAT_EQ(whole.Lines[0][1].left() - whole.Lines[0][0].left(), 10); // the mark adds no width
}

TEST_F(BlockText, LongWordIsPlacedWholeOrCutAtTheEndOrSqueezedWhenJustified)
{
    // Left: followed by more text the word overflows, at the end of the text it is cut.
    const TResult followed = Layout("abcdefgh ij", 35, laLeft);
    ASSERT_EQ(followed.Lines.size(), 2u);
    EXPECT_EQ(followed.Lines[0].size(), 8u);
    EXPECT_GT(Ink(followed.Lines[0]).right(), 35);
    const TResult last = Layout("abcdefgh", 35, laLeft);
    ASSERT_EQ(last.Lines.size(), 3u);
    EXPECT_EQ(last.Lines[0].size(), 3u);

    // Justified: squeezed to the width by scaling the outlines, so that no letters overlap,
    // with and without variable character widths.
    for (bool varCharWidth : { false, true }) {
        const TResult j = Layout("abcdefgh ij", 35, laJustified, 1000, varCharWidth);
        ASSERT_EQ(j.Lines.size(), 2u);
        ASSERT_EQ(j.Lines[0].size(), 8u);
        EXPECT_NEAR(Ink(j.Lines[0]).left(), 0, 1e-3);
        EXPECT_NEAR(Ink(j.Lines[0]).right(), 35, 1e-3);
        EXPECT_NEAR(j.Lines[0][0].width(), 8 * 35.0 / 78, 1e-3) << varCharWidth;
        EXPECT_LE(LargestOverlap(j.Lines[0]), 0) << varCharWidth;
    }
    // A single letter wider than the line is narrowed too; a line without room keeps it whole.
    EXPECT_NEAR(Layout("a bc", 4, laJustified).Lines[0][0].width(), 4, 1e-3);
    EXPECT_NEAR(Layout("a bc", 0, laJustified).Lines[0][0].width(), 8, 1e-3);
}

TEST_F(BlockText, TextWithoutBlanksBreaksWhereTheUnicodeRulesAllow)
{
    // Japanese breaks between characters, never before the full stop; no line is cut off while a
    // break opportunity is left.
    const QString greeting = QString::fromUtf8(
        "\u7530\u4E2D\u69D8 \u304A\u8A95\u751F\u65E5\u304A\u3081\u3067\u3068\u3046\u3054\u3056\u3044\u307E\u3059\u3002"
        "\u7D20\u6575\u306A\u4E00\u5E74\u306B\u306A\u308A\u307E\u3059\u3088\u3046\u306B\u3002 \u5C71\u7530");
    for (uint8_t alignment : { laLeft, laCenter, laRight, laJustified }) {
        const TResult r = Layout(greeting, 50, alignment);
        size_t glyphs = 0;
        for (const std::vector<QRectF>& line : r.Lines) {
            EXPECT_LE(Ink(line).width(), 50 + 1e-3) << int(alignment);
            glyphs += line.size();
        }
        EXPECT_EQ(glyphs, size_t(greeting.size() - greeting.count(QChar(u' ')))) << int(alignment);
        EXPECT_GE(r.Lines.size(), 7u) << int(alignment);
        EXPECT_EQ(r.Position, int(greeting.size())) << int(alignment);
    }
    // The full stop keeps to the character before it: of four that fit, the fourth goes with it.
    const TResult stop = Layout(QString::fromUtf8("\u4E00\u4E8C\u4E09\u56DB\u3002\u4E94"), 45, laLeft);
    ASSERT_EQ(stop.Lines.size(), 2u);
    EXPECT_EQ(stop.Lines[0].size(), 3u);
    // Emoji in a row break between them too; Latin text keeps its own breaks only.
    EXPECT_EQ(Layout(QString::fromUtf8("\U0001F600\U0001F600\U0001F600\U0001F600"), 25, laLeft).Lines.size(), 2u);
    const TResult latin = Layout(QStringLiteral("ab!cd(ef)gh"), 50, laLeft);
    ASSERT_GE(latin.Lines.size(), 1u);
    EXPECT_EQ(latin.Lines[0].size(), 5u); // cut at the width, not after "!" or before "("
}

TEST_F(BlockText, JustifiedLineTakesTheNextWordOnlyWithinTheSqueezeLimit)
{
    // "aaaa bbbb" is 85 wide: at 84.5 it squeezes by 0.6 %, at 80 it would need 6 %.
    const TResult squeezed = Layout("aaaa bbbb cc", 84.5f, laJustified);
    ASSERT_EQ(squeezed.Lines.size(), 2u);
    EXPECT_EQ(squeezed.Lines[0].size(), 8u);
    EXPECT_NEAR(Ink(squeezed.Lines[0]).right(), 84.5, 1e-3);
    EXPECT_NEAR(squeezed.Lines[0][0].width(), 8, 1e-3); // a slight squeeze keeps the letters' shape

    const TResult stretched = Layout("aaaa bbbb cc", 80, laJustified);
    ASSERT_EQ(stretched.Lines.size(), 2u);
    EXPECT_EQ(stretched.Lines[0].size(), 4u);
    EXPECT_NEAR(Ink(stretched.Lines[0]).right(), 80, 1e-3);
    // The paragraph's last line keeps its natural spacing.
    EXPECT_NEAR(Ink(stretched.Lines[1]).width(), 63, 1e-3);
}

TEST_F(BlockText, AlignmentsPlaceTheInk)
{
    struct TCase {
        uint8_t Alignment;
        double Left;
    } cases[] = { { laLeft, 0 }, { laCenter, (100 - 18) / 2.0 }, { laRight, 100 - 18 } };
    for (const TCase& c : cases) {
        const TResult r = Layout("ab", 100, c.Alignment);
        EXPECT_NEAR(Ink(r.Lines[0]).left(), c.Left, 1e-3) << int(c.Alignment);
    }
    // Right alignment keeps room for the trailing blanks of a paragraph's last line.
    EXPECT_NEAR(Ink(Layout("ab  ", 100, laRight).Lines[0]).right(), 90, 1e-3);
}

TEST_F(BlockText, BlockFillBreaksAnywhereAndSpreadsEveryLine)
{
    const TResult r = Layout("abcde fghij klm", 35, laBlockFill);
    ASSERT_GE(r.Lines.size(), 4u);
    int glyphs = 0;
    for (size_t i = 0; i + 1 < r.Lines.size(); ++i) {
        EXPECT_NEAR(Ink(r.Lines[i]).left(), 0, 1e-3) << i;
        EXPECT_NEAR(Ink(r.Lines[i]).right(), 35, 1e-3) << i;
        glyphs += int(r.Lines[i].size());
    }
    glyphs += int(r.Lines.back().size());
    EXPECT_EQ(glyphs, 13);
    EXPECT_EQ(r.Lines[0].size(), 3u); // "abc": cut inside the word
}

TEST_F(BlockText, ParagraphsAndEmptyLines)
{
    const TResult r = Layout("ab\r\n\r\ncd", 200, laJustified);
    ASSERT_EQ(r.Lines.size(), 2u);
    EXPECT_FLOAT_EQ(r.Lines[1][0].top() - r.Lines[0][0].top(), 46); // one empty line between
    EXPECT_NEAR(Ink(r.Lines[0]).width(), 18, 1e-3); // a paragraph end is not justified
}

TEST_F(BlockText, FillTextRepeatsWithItsSeparatorUntilTheHeightIsPassed)
{
    const TResult r = Layout("ab", 200, laJustified, 100, false, true, QStringLiteral(" \u00B7 "));
    // Baselines 16, 39, 62, 85; the next one (108) passes the height.
    ASSERT_EQ(r.Lines.size(), 4u);
    for (const auto& line : r.Lines) {
        EXPECT_GT(line.size(), 10u);
        EXPECT_NEAR(Ink(line).right(), 200, 1.0);
    }
}

TEST_F(BlockText, EmptyTextGivesNothing)
{
    const TResult r = Layout("", 100, laJustified);
    EXPECT_EQ(r.Path.GetPointCount(), 0);
    EXPECT_EQ(r.Bounds, TGPRectF());
}

TEST_F(BlockText, NarrowLinesAndWidthlessFillTextsEnd)
{
    // A line narrower than one character: a word followed by more text is set whole, the
    // last one character by character; block fill sets every character on a line of its own.
    const std::pair<uint8_t, size_t> cases[] = { { laLeft, 4 }, { laJustified, 4 }, { laBlockFill, 6 } };
    for (const auto& [alignment, lines] : cases) {
        const TResult r = Layout("abc def", 0, alignment);
        EXPECT_EQ(GlyphBoxes(r.Path).size(), 6u) << int(alignment);
        EXPECT_EQ(r.Lines.size(), lines) << int(alignment);
    }
    // A fill text that adds no width, with and without separator, and without line height.
    auto flat = std::make_unique<TSyntheticGlyphs>();
    flat->LetterAdvance = 0;
    flat->BlankAdvance = 0;
    Use(std::move(flat));
    for (const QString& separator : { QString(), QStringLiteral(" - ") }) {
        const TResult r = Layout("ab", 100, laBlockFill, 100, false, true, separator);
        EXPECT_EQ(r.Path.GetPointCount(), 0);
    }
    Glyphs->Metrics = TTextMetric();
    Glyphs->LetterAdvance = 10;
    Layout("ab", 100, laJustified, 100, false, true, QStringLiteral(" "));
}

TEST_F(BlockText, VerticalAlignment)
{
    // One line: ink from y 4 to 16 (baseline 16, glyphs 12 high).
    const TResult top = Layout("ab", 100, laLeft, 100, false, false, QString(), 0);
    EXPECT_NEAR(top.Bounds.Y, 4, 1e-3);
    const TResult centre = Layout("ab", 100, laLeft, 100, false, false, QString(), 1);
    EXPECT_NEAR(centre.Bounds.Y, 4 + (100 - 12) / 2.0 - 2, 1e-3);
    const TResult bottom = Layout("ab", 100, laLeft, 100, false, false, QString(), 2);
    EXPECT_NEAR(bottom.Bounds.GetBottom(), 100 - 1, 1e-3); // external leading
    // Room for descenders unless the last line has them.
    const TResult room = Layout("ab", 100, laLeft, 100, false, false, QString(), 2, true);
    EXPECT_NEAR(room.Bounds.GetBottom(), 100 - 1 - 3, 1e-3);
    const TResult descends = Layout("gp", 100, laLeft, 100, false, false, QString(), 2, true);
    EXPECT_NEAR(descends.Bounds.GetBottom(), 100 - 1, 1e-3);
}

// Lines outside the rectangle asked for are measured only: the lines inside get the very points
// the whole layout gives them, and bounds and vertical alignment stay those of the whole text.
TEST_F(BlockText, OnlyLinesReachingIntoTheAskedRectangleGetOutlines)
{
    struct TCase {
        uint8_t Alignment;
        int Vert;
    };
    // Lines of 70: "abc abc", "abc ab-" (broken at the mark), "cdef", "abc abc", "abc abc".
    const QString text = QStringLiteral("abc abc abc ab\u00A6cdef abc abc abc abc");
    for (const TCase c : { TCase { laLeft, 0 }, TCase { laJustified, 1 }, TCase { laRight, 2 } }) {
        SCOPED_TRACE(int(c.Alignment));
        Text.OutlinesWithin.reset();
        const TResult whole = Layout(text, 70, c.Alignment, 60, false, false, QString(), c.Vert);
        ASSERT_EQ(whole.Lines.size(), 5u);
        EXPECT_FALSE(Text.LinesLeftOut);
        // A band through the second and third lines' ink only.
        const REAL top = REAL(whole.Lines[1].front().bottom() - 2), bottom = REAL(whole.Lines[2].front().top() + 2);
        Text.OutlinesWithin = TGPRectF(-1000, top, 3000, bottom - top);
        const TResult band = Layout(text, 70, c.Alignment, 60, false, false, QString(), c.Vert);
        EXPECT_TRUE(Text.LinesLeftOut);
        EXPECT_EQ(band.Bounds.X, whole.Bounds.X);
        EXPECT_EQ(band.Bounds.Y, whole.Bounds.Y);
        EXPECT_EQ(band.Bounds.Width, whole.Bounds.Width);
        EXPECT_EQ(band.Bounds.Height, whole.Bounds.Height);
        ASSERT_EQ(band.Lines.size(), 2u);
        EXPECT_EQ(band.Lines[0], whole.Lines[1]);
        EXPECT_EQ(band.Lines[1], whole.Lines[2]);
        // The hyphen added at the mark is one of the glyphs drawn.
        EXPECT_EQ(Text.OutlinedGlyphs, QStringLiteral("abc ab-cdef"));
        // A rectangle beside the text leaves every line out.
        Text.OutlinesWithin = TGPRectF(500, 0, 10, 60);
        const TResult none = Layout(text, 70, c.Alignment, 60, false, false, QString(), c.Vert);
        EXPECT_EQ(none.Path.GetPointCount(), 0);
        EXPECT_EQ(none.Bounds.Height, whole.Bounds.Height);
    }
}

TEST_F(BlockText, KerningPairsMoveTheFollowingGlyph)
{
    auto kerned = std::make_unique<TSyntheticGlyphs>();
    kerned->Pairs = { { u'A', u'V', -3 }, { u'T', u'o', -2 } };
    Use(std::move(kerned));
    EXPECT_FLOAT_EQ(Text.GetAdvance(u'A', u'V'), 7);
    EXPECT_FLOAT_EQ(Text.GetAdvance(0, u'V'), 10);
    EXPECT_FLOAT_EQ(Text.GetAdvance(u'V', u'A'), 10);
    const TResult r = Layout("AVA", 100, laLeft);
    ASSERT_EQ(r.Lines[0].size(), 3u);
    EXPECT_FLOAT_EQ(r.Lines[0][1].left() - r.Lines[0][0].left(), 7);
    EXPECT_FLOAT_EQ(r.Lines[0][2].left() - r.Lines[0][1].left(), 10);
}

TEST(GraphicsText, LiberationSansKernsAVAndGivesMarkedOutlines)
{
    TGPGraphicsText text;
    TLogFontA lf;
    lf.Height = -423;
    lf.Weight = FW_NORMAL;
    lf.FaceName = "Liberation Sans";
    text.SetFont(lf);
    EXPECT_LT(text.GetAdvance(u'A', u'V'), text.GetAdvance(0, u'V'));
    EXPECT_GT(text.Kernings.Count(), 100);

    TGPGraphicsPath path;
    TGPPointF pos(0, 0);
    text.AddGlyph(u'O', u'A', path, pos);
    text.AddGlyph(u'A', 0, path, pos);
    TGPGraphicsPathIterator markers(&path);
    int start, end;
    EXPECT_GT(markers.NextMarker(&start, &end), 0);
    EXPECT_GT(markers.NextMarker(&start, &end), 0);
    TGPGraphicsPathIterator figures(&path);
    EXPECT_EQ(figures.GetSubpathCount(), 4); // O: two contours, A: two
    TGPRectF box;
    path.GetBounds(&box);
    // Flipped: capitals stand on the baseline y = 0 and rise to about -0.72 em.
    EXPECT_NEAR(box.GetBottom(), 0, 8);
    EXPECT_NEAR(box.Y, -0.72 * 423, 15);
    EXPECT_EQ(text.GetGlyph(u'O'), text.GetGlyph(u'O')); // cached
}

// What a glyph source reads straight from its font, for comparing with the cached road.
struct TFreshGlyph {
    std::vector<TGPPointF> Points;
    std::vector<uint8_t> Types;
    TGPPointF Advance, BlackBox;
};
TFreshGlyph GlyphOf(const TGlyphSource& source, char16_t ch, bool flipY)
{
    TGlyphData glyph;
    source.LoadGlyph(ch, flipY, glyph);
    return { glyph.Path->Points(), glyph.Path->Types(), glyph.Advance, glyph.BlackBox };
}

TEST(TextCache, HitsGiveWhatTheFontGivesOnEveryThread)
{
    TTextCache::Instance().Clear();
    TLogFontA lf;
    lf.Height = -361;
    lf.Weight = FW_BOLD;
    lf.Italic = 1;
    lf.FaceName = "DejaVu Serif";
    const TGdiGlyphSource fresh(CreateFontIndirect(lf));
    const QString sample = QStringLiteral("Äpfel, Wörter & Grüße: AVATAR 0123");
    const uint64_t hitsBefore = TTextCache::GlyphHits();
    // A text on another thread fills the cache (the painting thread does so), this one reads it.
    std::thread([&] {
        const TPaintingAllowedScope mayPaint;
        TGPBlockText block;
        block.SetFont(lf);
        for (const QChar ch : sample)
            block.GetGlyph(ch.unicode());
    }).join();
    EXPECT_EQ(TTextCache::Instance().FontCount(), 1);
    TGPBlockText block;
    block.SetFont(lf);
    EXPECT_EQ(block.TextMetrics().tmAscent, fresh.TextMetrics().tmAscent);
    for (const QChar ch : sample) {
        SCOPED_TRACE(QString(ch).toStdString());
        for (const bool flipY : { true, false }) {
            const TFreshGlyph want = GlyphOf(fresh, ch.unicode(), flipY);
            const TFreshGlyph got = GlyphOf(TCachedGlyphSource(lf), ch.unicode(), flipY);
            EXPECT_EQ(got.Points.size(), want.Points.size());
            EXPECT_TRUE(got.Points == want.Points && got.Types == want.Types);
            EXPECT_EQ(got.Advance.X, want.Advance.X);
            EXPECT_EQ(got.BlackBox.Y, want.BlackBox.Y);
        }
    }
    EXPECT_GE(TTextCache::GlyphHits() - hitsBefore, uint64_t(sample.size()));
    // Kerning as the font reads it, sorted for the search.
    std::vector<TKerningPair> pairs = CreateFontIndirect(lf)->GetKerningPairs();
    ASSERT_GT(pairs.size(), 100u);
    for (const TKerningPair& p : pairs)
        ASSERT_EQ(block.Kernings.Amount(p.wFirst, p.wSecond), p.iKernAmount);
    EXPECT_EQ(block.Kernings.Count(), int(pairs.size()));
    EXPECT_EQ(block.Kernings.Amount(u'x', u'x'), 0);
}

// A font's glyphs are looked up once a thread and shared by the texts of that font and direction
// there; every text still gets what its own font gives in its own direction (another size, the
// other direction, the direction changed after the font, a source of its own, another thread).
TEST(GraphicsText, EveryTextGetsItsOwnFontsGlyphsWhereTheyAreShared)
{
    TLogFontA lf;
    lf.Height = -400;
    lf.Weight = FW_NORMAL;
    lf.FaceName = "DejaVu Sans";
    TLogFontA larger = lf;
    larger.Height = -800;
    const char16_t ch = u'g';
    struct TCase {
        const char* Name;
        TLogFontA Font;
        bool FlipY;
        std::function<void(TGPBlockText&)> Set; // after SetFont
        bool OtherThread;
    };
    const TCase cases[] = {
        { "the font", lf, true, {}, false },
        { "the font again", lf, true, {}, false },
        { "twice the size", larger, true, {}, false },
        { "y up", lf, false, {}, false },
        { "y up, set after the font", lf, true, [](TGPBlockText& t) { t.FlipY = false; }, false },
        { "a source of its own", lf, true,
            [&](TGPBlockText& t) { t.SetGlyphSource(std::make_unique<TGdiGlyphSource>(CreateFontIndirect(lf))); },
            false },
        { "another thread", lf, true, {}, true },
    };
    std::vector<std::unique_ptr<TGPBlockText>> texts; // the glyphs live as long as their texts
    std::vector<const TGlyphData*> glyphs;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Looked up, checked against the font itself and against the first case's glyph: shared
        // only by texts of one font, direction and thread.
        const auto lookUp = [&](TGPBlockText& text) {
            const TPaintingAllowedScope mayPaint;
            text.SetFont(c.Font, c.FlipY);
            if (c.Set)
                c.Set(text);
            const TGlyphData* glyph = text.GetGlyph(ch);
            const TFreshGlyph want = GlyphOf(TGdiGlyphSource(CreateFontIndirect(c.Font)), ch, text.FlipY);
            EXPECT_TRUE(glyph->Path->Points() == want.Points && glyph->Path->Types() == want.Types);
            EXPECT_EQ(glyph->Advance.X, want.Advance.X);
            EXPECT_EQ(glyph == (glyphs.empty() ? glyph : glyphs.front()), &c - cases < 2);
            return glyph;
        };
        if (c.OtherThread) {
            std::thread([&] {
                TGPBlockText text;
                lookUp(text);
            }).join();
            continue;
        }
        texts.push_back(std::make_unique<TGPBlockText>());
        glyphs.push_back(lookUp(*texts.back()));
    }
    EXPECT_EQ(glyphs[4], glyphs[3]); // y up either way
}

// A wrapped line of a left-to-right paragraph that starts with a right-to-left word keeps the
// paragraph's direction: the word stands at the line's left, before the Latin one (on a line of
// its own direction it would stand right). The layout tells each line's characters and how many
// of the path's marked sections are its letters.
TEST(GraphicsText, AWrappedLineKeepsItsParagraphsDirection)
{
    TLogFontA lf;
    lf.Height = -400;
    lf.Weight = FW_NORMAL;
    lf.FaceName = "DejaVu Sans";
    TGPBlockText block;
    block.SetFont(lf);
    const QString arabic = QStringLiteral("سعيد");
    for (const bool rightToLeftParagraph : { false, true }) {
        SCOPED_TRACE(rightToLeftParagraph ? "right-to-left paragraph" : "left-to-right paragraph");
        const QString first = rightToLeftParagraph ? QStringLiteral("عيد ميلاد") : QStringLiteral("Herzlichen");
        REAL lineHeight = 0;
        auto width = [&](const QString& text) {
            TGPGraphicsPath measured;
            TGPRectF bounds;
            block.LayoutInRect(measured, text, lineHeight, bounds, QString(), false, false, false, 0, laLeft,
                TGPRectF(0, 0, 100000, 4000));
            return bounds.Width;
        };
        // Room for the first words and for the rest, not for both: the second line starts with
        // the Arabic word. The line breaker measures glyph by glyph, so the room is found by trying.
        const QString text = first + u' ' + arabic + QStringLiteral(" AB");
        TGPGraphicsPath path;
        TGPRectF bounds;
        for (REAL room = width(first); room < width(text); room *= 1.05f) {
            path.Reset();
            block.LayoutInRect(path, text, lineHeight, bounds, QString(), false, false, false, 0, laLeft,
                TGPRectF(0, 0, room, 4000));
            if (block.LetterLines.size() == 2 && block.LetterLines[0].Text.trimmed() == first)
                break;
        }
        ASSERT_EQ(block.LetterLines.size(), 2u);
        EXPECT_EQ(block.LetterLines[1].Text.trimmed(), arabic + QStringLiteral(" AB"));
        // Each marked section's box, the second line's after the first line's.
        std::vector<TGPRectF> boxes;
        TGPGraphicsPathIterator markers(&path);
        int start = 0, end = 0;
        while (markers.NextMarker(&start, &end) > 0) {
            QRectF box;
            for (int i = start; i <= end; ++i)
                box |= QRectF(QPointF(path.Points()[size_t(i)].X, path.Points()[size_t(i)].Y), QSizeF(0.01, 0.01));
            boxes.push_back(TGPRectF::FromQ(box));
        }
        ASSERT_EQ(boxes.size(), block.LetterLines[0].Outlines + block.LetterLines[1].Outlines);
        const auto second = boxes.begin() + ptrdiff_t(block.LetterLines[0].Outlines);
        const TGPRectF leftmost = *std::min_element(
            second, boxes.end(), [](const TGPRectF& a, const TGPRectF& b) { return a.X < b.X; });
        // Capitals rise to about 0.72 em; the letters of سعيد stay below 0.6 em.
        const bool latinFirst = leftmost.Height > 0.65f * 400;
        EXPECT_EQ(latinFirst, rightToLeftParagraph);
    }
}
