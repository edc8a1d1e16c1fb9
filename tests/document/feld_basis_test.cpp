/*
 * Checks how a field turns its anchored offset, size and angle into a place on the sheet, and how
 * drags and edits are turned back into those values. The tests assign plain members and then call
 * Recalc, which derives the rectangle and the corners from them. A drag works the other way:
 * MoveBy or ResizeByHandle changes the field, and Commit settles the result. Coordinates are
 * tenths of a millimetre with y growing downwards; FieldRect is the unturned rectangle, while
 * GetLeft, GetBottom and the bounds describe the outline of the turned field.
 */
#include "document/feld_basis.h"
#include "tests/document/field_test_fakes.h"

#include "base/program_state.h"

#include <gtest/gtest.h>

#include <QtMath>

using namespace fieldtest;

namespace {

// Mark rectangle of the fixture's area: 100 .. 2000 across, 100 .. 2870 down.
struct TAnchorCase {
    uint8_t Kind;
    // Counted from the sheet's origin for akAbsolute, otherwise from the near edge, centre or far
    // edge of the mark rectangle.
    REAL Offset;
    REAL Left; // field 400 wide
    REAL Top; // field 300 high
};

class FeldBasisTest : public ::testing::Test {
protected:
    // Built anew for each test, so a changed area does not reach the next one. It outlives the
    // fields, which are locals of the test bodies and point to its area.
    TSheetFixture Fixture;
};

TEST_F(FeldBasisTest, AnchorKindsPlaceTheFieldAndGiveTheOffsetBack)
{
    // Across, with offset 50 and width 400: near gives 100 + 50 = 150, centre 1050 - 200 + 50 =
    // 900, far 2000 - 50 - 400 = 1550. Down, the centre is 1485 and the height 300, so centre
    // gives 1385 and far 2520.
    const TAnchorCase cases[] = {
        { akAbsolute, 50, 50, 50 },
        { akNear, 50, 150, 150 },
        { akCentre, 50, 900, 1385 },
        { akFar, 50, 1550, 2520 },
    };
    for (const TAnchorCase& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        TTestFeld field(Fixture.Area, nullptr, 0, 0, 400, 300);
        field.AnchorH = c.Kind;
        field.AnchorV = c.Kind;
        field.PosX = c.Offset;
        field.PosY = c.Offset;
        field.Recalc();
        EXPECT_FLOAT_EQ(field.FieldRect.X, c.Left);
        EXPECT_FLOAT_EQ(field.FieldRect.Y, c.Top);
        EXPECT_FLOAT_EQ(field.GetPosXAbs(), c.Left);
        // The absolute setters take a sheet coordinate, convert it to an offset for the current
        // anchor and update FieldRect without a further Recalc.
        field.SetPosXAbs(c.Left + 10);
        field.SetPosYAbs(c.Top - 10);
        EXPECT_FLOAT_EQ(field.FieldRect.X, c.Left + 10);
        EXPECT_FLOAT_EQ(field.FieldRect.Y, c.Top - 10);
        // The far offset runs inwards from the far edge, so a step of 10 to the right lowers it
        // from 50 to 40.
        EXPECT_FLOAT_EQ(field.PosX, c.Kind == akFar ? c.Offset - 10 : c.Offset + 10);
    }
}

TEST_F(FeldBasisTest, FitFlagsFollowTheMarkRectangle)
{
    TTestFeld field(Fixture.Area, nullptr, 0, 0, 400, 300);
    field.FitWidthToArea();
    EXPECT_FLOAT_EQ(field.FieldRect.X, 100);
    EXPECT_FLOAT_EQ(field.Width, 1900);
    EXPECT_TRUE(IsLayoutModified());
}

TEST_F(FeldBasisTest, AngleIsReducedAndTurnsTheCorners)
{
    TTestFeld field(Fixture.Area, nullptr, 1000, 1000, 400, 200);
    // Minus 270 and 90 degrees are the same turn; the angle is kept in its positive form.
    field.SetAngle(-270);
    EXPECT_FLOAT_EQ(field.GetAngle(), 90);
    EXPECT_TRUE(field.IsRotated);
    // A quarter turn counter-clockwise: the top-left corner goes to the bottom left.
    EXPECT_EQ(field.Corners[0], (TPoint { 1100, 1300 }));
    EXPECT_FLOAT_EQ(field.BoundsRect.Width, 200);
    EXPECT_FLOAT_EQ(field.BoundsRect.Height, 400);
    // Local points are relative to the field's centre, here (1200, 1100), with the turn undone.
    // The turned top-left corner therefore comes back as minus half the width and height.
    const TGPPointF local = field.ToLocalPoint(TGPPointF(1100, 1300));
    EXPECT_NEAR(local.X, -200, 1e-3);
    EXPECT_NEAR(local.Y, -100, 1e-3);
}

struct TNormCase {
    const char* Name;
    bool IsNew;
    bool KeepSquare;
    REAL X, Y, W, H; // the rectangle after the mouse operation
    REAL NX, NY, NW, NH; // after normalisation
};

TEST_F(FeldBasisTest, NormalisationTable)
{
    // A click leaves no size, so a new field gets 500 x 500, while an existing one that is too
    // small becomes 10 x 10. A negative width is turned over: 300 - 200 gives the left edge 100.
    // Negative positions are raised to 0, but nothing pulls a field back from beyond the far
    // edges. With KeepSquare the longer side wins.
    const TNormCase cases[] = {
        { "new field by a click", true, false, 300, 400, 0, 0, 300, 400, 500, 500 },
        { "read field shrunk", false, false, 300, 400, 15, 20, 300, 400, 10, 10 },
        { "flipped width", false, false, 300, 400, -200, 100, 100, 400, 200, 100 },
        { "left of the area", false, false, -50, -20, 200, 100, 0, 0, 200, 100 },
        { "far right stays", false, false, 2050, 3000, 200, 100, 2050, 3000, 200, 100 },
        { "square raises height", false, true, 300, 400, 200, 100, 300, 400, 200, 200 },
        { "square raises width", false, true, 300, 400, 100, 250, 300, 400, 250, 250 },
    };
    for (const TNormCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestFeld field(Fixture.Area, nullptr, 0, 0, 100, 100);
        field.IsNew = c.IsNew;
        field.KeepSquare = c.KeepSquare;
        // Only the rectangle carries the new geometry here; PosX, Width and Height still hold 0
        // and 100 until normalisation writes them back.
        field.FieldRect = TGPRectF(c.X, c.Y, c.W, c.H);
        field.Dirty = true;
        field.ResizePending = true;
        field.NormalizeGeometry(false);
        EXPECT_EQ(field.FieldRect, TGPRectF(c.NX, c.NY, c.NW, c.NH));
        EXPECT_FLOAT_EQ(field.PosX, c.NX);
        EXPECT_FLOAT_EQ(field.Width, c.NW);
        EXPECT_FLOAT_EQ(field.Height, c.NH);
        EXPECT_FALSE(field.ResizePending);
    }
}

TEST_F(FeldBasisTest, NewFieldGetsDefaultSizeAtFirstCommit)
{
    // No size is passed, so the default must come from the normalisation within Commit.
    TFeldBasis field(Fixture.Area, nullptr, 300, 400);
    field.Commit();
    EXPECT_EQ(field.FieldRect, TGPRectF(300, 400, 500, 500));
}

TEST_F(FeldBasisTest, MovingFollowsTheAnchorAndTheHeadOverView)
{
    // Moving right raises an absolute or near offset and lowers a far one. The direction is
    // reversed only when the area is head over and the view is turned as well; the last row has
    // just the first of these and behaves like a plain far anchor.
    struct TCase {
        uint8_t Anchor;
        bool HeadOver;
        bool TurnedView;
        REAL PosXAfter; // from 500, moved right by 100
    } cases[] = {
        { akAbsolute, false, false, 600 },
        { akFar, false, false, 400 },
        { akFar, true, true, 600 },
        { akNear, true, true, 400 },
        { akFar, true, false, 400 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Anchor) * 10 + c.HeadOver);
        Fixture.Area->HeadOverOnSide = c.HeadOver;
        TTestFeld field(Fixture.Area, nullptr, 0, 0, 200, 100);
        field.AnchorH = c.Anchor;
        field.PosX = 500;
        field.Recalc();
        const REAL left = field.FieldRect.X;
        field.MoveBy(c.TurnedView, 100, 0);
        EXPECT_FLOAT_EQ(field.PosX, c.PosXAfter);
        // Whatever happens to the offset, the rectangle itself follows the mouse.
        EXPECT_FLOAT_EQ(field.FieldRect.X, left + 100);
        EXPECT_TRUE(field.Dirty);
    }
}

