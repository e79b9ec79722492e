// Platform clock: the one monotonic time source of the process and the sleeps built on it.
// Engine code reads time through Timing_Time (runtime/core/timing.h), which is built on this;
// platform/clock/posix implements it.
#pragma once
#include <cstdint>

namespace plat {

// Monotonic clock in microseconds (arbitrary origin, never goes back).
int64_t ClockMicroseconds();
// Sleeps at least us microseconds; 0 or less gives up the rest of the time slice.
void SleepMicroseconds(int64_t us);

}  // namespace plat
