/*
 * Checks how the common part of a field's record is read in its current and older forms. Records
 * are either written by a field or put together value by value, then read into a TTestFeld under a
 * chosen version. A record carries no names or lengths for its values, so one value too many or
 * too few shifts what comes after it; for that reason the successful reads also check that the
 * input is used up. The areas found are compared by pointer with those of the fixture's sheet.
 */
#include "document/feld_basis.h"
#include "tests/document/field_test_fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace fieldtest;
using doctest::TBytesReader;
using doctest::Written;

namespace {

// Provides the sheet on which stored area numbers are looked up. Many tests build the reading
// field without an area, so a match with Fixture.Area can only come from the record.
class FeldRecordTest : public ::testing::Test {
protected:
    TSheetFixture Fixture;
};

TEST_F(FeldRecordTest, CurrentFormRoundTrip)
{
    TTestFeld field(Fixture.Area, nullptr, 300, 400, 250, 120);
    field.AnchorH = akCentre;
    field.AnchorV = akFar;
    field.FitHeight = true;
    field.SetAngle(30);
    // The geometry has to be settled before writing. With FitHeight set the height need not stay
    // 120, so position and height are later compared with the field and not with the constructor's
    // numbers.
    field.Recalc();
    field.RotateContents = false;
    field.Shadow->Kind = TFeldSchatten::skGlow;
    field.Shadow->Width = 35;
    field.Locked = true;
    const QByteArray bytes = Written([&](TWriter& w) { field.WriteToWriter(w); });

    TBytesReader in(bytes, 17, 27);
    TTestFeld read(nullptr, nullptr, 0, 0, 0, 0);
    // Set on purpose, so that the check further down shows that reading clears it.
    read.IsNew = true;
    read.ReadFromReader(in.Reader());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.Bereich, Fixture.Area);
    EXPECT_FLOAT_EQ(read.PosX, field.PosX);
    EXPECT_FLOAT_EQ(read.PosY, field.PosY);
    EXPECT_FLOAT_EQ(read.Width, 250);
    EXPECT_FLOAT_EQ(read.Height, field.Height);
    EXPECT_TRUE(read.FitHeight);
    EXPECT_FALSE(read.FitWidth);
    EXPECT_EQ(read.AnchorH, akCentre);
    EXPECT_EQ(read.AnchorV, akFar);
    EXPECT_DOUBLE_EQ(read.Rotation, field.Rotation);
    EXPECT_FLOAT_EQ(read.Angle, 30);
    EXPECT_FLOAT_EQ(read.CommittedAngle, 30);
    EXPECT_FALSE(read.RotateContents);
    EXPECT_EQ(read.Shadow->Kind, TFeldSchatten::skGlow);
    EXPECT_FLOAT_EQ(read.Shadow->Width, 35);
    EXPECT_TRUE(read.Locked);
    EXPECT_FALSE(read.IsNew);
    EXPECT_FALSE(read.Dirty);
    EXPECT_EQ(read.FieldRect, field.FieldRect);
}

// The common record after the area, as far as the Boolean of RotateContents.
void WriteGeometry(TWriter& w)
{
    // X, Y, width and height all differ, so a mix-up of two of them would show. Next come the two
    // fit flags, the horizontal and vertical anchors, the rotation in radians and RotateContents.
    // A stored anchor of 1 reads as akNear.
    w.WriteFloat(11);
    w.WriteFloat(22);
    w.WriteFloat(333);
    w.WriteFloat(444);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteInteger(int32_t(1));
    w.WriteInteger(int32_t(0));
    w.WriteFloat(0.5);
    w.WriteBoolean(true);
}

