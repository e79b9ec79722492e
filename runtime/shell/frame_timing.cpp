#include "runtime/shell/frame_timing.h"

#include <algorithm>

#include "platform/clock/clock.h"

#include "runtime/core/console.h"
#include "runtime/core/gc.h"
#include "runtime/core/job_manager.h"
#include "runtime/core/mutex.h"
#include "runtime/core/timing.h"
#include "runtime/data/game_data_services.h"
#include "runtime/data/load_game.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/shell/runner.h"
#include "runtime/world/rooms/running_room.h"

namespace {

struct SchedulerResolution {
  bool set = false;
  int32_t period = 0;
  int32_t savedMargin = 0;
};
SchedulerResolution g_resolution;

// How late this thread's sleeps wake past their due time: the last kSamples wakes. The spin of a
// precise sleep covers what most of them were late by (the 90th percentile, and a little more),
// so that it wakes before its due time nine times in ten and spins only the few hundred
// microseconds between; at most kMaxAllowance, a bound that holds when the scheduler is so busy
// that a spin would only take a core from the threads keeping it busy. Until it has kMinSamples
// it spins that bound.
class WakeLateness {
 public:
  static constexpr int kSamples = 64, kMinSamples = 16;
  static constexpr int64_t kMaxAllowance = 1000, kPad = 25;
  void Record(int64_t late) {
    m_samples[m_next] = int32_t(std::clamp<int64_t>(late, 0, kMaxAllowance));
    m_next = (m_next + 1) % kSamples;
    if (m_count < kSamples) ++m_count;
  }
  int64_t Allowance() const {
    if (m_count < kMinSamples) return kMaxAllowance;
    int32_t sorted[kSamples];
    std::copy(m_samples, m_samples + m_count, sorted);
    int32_t* const at = sorted + m_count * 9 / 10;
    std::nth_element(sorted, at, sorted + m_count);
    return std::min<int64_t>(*at + kPad, kMaxAllowance);
  }

 private:
  int32_t m_samples[kSamples] = {};
  int m_count = 0, m_next = 0;
};
thread_local WakeLateness t_wake;

}  // namespace

int32_t Timing_SleepMargin() { return Runner_StartupFlags().sleepMargin; }
void Timing_SetSleepMargin(int32_t ms) { Runner_StartupFlags().sleepMargin = ms; }

void Timing_Sleep(int64_t t, bool precise) {
  if (t <= 0) return;
  if (t > kMaxSleepMicros) t = kMaxSleepMicros;
  if (!precise) {
    Thread_SleepUs(t);
    return;
  }
  const int64_t start = Timing_Time(), due = start + t;
  Runner_ProcessMessages();
  // Sleep on the monotonic clock until the spin's allowance before the due time, then spin the
  // rest pumping messages. The spin is the wake-up lateness measured here, never more than the
  // sleep margin.
  const int64_t spin = std::min(int64_t(std::max(Timing_SleepMargin(), 0)) * 1000, t_wake.Allowance());
  const int64_t wake = due - spin;
  if (wake > Timing_Time()) {
    plat::SleepUntilMicroseconds(wake + Timing_StartCount());
    t_wake.Record(Timing_Time() - wake);
  }
  int64_t now;
  do {
    Runner_ProcessMessages();
    now = Timing_Time();
  } while (start <= now && now < due);
}

int64_t Timing_WakeAllowance() { return t_wake.Allowance(); }

void Timing_SleepThunk(int64_t t, bool precise) { Timing_Sleep(t, precise); }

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

double FrameTimer_FPS() { return FrameTimer().GetFPS(); }
void FrameTimer_SetFPS(double fps) { FrameTimer().SetFPS(fps); }

double Timing_GameSpeed() {
  return GameData_Services().frameTimerMode ? FrameTimer().GetFPS() : double(g_RunnerFrame.targetFrameRate);
}

double Timing_TargetGameSpeed() {
  const double target = FrameTimer().TargetFPS();
  if (GameData_Services().frameTimerMode || target > 0 || !g_RunRoom) return target;
  return double(g_RunRoom->speed);
}

void Timing_SleepPlain(int64_t microseconds) { Timing_Sleep(microseconds, false); }

int64_t Timing_SpendIdleTime(int64_t us) {
  if (g_pJobManager) us = g_pJobManager->RunMainThreadJobs(us);
  return us > 0 ? ObjectRecycler_Trim(us) : 0;
}
