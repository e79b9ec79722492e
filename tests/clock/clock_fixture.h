// Fixture for the tests of the game clock and of the sleeps that use it: each test starts and
// ends with the default sleep margin, no scheduler resolution and a free-running frame timer.
#pragma once
#include <gtest/gtest.h>

#include "runtime/clock/game_clock.h"

namespace clocktest {

class FrameTimingTest : public testing::Test {
 protected:
  void SetUp() override {
    Timing_SetSleepMargin(10);
    FrameTimer().SetFPS(0);
  }
  void TearDown() override {
    Runner_SetSchedulerResolution(0);
    FrameTimer().SetFPS(0);
    Timing_SetSleepMargin(10);
  }
};

}  // namespace clocktest
