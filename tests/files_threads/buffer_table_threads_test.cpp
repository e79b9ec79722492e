// The buffer table while job threads create buffers: lookups on the main thread never see a
// table that is moving, and every buffer lands in a slot of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "runtime/files/buffers/buffer_table.h"

TEST(BufferTableThreads, LookupsWhileOtherThreadsGrowTheTable) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 1500;  // the table doubles seven times on the way
  int32_t first = Buffer_Create(7, eBuffer_Fixed, 1);
  ASSERT_EQ(first, 0);
  std::vector<std::vector<int32_t>> made(kThreads);
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &made, &running] {
      for (int i = 0; i < kPerThread; ++i) made[size_t(t)].push_back(Buffer_Create(16 + t * kPerThread + i, eBuffer_Grow, 1));
      running.fetch_sub(1);
    });
  }
  // The main thread keeps reading slots, old and new, while the table grows.
  int64_t seen = 0;
  while (running.load() > 0) {
    IBuffer* b = Buffer_Get(first);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Size(), 7);
    int32_t length = Buffer_TableLength();
    for (int32_t i = length - 1; i > 0 && i > length - 64; --i)
      if (IBuffer* other = Buffer_Get(i)) seen += other->Size() >= 16;
  }
  for (std::thread& th : threads) th.join();
  std::set<int32_t> indices;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kPerThread; ++i) {
      int32_t index = made[size_t(t)][size_t(i)];
      EXPECT_TRUE(indices.insert(index).second) << index;
      IBuffer* b = Buffer_Get(index);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->Size(), 16 + t * kPerThread + i);
    }
  }
  int32_t last = 0, length = 0;
  EXPECT_EQ(Buffer_GetStats(&last, &length), kThreads * kPerThread + 1);
  EXPECT_EQ(last, kThreads * kPerThread);
  EXPECT_EQ(length, 8192);
  (void)seen;
  Buffer_DeleteAll();
  EXPECT_EQ(Buffer_GetStats(&last, nullptr), 0);
  EXPECT_EQ(last, -1);
}
