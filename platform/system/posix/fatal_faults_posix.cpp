// Fatal faults of platform/system on POSIX: signal handlers on an alternate stack, and the
// async-signal-safe calls (write, open, mkdir, close, _exit, backtrace_symbols_fd) the report
// is made with.
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/system/system.h"

namespace plat {
namespace {
FatalFaultHandler g_handler = nullptr;
alignas(16) char g_altStack[64 * 1024];

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  g_handler(sig, info ? info->si_addr : nullptr);
}
}  // namespace

void System_InstallFatalFaultHandler(FatalFaultHandler handler) {
  g_handler = handler;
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
}

void System_FaultWrite(int file, const char* text) {
  size_t n = strlen(text);
  while (n > 0) {
    const ssize_t w = write(file, text, n);
    if (w <= 0) return;
    text += w;
    n -= size_t(w);
  }
}

int System_FaultCreateFile(const char* folder, const char* path) {
  mkdir(folder, 0777);
  // Never waited on and never written through to anything but a regular file (a FIFO there would
  // hold the crashing process for ever); emptied once it is known to be one.
  const int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0 || ftruncate(fd, 0) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void System_FaultWriteBacktrace(int file) {
  void* frames[64];
  const int n = backtrace(frames, 64);
  backtrace_symbols_fd(frames, n, file);
}

void System_FaultCloseFile(int file) { close(file); }

void System_FaultExit(int code) { _exit(code); }

}  // namespace plat
