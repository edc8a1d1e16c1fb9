// The list editor rules shared by the colour, turn and shift lists of the dialogs.
#include "dialogs/layout/value_list_core.h"

#include <gtest/gtest.h>

namespace {

using TIntList = TValueListCore<int>;

struct ValueListCore : ::testing::Test {
    QList<int> values { 10, 20, 30 };
    TIntList list { 2 };
    void SetUp() override { list.Bind(TIntList::OnList(values)); }
};

TEST_F(ValueListCore, AppendAndInsertMakeTheNewEntryCurrent)
{
    list.Append(40);
    EXPECT_EQ(values, QList<int>({ 10, 20, 30, 40 }));
    EXPECT_EQ(list.Current(), 3);

    list.SetCurrent(1);
    list.Insert(15);
    EXPECT_EQ(values, QList<int>({ 10, 15, 20, 30, 40 }));
    EXPECT_EQ(list.Current(), 1);
    EXPECT_EQ(list.CurrentValue(), 15);
}

TEST_F(ValueListCore, DeletingTheLastColumnKeepsTheCurrentIndexValid)
{
    list.SetCurrent(2);
    ASSERT_TRUE(list.DeleteCurrent());
    EXPECT_EQ(values, QList<int>({ 10, 20 }));
    EXPECT_EQ(list.Current(), 1); // not past the end, so a later edit lands on an entry
    list.SetCurrentValue(99);
    EXPECT_EQ(values, QList<int>({ 10, 99 }));

    EXPECT_FALSE(list.CanDelete()); // the minimum of two stays
    EXPECT_FALSE(list.DeleteCurrent());
    EXPECT_EQ(values.size(), 2);
}

TEST_F(ValueListCore, MoveFollowsTheDraggedEntry)
{
    EXPECT_TRUE(list.Move(0, 2));
    EXPECT_EQ(values, QList<int>({ 20, 30, 10 }));
    EXPECT_EQ(list.Current(), 2);
    EXPECT_FALSE(list.Move(1, 1));
    EXPECT_FALSE(list.Move(-1, 1));
    EXPECT_FALSE(list.Move(0, 3));
    EXPECT_EQ(values, QList<int>({ 20, 30, 10 }));
}

TEST_F(ValueListCore, SetCountCutsOrLengthensWithMadeValuesAndKeepsTheMinimum)
{
    const auto made = [](qsizetype i) { return int(100 + i); };
    list.SetCurrent(2);
    EXPECT_FALSE(list.SetCount(3, made)); // already that long: nothing to announce
    EXPECT_TRUE(list.SetCount(5, made));
    EXPECT_EQ(values, QList<int>({ 10, 20, 30, 103, 104 }));
    EXPECT_TRUE(list.SetCount(0, made)); // a text without characters still keeps two
    EXPECT_EQ(values, QList<int>({ 10, 20 }));
    EXPECT_EQ(list.Current(), 1);
}

TEST_F(ValueListCore, RandomiseUsesTheInjectedGenerator)
{
    int next = 0;
    list.Randomise([&](qsizetype) { return --next; });
    EXPECT_EQ(values, QList<int>({ -1, -2, -3 }));
}

TEST(ValueListCoreStore, WorksThroughARecordsOwnListMethods)
{
    // A record that restarts a cursor whenever its list changes, as the element fills do.
    struct TRecord {
        QList<int> Items { 1, 2, 3 };
        int Cursor = 2;
        void Remove(qsizetype i)
        {
            Items.removeAt(i);
            Cursor = 0;
        }
    } record;
    TIntList list(1);
    TIntList::TStore store = TIntList::OnList(record.Items);
    store.Remove = [&](qsizetype i) { record.Remove(i); };
    list.Bind(store);
    list.SetCurrent(7); // clamped onto the last entry
    EXPECT_EQ(list.Current(), 2);
    ASSERT_TRUE(list.DeleteCurrent());
    EXPECT_EQ(record.Cursor, 0);
    EXPECT_EQ(list.Current(), 1);
}

TEST(ValueListCoreStore, AnEmptyOrUnboundListAnswersSafely)
{
    TIntList list(0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.CurrentValue(-7), -7);
    EXPECT_FALSE(list.DeleteCurrent());
    QList<int> empty;
    list.Bind(TIntList::OnList(empty));
    EXPECT_EQ(list.Current(), -1);
    EXPECT_EQ(list.ValueAt(0, 5), 5);
    list.SetCurrentValue(3); // nothing to write into
    list.Insert(4);
    EXPECT_EQ(empty, QList<int>({ 4 }));
    EXPECT_EQ(list.Current(), 0);
}

} // namespace
