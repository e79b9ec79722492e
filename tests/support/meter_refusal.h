// Code run without memory, for the tests of what it does then: while a MeterRefusal is in scope
// the calling thread's allocation meter refuses its requests from the nth on (every one by
// default), granted ones too, as an exhausted heap would. Other threads are not metered.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "runtime/core/memory/memory.h"

class MeterRefusal {
 public:
  explicit MeterRefusal(uint64_t nth = 1, bool persistent = true) {
    MemoryManager_SetMeterFault(nth, persistent, true);  // counted from the start below
    MemoryManager_StartMeter(UINT64_MAX, nullptr);
  }
  ~MeterRefusal() { MemoryManager_StopMeter(); }
  MeterRefusal(const MeterRefusal&) = delete;
  MeterRefusal& operator=(const MeterRefusal&) = delete;

  // The requests refused so far.
  static uint64_t Refusals() { return MemoryManager_MeterRefusals(); }
};

// Calls `add` with every request refused until it gives false (at most `limit` calls): how many
// gave true. A table that grows only now and then takes what fits in its room first, so the call
// that fails is the first one that needed the table to grow.
template <typename Add>
int64_t AddUntilRefused(Add&& add, int64_t limit = int64_t(1) << 22) {
  MeterRefusal refusing;
  int64_t added = 0;
  while (added < limit && add()) ++added;
  return added;
}

// The check of a table that `add` makes one entry longer: with its growth refused the table keeps
// the `held()` entries it has, each of them `intact(i)`; with memory again the next `add` is made.
inline void ExpectATableWithoutMemoryKeepsWhatItHeld(const std::function<bool()>& add,
                                                     const std::function<int32_t()>& held,
                                                     const std::function<bool(int32_t)>& intact) {
  ASSERT_TRUE(add());
  AddUntilRefused(add);
  EXPECT_GT(MeterRefusal::Refusals(), 0u);
  const int32_t n = held();
  for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(intact(i)) << i;
  ASSERT_TRUE(add());
  EXPECT_EQ(held(), n + 1);
}
