// Growing a table through the memory manager: the block and its capacity change together, and
// a growth the manager has no block for leaves both, and what the table held, as they were.
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/core/memory/grow.h"
#include "tests/support/meter_refusal.h"

namespace {

struct Entry {
  int64_t key;
  int32_t value;
};

class MemoryGrowTest : public ::testing::Test {
 protected:
  void SetUp() override { MemoryManager_Init(); }
  void TearDown() override {
    MemoryManager_StopMeter();
    MM_FREE(items);
  }
  void Fill(int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) items[i] = Entry{int64_t(i) << 32, -i};
  }
  void ExpectHeld(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(items[i].key, int64_t(i) << 32) << i;
      ASSERT_EQ(items[i].value, -i) << i;
    }
  }

  Entry* items = nullptr;
  int32_t capacity = 0;
};

// From nothing, from a pool element and from a header block (past the largest pool element,
// grown in place by the C heap where it can be): a refused growth keeps the block, the capacity
// and every element; the same growth without the refusal keeps them too.
TEST_F(MemoryGrowTest, ARefusedGrowthKeepsTheBlockItsCapacityAndItsElements) {
  struct Case {
    const char* what;
    int32_t held;    // elements before the growth
    int32_t wanted;  // capacity asked for
  } cases[] = {
      {"nothing yet", 0, 16},
      {"a pool element", 40, 600},
      {"a header block", 3000, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MM_FREE(items);
    items = nullptr;
    capacity = 0;
    if (c.held > 0) {
      ASSERT_TRUE(MM_GrowArray(items, capacity, c.held));
      Fill(0, c.held);
    }
    Entry* const before = items;
    {
      MeterRefusal refusing;
      EXPECT_FALSE(MM_GrowArray(items, capacity, c.wanted));
      EXPECT_EQ(MeterRefusal::Refusals(), 1u);
    }
    EXPECT_EQ(items, before);
    EXPECT_EQ(capacity, c.held);
    ExpectHeld(c.held);
    ASSERT_TRUE(MM_GrowArray(items, capacity, c.wanted));
    EXPECT_EQ(capacity, c.wanted);
    EXPECT_GE(MemoryManager_BlockSize(items), uint64_t(c.wanted) * sizeof(Entry));
    ExpectHeld(c.held);
    Fill(c.held, c.wanted);  // the new elements are the table's to write
    ExpectHeld(c.wanted);
  }
}

// What is no growth, or no block at all, asks the manager for nothing and changes nothing.
TEST_F(MemoryGrowTest, NoGrowthAndNoSizeAskTheManagerForNothing) {
  ASSERT_TRUE(MM_GrowArray(items, capacity, 8));
  Fill(0, 8);
  MeterRefusal refusing;  // a request would be refused, and counted
  const uint64_t requests = MemoryManager_MeterRequests();
  EXPECT_TRUE(MM_GrowArray(items, capacity, 8)) << "as many as it holds";
  EXPECT_TRUE(MM_GrowArray(items, capacity, -1)) << "fewer";
  EXPECT_FALSE(MM_ResizeArray(items, 0)) << "no elements: not a way to free";
  EXPECT_FALSE(MM_ResizeArray(items, UINT64_MAX / sizeof(Entry) + 1)) << "bytes past 64 bits";
  EXPECT_EQ(MemoryManager_MeterRequests(), requests);
  EXPECT_EQ(capacity, 8);
  ExpectHeld(8);
}

}  // namespace
