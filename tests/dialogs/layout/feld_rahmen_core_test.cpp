// The frame dialog's widget-free rules: list operations with their index rules, the inner-fill
// and picture-option enabling, light colours on grey, colour bands, the opacity text and
// the size-variation samples.
#include "dialogs/layout/feld_rahmen_core.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TList = std::vector<int>;

// Tables of inputs and expected results pin down the frame dialog's calculations without creating
// a widget. The list test binds a core to a plain vector and checks both the changed vector and
// the current index. The remaining tests call free functions whose results depend on their
// arguments, so their order does not matter. Limits and rounding are covered by values chosen
// right at the edge.
TEST(FeldRahmenCore, ListOperationsOnTheFramesListsKeepTheirIndexRules)
{
    // To is read by moves only; the other operations work at Current, or at the end when
    // appending.
    struct TRow {
        const char* Name;
        char Op; // a add, i insert, r remove, m move
        TList Before;
        int Current, To;
        TList After;
        int NewCurrent;
    };
    const TRow rows[] = {
        { "add appends and selects it", 'a', { 1, 2 }, 0, 0, { 1, 2, 9 }, 2 },
        { "insert before the current", 'i', { 1, 2, 3 }, 1, 0, { 1, 9, 2, 3 }, 1 },
        { "remove keeps the index", 'r', { 1, 2, 3 }, 1, 0, { 1, 3 }, 1 },
        { "remove the first", 'r', { 1, 2, 3 }, 0, 0, { 2, 3 }, 0 },
        { "remove the last selects the new last", 'r', { 1, 2, 3 }, 2, 0, { 1, 2 }, 1 },
        { "the only entry stays", 'r', { 1 }, 0, 0, { 1 }, 0 },
        { "move down shifts those between", 'm', { 1, 2, 3, 4 }, 0, 2, { 2, 3, 1, 4 }, 2 },
        { "move up", 'm', { 1, 2, 3, 4 }, 3, 1, { 1, 4, 2, 3 }, 1 },
        { "move to the end", 'm', { 1, 2, 3, 4 }, 1, 3, { 1, 3, 4, 2 }, 3 },
        { "move outside changes nothing", 'm', { 1, 2 }, 0, 2, { 1, 2 }, 0 },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TList list = row.Before;
        TValueListCore<int> core(1);
        // The core works on the bound vector itself, so the result can be read from list. The
        // current index is set after binding because it refers to the entries of that vector.
        core.Bind(FrameListStore(list));
        core.SetCurrent(row.Current);
        switch (row.Op) {
        case 'a':
            core.Append(9);
            break;
        case 'i':
            core.Insert(9);
            break;
        case 'r':
            core.DeleteCurrent();
            break;
        default:
            // The target is the index the entry has afterwards, not a gap before an entry. Moving
            // index 0 to 2 in { 1, 2, 3, 4 } gives { 2, 3, 1, 4 }, and the current index follows
            // the entry to 2.
            core.Move(row.Current, row.To);
            break;
        }
        EXPECT_EQ(list, row.After);
        EXPECT_EQ(core.Current(), row.NewCurrent);
    }
}

TEST(FeldRahmenCore, PictureFrameFillsOnlyTheInnerAreaAndSymbolFramesDoNotFitToThePicture)
{
    // Kind 1 sets the first flag although false was passed, and clears the second. Kinds 0 and 3
    // pass the argument through as the first flag and set the second.
    EXPECT_EQ(InnerFillState(1, false), (TInnerFillState { true, false }));
    EXPECT_EQ(InnerFillState(0, false), (TInnerFillState { false, true }));
    EXPECT_EQ(InnerFillState(3, true), (TInnerFillState { true, true }));

    struct TRow {
        bool Show;
        int Kind;
        bool Fit;
        TPictureOptionsState Expected;
    };
    // A hidden picture clears all three flags whatever else is passed. Kind 2 keeps only the
    // first, even with fit requested; for kinds 0 and 1 the third flag repeats fit.
    const TRow rows[] = {
        { false, 0, true, { false, false, false } },
        { true, 0, false, { true, true, false } },
        { true, 0, true, { true, true, true } },
        { true, 2, true, { true, false, false } },
        { true, 1, true, { true, true, true } },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "show " << row.Show << " kind " << row.Kind << " fit " << row.Fit);
        EXPECT_EQ(PictureOptionsState(row.Show, row.Kind, row.Fit), row.Expected);
    }
}

