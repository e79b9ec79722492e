#include "runtime/shell/frame_timing.h"

#include <algorithm>

#include "platform/clock/clock.h"

#include "runtime/core/timing.h"
#include "runtime/shell/runner.h"

namespace {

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

void Timing_Sleep(int64_t t, bool precise) {
  if (t <= 0) return;
  if (t > kMaxSleepMicros) t = kMaxSleepMicros;
  if (!precise) {
    Timing_SleepPlain(t);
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
