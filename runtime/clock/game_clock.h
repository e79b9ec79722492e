// The game clock: the game-speed clock CFrameTimer, the game speed the runtime paces by, what the
// frame loop measured of the last frames, the sleep margin, the scheduler resolution, the plain
// sleep and the spending of idle time. The microsecond clock itself is Timing_Time
// (runtime/core/timing.h); the precise sleep, which pumps the window while it waits, is the
// shell's (runtime/shell/frame_timing.h).
//
// Data comes down to the clock, never the other way: the frame loop writes each frame's figures
// (Clock_SetTargetFps, Clock_SetFps, Clock_SetMeasuredDeltaTime), the world writes the running
// room's speed as a room starts or its speed changes, and whoever decides the game's mode writes
// the frame-timer mode. Every reader calls the clock directly.
#pragma once
#include <atomic>
#include <cstdint>

constexpr int64_t kMaxSleepMicros = 3000000;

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

// Whether the game runs on the frame timer (false until set: the game runs at its rooms' speed).
bool Clock_FrameTimerMode();
void Clock_SetFrameTimerMode(bool on);

// The running room's speed as the world last wrote it: hasRoom false while no room runs.
void Clock_SetRoomSpeed(bool hasRoom, int32_t speed);
// The running room's speed in steps a second; 0 while no room runs.
int32_t Clock_RoomSpeed();

// What the frame loop measured, written by it once a frame: the frames per second it aims at
// (60 until it runs), the frames begun in the previous whole second, and the time between the
// starts of the last two frame bodies in microseconds (the fixed frame time of the testing aids
// when one is set). The collector's thread paces itself by the target (GC_SetFrameRate).
void Clock_SetTargetFps(int32_t fps);
void Clock_SetFps(int32_t fps);
void Clock_SetMeasuredDeltaTime(int64_t microseconds);
double Clock_TargetFps();
double Clock_Fps();
int64_t Clock_MeasuredDeltaTime();

// The game speed: the frame timer's rate on a frame-timer game, else the loop's target rate.
double Timing_GameSpeed();
// The speed game_get_speed reports: the frame timer's target (0 while it has none) on a
// frame-timer game; on a room-speed game the running room's speed, the rate the loop runs it at,
// until game_set_speed gives the frame timer a target of its own.
double Timing_TargetGameSpeed();
// An imprecise sleep (the sleep builtin): at most kMaxSleepMicros, nothing for 0 or less.
void Timing_SleepPlain(int64_t microseconds);
// Idle time before a frame's sleep: the main thread's jobs, then the object recycler's trim with
// what is left; the time still left.
int64_t Timing_SpendIdleTime(int64_t microseconds);
