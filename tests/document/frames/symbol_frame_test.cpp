// Picture frames and symbol frames: the bevelled band, the placing of symbols along the edges
// and the two symbol sources drawn.

#include "fills/fill_info.h"
#include "document/frames/symbol_frame.h"
#include "tests/document/frames/frames_test_support.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fieldtest;
using namespace frametest;

namespace {

// Cells come out in the order of layout.Cells, and the tests do not rely on it: where several
// cells are compared by position, they sort by X or Y first or take the smallest and largest X.
std::vector<TSymbolCell> OnEdge(const TSymbolLayout& layout, TSymbolEdge edge)
{
    std::vector<TSymbolCell> cells;
    for (const TSymbolCell& c : layout.Cells)
        if (c.Edge == edge)
            cells.push_back(c);
    return cells;
}

int Lightness(QRgb p)
{
    // The sum runs from 0 for black to 765 for white, with each channel weighing the same; it
    // serves to compare pixels, not to measure perceived brightness.
    return qRed(p) + qGreen(p) + qBlue(p);
}

class SymbolFrameTest : public ::testing::Test {
protected:
    // Must stay declared before Area: members are initialised in order of declaration, and Area's
    // initialiser reads Fixture.Area.
    TSheetFixture Fixture;
    TLayoutBereich* Area = Fixture.Area;
};

} // namespace

TEST(SymbolCounts, RoundHalvesToEvenAndRefuseWhatCannotBeCounted)
{
    // Both values lie exactly halfway, so the pair tells the rule apart from rounding halves up,
    // which would turn 2.5 into 3.
    EXPECT_EQ(RoundCount(2.5), 2);
    EXPECT_EQ(RoundCount(3.5), 4);
    // Three symbols of 80 with two gaps of 50 take 340 of the 400; a fourth would need 470.
    EXPECT_EQ(SymbolCount(400, 80, 50), 3);
    // From here on the count has to be 0: a symbol plus its gap takes up 0, then 20 - 30 = -10,
    // and last the edge itself has a negative length.
    EXPECT_EQ(SymbolCount(400, 0, 0), 0);
    EXPECT_EQ(SymbolCount(400, 20, -30), 0);
    EXPECT_EQ(SymbolCount(-200, 20, 5), 0);
}

TEST(SymbolLayout, GapsWidenSoThatTheEndsAreReached)
{
    TSymbolSettings st;
    st.Gap = 50;
    st.Turn = false;
    // Three symbols leave 400 - 240 = 160 for two gaps, so each gap grows from 50 to 80 and the
    // cells start 80 + 80 = 160 apart.
    const TSymbolLayout layout = LayoutCharSymbols(TGPRectF(0, 0, 400, 400), 80, 80, st);
    EXPECT_EQ(layout.CountH, 3);
    std::vector<REAL> xs;
    for (const TSymbolCell& c : OnEdge(layout, seTop))
        xs.push_back(c.Cell.X);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<REAL> { 0, 160, 320 }));
    // The vertical edges leave out their corner cells.
    EXPECT_EQ(OnEdge(layout, seLeft).size(), 1u);
    EXPECT_FLOAT_EQ(OnEdge(layout, seLeft)[0].Cell.Y, 160);

    // One symbol: the minimum gap, at the start.
    const TSymbolLayout one = LayoutCharSymbols(TGPRectF(0, 0, 100, 400), 80, 80, st);
    // 100 holds one symbol of 80, as two would need 210. With no second symbol there is no gap to
    // widen, and the cell stays at 0 rather than being centred in the remaining 20.
    ASSERT_EQ(OnEdge(one, seTop).size(), 1u);
    EXPECT_FLOAT_EQ(OnEdge(one, seTop)[0].Cell.X, 0);

    // Fixed gaps shrink the frame about its centre to whole symbols.
    st.Fixed = true;
    // With the gap held at 50 the three symbols take 3 * 80 + 2 * 50 = 340. The remaining 60 is
    // split between both ends, so the first cell starts at 30 and the last at 30 + 2 * 130 = 290.
    const TSymbolLayout fixed = LayoutCharSymbols(TGPRectF(0, 0, 400, 400), 80, 80, st);
    const auto top = OnEdge(fixed, seTop);
    ASSERT_EQ(top.size(), 3u);
    REAL lo = 1e9, hi = -1e9;
    for (const auto& c : top) {
        lo = std::min(lo, c.Cell.X);
        hi = std::max(hi, c.Cell.X);
    }
    EXPECT_FLOAT_EQ(lo, 30);
    EXPECT_FLOAT_EQ(hi, 30 + 260);
}

