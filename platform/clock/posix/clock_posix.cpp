// POSIX implementation of the platform clock (CLOCK_MONOTONIC, nanosleep).
#include "platform/clock/clock.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

namespace plat {

int64_t ClockMicroseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void SleepMicroseconds(int64_t us) {
  if (us <= 0) {
    sched_yield();
    return;
  }
  timespec ts{time_t(us / 1000000), long((us % 1000000) * 1000)};
  while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
  }
}

}  // namespace plat
