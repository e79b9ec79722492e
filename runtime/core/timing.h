// The runtime's one clock: every reader of time (frame timing, the collector's budget, the job
// system, `randomize`, load-time measurements) goes through Timing_Time, which is built on the
// platform clock. Safe from any thread.
#pragma once
#include <cstdint>

// Microseconds since the clock was first read in this process (monotonic).
int64_t Timing_Time();
// The platform clock's reading at that first read: Timing_Time() + Timing_StartCount() is the
// raw monotonic count.
int64_t Timing_StartCount();
