// POSIX (Linux) implementation of the machine, user and process questions of platform/system.
#include <ifaddrs.h>
#include <malloc.h>
#include <signal.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>

#include "platform/system/system.h"

extern char** environ;

namespace plat {

bool System_MachineId(char* out, size_t room) {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    FILE* f = fopen(path, "r");
    if (!f) continue;
    char line[128] = {};
    const bool read = fgets(line, sizeof line, f) != nullptr;
    fclose(f);
    if (!read) continue;
    size_t n = strcspn(line, "\r\n");
    if (n == 0 || n >= room) continue;
    memcpy(out, line, n);
    out[n] = 0;
    return true;
  }
  return false;
}

void System_UserLocale(char language[16], char region[16]) {
  language[0] = region[0] = 0;
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    value = getenv(name);
    if (value && *value) break;
  }
  if (!value || !*value) return;
  // language[_REGION][.codeset][@modifier]
  size_t i = 0;
  while (value[i] && isalpha(static_cast<unsigned char>(value[i])) && i < 15) {
    language[i] = char(tolower(static_cast<unsigned char>(value[i])));
    ++i;
  }
  language[i] = 0;
  if (strcmp(language, "c") == 0 || strcmp(language, "posix") == 0 || i < 2) {
    language[0] = 0;
    return;
  }
  if (value[i] != '_') return;
  size_t j = 0;
  for (++i; value[i] && isalpha(static_cast<unsigned char>(value[i])) && j < 15; ++i, ++j)
    region[j] = char(toupper(static_cast<unsigned char>(value[i])));
  region[j] = 0;
}

int64_t System_Version() {
  utsname u;
  if (uname(&u) != 0) return -1;
  int major = 0, minor = 0;
  if (sscanf(u.release, "%d.%d", &major, &minor) != 2) return -1;
  return int64_t(major) * 65536 + minor;
}

bool System_IsNetworkConnected() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
    up = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
  }
  freeifaddrs(list);
  return up;
}

namespace {
// What ends a process when a terminal or the system asks it to: the interrupt and quit keys, the
// terminate request, the hang-up of a closed terminal, and the two user signals (the runtime
// gives them no other meaning, so they keep their usual one, ending the process, but cleanly).
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2};
// Signals that stand for an error the call that caused it returns anyway: a write to a pipe or
// socket nobody reads (EPIPE) and a write past the file-size limit (EFBIG). Ignored, so that the
// write fails, says so and leaves the old file, instead of the process ending mid-write.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

// The attributes every child is started with: a signal this process ignores would stay ignored
// across the program change, so the ignored ones go back to the system's default for it.
struct ChildSignals {
  posix_spawnattr_t attr;
  ChildSignals() {
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : kIgnoredSignals) sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  }
  ~ChildSignals() { posix_spawnattr_destroy(&attr); }
  ChildSignals(const ChildSignals&) = delete;
  ChildSignals& operator=(const ChildSignals&) = delete;
};
}  // namespace

bool Process_SpawnDetached(const char* const* argv, int* error) {
  pid_t pid = 0;
  ChildSignals signals;
  const int rc = posix_spawnp(&pid, argv[0], nullptr, &signals.attr, const_cast<char* const*>(argv), environ);
  if (rc != 0) {
    if (error) *error = rc;
    return false;
  }
  // Reaped when it ends, so no zombie is left behind. (Where the system will not start another
  // thread, the program still runs: it is left to be reaped when this process ends.)
  try {
    std::thread([pid] {
      int status = 0;
      waitpid(pid, &status, 0);
    }).detach();
  } catch (const std::system_error&) {
  }
  return true;
}

bool Process_Spawn(const char* const* argv, const char* workingFolder, int32_t* pid, int* error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (workingFolder && *workingFolder) posix_spawn_file_actions_addchdir_np(&actions, workingFolder);
  pid_t child = 0;
  ChildSignals signals;
  const int rc = posix_spawn(&child, argv[0], &actions, &signals.attr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    if (error) *error = rc;
    return false;
  }
  if (pid) *pid = int32_t(child);
  return true;
}

int Process_HasEnded(int32_t pid, int* exitCode) {
  int status = 0;
  const pid_t r = waitpid(pid_t(pid), &status, WNOHANG);
  if (r == pid_t(pid)) {
    if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    return 1;
  }
  if (r == 0) return 0;
  // Not a child of this process: a signal of 0 tells whether it is still there.
  if (kill(pid_t(pid), 0) == 0) return 0;
  return errno == ESRCH ? 1 : -1;
}

void Process_StopSelf() { raise(SIGSTOP); }

std::string System_ExecutablePath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

void System_SetEnvironment(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

void System_KeepFreedHeap() {
#if defined(__GLIBC__) && !defined(SW_SANITIZE)
  // The graphics driver frees its per-frame working memory at the end of each frame (a software
  // rasteriser's binned commands reach megabytes); under glibc's default 128 KiB trim threshold
  // the top of the heap went back to the system every frame and was faulted in again the next.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
#endif
}

void System_RandomBytes(void* out, size_t n) {
  auto* bytes = static_cast<unsigned char*>(out);
  size_t got = 0;
  while (got < n) {
    const ssize_t r = getrandom(bytes + got, n - got, 0);
    if (r <= 0) break;
    got += size_t(r);
  }
  if (got == n) return;
  memset(bytes, 0, n);
  const uint64_t t = uint64_t(time(nullptr)) ^ (uint64_t(getpid()) << 32);
  memcpy(bytes, &t, std::min(n, sizeof t));
}

namespace {
volatile sig_atomic_t g_stopRequested = 0;
volatile sig_atomic_t g_firstStopMs = 0;  // since g_catchOriginMs
int64_t g_catchOriginMs = 0;

int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A signal within a quarter second of the first is the same request delivered twice (a process
// group's signal reaches the process both directly and through its group); a later one is the
// user insisting, and takes the system's way: the process ends at once.
void OnStopSignal(int sig) {
  const int64_t now = MonotonicMs() - g_catchOriginMs;
  if (!g_stopRequested) {
    g_firstStopMs = sig_atomic_t(now);
    g_stopRequested = 1;
    return;
  }
  if (now - int64_t(g_firstStopMs) < 250) return;
  signal(sig, SIG_DFL);
  raise(sig);
}
}  // namespace

void System_CatchStopSignals() {
  g_catchOriginMs = MonotonicMs();
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : kStopSignals) sigaddset(&action.sa_mask, sig);
  action.sa_flags = SA_RESTART;
  for (int sig : kStopSignals) sigaction(sig, &action, nullptr);
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int sig : kIgnoredSignals) sigaction(sig, &ignore, nullptr);
}

bool System_StopRequested() { return g_stopRequested != 0; }

}  // namespace plat

int32_t plat::System_ProcessId() { return int32_t(getpid()); }

int64_t plat::System_PrivateMemoryBytes() {
  FILE* f = fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long long kib = -1;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "RssAnon: %lld kB", &kib) == 1) break;
  fclose(f);
  return kib < 0 ? -1 : int64_t(kib) * 1024;
}
