// The block shared with a runner started by game_change: a sealed memfd of exactly 56 bytes whose
// descriptor the child inherits, named in the environment.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/shell/runner.h"

namespace {

constexpr const char* kMemfdName = "SharedRunnerBlock";
constexpr unsigned kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

SharedRunnerBlock g_local = {640, 480, 640, 480, -1, -1, -1, -1, 1, 0, 0, {}, 0, 0, {}};
SharedRunnerBlock* g_block = &g_local;
int g_fd = -1;
bool g_ownsWindow = true;

// The descriptor a parent named, when it is one of our blocks: hexadecimal digits only (at most
// 32 bytes), an open memfd of ours, exactly 56 bytes, with its size sealed. Else -1 with errno.
int InheritedDescriptor(const char* text) {
  size_t n = strnlen(text, 33);
  if (n == 0 || n > 32 || strspn(text, "0123456789ABCDEFabcdef") != n) return errno = EINVAL, -1;
  errno = 0;
  unsigned long long v = strtoull(text, nullptr, 16);
  if (errno || v > 0x7FFFFFFF) return errno = EBADF, -1;
  const int fd = int(v);
  if (fcntl(fd, F_GETFD) < 0) return -1;
  char link[64], target[128];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t len = readlink(link, target, sizeof target - 1);
  if (len < 0) return -1;
  target[len] = '\0';
  if (strncmp(target, "/memfd:SharedRunnerBlock", 24) != 0) return errno = EBADF, -1;
  struct stat st;
  if (fstat(fd, &st) != 0) return -1;
  if (!S_ISREG(st.st_mode) || st.st_size != off_t(sizeof(SharedRunnerBlock))) return errno = EINVAL, -1;
  const int seals = fcntl(fd, F_GET_SEALS);
  if (seals < 0) return -1;
  if ((unsigned(seals) & kSeals) != kSeals) return errno = EPERM, -1;
  return fd;
}

SharedRunnerBlock* Map(int fd) {
  void* p = mmap(nullptr, sizeof(SharedRunnerBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<SharedRunnerBlock*>(p);
}

}  // namespace

void SharedRunnerBlock_Init() {
  if (g_fd >= 0) return;  // a restart pass keeps the block it has
  if (const char* handle = getenv(kRunnerBlockVariable)) {
    const int fd = InheritedDescriptor(handle);
    SharedRunnerBlock* mapped = fd >= 0 ? Map(fd) : nullptr;
    if (!mapped) {
      DebugConsole().Output("Unable to map inherited SharedRunnerBlock (error %u)!\n", unsigned(errno));
      fflush(nullptr);
      exit(1);
    }
    fcntl(fd, F_SETFD, FD_CLOEXEC);  // our own children get it only when published
    g_fd = fd;
    g_block = mapped;
    g_ownsWindow = false;
    unsetenv(kRunnerBlockVariable);
    return;
  }
  const int fd = memfd_create(kMemfdName, MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0 || ftruncate(fd, sizeof(SharedRunnerBlock)) != 0 || fcntl(fd, F_ADD_SEALS, kSeals) != 0) {
    DebugConsole().Output(
        "Unable to create file mapping for SharedRunnerBlock (error %u), game_change() will be unavailable\n",
        unsigned(errno));
    if (fd >= 0) close(fd);
    return;
  }
  SharedRunnerBlock* mapped = Map(fd);
  if (!mapped) {
    DebugConsole().Output("Unable to map SharedRunnerBlock (error %u), game_change() will be unavailable\n",
                          unsigned(errno));
    close(fd);
    return;
  }
  memcpy(mapped, &g_local, sizeof g_local);
  g_fd = fd;
  g_block = mapped;
}

SharedRunnerBlock* SharedRunnerBlock_Get() { return g_block; }
bool SharedRunnerBlock_IsShared() { return g_fd >= 0; }
bool SharedRunnerBlock_OwnsWindow() { return g_ownsWindow; }

void SharedRunnerBlock_PublishHandle() {
  if (g_fd < 0) return;
  fcntl(g_fd, F_SETFD, 0);
  char text[32];
  snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(g_fd));
  setenv(kRunnerBlockVariable, text, 1);
}

void SharedRunnerBlock_ClearHandle() {
  unsetenv(kRunnerBlockVariable);
  if (g_fd >= 0) fcntl(g_fd, F_SETFD, FD_CLOEXEC);
}

void SharedRunnerBlock_Release() {
  if (g_fd < 0) return;
  g_local = *g_block;
  munmap(g_block, sizeof(SharedRunnerBlock));
  close(g_fd);
  g_fd = -1;
  g_block = &g_local;
}
