/*
 * Checks the order, index limits and ownership of two pointer lists that hold Items. An Item's key
 * decides where it goes and its tag tells equal keys apart, so Tags shows the resulting order at a
 * glance. TObjPool puts a new item before its equals, while TSortList puts it wherever its binary
 * search met one. Items also count their own destruction, which shows when a pool deletes what it
 * holds.
 */
#include "base/obj_pool.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Item {
    int key;
    int tag;
    int* destroyed = nullptr;
    ~Item()
    {
        if (destroyed)
            ++*destroyed;
    }
};

// The key is itself an Item, so a lookup passes a temporary one whose tag plays no part. The sign
// of the difference gives the order, which holds as long as the difference fits an int.
int ByKey(const Item* item, const void* key)
{
    return item->key - static_cast<const Item*>(key)->key;
}

std::vector<int> Tags(const TObjPool<Item>& pool)
{
    std::vector<int> tags;
    for (Item* item : pool)
        tags.push_back(item->tag);
    return tags;
}

} // namespace

TEST(ObjPool, EmptySortedPoolFindsNothingAtZero)
{
    TObjPool<Item> pool(ByKey);
    Item key { 5, 0 };
    // Starts at a value no search would return, so the 0 below proves that a miss also writes the
    // insert position.
    qsizetype index = 99;
    EXPECT_FALSE(pool.FindSorted(&key, index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(pool.Add(new Item { 5, 1 }), 0);
}

TEST(ObjPool, IndexErrorsCarryTheIndex)
{
    TObjPool<Item> pool;
    pool.Insert(0, new Item { 1, 1 });
    pool.Insert(1, new Item { 2, 2 }); // index Count appends
    EXPECT_EQ(Tags(pool), (std::vector<int> { 1, 2 }));
    auto refused = std::make_unique<Item>(Item { 3, 3 }); // a refused item stays the caller's
    try {
        pool.Insert(3, refused.get());
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Der Index 3 liegt außerhalb der Grenzen"));
    }
    // Insert accepts 0 to Count, Delete stops at Count - 1: with two items, index 2 is already out
    // of range here.
    EXPECT_THROW(pool.Delete(2), EListError);
    EXPECT_EQ(pool.Count(), 2);
}

TEST(ObjPool, SortedPoolIgnoresInsertIndexAndPutsEqualKeysFirst)
{
    TObjPool<Item> pool(ByKey);
    pool.Insert(0, new Item { 30, 1 });
    pool.Insert(0, new Item { 10, 2 });
    pool.Insert(2, new Item { 20, 3 });
    pool.Add(new Item { 20, 4 });
    // 30 comes first, 10 goes before it, 20 lands between them despite index 2, and the second 20
    // goes before its equal.
    EXPECT_EQ(Tags(pool), (std::vector<int> { 2, 4, 3, 1 }));
    Item key { 20, 0 };
    EXPECT_EQ(pool.IndexOfKey(&key), 1);
}

TEST(ObjPool, WithoutCompareNothingSorts)
{
    TObjPool<Item> pool;
    pool.Add(new Item { 2, 1 });
    pool.Add(new Item { 1, 2 });
    // Without a compare function the request has no effect: Sorted() stays false and lookups by
    // key find nothing.
    pool.SetSorted(true);
    EXPECT_FALSE(pool.Sorted());
    Item key { 1, 0 };
    EXPECT_EQ(pool.IndexOfKey(&key), -1);
    EXPECT_EQ(pool.Find(&key), nullptr);
    pool.Sort();
    EXPECT_EQ(Tags(pool), (std::vector<int> { 1, 2 }));
}

TEST(ObjPool, OwnershipDecidesDestruction)
{
    int destroyed = 0;
    {
        TObjPool<Item> owning;
        auto* a = new Item { 1, 1, &destroyed };
        owning.Add(a);
        owning.Add(new Item { 2, 2, &destroyed });
        Item stranger { 3, 3 };
        owning.Remove(&stranger); // not in the pool: nothing happens
        EXPECT_EQ(owning.Count(), 2);
        owning.Remove(a);
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 2);

    auto kept = std::make_unique<Item>();
    kept->destroyed = &destroyed;
    {
        TObjPool<Item> borrowing(nullptr, false);
        borrowing.Add(kept.get());
        // A borrowing pool forgets its items without deleting them, both in Clear and in its
        // destructor, so the counter stays at 2.
        borrowing.Clear();
        borrowing.Add(kept.get());
    }
    EXPECT_EQ(destroyed, 2);
    kept->destroyed = nullptr;
}

TEST(ObjPool, SwitchingSortedOnSortsUnsortedItems)
{
    TObjPool<Item> pool(ByKey);
    pool.SetSorted(false);
    for (int k : { 5, 3, 9, 1, 7 })
        pool.Add(new Item { k, k });
    pool.SetSorted(true);
    EXPECT_EQ(Tags(pool), (std::vector<int> { 1, 3, 5, 7, 9 }));
}

TEST(SortList, EqualKeyGoesWhereTheSearchMetIt)
{
    TSortList<Item> list(ByKey);
    for (int t = 1; t <= 3; ++t)
        list.Add(new Item { 7, t });
    // The search meets the middle item first and inserts there.
    list.Add(new Item { 7, 4 });
    std::vector<int> tags;
    for (Item* item : list)
        tags.push_back(item->tag);
    // Tags 1 to 3 each meet an equal item at index 0 and go before it, giving 3, 2, 1. With three
    // items the search starts at index 1, so tag 4 lands there.
    EXPECT_EQ(tags, (std::vector<int> { 3, 4, 2, 1 }));
    Item key { 7, 0 };
    qsizetype index = -1;
    EXPECT_TRUE(list.Find(&key, index));
    EXPECT_THROW(list.Delete(4), EListError);
}