// An area number of -1 stands alone, without the second index that other records have. A reader
// that expected the index would take X for it and shift all the rest. The field starts with an
// area, so the null pointer proves that reading removed it.
TEST_F(FeldRecordTest, WithoutAreaTheNextValueIsX)
{
    const QByteArray bytes = Written([](TWriter& w) {
        w.WriteInteger(int32_t(-1));
        WriteGeometry(w);
        TFeldSchatten().WriteToWriter(w);
        w.WriteBoolean(false);
    });
    TBytesReader in(bytes, 17, 27);
    TTestFeld read(Fixture.Area, nullptr, 0, 0, 0, 0);
    read.ReadFromReader(in.Reader());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read.Bereich, nullptr);
    EXPECT_FLOAT_EQ(read.PosX, 11);
    EXPECT_FLOAT_EQ(read.Height, 444);

    // Writing the field again must give the same bytes. This also covers values not checked one by
    // one, such as the vertical anchor 0, which must not come back as 1.
    const QByteArray again = Written([&](TWriter& w) { read.WriteToWriter(w); });
    EXPECT_EQ(again, bytes);
}

// The shadow is part of the record from minor version 17 and the lock from 18, so 16, 17 and 18
// test both borders. Where a value is not stored, the field must end up without shadow and
// unlocked.
TEST_F(FeldRecordTest, ShadowAndLockByVersion)
{
    struct TCase {
        int Minor;
        bool HasShadow;
        bool HasLock;
    } cases[] = { { 13, false, false }, { 16, false, false }, { 17, true, false }, { 18, true, true },
        { 27, true, true } };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Minor);
        const QByteArray bytes = Written([&](TWriter& w) {
            w.WriteInteger(int32_t(0));
            w.WriteInteger(int32_t(0));
            WriteGeometry(w);
            if (c.HasShadow) {
                TFeldSchatten shadow;
                shadow.Kind = TFeldSchatten::skShadow;
                shadow.WriteToWriter(w);
            }
            if (c.HasLock)
                w.WriteBoolean(true);
        });
        TBytesReader in(bytes, 17, c.Minor);
        TTestFeld read(nullptr, nullptr, 0, 0, 0, 0);
        read.ReadFromReader(in.Reader());
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(read.Shadow->Kind, c.HasShadow ? TFeldSchatten::skShadow : TFeldSchatten::skNone);
        EXPECT_EQ(read.Locked, c.HasLock);
        EXPECT_EQ(read.Bereich, Fixture.Area);
        EXPECT_FLOAT_EQ(read.PosY, 22);
        EXPECT_EQ(read.AnchorH, akNear);
    }
}

// The pairs are side and index: an index too high, a side too high, a negative side other than -1,
// and both far out. Each time the index must still be consumed although the side is already
// useless, or the geometry would start one value too early.
TEST_F(FeldRecordTest, StoredIndicesOutOfRangeMeanTheFirstArea)
{
    const std::pair<int32_t, int32_t> stored[] = { { 0, 7 }, { 5, 0 }, { -3, 1 }, { 1000000, -1000000 } };
    for (const auto& [side, index] : stored) {
        SCOPED_TRACE(side);
        const QByteArray bytes = Written([&](TWriter& w) {
            w.WriteInteger(side);
            w.WriteInteger(index);
            WriteGeometry(w);
            TFeldSchatten().WriteToWriter(w);
            w.WriteBoolean(false);
        });
        TBytesReader in(bytes, 17, 27);
        TTestFeld read(nullptr, nullptr, 0, 0, 0, 0);
        read.ReadFromReader(in.Reader());
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(read.Bereich, Fixture.Sheet.GetBereich(0, 0));
    }
}