TEST_F(FeldBasisTest, MoveThenCommitKeepsThePlace)
{
    TTestFeld field(Fixture.Area, nullptr, 0, 0, 200, 100);
    field.AnchorH = akFar;
    field.PosX = 500;
    field.Recalc();
    field.MoveBy(false, 120, 30);
    const TGPRectF moved = field.FieldRect;
    // Commit must arrive at the same place from the new offset: the left edge was 2000 - 500 - 200
    // = 1300 and moved to 1420, which is also 2000 - 380 - 200.
    field.Commit();
    EXPECT_EQ(field.FieldRect, moved);
    EXPECT_FLOAT_EQ(field.PosX, 380);
}

// The far corner of the dragged handle moves; the opposite corner stays on the sheet.
TEST_F(FeldBasisTest, ResizingATurnedFieldByEachHandle)
{
    // Corners run clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3 bottom
    // left. FixedCorner lies on the side or corner opposite the dragged handle.
    struct TCase {
        uint8_t Edges;
        REAL LocalDx, LocalDy; // drag in the field's own axes
        REAL W, H;
        int FixedCorner;
    } cases[] = {
        { reLeft, -50, 0, 450, 200, 2 },
        { reRight, 50, 0, 450, 200, 0 },
        { reTop, 0, -40, 400, 240, 2 },
        { reBottom, 0, 40, 400, 240, 0 },
        { reLeft | reTop, -50, -40, 450, 240, 2 },
        { reTop | reRight, 50, -40, 450, 240, 3 },
        { reRight | reBottom, 50, 40, 450, 240, 0 },
        { reLeft | reBottom, -50, 40, 450, 240, 1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Edges));
        TTestFeld field(Fixture.Area, nullptr, 800, 800, 400, 200);
        field.SetAngle(30);
        field.Recalc();
        // Read before the drag, as resizing recomputes the corners. The centre shifts when the
        // size changes, so a turned field has to be moved along to hold this corner in place.
        const TPoint fixed = field.Corners[size_t(c.FixedCorner)];
        // The drag on the sheet is the local drag turned by the field.
        const double a = field.Rotation;
        const REAL dx = REAL(std::cos(a) * c.LocalDx - std::sin(a) * c.LocalDy);
        const REAL dy = REAL(std::sin(a) * c.LocalDx + std::cos(a) * c.LocalDy);
        field.ResizeByHandle(c.Edges, false, dx, dy);
        field.Commit();
        EXPECT_NEAR(field.Width, c.W, 1.5);
        EXPECT_NEAR(field.Height, c.H, 1.5);
        EXPECT_NEAR(field.Corners[size_t(c.FixedCorner)].X, fixed.X, 2);
        EXPECT_NEAR(field.Corners[size_t(c.FixedCorner)].Y, fixed.Y, 2);
        EXPECT_FLOAT_EQ(field.GetAngle(), 30);
    }
}

