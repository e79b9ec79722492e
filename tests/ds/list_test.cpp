// Lists: growth, positional writes, search, sorting, shuffling and copying.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/ds/ds_list.h"
#include "tests/ds/ds_fixture.h"

namespace {
class ListTest : public DsTest {};

TEST_F(ListTest, AppendingGrowsBySixteenThenByAnEighth) {
  CDS_List l;
  std::vector<int32_t> capacities;
  for (int i = 0; i < 200; ++i) {
    l.Add(V(i));
    if (capacities.empty() || capacities.back() != l.capacity) capacities.push_back(l.capacity);
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{16, 32, 48, 64, 80, 96, 112, 128, 144, 162, 182, 204}));
  EXPECT_EQ(Show(l.GetItem(199)), "199");
  EXPECT_EQ(l.GetItem(200), nullptr);
  EXPECT_EQ(l.GetItem(-1), nullptr);
}

// Past a few thousand items the storage grows in place of a copy: every item, strings
// included, survives each growth step.
TEST_F(ListTest, ALongListKeepsEveryItemThroughItsGrowth) {
  CDS_List l;
  constexpr int kItems = 150000;
  for (int i = 0; i < kItems; ++i) {
    if (i % 1000 == 0) l.Add(V("item " + std::to_string(i)));
    else l.Add(V(i));
  }
  ASSERT_EQ(l.Size(), kItems);
  for (int i = 0; i < kItems; ++i) {
    const std::string want = i % 1000 == 0 ? "\"item " + std::to_string(i) + "\"" : std::to_string(i);
    ASSERT_EQ(Show(l.GetItem(i)), want) << i;
  }
}

TEST_F(ListTest, AddingAnItemOfTheListItselfWhileItGrows) {
  CDS_List l;
  for (int i = 0; i < 16; ++i) l.Add(V("item " + std::to_string(i)));
  ASSERT_EQ(l.capacity, 16);
  l.Add(*l.GetItem(3));      // the storage moves while the value is copied
  l.Insert(0, *l.GetItem(16));
  l.Set(40, *l.GetItem(0), nullptr);
  EXPECT_EQ(Show(l.GetItem(17)), "\"item 3\"");
  EXPECT_EQ(Show(l.GetItem(0)), "\"item 3\"");
  EXPECT_EQ(Show(l.GetItem(40)), "\"item 3\"");
  // An item written over itself, its string held by that item alone.
  l.Set(5, V("only here"), nullptr);
  l.Set(5, *l.GetItem(5), nullptr);
  l.Replace(5, *l.GetItem(5));
  EXPECT_EQ(Show(l.GetItem(5)), "\"only here\"");
}

TEST_F(ListTest, PositionalWrites) {
  CDS_List l;
  l.Set(5, V("x"), nullptr);
  EXPECT_EQ(l.Size(), 6);
  EXPECT_EQ(l.capacity, 22);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"0", "0", "0", "0", "0", "\"x\""}));

  // Cleared positions read undefined, the slot a delete vacated reads 0.
  l.Clear();
  l.Set(2, V(7), nullptr);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"undefined", "undefined", "7"}));
  l.Delete(0);
  l.Set(2, V(8), nullptr);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"undefined", "7", "8"}));
  l.Delete(2);
  l.Set(3, V(9), nullptr);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"undefined", "7", "0", "9"}));

  V previous;
  l.Set(1, V("new"), &previous.v);
  EXPECT_EQ(Show(previous), "7");

  l.Insert(4, V("end"));   // at count: appends
  l.Insert(6, V("gap"));   // past count: nothing
  l.Delete(9);
  l.Delete(-1);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"undefined", "\"new\"", "0", "9", "\"end\""}));
}

TEST_F(ListTest, OutOfRangeWritesRaiseTheirErrors) {
  CDS_List l;
  l.Add(V(1));
  EXPECT_EQ(ErrorOf([&] { l.Set(-1, V(2), nullptr); }), "DS_LIST index is negative (-1)\n");
  EXPECT_EQ(ErrorOf([&] { l.Replace(1, V(2)); }), "ds_list_replace :: Trying to access an out-of-bounds index [| 1]");
  EXPECT_EQ(ErrorOf([&] { l.Replace(-3, V(2)); }), "ds_list_replace :: Trying to access an out-of-bounds index [| -3]");
  l.Replace(0, V("r"));
  EXPECT_EQ(Items(l), (std::vector<std::string>{"\"r\""}));
  // An index no storage can reach changes nothing.
  l.Set(0x7FFFFFFF, V(3), nullptr);
  EXPECT_EQ(l.Size(), 1);
}

