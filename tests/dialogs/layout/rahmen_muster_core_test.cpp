// The rules of the frame's small dialogs: slope figures of the eleven forms in their four roles,
// the roles by pattern type, the sum rule of the segments, the colour sequence as drawn, the
// preview's band width and the cells of the symbol grid.
#include "dialogs/layout/rahmen_muster_core.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Box xl 10, xr 50, yt 100, yb 180: xm 30, ym 140.
const QRectF Box(QPointF(10, 100), QPointF(50, 180));

QString Text(const TSlopeFigure& f)
{
    QStringList parts { QString::fromLatin1(f.Bezier ? "C" : "L") };
    parts.append(QStringLiteral("%1,%2").arg(f.Start.x()).arg(f.Start.y()));
    for (const QPointF& p : f.Points)
        parts.append(QStringLiteral("%1,%2").arg(p.x()).arg(p.y()));
    return parts.join(u' ');
}

} // namespace

TEST(SlopeFigures, ControlPointsOfTheLeavingRisingForms)
{
    // From (xl, yb) to (xr, yt); curves list their two control points before the end.
    const struct {
        int Form;
        const char* Figure;
    } table[] = {
        { 0, "L 10,180 50,100" }, { 1, "L 10,180 10,140 30,100 50,100" },
        { 2, "L 10,180 10,140 30,140 30,100 50,100" }, { 3, "C 10,180 10,140 30,100 50,100" },
        { 4, "C 10,180 30,180 50,140 50,100" }, { 5, "C 10,180 10,100 10,100 50,100" },
        { 6, "C 10,180 50,180 50,180 50,100" }, { 7, "C 10,180 10,100 50,180 50,100" },
        { 8, "C 10,180 50,180 10,100 50,100" }, { 9, "C 10,180 10,20 50,260 50,100" },
        { 10, "C 10,180 90,180 -30,100 50,100" }, { 11, "L 10,180 50,100" }, // out of range: straight
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Form);
        EXPECT_EQ(Text(SlopeFigure(row.Form, srLeavingRising, Box)), QString::fromLatin1(row.Figure));
    }
}

TEST(SlopeFigures, OtherRolesMirrorTheLeavingRisingFigure)
{
    const struct {
        TSlopeRole Role;
        int Form;
        const char* Figure;
    } table[] = {
        // Mirrored top to bottom: from (xl, yt) falling to (xr, yb).
        { srLeavingFalling, 1, "L 10,100 10,140 30,180 50,180" },
        { srLeavingFalling, 4, "C 10,100 30,100 50,140 50,180" },
        // Mirrored left to right and walked from the left: falling from (xl, yt) to (xr, yb).
        { srReturningFalling, 1, "L 10,100 30,100 50,140 50,180" },
        { srReturningFalling, 3, "C 10,100 30,100 50,140 50,180" },
        { srReturningFalling, 9, "C 10,100 10,260 50,20 50,180" },
        // And mirrored top to bottom again: rising from (xl, yb) to (xr, yt).
        { srReturningRising, 2, "L 10,180 30,180 30,140 50,140 50,100" },
        { srReturningRising, 5, "C 10,180 50,180 50,180 50,100" },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.Role << "/" << row.Form);
        EXPECT_EQ(Text(SlopeFigure(row.Form, row.Role, Box)), QString::fromLatin1(row.Figure));
    }
    // A bump of equal forms is symmetric: the returning slope is the leaving one mirrored.
    for (int form = 0; form < SlopeFormCount; ++form) {
        const TSlopeFigure up = SlopeFigure(form, srLeavingRising, Box);
        const TSlopeFigure down = SlopeFigure(form, srReturningFalling, Box);
        ASSERT_EQ(up.Points.size(), down.Points.size());
        EXPECT_EQ(down.Start, QPointF(Box.left() + Box.right() - up.Points.last().x(), up.Points.last().y()));
    }
}

