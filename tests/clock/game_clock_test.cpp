// The game clock: the scheduler resolution with the sleep margin, and the game-speed clock's
// ticks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "runtime/clock/game_clock.h"
#include "runtime/core/console.h"
#include "tests/clock/clock_fixture.h"

namespace {

using clocktest::FrameTimingTest;

TEST_F(FrameTimingTest, TheSchedulerPeriodLowersTheSleepMarginUntilItIsUnset) {
  DebugConsole().StartCapture();
  Timing_SetSleepMargin(15);  // as -sleepmargin 15
  EXPECT_EQ(Runner_GetSchedulerResolution(), -1);
  Runner_SetSchedulerResolution(1);
  EXPECT_EQ(Runner_GetSchedulerResolution(), 1);
  EXPECT_EQ(Timing_SleepMargin(), 1);
  Runner_SetSchedulerResolution(50);  // above the margin: the margin stays
  EXPECT_EQ(Timing_SleepMargin(), 15);
  Runner_SetSchedulerResolution(0);
  EXPECT_EQ(Runner_GetSchedulerResolution(), -1);
  EXPECT_EQ(Timing_SleepMargin(), 15);
  Runner_SetSchedulerResolution(5000000);
  EXPECT_EQ(Runner_GetSchedulerResolution(), kMaxSchedulerPeriod);
  EXPECT_EQ(DebugConsole().TakeCapture(),
            "Setting scheduler resolution to 1\nUnsetting previous scheduler resolution of 1\n"
            "Setting scheduler resolution to 50\nUnsetting previous scheduler resolution of 50\n"
            "Setting scheduler resolution to 1000000\n");
}

TEST_F(FrameTimingTest, TheFrameTimerTicksWholeFramePeriods) {
  CFrameTimer& t = FrameTimer();
  EXPECT_EQ(t.GetFPS(), 30);  // no target, no tick yet
  t.SetFPS(60);
  const int64_t first = t.LastTick();
  for (int i = 0; i < 60; ++i) t.Tick();
  EXPECT_EQ(t.Accumulated(), 60 * 16666);
  EXPECT_EQ(t.LastTick() - first, 999960);
  EXPECT_EQ(t.LastDelta(), 16666);
  EXPECT_EQ(t.GetFPS(), 60);
  // Paused, ticks move the clock but add nothing; a reset starts over.
  t.SetPaused(true);
  t.Tick();
  EXPECT_EQ(t.Accumulated(), 60 * 16666);
  t.Reset();
  EXPECT_EQ(t.Accumulated(), 0);
  // Free-running, the rate is measured from the real clock.
  t.SetFPS(0);
  EXPECT_EQ(t.LastTick(), 0);
  t.Tick();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  t.Tick();
  EXPECT_GE(t.LastDelta(), 20000);
  EXPECT_LE(t.GetFPS(), 50.0);
}

}  // namespace