// The older forms store one area number instead of side and index, and whole numbers for position
// and size. Version 2 counts areas from 0, so its 0 means area 1. Unlike in the current form, -1
// does not mean a field without area here but leads to the first one.
TEST_F(FeldRecordTest, OldForms)
{
    struct TCase {
        const char* Name;
        int Major;
        int32_t Number;
        int MappedNumber; // -1: the first area of the first side
        bool HasRotation;
        bool HasRotateContents;
    } cases[] = {
        { "version 2 counts from 0", 2, 0, 1, false, false },
        { "version 7", 7, 2, 2, false, false },
        { "version 8 turns", 8, 1, 1, true, false },
        { "version 12", 12, 3, 3, true, true },
        { "negative number", 12, -1, -1, true, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray bytes = Written([&](TWriter& w) {
            w.WriteInteger(c.Number);
            for (int32_t v : { 10, 20, 300, 400 })
                w.WriteInteger(v);
            w.WriteBoolean(true);
            w.WriteBoolean(false);
            w.WriteInteger(int32_t(3));
            w.WriteInteger(int32_t(2));
            // Rotation is stored in radians with the opposite sign of the angle in degrees, so
            // -pi/2 must read as 90.
            if (c.HasRotation)
                w.WriteFloat(-M_PI / 2);
            if (c.HasRotateContents)
                w.WriteBoolean(false);
        });
        TBytesReader in(bytes, c.Major, c.Major);
        TTestFeld read(nullptr, nullptr, 0, 0, 0, 0);
        read.ReadFromReader(in.Reader());
        EXPECT_TRUE(in.AtEnd());
        TLayoutBereich* expected = c.MappedNumber < 0 ? Fixture.Sheet.GetBereich(0, 0)
                                                      : Fixture.Sheet.MapOldBereich(c.MappedNumber);
        EXPECT_EQ(read.Bereich, expected);
        EXPECT_FLOAT_EQ(read.PosX, 10);
        EXPECT_FLOAT_EQ(read.Height, 400);
        EXPECT_TRUE(read.FitWidth);
        EXPECT_EQ(read.AnchorH, akFar);
        EXPECT_EQ(read.AnchorV, akCentre);
        EXPECT_FLOAT_EQ(read.GetAngle(), c.HasRotation ? 90 : 0);
        // False is stored where the version has the value, and true is expected where it is
        // missing, so both outcomes differ from each other and a skipped read would show.
        EXPECT_EQ(read.RotateContents, !c.HasRotateContents);
        EXPECT_EQ(read.Shadow->Kind, TFeldSchatten::skNone);
    }
}

// A damaged record with absurd or undefined geometry reads as a bounded field (its outline
// and hit region are built from it at once).
TEST_F(FeldRecordTest, AbsurdGeometryIsBounded)
{
    // NaN, infinity and the two huge numbers all fit into a float, so they reach the reader as
    // they are and it has to bound them itself.
    const QByteArray bytes = Written([](TWriter& w) {
        w.WriteInteger(int32_t(-1));
        w.WriteFloat(std::numeric_limits<float>::quiet_NaN());
        w.WriteFloat(-3e30f);
        w.WriteFloat(std::numeric_limits<float>::infinity());
        w.WriteFloat(7e25f);
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteInteger(int32_t(0));
        w.WriteInteger(int32_t(0));
        w.WriteFloat(std::numeric_limits<float>::quiet_NaN());
        w.WriteBoolean(true);
        TFeldSchatten().WriteToWriter(w);
        w.WriteBoolean(false);
    });
    TBytesReader in(bytes, 17, 27);
    TTestFeld read(Fixture.Area, nullptr, 0, 0, 0, 0);
    read.ReadFromReader(in.Reader());
    // Each value must come out finite and within 20000 either way. The undefined rotation has to
    // become exactly 0.
    for (REAL value : { read.PosX, read.PosY, read.Width, read.Height }) {
        EXPECT_TRUE(std::isfinite(value));
        EXPECT_LE(std::abs(value), 20000);
    }
    EXPECT_EQ(read.GetAngle(), 0);
}

TEST_F(FeldRecordTest, TruncatedRecordRaisesAReadError)
{
    QByteArray bytes = Written([&](TWriter& w) {
        TTestFeld field(Fixture.Area, nullptr, 0, 0, 10, 10);
        field.WriteToWriter(w);
    });
    // Only the end is missing, so the area and the geometry still read normally and the error has
    // to come from the last values of the record.
    bytes.chop(3);
    TBytesReader in(bytes, 17, 27);
    TTestFeld read(nullptr, nullptr, 0, 0, 0, 0);
    EXPECT_THROW(read.ReadFromReader(in.Reader()), EReadError);
}

} // namespace
