// The crash report of -minidump, -fullminidump and -headless. The handler runs inside a signal
// handler, where only async-signal-safe calls may be made: it writes fixed texts and numbers it
// formats itself with write(2), opens the crash file with open(2) and ends with _exit(2). The
// file's name (a fresh UUID) and folder are prepared outside the handler; backtrace(3) is called
// once at installation so that the handler's call allocates nothing.
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "runtime/shell/runner.h"

namespace {

char g_uuid[40];
char g_folder[4096];
char g_path[4200];
bool g_full = false;
bool g_installed = false;
alignas(16) char g_altStack[64 * 1024];

void Put(int fd, const char* s) {
  size_t n = strlen(s);
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= size_t(w);
  }
}

// Hexadecimal digits of v, at least `width` of them, into out (no allocation).
void Hex(char* out, uint64_t v, int width) {
  char tmp[17];
  int n = 0;
  do {
    tmp[n++] = "0123456789abcdef"[v & 15];
    v >>= 4;
  } while (v && n < 16);
  while (n < width) tmp[n++] = '0';
  for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  out[n] = '\0';
}

void NewUuid() {
  unsigned char b[16] = {};
  if (getrandom(b, sizeof b, 0) != ssize_t(sizeof b)) {
    // Without random bytes the time and process id still give a name of its own.
    uint64_t t = uint64_t(time(nullptr)) ^ (uint64_t(getpid()) << 32);
    memcpy(b, &t, sizeof t);
  }
  b[6] = uint8_t((b[6] & 0x0F) | 0x40);
  b[8] = uint8_t((b[8] & 0x3F) | 0x80);
  snprintf(g_uuid, sizeof g_uuid, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
           b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  char hex[20];
  Put(1, "\nException detected during headless!\nBDL stack frame is!\n");
  Put(2, "CreateMiniDump called...\nminidump - ");
  Put(2, g_uuid);
  Put(2, "\n");
  mkdir(g_folder, 0777);
  const int fd = open(g_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Put(1, "CreateFile ");
    Put(1, g_path);
    Put(1, " failed.\n");
  } else {
    Put(fd, "signal 0x");
    Hex(hex, uint64_t(sig), 8);
    Put(fd, hex);
    Put(fd, " address 0x");
    Hex(hex, uint64_t(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr)), 16);
    Put(fd, hex);
    Put(fd, g_full ? "\nfull report\nstack:\n" : "\nstack:\n");
    void* frames[64];
    int n = backtrace(frames, 64);
    backtrace_symbols_fd(frames, n, fd);
    close(fd);
    Put(2, "Minidump created.\nMinidump filepath is ");
    Put(2, g_path);
    Put(2, ".\n");
  }
  Put(1, "Exception happened code=");
  Hex(hex, uint64_t(sig), 8);
  Put(1, hex);
  Put(1, " address=0x");
  Hex(hex, uint64_t(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr)), 16);
  Put(1, hex);
  Put(1, "\n");
  _exit(1);
}

}  // namespace

void Runner_InstallCrashHandler(const std::string& folder, bool full) {
  NewUuid();
  snprintf(g_folder, sizeof g_folder, "%s", folder.empty() ? "." : folder.c_str());
  const size_t len = strlen(g_folder);
  const bool endsWithSeparator = len > 0 && (g_folder[len - 1] == '/' || g_folder[len - 1] == '\\');
  snprintf(g_path, sizeof g_path, endsWithSeparator ? "%s%s.dmp" : "%s/%s.dmp", g_folder, g_uuid);
  g_full = full;
  if (g_installed) return;
  void* warm[1];
  backtrace(warm, 1);  // loads what backtrace needs now, not inside the handler
  stack_t ss = {};
  ss.ss_sp = g_altStack;
  ss.ss_size = sizeof g_altStack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa = {};
  sa.sa_sigaction = OnFatalSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(sig, &sa, nullptr);
  g_installed = true;
}

const char* Runner_CrashFilePath() { return g_path; }
