#include <gtest/gtest.h>

#include <cstring>

#include "runtime/core/containers.h"
#include "runtime/core/memory/memory.h"

namespace {

TEST(ChainedHash, BucketsByKeyAndMaskKeepingInsertionOrder) {
  ChainedHash<int> h(16);
  EXPECT_EQ(h.mask, 15);
  int a = 1, b = 2, c = 3;
  h.Insert(5, &a);
  h.Insert(5 + 16, &b);  // same bucket
  h.Insert(5, &c);       // duplicate key: appended, the first one still wins
  EXPECT_EQ(h.count, 3);
  EXPECT_EQ(h.Find(5), &a);
  EXPECT_EQ(h.Find(21), &b);
  EXPECT_EQ(h.Find(6), nullptr);
  EXPECT_EQ(h.buckets[5].first->value, &a);
  EXPECT_EQ(h.buckets[5].last->value, &c);
  EXPECT_TRUE(h.Delete(5));
  EXPECT_EQ(h.Find(5), &c);
  EXPECT_EQ(h.buckets[5].first->value, &b);
  EXPECT_EQ(h.buckets[5].first->prev, nullptr);
  EXPECT_TRUE(h.Delete(5));
  EXPECT_EQ(h.buckets[5].last->value, &b);
  EXPECT_FALSE(h.Delete(5));
  EXPECT_EQ(h.count, 1);
  h.Insert(-11, &a);  // negative keys bucket by their low bits too
  EXPECT_EQ(h.buckets[5].last->value, &a);
  EXPECT_EQ(h.Find(-11), &a);
}

int g_deleted = 0;
struct Thing {
  SW_ENGINE_ALLOC
  ~Thing() { ++g_deleted; }
  int x;
};

TEST(cArray, ClearElementAndSetLengthByReleasePolicy) {
  // Base class: forgets elements only.
  Thing keep;
  {
    cArray<Thing*> plain;
    plain.SetLength(2);
    plain[0] = &keep;
    EXPECT_FALSE(plain.ClearElement(2));  // index == length: nothing
    EXPECT_EQ(plain[0], &keep);
    EXPECT_TRUE(plain.ClearElement(0));
    EXPECT_EQ(plain[0], nullptr);
  }
  // Deleting class: shrinking deletes the dropped elements; growing appends nulls.
  g_deleted = 0;
  auto* owning = new cOwningArrayDelete<Thing*>;
  owning->SetLength(3);
  for (int i = 0; i < 3; ++i) (*owning)[i] = new Thing;
  owning->SetLength(1);
  EXPECT_EQ(g_deleted, 2);
  owning->SetLength(4);
  EXPECT_EQ(owning->length, 4u);
  for (int i = 1; i < 4; ++i) EXPECT_EQ((*owning)[i], nullptr);
  cArray<Thing*>* asBase = owning;
  delete asBase;  // the owning class's release runs through the base pointer too
  EXPECT_EQ(g_deleted, 3);
  // Freeing class: SetLength(0) frees every string and the storage.
  cOwningArrayFree<char*> texts;
  texts.SetLength(2);
  texts[0] = MemoryManager_StrDup("one");
  texts[1] = MemoryManager_StrDup("two");
  texts.SetLength(0);
  EXPECT_EQ(texts.items, nullptr);
  EXPECT_EQ(texts.length, 0u);
  EXPECT_FALSE(texts.ClearElement(0));
  texts.Clear();  // nothing left: no-op
}


}  // namespace
