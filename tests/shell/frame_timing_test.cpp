// Frame timing: the sleep's cap and precision, and the game-speed builtins and room_speed, which
// share the game clock's frame timer.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/clock/clock.h"

#include "runtime/clock/game_clock.h"
#include "runtime/code/builtins.h"
#include "runtime/core/timing.h"
#include "runtime/core/variable_ids.h"
#include "runtime/core/array.h"
#include "runtime/data/load_game.h"
#include "runtime/shell/frame_timing.h"
#include "runtime/shell/startup.h"
#include "runtime/variables/builtin_variables.h"
#include "runtime/world/rooms/running_room.h"
#include "tests/clock/clock_fixture.h"

namespace {

using clocktest::FrameTimingTest;

// The upper bound is the five seconds asked, not a time the sleep must keep: a capped sleep ends
// at three and its wake-up, an uncapped one at five at the earliest, however busy the machine.
TEST_F(FrameTimingTest, ASleepIsCappedAtThreeSeconds) {
  const int64_t start = Timing_Time();
  Timing_Sleep(5000000, true);
  const int64_t slept = Timing_Time() - start;
  EXPECT_GE(slept, kMaxSleepMicros);
  EXPECT_LT(slept, 5000000) << "the sleep was not capped";
}

// The times this thread gave up its core of its own accord (slept, or waited on anything).
long VoluntarySwitches() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_nvcsw;
}

TEST_F(FrameTimingTest, APreciseSleepNeverEndsEarlyAndNothingIsSleptForNoTime) {
  for (int64_t us : {300, 2500, 12000}) {
    const int64_t start = Timing_Time();
    Timing_Sleep(us, true);
    EXPECT_GE(Timing_Time() - start, us);
  }
  // Any thread may sleep; only the main thread pumps messages meanwhile.
  std::thread other([] {
    const int64_t start = Timing_Time();
    Timing_Sleep(1500, true);
    EXPECT_GE(Timing_Time() - start, 1500);
  });
  other.join();
  // Nothing at all: the thread does not sleep (a count, not a time: a loaded machine may take the
  // core from it anywhere, which is no switch of its own).
  const long before = VoluntarySwitches();
  Timing_Sleep(0, true);
  Timing_Sleep(-50, false);
  EXPECT_EQ(VoluntarySwitches(), before) << "a sleep of no time slept";
}

// A precise wait sleeps through all but the wake-up allowance, whatever the margin: a 50 ms wait
// uses a few hundred microseconds of the thread's CPU at most (a spin through the 10 ms margin
// used 10 ms). The bound is generous, and a busy machine only lowers what a thread is given.
TEST_F(FrameTimingTest, APreciseWaitSleepsAndSpinsOnlyItsWakeAllowance) {
  for (int margin : {10, 0, 50}) {
    Timing_SetSleepMargin(margin);
    for (int i = 0; i < 20; ++i) Timing_Sleep(1000, true);  // the allowance is measured from these
    EXPECT_LE(Timing_WakeAllowance(), 1000);
    const int64_t cpu = plat::ThreadCpuMicroseconds(), start = Timing_Time();
    Timing_Sleep(50000, true);
    const int64_t slept = Timing_Time() - start, used = plat::ThreadCpuMicroseconds() - cpu;
    EXPECT_GE(slept, 50000) << "margin " << margin;
    EXPECT_LT(used, 4000) << "margin " << margin << ": the wait spun " << used << " us of " << slept;
  }
}

// Two threads on one core, each working 20 ms of its own CPU time, each wait for the core while
// the other has it: the wait the thread reads grows by milliseconds (it would by more on a busy
// machine, never by less). The wait is what a debugger watch's time bound leaves out.
TEST_F(FrameTimingTest, AThreadSharingItsCoreReadsItsWaitForIt) {
  if (!std::filesystem::exists("/proc/thread-self/schedstat"))
    GTEST_SKIP() << "no scheduler statistics here: the wait reads 0";
  cpu_set_t mine;
  ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
  int core = 0;
  while (!CPU_ISSET(core, &mine)) ++core;
  std::atomic<int> ready{0};
  int64_t waited[2] = {};
  auto work = [&](int i) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    ready.fetch_add(1);
    while (ready.load() < 2) std::this_thread::yield();  // both on the core before either works
    const int64_t wait = plat::ThreadCoreWaitMicroseconds(), cpu = plat::ThreadCpuMicroseconds();
    while (plat::ThreadCpuMicroseconds() - cpu < 20000) {
    }
    waited[i] = plat::ThreadCoreWaitMicroseconds() - wait;
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  EXPECT_GT(waited[0], 1000);
  EXPECT_GT(waited[1], 1000);
}

