// The one bounded wait of the builtins that wait: outside a bounded run it waits its whole time
// in one slice; under the meter it waits in short slices, asks the meter after each, and gives
// up once the metered code is stopped (its time spent), refusing the call's request; and it ends
// when what it waits for comes or its time-out passes, whichever is first.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/core/timing.h"
#include "tests/support/test_waits.h"

namespace {

// The metered code's time ends at this clock reading (the meter's callback then stops it, as a
// debugger's run's callback does at its deadline).
int64_t g_deadline = 0;
void StopAtTheDeadline() {
  if (Timing_Time() > g_deadline) MemoryManager_SetMeterBound(MemoryManager_MeteredBytes());
}

class MeteredWait : public testing::Test {
 protected:
  void TearDown() override { MemoryManager_StopMeter(); }
  // A slice that sleeps what it is given and says nothing came; the slices it was given, and the
  // clock when each began.
  std::vector<int32_t> slices;
  std::vector<int64_t> began;
  bool Sleep(int32_t ms) {
    slices.push_back(ms);
    began.push_back(Timing_Time());
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return false;
  }
};

// The first slice is all the time that was left when it began: the wait read its clock before
// the slice, and the test's start is read before the wait's, so however long the thread waited
// for a core between them, what the slice was given lies between what was left at its start
// and the whole time-out.
TEST_F(MeteredWait, OutsideABoundedRunTheWholeTimeIsOneSlice) {
  const int64_t start = Timing_Time();
  EXPECT_EQ(MeteredWork_Wait(30, [&](int32_t ms) { return Sleep(ms); }), MeteredWaitEnd::TimedOut);
  EXPECT_GE(Timing_Time() - start, 30000);
  ASSERT_FALSE(slices.empty());
  EXPECT_LE(slices[0], 30);
  EXPECT_GE(int64_t(slices[0]) * 1000, 30000 - (began[0] - start)) << "a slice shorter than the time left";
  EXPECT_EQ(MeteredWork_Wait(-1, [&](int32_t ms) { return ms == INT32_MAX; }), MeteredWaitEnd::Came);
}

TEST_F(MeteredWait, UnderTheMeterItGivesUpOnceTheCodeIsStopped) {
  MemoryManager_StartMeter(0, StopAtTheDeadline);
  g_deadline = Timing_Time() + 20000;
  const int64_t start = Timing_Time();
  EXPECT_EQ(MeteredWork_Wait(-1, [&](int32_t ms) { return Sleep(ms); }), MeteredWaitEnd::Stopped);
  EXPECT_GE(Timing_Time() - start, 20000);
  for (int32_t ms : slices) EXPECT_LE(ms, kMeteredWaitSliceMs);
  // The stop refuses the call's request, so that code that goes on stops at its next check.
  EXPECT_GT(MemoryManager_MeterRefusals(), 0u);
  EXPECT_TRUE(MemoryManager_MeterHasRefused());
  // Stopped code waits no more, however long the wait would be.
  slices.clear();
  EXPECT_EQ(MeteredWork_Wait(100000, [&](int32_t ms) { return Sleep(ms); }), MeteredWaitEnd::Stopped);
  EXPECT_TRUE(slices.empty());
}

// The time-out is waited for in short slices (how many a loaded machine fits in it is its own
// affair), and a slice that says nothing came is called again until something does.
TEST_F(MeteredWait, UnderTheMeterWhatComesOrTheTimeOutEndsItFirst) {
  MemoryManager_StartMeter(0, StopAtTheDeadline);
  g_deadline = Timing_Time() + int64_t(kTestHangSeconds) * 1000000;
  const int64_t start = Timing_Time();
  EXPECT_EQ(MeteredWork_Wait(20, [&](int32_t ms) { return Sleep(ms); }), MeteredWaitEnd::TimedOut);
  EXPECT_GE(Timing_Time() - start, 20000);
  ASSERT_FALSE(slices.empty());
  for (int32_t ms : slices) EXPECT_LE(ms, kMeteredWaitSliceMs);
  int calls = 0;
  EXPECT_EQ(MeteredWork_Wait(-1, [&](int32_t) { return ++calls == 3; }), MeteredWaitEnd::Came);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(MemoryManager_MeterRefusals(), 0u);
}

// A modal call is refused under the meter (the code fails as after a refused allocation) and
// left alone outside it.
TEST_F(MeteredWait, AnUnboundedWaitIsRefusedUnderTheMeterOnly) {
  EXPECT_FALSE(MeteredWork_RefuseUnboundedWait());
  MemoryManager_StartMeter(UINT64_MAX, nullptr);
  EXPECT_TRUE(MeteredWork_RefuseUnboundedWait());
  EXPECT_EQ(MemoryManager_MeterRefusals(), 1u);
  EXPECT_TRUE(MemoryManager_MeterHasRefused());
}

}  // namespace