TEST_F(ListTest, FindIndexUsesTheStructuresEpsilon) {
  CDS_List l;
  l.Add(V(1.000000001));
  l.Add(V(1));
  l.Add(V("1.05"));
  EXPECT_EQ(l.FindIndex(V(1)), 0);
  DS_SetEpsilon(0);
  EXPECT_EQ(l.FindIndex(V(1)), 1);
  DS_SetEpsilon(-0.1);  // the absolute value counts
  EXPECT_EQ(DS_Epsilon(), 0.1);
  EXPECT_EQ(l.FindIndex(V(1.05)), 0);
  EXPECT_EQ(l.FindIndex(V("x")), -1);
}

TEST_F(ListTest, Sorting) {
  CDS_List l;
  for (int v : {3, 1, 2}) l.Add(V(v));
  l.Sort(false);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"3", "2", "1"}));
  l.Sort(true);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"1", "2", "3"}));

  CDS_List one;
  one.Add(V("only"));
  one.Sort(true);
  EXPECT_EQ(Items(one), (std::vector<std::string>{"\"only\""}));
  CDS_List none;
  none.Sort(false);
  EXPECT_EQ(none.Size(), 0);
}

TEST_F(ListTest, SortingManyItemsWithTiesAndMixedKinds) {
  // Strings, NaN and undefined do not order consistently with numbers: the sort must still
  // finish, keep every item once and order the numbers among themselves.
  CDS_List l;
  uint32_t x = 12345;
  for (int i = 0; i < 5000; ++i) {
    x = x * 1103515245u + 12345u;
    switch (x >> 29) {
      case 0: l.Add(V("s" + std::to_string(x % 50))); break;
      case 1: l.Add(V(std::nan(""))); break;
      case 2: l.Add(V()); break;
      default: l.Add(V(double(x % 100))); break;
    }
  }
  CDS_List same;
  for (int i = 0; i < 3000; ++i) same.Add(V(7));
  same.Sort(true);
  l.Sort(true);
  ASSERT_EQ(l.Size(), 5000);
  int strings = 0;
  for (int32_t i = 0; i < l.Size(); ++i)
    if (l.GetItem(i)->Kind() == VALUE_STRING) ++strings;
  EXPECT_GT(strings, 0);

  CDS_List numbers;
  for (int i = 0; i < 4000; ++i) numbers.Add(V(double((i * 7919) % 1000)));
  numbers.Sort(false);
  for (int32_t i = 1; i < numbers.Size(); ++i) ASSERT_GE(numbers.GetItem(i - 1)->val, numbers.GetItem(i)->val);
}

TEST_F(ListTest, ShuffleDrawsTwoPositionsPerStep) {
  CDS_List l;
  for (const char* s : {"a", "b", "c"}) l.Add(V(s));
  // 24 steps; the first swaps 0 and 2, the second draws the same position twice.
  Script() = {0, 2, 1, 1};
  l.Shuffle();
  EXPECT_EQ(DrawBounds(), std::vector<int32_t>(48, 3));
  // Later draws are 0: swaps of position 0 with itself.
  EXPECT_EQ(Items(l), (std::vector<std::string>{"\"c\"", "\"b\"", "\"a\""}));
  CDS_List empty;
  DrawBounds().clear();
  empty.Shuffle();
  EXPECT_TRUE(DrawBounds().empty());
}

TEST_F(ListTest, CopyTakesTheSourcesStorage) {
  CDS_List source;
  for (int i = 0; i < 3; ++i) source.Add(V("s" + std::to_string(i)));
  source.GetItem(1)->kind |= DS_MARK_LIST;
  CDS_List dest;
  for (int i = 0; i < 40; ++i) dest.Add(V("d" + std::to_string(i)));
  dest.Copy(&source);
  EXPECT_EQ(dest.Size(), 3);
  EXPECT_EQ(dest.capacity, 16);
  EXPECT_EQ(Items(dest), (std::vector<std::string>{"\"s0\"", "\"s1\"", "\"s2\""}));
  EXPECT_EQ(dest.GetItem(1)->kind, VALUE_STRING | DS_MARK_LIST);
  dest.GetItem(1)->kind = VALUE_STRING;
  source.GetItem(1)->kind = VALUE_STRING;
  dest.Copy(nullptr);
  EXPECT_EQ(dest.Size(), 0);
}
}  // namespace
