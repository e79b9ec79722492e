// POSIX implementation of the platform clock (CLOCK_MONOTONIC, nanosleep, clock_nanosleep).
#include "platform/clock/clock.h"

#include <sched.h>
#include <time.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <cerrno>

namespace plat {

int64_t ClockMicroseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t ThreadCpuMicroseconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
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

void SleepUntilMicroseconds(int64_t clockMicroseconds) {
#if defined(__linux__)
  thread_local bool slackLowered = false;
  if (!slackLowered) {
    prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);  // nanoseconds
    slackLowered = true;
  }
#endif
  if (clockMicroseconds <= ClockMicroseconds()) return;
  // Once the clock has passed the count's whole microseconds, ClockMicroseconds reads the count.
  const timespec due{time_t(clockMicroseconds / 1000000), long((clockMicroseconds % 1000000) * 1000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
  }
}

}  // namespace plat