TEST(SymbolLayout, SizeProgressionsAndTurnsPerEdge)
{
    // Five symbols of 80 on a 600 edge; minimum size 50 %.
    struct TCase {
        // By the table below, 0 keeps the size, 1 shrinks towards the middle of the edge and 2
        // grows towards it, 3 falls and 4 rises along it. 5 and 6 run like 3 and 4 on the top edge
        // but the opposite way on the right one.
        int Progression;
        std::vector<REAL> Top; // scales from left to right
        std::vector<REAL> Right; // from top to bottom, corner cells left out
    };
    // The steps are 0.2 and 0.1. With five symbols progression 1 gives 1, 0.8, 0.6, 0.8, 1 and
    // progression 3 ends at 0.6, so the minimum of 0.5 is not reached by the falling rows, while
    // the rising ones start from it.
    const REAL d2 = 0.5f / 2.5f, d5 = 0.5f / 5;
    const std::vector<TCase> cases = {
        { 0, { 1, 1, 1, 1, 1 }, { 1, 1, 1 } },
        { 1, { 1, 1 - d2, 1 - 2 * d2, 1 - d2, 1 }, { 1 - d2, 1 - 2 * d2, 1 - d2 } },
        { 2, { 0.5f, 0.5f + d2, 0.5f + 2 * d2, 0.5f + d2, 0.5f }, { 0.5f + d2, 0.5f + 2 * d2, 0.5f + d2 } },
        { 3, { 1, 1 - d5, 1 - 2 * d5, 1 - 3 * d5, 1 - 4 * d5 }, { 1 - d5, 1 - 2 * d5, 1 - 3 * d5 } },
        { 4, { 0.5f, 0.5f + d5, 0.5f + 2 * d5, 0.5f + 3 * d5, 0.5f + 4 * d5 },
            { 0.5f + d5, 0.5f + 2 * d5, 0.5f + 3 * d5 } },
        { 5, { 1, 1 - d5, 1 - 2 * d5, 1 - 3 * d5, 1 - 4 * d5 }, { 0.5f + d5, 0.5f + 2 * d5, 0.5f + 3 * d5 } },
        { 6, { 0.5f, 0.5f + d5, 0.5f + 2 * d5, 0.5f + 3 * d5, 0.5f + 4 * d5 },
            { 1 - d5, 1 - 2 * d5, 1 - 3 * d5 } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Progression);
        TSymbolSettings st;
        st.Gap = 50;
        st.Turn = true;
        st.Progression = c.Progression;
        // Five symbols and four gaps of 50 take 400 + 200 = 600, which fills the edge exactly.
        const TSymbolLayout layout = LayoutCharSymbols(TGPRectF(0, 0, 600, 600), 80, 80, st);
        ASSERT_EQ(layout.CountH, 5);
        auto top = OnEdge(layout, seTop);
        std::sort(top.begin(), top.end(), [](auto& a, auto& b) { return a.Cell.X < b.Cell.X; });
        ASSERT_EQ(top.size(), c.Top.size());
        for (size_t i = 0; i < top.size(); ++i) {
            EXPECT_NEAR(top[i].Scale, c.Top[i], 1e-5) << i;
            // Turn follows the edges clockwise from the top: 0 here, then 1 on the right, 2 at the
            // bottom and 3 on the left.
            EXPECT_EQ(top[i].Turn, 0);
        }
        auto right = OnEdge(layout, seRight);
        std::sort(right.begin(), right.end(), [](auto& a, auto& b) { return a.Cell.Y < b.Cell.Y; });
        ASSERT_EQ(right.size(), c.Right.size());
        for (size_t i = 0; i < right.size(); ++i) {
            EXPECT_NEAR(right[i].Scale, c.Right[i], 1e-5) << i;
            EXPECT_EQ(right[i].Turn, 1);
        }
        for (const auto& cell : OnEdge(layout, seBottom))
            EXPECT_EQ(cell.Turn, 2);
        for (const auto& cell : OnEdge(layout, seLeft))
            EXPECT_EQ(cell.Turn, 3);
    }
}

TEST(SymbolLayout, GraphicFramesMirrorAndShrinkTheirCells)
{
    TSymbolSettings st;
    st.Gap = 20;
    st.Turn = true;
    // Pieces 80 long with gaps of 20: five take 480 of the 500 across, four take 380 of the 400
    // down. The bottom row, 40 high, therefore starts at 400 - 40 = 360.
    const TSymbolLayout layout = LayoutGraphicSymbols(TGPRectF(0, 0, 500, 400), 80, 40, 40, 80, st);
    EXPECT_EQ(layout.CountH, 5);
    EXPECT_EQ(layout.CountV, 4);
    for (const auto& c : OnEdge(layout, seBottom)) {
        EXPECT_TRUE(c.MirrorY);
        EXPECT_FALSE(c.MirrorX);
        EXPECT_FLOAT_EQ(c.Cell.Y, 360);
    }
    for (const auto& c : OnEdge(layout, seRight)) {
        EXPECT_TRUE(c.MirrorX);
        EXPECT_FLOAT_EQ(c.Cell.Width, 40);
    }
    EXPECT_FLOAT_EQ(layout.Inner.X, 40);
    EXPECT_FLOAT_EQ(layout.Inner.Y, 60);

    // Growing from half size: the first cell is shrunk by [dw k] on each side.
    st.Progression = 4;
    // The first cell has scale 0.5, so 80 x 40 becomes 40 x 20. The second has 0.5 + 0.1 = 0.6,
    // and its width is 80 * 0.6 = 48.
    const TSymbolLayout grow = LayoutGraphicSymbols(TGPRectF(0, 0, 500, 400), 80, 40, 40, 80, st);
    auto top = OnEdge(grow, seTop);
    std::sort(top.begin(), top.end(), [](auto& a, auto& b) { return a.Cell.X < b.Cell.X; });
    EXPECT_FLOAT_EQ(top.front().Cell.Width, 40);
    EXPECT_FLOAT_EQ(top.front().Cell.Height, 20);
    EXPECT_FLOAT_EQ(top[1].Cell.Width, 48);
}

