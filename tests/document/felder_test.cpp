/*
 * Checks the field list of a layout together with its area and group fields: stream round trips
 * and old records, hit testing, stacking order, group geometry, undo with the changed mark,
 * painting and the field tree. The tests share a fixture that builds a sheet and an empty list,
 * and they add fields whose list index is also their stacking position, 0 being the lowest. Bytes
 * come from an in-memory writer and go back through a reader on a buffer. The changed mark and the
 * current field tree are set through free functions rather than on the list, so the tests that use
 * them set their starting value first.
 */
#include "base/program_state.h"
#include "document/feld_flaeche.h"
#include "document/feld_gruppe.h"
#include "document/felder.h"
#include "document/selection.h"
#include "document/undo.h"
#include "fills/plain_fills.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/document/field_test_fakes.h"
#include "tests/test_support.h"
#include "tests/old_records.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace fieldtest;
using oldrecords::WriteV10Blend;
using oldrecords::WriteV10Fill;
using oldrecords::WriteV10Hatch;

namespace {

using doctest::Written;

// Writes the sheet before the fields. A reader has to take them in the same order, since both lie
// in one stream one after the other.
QByteArray WriteLayout(TLayoutBasis& sheet, TFelder& fields)
{
    return Written([&](TWriter& w) {
        sheet.WriteToWriter(w);
        fields.WriteToWriter(w);
    });
}

// Members are built in the order they are declared, so Fixture has to come before Area, which
// copies a pointer out of it. They are destroyed in reverse, so Fields goes while the sheet its
// fields point into still exists.
class FelderTest : public ::testing::Test {
protected:
    TSheetFixture Fixture;
    TFelder Fields { nullptr };
    TLayoutBereich* Area = Fixture.Area;

    // Each call appends on top: the first area added is Items(0) and the last one is the topmost.
    void AddArea(REAL x, REAL y, REAL w, REAL h) { Fields.Add(MakeArea(Area, x, y, w, h)); }
};

} // namespace

// Writes, reads and writes again, then compares the two byte arrays. A value lost or altered in
// reading shows up as a differing byte, even where no expectation names it.
TEST_F(FelderTest, LayoutWithAreasAndNestedGroupsRoundTripsByteIdentical)
{
    // The fixture sets up its area by hand; one pass through the file gives the sheet its read form.
    {
        TFelder none(nullptr);
        const QByteArray sheetOnly = WriteLayout(Fixture.Sheet, none);
        // QBuffer takes a pointer to a non-const array. The cast is harmless because the buffer is
        // opened for reading only; the same pattern recurs in the tests below.
        QBuffer b(const_cast<QByteArray*>(&sheetOnly));
        b.open(QIODevice::ReadOnly);
        TReader r(&b);
        ASSERT_TRUE(Fixture.Sheet.ReadFromReader(r));
        // Fetched again after the read, so that the fields built below refer to the area the sheet
        // holds now.
        Area = Fixture.Sheet.GetBereich(0, 0);
    }
    AddArea(100, 100, 300, 200);
    // Nesting is two deep: outer holds inner and a plain area, and inner holds one rotated area.
    // Inner is filled before it is moved, because the local pointer is empty afterwards.
    auto inner = std::make_unique<TFeldGruppe>(nullptr);
    inner->Members.push_back(MakeArea(Area, 500, 500, 100, 100));
    inner->Members.back()->SetAngle(30);
    auto outer = std::make_unique<TFeldGruppe>(nullptr);
    outer->Members.push_back(std::move(inner));
    outer->Members.push_back(MakeArea(Area, 700, 600, 50, 80));
    outer->SetBereich(Area);
    Fields.Add(std::move(outer));
    static_cast<TFeldFlaeche*>(Fields.Items(0))->BorderVisible = true;

    const QByteArray first = WriteLayout(Fixture.Sheet, Fields);
    QBuffer buffer(const_cast<QByteArray*>(&first));
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    reader.Target.Sheet = doctest::RecordSheet();
    TFelder readBack(nullptr);
    // The sheet is read first, as WriteLayout wrote it. The field list then starts at the reader's
    // current position and has to use up the rest exactly.
    ASSERT_TRUE(Fixture.Sheet.ReadFromReader(reader));
    readBack.ReadFromReader(reader);
    EXPECT_EQ(reader.Remaining(), 0);
    ASSERT_EQ(readBack.GetCount(), 2);
    auto* group = dynamic_cast<TFeldGruppe*>(readBack.Items(1));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetKindName(), QStringLiteral("Gruppe (2 Objekte)"));
    EXPECT_EQ(group->GetObjectCount(), 2);
    const QByteArray second = WriteLayout(Fixture.Sheet, readBack);
    // Finds the index of the first differing byte for the failure message only. If one array is a
    // prefix of the other, the index is the length of the shorter one.
    int differ = 0;
    while (differ < std::min(first.size(), second.size()) && first[differ] == second[differ])
        ++differ;
    EXPECT_EQ(second, first) << "first difference at " << differ << " of " << first.size();
}

