// Shared memory of platform/system on Linux: a sealed memfd whose descriptor number is the
// handle a child inherits.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/system/system.h"

namespace plat {
namespace {
// Size is frozen and no further seal can be added, but writing stays allowed; SharedMemory_Adopt
// requires all three.
constexpr unsigned kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;
}  // namespace

int SharedMemory_Create(const char* name, size_t size, SharedMemory* out) {
  const int fd = memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return errno;
  // A new memfd is empty, so it gets its size first: once F_SEAL_GROW is on, ftruncate could not
  // enlarge it.
  if (ftruncate(fd, off_t(size)) != 0 || fcntl(fd, F_ADD_SEALS, kSeals) != 0) {
    // Saved first, since close may overwrite errno.
    const int error = errno;
    close(fd);
    return error;
  }
  *out = SharedMemory{fd, nullptr, size};
  return 0;
}

int SharedMemory_Adopt(int handle, const char* name, size_t size, SharedMemory* out) {
  if (fcntl(handle, F_GETFD) < 0) return errno;
  // A memfd's link in /proc names it "/memfd:<name> (deleted)".
  char link[64], target[128], expected[96];
  snprintf(link, sizeof link, "/proc/self/fd/%d", handle);
  const ssize_t len = readlink(link, target, sizeof target - 1);
  if (len < 0) return errno;
  target[len] = '\0';
  const int prefix = snprintf(expected, sizeof expected, "/memfd:%s", name);
  // snprintf returns the untruncated length, so a name over 88 characters (7 for "/memfd:", 95 at
  // most) is refused rather than compared cut short.
  if (prefix <= 0 || size_t(prefix) >= sizeof expected || strncmp(target, expected, size_t(prefix)) != 0)
    return EBADF;
  struct stat st;
  if (fstat(handle, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode) || st.st_size != off_t(size)) return EINVAL;
  const int seals = fcntl(handle, F_GET_SEALS);
  if (seals < 0) return errno;
  // Extra seals pass; one missing from kSeals does not.
  if ((unsigned(seals) & kSeals) != kSeals) return EPERM;
  *out = SharedMemory{handle, nullptr, size};
  return 0;
}

int SharedMemory_Map(SharedMemory* block) {
  void* p = mmap(nullptr, block->size, PROT_READ | PROT_WRITE, MAP_SHARED, block->handle, 0);
  if (p == MAP_FAILED) return errno;
  // Set only on success, so SharedMemory_Close never unmaps MAP_FAILED.
  block->data = p;
  return 0;
}

void SharedMemory_SetInherited(const SharedMemory& block, bool inherited) {
  // Without FD_CLOEXEC the descriptor survives exec under the same number.
  if (block.handle >= 0) fcntl(block.handle, F_SETFD, inherited ? 0 : FD_CLOEXEC);
}

void SharedMemory_Close(SharedMemory* block) {
  // Closing the descriptor alone would leave the mapping in place.
  if (block->data) munmap(block->data, block->size);
  if (block->handle >= 0) close(block->handle);
  *block = SharedMemory{};
}

}  // namespace plat
