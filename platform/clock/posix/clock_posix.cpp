// POSIX implementation of the platform clock (CLOCK_MONOTONIC, nanosleep, clock_nanosleep).
#include "platform/clock/clock.h"

#include <sched.h>
#include <time.h>
#if defined(__linux__)
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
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

#if defined(__linux__)
namespace {
// The thread's own scheduler statistics, open for the thread's life: "<run ns> <wait ns>
// <slices>", the second the time spent runnable on a run queue. Read with pread, so that a
// reading costs one system call. -2 until opened, -1 where the file cannot be opened.
struct SchedStat {
  int fd = -2;
  ~SchedStat() {
    if (fd >= 0) close(fd);
  }
};
thread_local SchedStat t_schedStat;
}  // namespace

int64_t ThreadCoreWaitMicroseconds() {
  if (t_schedStat.fd == -2) t_schedStat.fd = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  if (t_schedStat.fd < 0) return 0;
  char text[96];
  const ssize_t n = pread(t_schedStat.fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  text[n] = '\0';
  unsigned long long ran = 0, waited = 0;
  if (sscanf(text, "%llu %llu", &ran, &waited) != 2) return 0;
  return int64_t(waited / 1000);
}
#else
int64_t ThreadCoreWaitMicroseconds() { return 0; }
#endif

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
