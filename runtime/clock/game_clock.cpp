#include "runtime/clock/game_clock.h"

#include "runtime/core/console.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/job_manager.h"
#include "runtime/core/mutex.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/timing.h"

namespace {

struct SchedulerResolution {
  bool set = false;
  int32_t period = 0;
  int32_t savedMargin = 0;
};
SchedulerResolution g_resolution;
int32_t g_sleepMargin = 10;

// What the rest of the runtime wrote down: the game's mode, the running room's speed and the
// frame loop's figures. The figures are read from other threads (the collector's pacing).
struct ClockState {
  std::atomic<bool> frameTimerMode{false};
  bool hasRoom = false;
  int32_t roomSpeed = 0;
  std::atomic<int32_t> targetFps{60};
  std::atomic<int32_t> fps{0};
  std::atomic<int64_t> deltaTime{0};
};
ClockState g_clock;

}  // namespace

int32_t Timing_SleepMargin() { return g_sleepMargin; }
void Timing_SetSleepMargin(int32_t ms) { g_sleepMargin = ms; }

void Runner_SetSchedulerResolution(int32_t p) {
  if (g_resolution.set) {
    DebugConsole().Output("Unsetting previous scheduler resolution of %d\n", g_resolution.period);
    g_resolution.set = false;
    Timing_SetSleepMargin(g_resolution.savedMargin);
  }
  if (p <= 0) return;
  if (p > kMaxSchedulerPeriod) p = kMaxSchedulerPeriod;
  if (p < kMinSchedulerPeriod) p = kMinSchedulerPeriod;
  // Linux has no process-wide timer period: every sleep on the monotonic clock already ends
  // within tens of microseconds. The period is kept for the queries and for the sleep margin.
  g_resolution.period = p;
  g_resolution.set = true;
  DebugConsole().Output("Setting scheduler resolution to %d\n", p);
  g_resolution.savedMargin = Timing_SleepMargin();
  if (p < Timing_SleepMargin()) Timing_SetSleepMargin(p);
}

int32_t Runner_GetSchedulerResolution() { return g_resolution.set ? g_resolution.period : -1; }

namespace {
// The resolution asked for goes with the game, and the sleep margin is a new process's again
// (the runner asks for its own resolution at each game's start, and the command line and options
// file set the margin as the game loads).
const GameReset kDefaultScheduling("scheduler resolution and sleep margin", [] {
  Runner_SetSchedulerResolution(0);
  g_sleepMargin = 10;
});
}  // namespace

// ---- CFrameTimer ---------------------------------------------------------------------------------

double CFrameTimer::GetFPS() const {
  const double target = TargetFPS();
  if (target > 0) return target;
  const int64_t d = LastDelta();
  return d >= 1 ? 1000000.0 / double(d) : 30.0;
}

void CFrameTimer::SetFPS(double fps) {
  m_target.store(fps, std::memory_order_relaxed);
  Reset();
}

void CFrameTimer::Reset() {
  m_accumulated.store(0, std::memory_order_relaxed);
  m_lastTick.store(TargetFPS() > 0 ? Timing_Time() : 0, std::memory_order_relaxed);
  m_lastDelta.store(0, std::memory_order_relaxed);
  m_paused.store(false, std::memory_order_relaxed);
}

void CFrameTimer::Tick() {
  const double target = TargetFPS();
  const int64_t last = LastTick();
  const int64_t next = target > 0 ? last - int64_t(-1.0 / target * 1000000.0) : Timing_Time();
  const int64_t delta = next - last;
  m_lastDelta.store(delta, std::memory_order_relaxed);
  if (!m_paused.load(std::memory_order_relaxed)) m_accumulated.fetch_add(delta, std::memory_order_relaxed);
  m_lastTick.store(next, std::memory_order_relaxed);
}

CFrameTimer& FrameTimer() {
  static CFrameTimer timer;
  return timer;
}

namespace {
// A rate game_set_speed set is that game's: the next one runs at its rooms' speed, as a new
// process's first game does, until it sets one itself (a game on the frame timer sets its own
// as it is prepared).
const GameReset kNoTargetRate("frame timer's target rate", [] { FrameTimer().SetFPS(0); });
}  // namespace

double FrameTimer_FPS() { return FrameTimer().GetFPS(); }
void FrameTimer_SetFPS(double fps) { FrameTimer().SetFPS(fps); }

// ---- what the runtime writes down ----------------------------------------------------------------

bool Clock_FrameTimerMode() { return g_clock.frameTimerMode.load(std::memory_order_relaxed); }
void Clock_SetFrameTimerMode(bool on) { g_clock.frameTimerMode.store(on, std::memory_order_relaxed); }

void Clock_SetRoomSpeed(bool hasRoom, int32_t speed) {
  g_clock.hasRoom = hasRoom;
  g_clock.roomSpeed = hasRoom ? speed : 0;
}
int32_t Clock_RoomSpeed() { return g_clock.roomSpeed; }

void Clock_SetTargetFps(int32_t fps) {
  g_clock.targetFps.store(fps, std::memory_order_relaxed);
  GC_SetFrameRate(fps);
}
void Clock_SetFps(int32_t fps) { g_clock.fps.store(fps, std::memory_order_relaxed); }
void Clock_SetMeasuredDeltaTime(int64_t us) { g_clock.deltaTime.store(us, std::memory_order_relaxed); }
double Clock_TargetFps() { return double(g_clock.targetFps.load(std::memory_order_relaxed)); }
double Clock_Fps() { return double(g_clock.fps.load(std::memory_order_relaxed)); }
int64_t Clock_MeasuredDeltaTime() { return g_clock.deltaTime.load(std::memory_order_relaxed); }

// ---- the game speed, sleeping and idle time ------------------------------------------------------

double Timing_GameSpeed() { return Clock_FrameTimerMode() ? FrameTimer().GetFPS() : Clock_TargetFps(); }

double Timing_TargetGameSpeed() {
  const double target = FrameTimer().TargetFPS();
  if (Clock_FrameTimerMode() || target > 0 || !g_clock.hasRoom) return target;
  return double(g_clock.roomSpeed);
}

void Timing_SleepPlain(int64_t t) {
  if (t <= 0) return;
  Thread_SleepUs(t > kMaxSleepMicros ? kMaxSleepMicros : t);
}

int64_t Timing_SpendIdleTime(int64_t us) {
  if (g_pJobManager) us = g_pJobManager->RunMainThreadJobs(us);
  return us > 0 ? ObjectRecycler_Trim(us) : 0;
}
