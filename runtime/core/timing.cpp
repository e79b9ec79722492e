/*
 * Measures time from a start reading taken once.
 */
#include "runtime/core/timing.h"

#include "platform/clock/clock.h"

int64_t Timing_StartCount() {
  static const int64_t start = plat::ClockMicroseconds();
  return start;
}

int64_t Timing_Time() {
  // Fetched before the clock is read again, so the first difference is not negative.
  const int64_t start = Timing_StartCount();
  return plat::ClockMicroseconds() - start;
}
