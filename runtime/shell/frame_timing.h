// Frame timing: the precise sleep that paces frames, the scheduler resolution, and the game-speed
// clock CFrameTimer. The microsecond clock itself is Timing_Time (runtime/core/timing.h).
//
// A sleep is at most three seconds per call. The precise form pumps the main thread's messages,
// sleeps on the monotonic clock until a short allowance before its due time, and spins that
// allowance on the clock, pumping messages, so it ends within microseconds of its due time. The
// allowance is how late this thread's sleeps have been waking (measured on every sleep: tens to a
// few hundred microseconds on Linux), at most the sleep margin and at most a millisecond: a wait
// that holds a core for its whole margin starves a software rasteriser's threads. Any thread may
// sleep; only the main thread pumps.
#pragma once
#include <atomic>
#include <cstdint>

constexpr int64_t kMaxSleepMicros = 3000000;

void Timing_Sleep(int64_t microseconds, bool precise);
void Timing_SleepThunk(int64_t microseconds, bool precise);
// The spin before the due time of this thread's next precise sleep (before the sleep margin
// bounds it), in microseconds.
int64_t Timing_WakeAllowance();

// The sleep margin in milliseconds (10 unless -sleepmargin or the options file set another;
// lowered to the scheduler period while one is set and that is smaller): the most a precise sleep
// spins; 0 sleeps the whole wait.
int32_t Timing_SleepMargin();
void Timing_SetSleepMargin(int32_t milliseconds);

// The scheduler resolution of the process (back ends of scheduler_resolution_set/_get). Setting
// ends the one set before ("Unsetting previous scheduler resolution of %d" on the debug console,
// the saved margin restored); a period of 0 or less leaves none; others are clamped to
// [kMinSchedulerPeriod, kMaxSchedulerPeriod]. The get answers -1 when none is set.
constexpr int32_t kMinSchedulerPeriod = 1, kMaxSchedulerPeriod = 1000000;
void Runner_SetSchedulerResolution(int32_t periodMs);
int32_t Runner_GetSchedulerResolution();

// The game-speed clock. In fixed mode (target above 0) its clock is virtual: every tick moves it
// by exactly one frame period; free-running, a tick reads the real clock. Ticks run on the main
// thread; the game-speed queries read it from any thread (each field is exchanged whole).
class CFrameTimer {
 public:
  // The target when above 0; else 1,000,000 / the last delta when one of at least 1 is known;
  // else 30.
  double GetFPS() const;
  double TargetFPS() const { return m_target.load(std::memory_order_relaxed); }
  // Target := fps, then Reset.
  void SetFPS(double fps);
  // Accumulated 0, last tick now (fixed mode) or 0, last delta 0, not paused.
  void Reset();
  void Tick();
  void SetPaused(bool paused) { m_paused.store(paused, std::memory_order_relaxed); }
  int64_t Accumulated() const { return m_accumulated.load(std::memory_order_relaxed); }
  int64_t LastDelta() const { return m_lastDelta.load(std::memory_order_relaxed); }
  int64_t LastTick() const { return m_lastTick.load(std::memory_order_relaxed); }

 private:
  std::atomic<int64_t> m_accumulated{0};
  std::atomic<int64_t> m_lastTick{0};
  std::atomic<bool> m_paused{false};
  std::atomic<double> m_target{0.0};
  std::atomic<int64_t> m_lastDelta{0};
};
CFrameTimer& FrameTimer();

// The frame timer's rate and setting it (game_set_speed, and room_speed on a frame-timer game).
double FrameTimer_FPS();
void FrameTimer_SetFPS(double fps);
// The game speed: the frame timer's rate on a frame-timer game, else the loop's target rate.
double Timing_GameSpeed();
// The speed game_get_speed reports: the frame timer's target (0 while it has none) on a
// frame-timer game; on a room-speed game the running room's speed, the rate the loop runs it at,
// until game_set_speed gives the frame timer a target of its own.
double Timing_TargetGameSpeed();
// An imprecise sleep (the sleep builtin).
void Timing_SleepPlain(int64_t microseconds);
// Idle time before a frame's sleep: the main thread's jobs, then the object recycler's trim with
// what is left; the time still left.
int64_t Timing_SpendIdleTime(int64_t microseconds);