TEST_F(SymbolFrameTest, PictureFrameBandsAndBevel)
{
    TFeldRahmen f(Area, nullptr, 0, 0);
    f.Art = 1;
    f.BRaFarbe = 0x808080;
    QImage image = WhiteImage(1000, 600);
    {
        TGPGraphics g(&image);
        f.DrawPictureFrame(g, TGPRectF(0, 0, 1000, 600));
    }
    testsupport::SaveArtifact(image, QStringLiteral("frame_picture_raised"));
    EXPECT_EQ(f.InnenRect.X, 50);
    EXPECT_EQ(f.InnenRect.Y, 50);
    EXPECT_EQ(f.InnenRect.Width, 900);
    EXPECT_EQ(f.InnenRect.Height, 500);
    // The inner rectangle begins 50 in, so points 20 from the outer edge lie inside the band, and
    // the middle of each side keeps clear of the corners.
    const int top = Lightness(Px(image, 500, 20)), left = Lightness(Px(image, 20, 300));
    const int right = Lightness(Px(image, 980, 300)), bottom = Lightness(Px(image, 500, 580));
    EXPECT_GT(top, left);
    EXPECT_GT(left, right);
    EXPECT_GT(right, bottom);
    EXPECT_EQ(Px(image, 500, 300), qRgb(255, 255, 255));

    f.BRaArt = 2;
    QImage sunken = WhiteImage(1000, 600);
    {
        TGPGraphics g(&sunken);
        f.DrawPictureFrame(g, TGPRectF(0, 0, 1000, 600));
    }
    // Sunken reverses the light: the top side is now darker than the bottom one.
    EXPECT_LT(Lightness(Px(sunken, 500, 20)), Lightness(Px(sunken, 500, 580)));
}

TEST_F(SymbolFrameTest, CharacterAndGraphicSymbolFramesDraw)
{
    QImage sheet = WhiteImage(1300, 500);
    TGPGraphics g(&sheet);
    g.SetSmoothingMode(SmoothingModeAntiAlias);

    TFeldRahmen chars(Area, nullptr, 0, 0);
    chars.Art = 2;
    chars.SRZeichen->Schrift = QStringLiteral("DejaVu Sans");
    chars.SRZeichen->Zeichen = QChar(0x2766); // a floral heart
    chars.SRZeichen->Groesse = 14;
    chars.SRZeichen->Farbe = 0x2020A0;
    chars.SRVarGroesse = 1;
    chars.DrawSymbolFrame(g, TGPRectF(10, 10, 400, 480));
    EXPECT_GT(chars.InnenRect.Width, 0);

    TFeldRahmen wing(Area, nullptr, 0, 0);
    wing.Art = 2;
    wing.SRZeichen->Zeichen = QChar('v'); // a Wingdings ornament through the mapped faces
    wing.SRZeichen->Groesse = 12;
    wing.DrawSymbolFrame(g, TGPRectF(440, 10, 400, 480));

    TFeldRahmen pieces(Area, nullptr, 0, 0);
    pieces.Art = 2;
    pieces.SRQuelle = 1;
    pieces.SetSymbolGrafikH(TwoColourEmf(), 60, 40);
    pieces.DrawSymbolFrame(g, TGPRectF(870, 10, 400, 480));
    testsupport::SaveArtifact(sheet, QStringLiteral("frame_symbols"));

    // The graphic frame without a vertical piece draws the horizontal one unturned on the sides:
    // red left half, blue right half on the left edge, mirrored on the right edge.
    const int midY = 270;
    // The piece is 60 wide and starts at 870, so its colours change at 900: 880 is red and 920
    // blue. Mirrored on the right edge, the red half lies outside, from 1240 to 1270, which covers
    // 1260.
    EXPECT_EQ(Px(sheet, 870 + 10, midY), qRgb(255, 0, 0));
    EXPECT_EQ(Px(sheet, 870 + 50, midY), qRgb(0, 0, 255));
    EXPECT_EQ(Px(sheet, 1270 - 10, midY), qRgb(255, 0, 0));
    // The character frame put dark symbols in its top-left corner cell.
    int dark = 0;
    // Counts pixels darker than about half of the 765 for white in the 50 x 50 square at the
    // frame's corner.
    for (int y = 10; y < 60; ++y)
        for (int x = 10; x < 60; ++x)
            dark += Lightness(sheet.pixel(x, y)) < 400;
    EXPECT_GT(dark, 20);
}
