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
// Sleeps until ClockMicroseconds() reads at least the given count (at once when it already does).
// The deadline is absolute, so a sleep interrupted and resumed ends when it would have. The
// calling thread's timer slack is lowered to a microsecond on its first such sleep, so that it
// wakes as soon as the scheduler lets it rather than up to the default slack late.
void SleepUntilMicroseconds(int64_t clockMicroseconds);
// The CPU time the calling thread has used, in microseconds.
int64_t ThreadCpuMicroseconds();
// The time the calling thread has spent ready to run with no core free for it (other threads
// and processes had them), in microseconds: a count that only grows, 0 where the system does not
// tell (no scheduler statistics). What a loaded machine adds to the clock between two of the
// thread's reads, and not what the thread did.
int64_t ThreadCoreWaitMicroseconds();

}  // namespace plat