TEST_F(FeldBasisTest, QuarterTurnedFieldWidensByAnUpwardDragOfItsRightHandle)
{
    // After a quarter turn counter-clockwise the right handle points up, so 60 upwards adds 60 to
    // the width.
    TTestFeld field(Fixture.Area, nullptr, 800, 800, 400, 200);
    field.SetAngle(90);
    field.Recalc();
    field.ResizeByHandle(reRight, false, 0, -60);
    field.Commit();
    EXPECT_NEAR(field.Width, 460, 1);
    EXPECT_NEAR(field.Height, 200, 1);

    // A sideways drag now runs across the field's width axis and must leave the width alone.
    TTestFeld other(Fixture.Area, nullptr, 800, 800, 400, 200);
    other.SetAngle(90);
    other.Recalc();
    other.ResizeByHandle(reRight, false, 60, 0);
    other.Commit();
    EXPECT_NEAR(other.Width, 400, 1);
}

TEST_F(FeldBasisTest, DraggingTheLeftHandlePastTheRightEdgeFlips)
{
    for (REAL angle : { REAL(0), REAL(30) }) {
        SCOPED_TRACE(angle);
        TTestFeld field(Fixture.Area, nullptr, 800, 800, 400, 200);
        field.SetAngle(angle);
        field.Recalc();
        const double a = field.Rotation;
        // The drag of 600 follows the field's own width axis. It takes the left edge 200 past the
        // right one, so the width of 400 becomes -200 and is turned over to 200. Unturned, the new
        // left edge is the old right edge, 800 + 400 = 1200.
        field.ResizeByHandle(reLeft, false, REAL(std::cos(a) * 600), REAL(std::sin(a) * 600));
        field.Commit();
        EXPECT_NEAR(field.Width, 200, 1.5);
        EXPECT_GT(field.Width, 0);
        if (angle == 0) {
            EXPECT_FLOAT_EQ(field.FieldRect.X, 1200);
        }
    }
}