TEST(FeldRahmenCore, LightColoursFromLuminance224AreDrawnOnGrey)
{
    // The values have blue in the high byte and red in the low one. A grey's luminance equals its
    // channel value, so 0xE0E0E0 gives 224 and is just light, while 0xDFDFDF gives 223 and is not.
    const std::pair<TColor, bool> rows[] = {
        { clWhite, true },
        { 0xE0E0E0, true }, // luminance exactly 224
        { 0xDFDFDF, false },
        { 0x00FFFF, true }, // yellow
        { 0xFF0000, false }, // blue
        { clBlack, false },
    };
    for (const auto& [colour, light] : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << colour);
        EXPECT_EQ(IsLightFrameColor(colour), light);
        EXPECT_EQ(FrameSampleBackground(colour), light ? LightColorBackground : clWhite);
    }
}

TEST(FeldRahmenCore, OpacityIsShownAsPercentUnlessOpaque)
{
    EXPECT_EQ(OpacityPercentText(255), QString());
    // 128 of 255 is 50.2 percent, shown as a whole number.
    EXPECT_EQ(OpacityPercentText(128), QStringLiteral("50%"));
    EXPECT_EQ(OpacityPercentText(0), QStringLiteral("0%"));
}

TEST(FeldRahmenCore, ColourBandsAreCentredAndLengthsRoundToTenths)
{
    // Bands have whole pixel widths: 100 / 3 gives 33, so three bands take 99 and the spare pixel
    // does not shift the left edge. In the next case two bands take only 40 pixels each, and the
    // remaining 120 are split into 60 on either side.
    EXPECT_EQ(ColorBandRect(QRect(10, 5, 100, 20), 3), QRect(10, 5, 99, 20));
    EXPECT_EQ(ColorBandRect(QRect(0, 0, 200, 20), 2), QRect(60, 0, 80, 20));
    // 0.25 mm is 2.5 tenths, and the half rounds up to 3.
    EXPECT_EQ(MillimetresToTenths(0.25), 3);
    EXPECT_EQ(MillimetresToTenths(10.0), 100);
}

TEST(FeldRahmenCore, SizeVariationSamples)
{
    const QRect item(0, 0, 150, 22); // squares of 14 pixels, 16 apart
    const auto widths = [&](int value) {
        QList<int> w;
        for (const QRect& r : SizeVariationSquares(item, value))
            w.append(r.width());
        return w;
    };
    EXPECT_EQ(widths(0), (QList<int> { 14, 14, 14, 14, 14, 14, 14 }));
    EXPECT_EQ(widths(1), (QList<int> { 14, 12, 10, 8, 10, 12, 14 }));
    EXPECT_EQ(widths(2), (QList<int> { 8, 10, 12, 14, 12, 10, 8 }));
    EXPECT_EQ(widths(3), (QList<int> { 14, 12, 10, 8, 6, 4, 2 }));
    EXPECT_EQ(widths(4), (QList<int> { 2, 4, 6, 8, 10, 12, 14 }));
    const QList<QRect> same = SizeVariationSquares(item, 0);
    // The square is centred in the height of 22, leaving (22 - 14) / 2 = 4 pixels above it.
    EXPECT_EQ(same[0], QRect(2, 4, 14, 14));
    EXPECT_EQ(same[1].center().x() - same[0].center().x(), 16);
    // A value outside the known variations 0 to 4 yields no squares rather than a default row.
    EXPECT_TRUE(SizeVariationSquares(item, 7).isEmpty());
}

} // namespace