// The bytes are taken while the list is still empty and an area is added afterwards. Reading must
// therefore drop that area instead of appending to what is there.
TEST_F(FelderTest, EmptyListWritesCountOnlyAndReadingClears)
{
    const QByteArray bytes = Written([&](TWriter& w) { Fields.WriteToWriter(w); });
    AddArea(0, 0, 10, 10);
    QBuffer buffer(const_cast<QByteArray*>(&bytes));
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    reader.Target.Sheet = doctest::RecordSheet();
    Fields.ReadFromReader(reader);
    EXPECT_EQ(Fields.GetCount(), 0);
    EXPECT_EQ(reader.Remaining(), 0);
}

// A list starts with its count, followed by a type code for each field. The cases break one or the
// other, and each must end in an EReadError with the exact German text.
TEST_F(FelderTest, DamagedStreamsRaiseGermanErrors)
{
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        { "unknown code", Written([](TWriter& w) {
             w.WriteInteger(int32_t(1));
             w.WriteInteger(int32_t(0xFF02));
         }),
            QStringLiteral("Unbekannter Feld-Typ!") },
        { "count beyond the bytes left", Written([](TWriter& w) {
             w.WriteInteger(int32_t(2000000000));
             w.WriteInteger(int32_t(0xFF04));
         }),
            QStringLiteral("Ungültige Anzahl von Feldern.") },
        { "negative count", Written([](TWriter& w) { w.WriteInteger(int32_t(-1)); }),
            QStringLiteral("Ungültige Anzahl von Feldern.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer buffer(const_cast<QByteArray*>(&c.bytes));
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer);
        reader.Target.Sheet = doctest::RecordSheet();
        try {
            Fields.ReadFromReader(reader);
            // Reached only when the read returns normally; without it a damaged stream that was
            // accepted would pass the test.
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

// The point 250,250 lies in the first three areas, while the fourth is topmost but far away.
// Passing the previous hit back in gives the next field below it, and after the lowest the search
// starts again at the top: 2, 1, 0, 2, 1.
TEST_F(FelderTest, FieldAtCyclesDownThroughAStack)
{
    AddArea(100, 100, 300, 300);
    AddArea(150, 150, 300, 300);
    AddArea(200, 200, 300, 300);
    AddArea(1000, 1000, 10, 10);
    TFeldBasis* hit = nullptr;
    const int expected[] = { 2, 1, 0, 2, 1 };
    for (int index : expected) {
        hit = Fields.FieldAt(250, 250, hit, 0xFF);
        EXPECT_EQ(Fields.IndexOf(hit), index);
    }
    // Only the lowest area covers 120,120, so going on below it wraps round to the same field.
    EXPECT_EQ(Fields.FieldAt(120, 120, Fields.Items(0), 0xFF), Fields.Items(0));
    EXPECT_EQ(Fields.FieldAt(50, 50, nullptr, 0xFF), nullptr);
    // The last argument is a mask of the field kinds that may be hit; with 0 nothing is found even
    // where three areas overlap.
    EXPECT_EQ(Fields.FieldAt(250, 250, nullptr, 0), nullptr);
}

// Uses the same three overlapping areas as the cycling test, but the caller now decides whether a
// focused field under the point is kept or passed over for the one beneath.
TEST_F(FelderTest, ClickKeepsTheFocusedFieldOrGoesOnBelowIt)
{
    AddArea(100, 100, 300, 300);
    AddArea(150, 150, 300, 300);
    AddArea(200, 200, 300, 300);
    TFeldBasis* bottom = Fields.Items(0);
    TFeldBasis* middle = Fields.Items(1);
    TFeldBasis* top = Fields.Items(2);
    struct Case {
        int x, y;
        TFeldBasis* focused;
        bool keepFocused;
        uint8_t kinds;
        TFeldBasis* expected;
    };
    const Case cases[] = {
        { 250, 250, middle, true, 0xFF, middle }, // kept where it lies under the point
        { 250, 250, middle, false, 0xFF, bottom }, // the next one down
        { 250, 250, bottom, false, 0xFF, top }, // below the lowest the top one again
        { 120, 120, top, true, 0xFF, bottom }, // the focused one lies elsewhere: the top one here
        { 250, 250, nullptr, true, 0xFF, top },
        { 250, 250, middle, true, 0, nullptr }, // no area shown: nothing, not even the focused one
        { 50, 50, middle, true, 0xFF, nullptr },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fields.FieldForClick(c.x, c.y, c.focused, c.keepFocused, c.kinds), c.expected)
            << c.x << "," << c.y << " focused " << Fields.IndexOf(c.focused) << " keep " << c.keepFocused;
}

// The list runs from bottom to top, so the order string names the lowest field first. Every
// expectation depends on the moves before it, so the steps can't be reordered.
TEST_F(FelderTest, ZOrderMovesAndNeighbours)
{
    for (int i = 0; i < 3; ++i)
        AddArea(REAL(i * 10), 0, 10, 10);
    TFeldBasis* a = Fields.Items(0);
    TFeldBasis* b = Fields.Items(1);
    TFeldBasis* c = Fields.Items(2);
    // The x position serves as the field's name: 0, 10 and 20 divided by 10 give a, b and c. Moves
    // change only the place in the list, so the letters stay with their fields.
    auto order = [&] {
        QString s;
        for (int i = 0; i < Fields.GetCount(); ++i)
            s += QChar('a' + int(Fields.Items(i)->PosX / 10));
        return s;
    };
    // The topmost field can't go further up nor the lowest further down; both calls leave the
    // order as it is.
    Fields.BringForward(c);
    Fields.SendBackward(a);
    EXPECT_EQ(order(), "abc");
    Fields.BringForward(a);
    EXPECT_EQ(order(), "bac");
    Fields.SendToBack(c);
    EXPECT_EQ(order(), "cba");
    Fields.BringToFront(c);
    EXPECT_EQ(order(), "bac");
    Fields.SendBackward(c);
    EXPECT_EQ(order(), "bca");
    // With the order b, c, a, the neighbour after the last field is the first and the one before
    // the first is the last. Without a starting field, NextField begins at the bottom and
    // PrevField at the top.
    EXPECT_EQ(Fields.NextField(a), b);
    EXPECT_EQ(Fields.PrevField(b), a);
    EXPECT_EQ(Fields.NextField(nullptr), b);
    EXPECT_EQ(Fields.PrevField(nullptr), a);
}

namespace {

// Makes the area record functions callable from the tests, so that a record can be written and
// read alone, without a list count or type code around it.
class TAreaProbe : public TFeldFlaeche {
public:
    TAreaProbe()
        : TFeldFlaeche(nullptr, nullptr, 0, 0)
    {
    }
    using TFeldFlaeche::ReadAreaRecord;
    using TFeldFlaeche::WriteAreaRecord;
};

// Reads one record as a document of the given minor version would hold it. The record must be used
// up to the last byte: a leftover would shift everything that follows it in a real file.
void ReadAreaAt(TAreaProbe& probe, const QByteArray& bytes, int minor)
{
    QBuffer buffer(const_cast<QByteArray*>(&bytes));
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer, TDocVersion { minor, minor });
    reader.Target.Sheet = doctest::RecordSheet();
    probe.ReadAreaRecord(reader);
    EXPECT_EQ(reader.Remaining(), 0);
}

} // namespace

TEST(FeldFlaeche, NewAreaShowsFillWithoutBorder)
{
    TAreaProbe area;
    EXPECT_EQ(area.Kind, fkArea);
    EXPECT_TRUE(area.CanRotate);
    EXPECT_TRUE(area.HasFill());
    EXPECT_FALSE(area.BorderVisible);
    EXPECT_EQ(area.Line->Width, 5.0f);
}

// The same area properties are read from three record layouts. The current one is written by the
// class itself, while the two older ones are put together by hand, value by value in the order the
// reader takes them.
TEST(FeldFlaeche, RecordsOfMinors27_12And2)
{
    TAreaProbe source;
    // The border flag and the width differ from those of a new area, which has no border and a
    // width of 5, so values that were not read can't pass unnoticed.
    source.BorderVisible = true;
    source.Fill->Visible = false;
    source.Line->Width = 17;
    const QByteArray current = Written([&](TWriter& w) { source.WriteAreaRecord(w); });
    TAreaProbe now;
    ReadAreaAt(now, current, 27);
    EXPECT_TRUE(now.BorderVisible);
    EXPECT_FALSE(now.Fill->Visible);
    EXPECT_EQ(now.Line->Width, 17.0f);

    // Minor 12: the border shows when the line has a fill; the fill when it is not empty.
    const auto minor12 = [](int lineKind, int fillKind) {
        return Written([&](TWriter& w) {
            w.WriteInteger(int32_t(lineKind));
            w.WriteInteger(int32_t(8));
            WriteV10Blend(w);
            w.WriteString("");
            WriteV10Hatch(w);
            WriteV10Fill(w, int32_t(fillKind));
        });
    };
    TAreaProbe bordered;
    // The two probes use opposite kinds, 1 and 0, then 0 and 1, so that mixing up line and fill
    // would fail in both.
    ReadAreaAt(bordered, minor12(1, 0), 12);
    EXPECT_TRUE(bordered.BorderVisible);
    EXPECT_FALSE(bordered.Fill->Visible);
    EXPECT_EQ(bordered.Line->Width, 8.0f);
    TAreaProbe filled;
    ReadAreaAt(filled, minor12(0, 1), 12);
    EXPECT_FALSE(filled.BorderVisible);
    EXPECT_TRUE(filled.Fill->Visible);

    // This layout has explicit flags: the first boolean becomes the border's visibility and the
    // second the fill's. The integer after the first flag is the line width, 12.
    const QByteArray oldest = Written([](TWriter& w) {
        w.WriteBoolean(true);
        w.WriteInteger(int32_t(12));
        w.WriteInteger(int32_t(0x0000FF));
        w.WriteInteger(int32_t(0xFF0000));
        w.WriteInteger(int32_t(3));
        w.WriteBoolean(false);
        w.WriteInteger(int32_t(0x0000FF));
        w.WriteInteger(int32_t(0xFF0000));
        w.WriteInteger(int32_t(3));
    });
    TAreaProbe old;
    ReadAreaAt(old, oldest, 2);
    EXPECT_TRUE(old.BorderVisible);
    EXPECT_EQ(old.Line->Width, 12.0f);
    EXPECT_FALSE(old.Fill->Visible);
}

// The Start values hold the rectangle the scaling begins from, and the current size is the target:
// 50 / 100 gives the factor 0.5. Halves are rounded to the even neighbour, so the sizes still add
// up to the group's: 12 + 38 and 8 + 42 are both 50.
TEST_F(FelderTest, GroupScalesMembersWithBankersRounding)
{
    TFeldGruppe group(nullptr);
    group.Bereich = Area;
    group.Members.push_back(MakeArea(Area, 100, 100, 25, 15));
    group.Members.push_back(MakeArea(Area, 125, 115, 75, 85));
    group.PosX = 100;
    group.PosY = 100;
    group.Width = 100;
    group.Height = 100;
    group.StartPosX = 100;
    group.StartPosY = 100;
    group.StartWidth = 100;
    group.StartHeight = 100;
    // Assigned directly instead of through SetWidth, so that nothing is scaled before
    // NormalizeGeometry is called and the rounding is done once.
    group.Width = 50;
    group.Height = 50;
    group.Dirty = false; // the group's own rectangle is already final
    group.NormalizeGeometry(false);
    // 25 * 0.5 = 12.5 -> 12; 75 * 0.5 = 37.5 -> 38; 15 * 0.5 = 7.5 -> 8; 85 * 0.5 = 42.5 -> 42
    EXPECT_EQ(group.Members[0]->Width, 12);
    EXPECT_EQ(group.Members[1]->Width, 38);
    EXPECT_EQ(group.Members[0]->Height, 8);
    EXPECT_EQ(group.Members[1]->Height, 42);
    // Offsets are scaled like sizes. The second member starts at 112 and 108, exactly where the
    // first one ends (100 + 12 and 100 + 8), so no gap opens between them.
    EXPECT_EQ(group.Members[1]->PosX, 112); // 12.5 -> 12
    EXPECT_EQ(group.Members[1]->PosY, 108); // 7.5 -> 8
    // A start size of zero means that no scaling is pending; left at 100, it would still describe
    // the old rectangle at the next change.
    EXPECT_EQ(group.StartWidth, 0);
    EXPECT_EQ(group.StartHeight, 0);

    // Moving shifts each member by the same distance, here 100, and keeps the offset of 12 between
    // them.
    group.SetPosX(200);
    EXPECT_EQ(group.Members[0]->PosX, 200);
    EXPECT_EQ(group.Members[1]->PosX, 212);
}

// A group of width 0 has no usable factor, as 50 / 0 is undefined. The group takes the new size
// and its members keep their own size and position.
TEST_F(FelderTest, GroupOfZeroSizeTakesSizeWithoutScaling)
{
    TFeldGruppe group(nullptr);
    group.Bereich = Area;
    group.Members.push_back(MakeArea(Area, 100, 100, 0, 0));
    group.PosX = 100;
    group.PosY = 100;
    group.SetWidth(50);
    group.SetHeight(40);
    EXPECT_EQ(group.Width, 50);
    EXPECT_EQ(group.Height, 40);
    EXPECT_EQ(group.Members[0]->Width, 0);
    EXPECT_EQ(group.Members[0]->PosX, 100);

    // Now the old width is 50 and a factor of 2 exists, but the member sits at the group's left
    // edge: its offset 0 stays 0 when doubled.
    group.SetWidth(100);
    EXPECT_EQ(group.Members[0]->PosX, 100);
}

TEST_F(FelderTest, UngroupMovesMembersOnTopInOrder)
{
    AddArea(0, 0, 10, 10);
    auto group = std::make_unique<TFeldGruppe>(nullptr);
    group->Members.push_back(MakeArea(Area, 1, 0, 10, 10));
    group->Members.push_back(MakeArea(Area, 2, 0, 10, 10));
    // The plain pointers are taken before ungrouping because the members change owner; the objects
    // themselves stay the same and are compared by address below.
    TFeldBasis* first = group->Members[0].get();
    TFeldBasis* second = group->Members[1].get();
    TUndoList undo(Fixture.Sheet, Fields);
    TSelection selection(Fields, undo);
    selection.SelectField(Fields.Items(0), false);
    EXPECT_EQ(group->Ungroup(Fields, selection), first);
    EXPECT_TRUE(group->Members.empty());
    ASSERT_EQ(Fields.GetCount(), 3);
    EXPECT_EQ(Fields.Items(1), first);
    EXPECT_EQ(Fields.Items(2)->PosX, 2);
    // Added to the selection, which keeps what it held.
    EXPECT_EQ(selection.Selection, (std::vector<TFeldBasis*> { Fields.Items(0), first, second }));
    EXPECT_TRUE(first->Selected);
}

// A step is pushed before its change, so step i holds the list with i - 1 areas. At most 20 steps
// are kept: the 21st push drops "1". Undoing "21" gives back 20 areas and leaves "2" to "20", and
// dropping the newest leaves "19" on top without touching the fields.
TEST_F(FelderTest, UndoRestoresStepsAndKeepsDepth)
{
    TUndoList undo(Fixture.Sheet, Fields);
    for (int i = 1; i <= 21; ++i) {
        undo.PushUndo(QString::number(i));
        AddArea(REAL(i), 0, 10, 10);
    }
    ASSERT_EQ(undo.Count(), 20);
    EXPECT_EQ(undo.Caption(0), "2");
    EXPECT_EQ(undo.NewestCaption(), "21");
    undo.Undo();
    EXPECT_EQ(Fields.GetCount(), 20);
    EXPECT_EQ(undo.Count(), 19);
    undo.DropNewestUndo();
    EXPECT_EQ(undo.NewestCaption(), "19");
}

// The mark has to tell whether the layout equals the saved one, not merely whether something was
// done since. Each case gives a list of operations, the mark expected after them and the number of
// steps left over.
TEST_F(FelderTest, ChangedMarkFollowsTheSavedState)
{
    // Edit: a step, then a change. Unstepped: a change without a step. Unchanged: a command that
    // pushed its step and changed nothing. Cancelled: a step dropped after the change was put back.
    enum Op { Edit, Unstepped, Unchanged, Cancelled, Save, UndoStep };
    const struct {
        const char* what;
        std::vector<Op> ops;
        bool modified;
        int steps;
    } cases[] = {
        { "edit then undo", { Edit, UndoStep }, false, 0 },
        { "two edits, one undo", { Edit, Edit, UndoStep }, true, 1 },
        { "edit, save, undo past the save", { Edit, Save, UndoStep }, true, 0 },
        { "save, edit, undo back to the save", { Edit, Save, Edit, UndoStep }, false, 1 },
        { "undo past save, then a new edit and undo", { Edit, Save, UndoStep, Edit, UndoStep }, true, 0 },
        { "22 edits after a save, undo all steps", std::vector<Op>(22, Edit), true, 0 },
        { "a change without a step, an edit, undo", { Unstepped, Edit, UndoStep }, true, 0 },
        { "an edit, a change without a step, undo", { Edit, Unstepped, UndoStep }, false, 0 },
        { "saved after a change without a step, edit, undo", { Unstepped, Save, Edit, UndoStep }, false, 0 },
        { "a command that changed nothing", { Unchanged }, false, 0 },
        { "an edit, then a command that changed nothing", { Edit, Unchanged }, true, 1 },
        { "a cancelled dialog", { Cancelled }, false, 0 },
        { "an edit, a cancelled dialog, undo", { Edit, Cancelled, UndoStep }, false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from one field, marked as saved, with an undo list of its own. The
        // field at index 0 is also the one that the cancelled dialog moves, as edits append behind
        // it.
        Fields.Clear();
        AddArea(20, 20, 10, 10);
        TUndoList undo(Fixture.Sheet, Fields);
        MarkLayoutSaved();
        for (Op op : c.ops) {
            switch (op) {
            case Edit:
                undo.PushUndo("Änderung");
                AddArea(0, 0, 10, 10);
                MarkLayoutChanged();
                break;
            case Unstepped:
                AddArea(5, 5, 10, 10);
                MarkLayoutChanged();
                break;
            case Unchanged:
                undo.PushUndo("Nichts");
                MarkLayoutChanged(); // as a dialog confirmed with its values untouched does
                // EndStep compares the state with the step just pushed. Finding no difference, it
                // returns false, removes the step and takes back the mark set a line earlier; a
                // mark from an earlier edit stays.
                EXPECT_FALSE(undo.EndStep());
                break;
            case Cancelled:
                undo.PushUndo("Abgebrochen");
                Fields.Items(0)->PosX += 7; // changed live ...
                MarkLayoutChanged();
                Fields.Items(0)->PosX -= 7; // ... and put back
                // Dropped only after the old value is back, so the layout equals the saved one
                // again and the mark set during the live change must go with the step.
                undo.DropNewestUndo();
                break;
            case Save:
                MarkLayoutSaved();
                break;
            case UndoStep:
                undo.Undo();
                break;
            }
        }
        // Only the case of 22 edits has this many operations; its undos are done here until no
        // step is left.
        if (c.ops.size() == 22)
            while (undo.Count() > 0)
                undo.Undo();
        EXPECT_EQ(IsLayoutModified(), c.modified);
        EXPECT_EQ(undo.Count(), c.steps);
    }
    // Undoing with no steps must change nothing, so a mark set before it stays set.
    TUndoList empty(Fixture.Sheet, Fields);
    MarkLayoutChanged();
    empty.Undo();
    EXPECT_TRUE(IsLayoutModified());
}

// The counterpart to a command that changed nothing: EndStep finds the moved field, keeps the
// step, returns true and sets the mark although the command did not.
TEST_F(FelderTest, AStepThatChangedSomethingStaysAndMarks)
{
    AddArea(0, 0, 10, 10);
    TUndoList undo(Fixture.Sheet, Fields);
    QStringList seen;
    // Records the newest caption at each announcement. Pushing announces twice; the kept step adds
    // nothing, while removing the empty one brings the first caption back a second time, which
    // makes three entries.
    undo.OnChange = [&] { seen << undo.NewestCaption(); };
    MarkLayoutSaved();
    undo.PushUndo("Änderung Fläche");
    Fields.Items(0)->PosX = 40; // not marked by the command itself
    EXPECT_TRUE(undo.EndStep());
    EXPECT_TRUE(IsLayoutModified());
    EXPECT_EQ(undo.Count(), 1);
    undo.PushUndo("Nichts");
    EXPECT_FALSE(undo.EndStep());
    // Every change of the list is announced with its newest caption.
    EXPECT_EQ(seen, (QStringList { "Änderung Fläche", "Nichts", "Änderung Fläche" }));
    undo.Undo();
    EXPECT_EQ(Fields.Items(0)->PosX, 0);
    EXPECT_FALSE(IsLayoutModified());
}

// The copy must own members of its own, so that changing it leaves the original alone, and those
// members must move along with it.
TEST_F(FelderTest, CopyOfAGroupCopiesEveryMemberAndMoves)
{
    TFeldGruppe group(nullptr);
    group.Bereich = Area;
    group.PosX = 100;
    group.PosY = 200;
    group.Width = 60;
    group.Height = 40;
    group.Members.push_back(MakeArea(Area, 100, 200, 60, 40));
    static_cast<TFeldFlaeche&>(*group.Members[0]).BorderVisible = true;

    // An offset of -1 stands for the default of 30, so x becomes 100 + 30 = 130. The given 20 is
    // used as it is and y becomes 200 + 20 = 220.
    auto copy = CreateCopyAt(&group, -1, 20);
    auto* copied = dynamic_cast<TFeldGruppe*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Bereich, Area);
    EXPECT_EQ(copied->PosX, 130);
    EXPECT_EQ(copied->PosY, 220);
    ASSERT_EQ(copied->Members.size(), 1u);
    EXPECT_NE(copied->Members[0].get(), group.Members[0].get());
    EXPECT_EQ(copied->Members[0]->PosX, 130);
    EXPECT_TRUE(static_cast<TFeldFlaeche&>(*copied->Members[0]).BorderVisible);
    EXPECT_EQ(CreateCopyAt(nullptr, 0, 0), nullptr);
}

// With a line width of 20 drawn inside the outline, the left border covers x from 100 to 120. The
// pixel at 110 is in the middle of it, while 90 lies outside and 200 in the unfilled interior;
// both must stay white.
TEST_F(FelderTest, AreaFieldsPaintOnlyOnTheirArea)
{
    AddArea(100, 100, 200, 200);
    auto* area = static_cast<TFeldFlaeche*>(Fields.Items(0));
    area->Fill->SetBaseFill(nullptr);
    area->Fill->Visible = false;
    area->BorderVisible = true;
    area->Line->Width = 20;
    QImage image(400, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The graphics object lives in a block of its own, so it is finished with the image before
        // the pixels are read.
        TGPGraphics graphics(&image);
        Fields.PaintFieldsOfBereich(graphics, TPaintContext(), Area);
        Fields.PaintFieldsOfBereich(graphics, TPaintContext(), nullptr);
    }
    testsupport::SaveArtifact(image, "felder_area_border");
    EXPECT_EQ(image.pixel(200, 200), qRgb(255, 255, 255)); // no fill inside
    EXPECT_NE(image.pixel(110, 200), qRgb(255, 255, 255)); // the border lies inside the outline
    EXPECT_EQ(image.pixel(90, 200), qRgb(255, 255, 255));
}

// The fields are handed over as c, a but become members in list order, a before c, so grouping
// doesn't change what covers what.
TEST_F(FelderTest, GroupCommandTakesSelectedFieldsInPaintingOrder)
{
    AddArea(300, 100, 100, 50);
    AddArea(0, 0, 10, 10);
    AddArea(100, 200, 50, 100);
    TFeldBasis* a = Fields.Items(0);
    TFeldBasis* c = Fields.Items(2);
    auto group = TFeldGruppe::CreateFromFields({ c, a }, Fields);
    ASSERT_NE(group, nullptr);
    // The chosen fields have left the list and the new group is not in it yet; it belongs to the
    // caller, who has to add it.
    EXPECT_EQ(Fields.GetCount(), 1);
    ASSERT_EQ(group->Members.size(), 2u);
    EXPECT_EQ(group->Members[0].get(), a);
    EXPECT_EQ(group->Members[1].get(), c);
    // The group's rectangle encloses both members: x from 100 to 400 and y from 100 to 300, which
    // gives 300 by 200.
    EXPECT_EQ(group->PosX, 100);
    EXPECT_EQ(group->PosY, 100);
    EXPECT_EQ(group->Width, 300);
    EXPECT_EQ(group->Height, 200);
    EXPECT_EQ(group->Bereich, Area);
}

namespace {

// An object field stand-in: its embedded data is one length-prefixed byte block.
class TRawProbe : public TFeldBasis {
public:
    explicit TRawProbe(TPreview* preview)
        : TFeldBasis(nullptr, preview, 0, 0)
    {
        Kind = fkObject;
    }
    // The type code goes first because the reading side picks the class by it. Data is left out
    // here; it travels through the functions registered for this kind.
    void WriteToWriter(TWriter& writer) override
    {
        writer.WriteInteger(FieldCodeOfKind(fkObject));
        TFeldBasis::WriteToWriter(writer);
    }
    QByteArray Data;
};

// Registers how to create the probe, copy it, and read and write its data block. The length is a
// single char, which may be signed, so Data must not exceed 127 bytes.
void RegisterRawProbe()
{
    RegisterFieldKind(
        FieldCodeOfKind(fkObject), [](TPreview* p) { return std::make_unique<TRawProbe>(p); },
        [](TFeldBasis& t, const TFeldBasis& s) {
            // Assign takes over what the base class knows; Data belongs to the probe and has to be
            // copied separately.
            static_cast<TRawProbe&>(t).Assign(s);
            static_cast<TRawProbe&>(t).Data = static_cast<const TRawProbe&>(s).Data;
        },
        [](TFeldBasis& f, QIODevice& stream) {
            char size = 0;
            ASSERT_TRUE(stream.getChar(&size));
            static_cast<TRawProbe&>(f).Data = stream.read(size);
        },
        [](const TFeldBasis& f, QIODevice& stream) {
            const QByteArray& data = static_cast<const TRawProbe&>(f).Data;
            stream.putChar(char(data.size()));
            stream.write(data);
        });
}

} // namespace

// Data of an object inside a group is written within the group's record, while data of an object
// directly in the list comes after the whole list in a second pass. Both passes must run in the
// same order when reading.
TEST_F(FelderTest, EmbeddedObjectsFollowTheStreamOrSitInsideGroups)
{
    RegisterRawProbe();
    auto top = std::make_unique<TRawProbe>(nullptr);
    top->Bereich = Area;
    top->Data = "oben";
    auto member = std::make_unique<TRawProbe>(nullptr);
    member->Bereich = Area;
    member->Data = "innen";
    auto group = std::make_unique<TFeldGruppe>(nullptr);
    group->Bereich = Area;
    group->Members.push_back(std::move(member));
    Fields.Add(std::move(group));
    Fields.Add(std::move(top));

    QByteArray bytes = Written([&](TWriter& w) { Fields.WriteToWriter(w); });
    EXPECT_TRUE(bytes.contains("innen"));
    EXPECT_FALSE(bytes.contains("oben"));
    {
        // Append mode puts the raw block behind the field records; opening for plain writing would
        // truncate them.
        QBuffer tail(&bytes);
        tail.open(QIODevice::Append);
        Fields.WriteRawObjectData(tail);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TFelder readBack(nullptr);
    {
        TReader reader(&buffer);
        reader.Target.Sheet = doctest::RecordSheet();
        readBack.ReadFromReader(reader);
    }
    // Goes on in the buffer itself where the field records ended. What is left is one length byte
    // and the four bytes of "oben", so the buffer must be at its end afterwards.
    readBack.ReadRawObjectData(buffer);
    EXPECT_TRUE(buffer.atEnd());
    ASSERT_EQ(readBack.GetCount(), 2);
    EXPECT_EQ(static_cast<TRawProbe&>(*readBack.Items(1)).Data, "oben");
    auto& readGroup = static_cast<TFeldGruppe&>(*readBack.Items(0));
    EXPECT_EQ(static_cast<TRawProbe&>(*readGroup.Members[0]).Data, "innen");
}

// The fields are added in an order unlike that of their keys, so the captions can only match if
// each group node is inserted by its key.
TEST_F(FelderTest, TreeGroupNodesFollowTheirSortKeys)
{
    TFakeTree tree;
    SetFieldTree(&tree);
    // Adding to the list and to the tree are separate calls here. The plain pointer is taken
    // first, since the unique pointer is empty after the move.
    const auto add = [&](std::unique_ptr<TFeldBasis> field) {
        TFeldBasis* raw = field.get();
        Fields.Add(std::move(field));
        Fields.AddFieldToTree(raw);
        return raw;
    };
    TFeldBasis* group = add(std::make_unique<TFeldGruppe>(nullptr)); // key 11
    add(MakeArea(Area, 0, 0, 10, 10)); // 4
    add(CreateFieldFromCode(FieldCodeOfKind(fkQuantityText), nullptr)); // 11, after "Gruppen"
    add(CreateFieldFromCode(FieldCodeOfKind(fkText), nullptr)); // 1
    TFeldBasis* line = add(CreateFieldFromCode(FieldCodeOfKind(fkLine), nullptr)); // 7
    add(CreateFieldFromCode(FieldCodeOfKind(fkShape), nullptr)); // 6
    const QStringList sorted { "Texte", "Flächen", "Shapes", "Linien", "Gruppen", "Mengentexte" };
    EXPECT_EQ(tree.Captions(), sorted);
    Fields.RebuildTree();
    EXPECT_EQ(tree.Captions(), sorted);

    // A kind whose node went empty comes back in its place; of equal keys the older node stays above.
    Fields.Remove(line);
    // The pointer returned by Remove was not kept, so the old line field is gone and its variable
    // must not be used again.
    add(CreateFieldFromCode(FieldCodeOfKind(fkLine), nullptr));
    EXPECT_EQ(tree.Captions(), sorted);
    Fields.Remove(group);
    add(std::make_unique<TFeldGruppe>(nullptr));
    EXPECT_EQ(
        tree.Captions(), (QStringList { "Texte", "Flächen", "Shapes", "Linien", "Mengentexte", "Gruppen" }));
    // The list is cleared while the tree still exists, and then the tree is deregistered: it is
    // local to the test, whereas the fixture's list lives longer and must not reach a destroyed
    // tree.
    Fields.Clear();
    EXPECT_TRUE(tree.Nodes.empty());
    SetFieldTree(nullptr);
}

// Two of three fields are selected, each on a different area, so each call has both an unselected
// field and one on the wrong area to leave out.
TEST_F(FelderTest, HandlesOfTheSelectedFieldsOfAnAreaOrOfPositions)
{
    TLayoutBereich* other = Fixture.Sheet.GetBereichByPosition(1);
    ASSERT_NE(other, Area);
    other->ResetWorkRect();
    AddArea(100, 100, 300, 200);
    AddArea(500, 100, 300, 200); // not selected
    Fields.Add(MakeArea(other, 100, 600, 300, 200));
    Fields.Items(0)->SetSelected(true);
    Fields.Items(2)->SetSelected(true);
    const QTransform map = QTransform::fromScale(0.25, 0.25);
    const QImage blank = [] {
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }();
    // Draws one field's handles on a fresh blank image, as the expected picture for the list
    // functions to match exactly.
    const auto only = [&](TFeldBasis* field) {
        QImage image = blank;
        field->DrawHandles(image, map);
        return image;
    };

    QImage image = blank;
    Fields.DrawHandlesOfBereich(image, map, Area);
    // Without this check the next comparison would also pass if neither call drew anything.
    EXPECT_NE(image, blank);
    EXPECT_EQ(image, only(Fields.Items(0)));
    image = blank;
    // Positions are passed as bits: the area's position code gives the number of the bit, which
    // has to be below 8 to fit the mask.
    Fields.DrawHandlesForPositions(image, map, uint8_t(1u << other->PositionCode));
    EXPECT_EQ(image, only(Fields.Items(2)));
    image = blank;
    // The complement sets the bits of all positions except the two in use, so no handle may
    // appear.
    Fields.DrawHandlesForPositions(
        image, map, uint8_t(~(1u << Area->PositionCode | 1u << other->PositionCode)));
    EXPECT_EQ(image, blank);
}

// Undo restores the list, and the tree has to follow: each field needs a node that exists in the
// tree and points back to that same field, not to one from before the undo.
TEST_F(FelderTest, UndoRebuildsTheFieldTree)
{
    TFakeTree tree;
    SetFieldTree(&tree);
    AddArea(0, 0, 10, 10);
    Fields.Add(std::make_unique<TFeldGruppe>(nullptr));
    Fields.RebuildTree();
    TUndoList undo(Fixture.Sheet, Fields);
    undo.PushUndo("Änderung");
    Fields.Remove(Fields.Items(1));
    AddArea(20, 0, 10, 10);
    undo.Undo();
    ASSERT_EQ(Fields.GetCount(), 2);
    for (int i = 0; i < Fields.GetCount(); ++i) {
        TFieldTreeNode* node = Fields.Items(i)->TreeNode;
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(tree.Nodes.count(node), 1u);
        EXPECT_EQ(TFakeTree::Of(node).Field, Fields.Items(i));
    }
    EXPECT_EQ(tree.Captions(), (QStringList { "Flächen", "Gruppen" }));
    // Two group nodes and two field nodes; any more would be left over from before the undo.
    EXPECT_EQ(tree.Nodes.size(), 4u);
    Fields.Clear();
    SetFieldTree(nullptr);
}

// Fields of one kind share a group node, which exists only as long as it has a field below it.
TEST_F(FelderTest, TreeKeepsOneGroupNodePerKindWhileItHasFields)
{
    TFakeTree tree;
    SetFieldTree(&tree);
    AddArea(0, 0, 10, 10);
    AddArea(20, 0, 10, 10);
    Fields.Add(std::make_unique<TFeldGruppe>(nullptr));
    Fields.RebuildTree();
    EXPECT_EQ(tree.Nodes.size(), 5u); // two group nodes, three field nodes
    TFieldTreeNode* areaNode = Fields.Items(0)->TreeNode;
    ASSERT_NE(areaNode, nullptr);
    // The result is kept, so the removed field is still alive and can be checked: it must have let
    // go of its tree node.
    auto removed = Fields.Remove(Fields.Items(2));
    EXPECT_EQ(removed->TreeNode, nullptr);
    EXPECT_EQ(tree.Nodes.size(), 3u); // the empty "Gruppen" node went with its field
    // Rebuilding replaces the nodes instead of adding to them, so the count stays at one group
    // node and two field nodes.
    Fields.RebuildTree();
    EXPECT_EQ(tree.Nodes.size(), 3u);
    Fields.Clear();
    EXPECT_TRUE(tree.Nodes.empty());
    SetFieldTree(nullptr);
}