TEST_F(FeldBasisTest, AligningATurnedFieldPutsItsOutlineOnTheMark)
{
    TTestFeld field(Fixture.Area, nullptr, 800, 800, 400, 200);
    field.SetAngle(45);
    field.Recalc();
    // At 45 degrees the outline is about 424 wide, more than the field's own 400, so aligning
    // FieldRect instead would miss the mark.
    field.AlignLeftInArea(false);
    EXPECT_NEAR(field.GetLeft(), 100, 1);
    field.AlignBottomInArea(false);
    EXPECT_NEAR(field.GetBottom(), 2870, 1);
    field.CenterHorzInArea(false);
    EXPECT_NEAR(field.GetLeft() + field.GetBoundsWidth() / 2, 1050, 1);
}

TEST_F(FeldBasisTest, EdgeSettersOfATurnedFieldPlaceTheOutline)
{
    TTestFeld field(Fixture.Area, nullptr, 800, 800, 400, 200);
    field.SetAngle(30);
    field.Recalc();
    field.SetLeft(300);
    EXPECT_NEAR(field.GetLeft(), 300, 1);
    field.SetBottom(1500);
    EXPECT_NEAR(field.GetBottom(), 1500, 1);
    // The outline's width mixes both sides of the field, about 400 * cos 30 + 200 * sin 30 = 446,
    // so the wanted 100 more has to be converted into a new field size.
    field.SetBoundsWidth(field.GetBoundsWidth() + 100);
    EXPECT_GT(field.Width, 400);
    // The edge setters finish their work at once and leave nothing for a later Commit.
    EXPECT_FALSE(field.Dirty);
}

TEST_F(FeldBasisTest, KeepSquareSetsBothSides)
{
    TTestFeld field(Fixture.Area, nullptr, 800, 800, 400, 400);
    field.KeepSquare = true;
    // Setting one side must carry the other along at once, without waiting for normalisation.
    field.SetHeight(250);
    EXPECT_FLOAT_EQ(field.Width, 250);
}

TEST_F(FeldBasisTest, KindNames)
{
    EXPECT_EQ(FieldKindName(6), QStringLiteral("Form"));
    EXPECT_EQ(FieldKindName(5), QStringLiteral("Fläche"));
    EXPECT_EQ(FieldKindName(3), QString());
    // Numbers such as 0 and 40 give a placeholder text instead of an error.
    EXPECT_EQ(FieldKindName(0), QStringLiteral("???"));
    EXPECT_EQ(FieldKindName(40), QStringLiteral("???"));
}

} // namespace