TEST(SlopeFigures, RolesFollowThePatternType)
{
    // Type 0 up then down, 1 down then up, 2 up twice, 3 down twice.
    const struct {
        int Typ;
        TSlopeRole B, D, F, H;
    } table[] = {
        { 0, srLeavingRising, srReturningFalling, srLeavingFalling, srReturningRising },
        { 1, srLeavingFalling, srReturningRising, srLeavingRising, srReturningFalling },
        { 2, srLeavingRising, srReturningFalling, srLeavingRising, srReturningFalling },
        { 3, srLeavingFalling, srReturningRising, srLeavingFalling, srReturningRising },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Typ);
        EXPECT_EQ(SlopeRoleOf(row.Typ, slB), row.B);
        EXPECT_EQ(SlopeRoleOf(row.Typ, slD), row.D);
        EXPECT_EQ(SlopeRoleOf(row.Typ, slF), row.F);
        EXPECT_EQ(SlopeRoleOf(row.Typ, slH), row.H);
    }
}

TEST(SegmentSum, TotalMustStayAboveFiveAndAtMostHundred)
{
    const TSegmentLengths defaults { 12, 0, 25, 0, 25, 0, 25, 0 };
    EXPECT_EQ(SegmentRemainder(defaults), 13);
    const struct {
        int Index, Value;
        bool Allowed;
    } table[] = {
        { 0, 25, true }, // total 100
        { 0, 26, false }, // 101
        { 0, 30, false },
        { 1, -81, true }, // total 6
        { 1, -82, false }, // total 5 is not above 5
        { 1, -90, false },
        { 2, -50, true }, // 12 + (-50) + 50 = 12
        { -1, 0, false },
        { 8, 0, false },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.Index << "=" << row.Value);
        EXPECT_EQ(SegmentChangeAllowed(defaults, row.Index, row.Value), row.Allowed);
    }
    // With D at 10 the total is 97, and B may go down to -90.
    TSegmentLengths raised = defaults;
    raised[3] = 10;
    EXPECT_TRUE(SegmentChangeAllowed(raised, 1, -90));
}

TEST(ColorSequence, OscillatingRunsBackFromThreeColours)
{
    const TColor a = 1, b = 2, c = 3, d = 4;
    const struct {
        QList<TColor> Farben;
        bool Oszillierend;
        QList<TColor> Expanded;
    } table[] = {
        { { a, b }, true, { a, b } },
        { { a, b, c }, true, { a, b, c, b } },
        { { a, b, c, d }, true, { a, b, c, d, c, b } },
        { { a, b, c, d }, false, { a, b, c, d } },
        { {}, true, {} },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Farben.size());
        EXPECT_EQ(ExpandColorSequence(row.Farben, row.Oszillierend), row.Expanded);
    }
    // Eight colours oscillating give 2n - 2.
    EXPECT_EQ(ExpandColorSequence(QList<TColor>(8, a), true).size(), 14);
}

TEST(ColorSequence, BandWidthShrinksUntilTheBandsFit)
{
    EXPECT_EQ(ColorBandWidth(8, 400), 40); // 320 fit
    EXPECT_EQ(ColorBandWidth(8, 300), 37); // 296 <= 300 < 304
    EXPECT_EQ(ColorBandWidth(28, 300), 10);
    EXPECT_EQ(ColorBandWidth(8, 7), 0);
}

TEST(SymbolGrid, CellsOfTheDrawnCodesTenToARow)
{
    const QList<int> all = SymbolGridCodes([](int) { return 5; });
    EXPECT_EQ(all.size(), 223);
    EXPECT_EQ(all.first(), 33);
    EXPECT_EQ(all.last(), 255);
    EXPECT_EQ(SymbolGridRows(int(all.size())), 23);
    EXPECT_EQ(all.size() - 22 * SymbolGridColumns, 3) << "the last row holds three";

    // Codes without width are left out and close the gap.
    const QList<int> some = SymbolGridCodes([](int code) { return code % 2 == 0 || code > 60 ? 0 : 7; });
    EXPECT_EQ(some, QList<int>({ 33, 35, 37, 39, 41, 43, 45, 47, 49, 51, 53, 55, 57, 59 }));
    EXPECT_EQ(SymbolGridRows(int(some.size())), 2);
    EXPECT_EQ(SymbolGridRows(0), 1);
    EXPECT_EQ(SymbolGridRows(10), 1);
    EXPECT_EQ(SymbolGridRows(11), 2);
}