// The product's wiring: game_set_speed, game_get_speed and room_speed read one clock.
TEST_F(FrameTimingTest, GameSpeedBuiltinsAndRoomSpeedShareTheFrameTimer) {
  Startup_InstallHooks();
  Startup_RegisterBuiltins();
  Clock_SetFrameTimerMode(true);
  int setSpeed = -1, getSpeed = -1;
  ASSERT_TRUE(BuiltinFunction_Find("game_set_speed", &setSpeed));
  ASSERT_TRUE(BuiltinFunction_Find("game_get_speed", &getSpeed));
  RValue result, args[2];
  result.ConstructUndefined();
  args[0].ConstructFromDouble(40);
  args[1].ConstructFromDouble(0);  // frames per second
  BuiltinFunction_Entry(setSpeed)->routine(result, nullptr, nullptr, 2, args);
  EXPECT_EQ(FrameTimer().TargetFPS(), 40);
  const int32_t roomSpeed = BuiltinVariable_Find("room_speed");
  RValue v;
  ASSERT_TRUE(BuiltinVariable_Get(nullptr, roomSpeed, kNoIndex, &v));
  EXPECT_EQ(v.AsReal(), 40);
  v.ConstructFromDouble(25);
  BuiltinVariable_Set(nullptr, roomSpeed, kNoIndex, &v);
  BuiltinFunction_Entry(getSpeed)->routine(result, nullptr, nullptr, 1, args + 1);
  EXPECT_EQ(result.AsReal(), 25);
  Clock_SetFrameTimerMode(false);
}

// A room-speed game runs at its room's speed, which game_get_speed reports (as the room starts
// and as the game changes it) until game_set_speed gives the frame timer a rate of its own.
TEST_F(FrameTimingTest, OnARoomSpeedGameTheGameSpeedIsTheRoomsSpeed) {
  Startup_InstallHooks();
  Startup_RegisterBuiltins();
  ASSERT_FALSE(Clock_FrameTimerMode());
  int setSpeed = -1, getSpeed = -1;
  ASSERT_TRUE(BuiltinFunction_Find("game_set_speed", &setSpeed));
  ASSERT_TRUE(BuiltinFunction_Find("game_get_speed", &getSpeed));
  CRoom* const saved = g_RunRoom;
  CRoom room;
  room.speed = 45;
  Room_SetRunning(&room);
  RValue result, args[2];
  result.ConstructUndefined();
  args[0].ConstructFromDouble(0);  // frames per second
  BuiltinFunction_Entry(getSpeed)->routine(result, nullptr, nullptr, 1, args);
  EXPECT_EQ(result.AsReal(), 45);
  // A speed the game gives the room is the one reported from then on; without a room there is
  // none to report.
  RValue v;
  v.ConstructFromDouble(25);
  BuiltinVariable_Set(nullptr, BuiltinVariable_Find("room_speed"), kNoIndex, &v);
  EXPECT_EQ(room.speed, 25);
  BuiltinFunction_Entry(getSpeed)->routine(result, nullptr, nullptr, 1, args);
  EXPECT_EQ(result.AsReal(), 25);
  Room_SetRunning(nullptr);
  BuiltinFunction_Entry(getSpeed)->routine(result, nullptr, nullptr, 1, args);
  EXPECT_EQ(result.AsReal(), 0);
  Room_SetRunning(&room);
  args[0].ConstructFromDouble(30);
  args[1].ConstructFromDouble(0);
  BuiltinFunction_Entry(setSpeed)->routine(result, nullptr, nullptr, 2, args);
  BuiltinFunction_Entry(getSpeed)->routine(result, nullptr, nullptr, 1, args + 1);
  EXPECT_EQ(result.AsReal(), 30);
  Room_SetRunning(saved);
}

}  // namespace
