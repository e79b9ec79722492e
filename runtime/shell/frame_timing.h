// The precise sleep that paces frames. The game clock (CFrameTimer, the game speed, the sleep
// margin, the scheduler resolution, the plain sleep and idle time) is runtime/clock/game_clock.h;
// the microsecond clock itself is Timing_Time (runtime/core/timing.h).
//
// A sleep is at most three seconds per call. The precise form pumps the main thread's messages,
// sleeps on the monotonic clock until a short allowance before its due time, and spins that
// allowance on the clock, pumping messages, so it ends within microseconds of its due time. The
// allowance is how late this thread's sleeps have been waking (measured on every sleep: tens to a
// few hundred microseconds on Linux), at most the sleep margin and at most a millisecond: a wait
// that holds a core for its whole margin starves a software rasteriser's threads. Any thread may
// sleep; only the main thread pumps.
#pragma once
#include <cstdint>

#include "runtime/clock/game_clock.h"

void Timing_Sleep(int64_t microseconds, bool precise);
void Timing_SleepThunk(int64_t microseconds, bool precise);
// The spin before the due time of this thread's next precise sleep (before the sleep margin
// bounds it), in microseconds.
int64_t Timing_WakeAllowance();
