// POSIX implementation of the platform file-system layer.
#include "platform/fs/fs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plat {

FsKind Fs_Kind(const char* path) {
  if (!path || !*path) return FsKind::None;
  struct stat st;
  if (stat(path, &st) != 0) return FsKind::None;
  if (S_ISREG(st.st_mode)) return FsKind::File;
  if (S_ISDIR(st.st_mode)) return FsKind::Directory;
  return FsKind::Other;
}

bool Fs_GetCurrentDirectory(std::string& out) {
  std::vector<char> buf(PATH_MAX);
  for (;;) {
    if (getcwd(buf.data(), buf.size())) {
      out = buf.data();
      return true;
    }
    if (errno != ERANGE || buf.size() > (1u << 20)) return false;
    buf.resize(buf.size() * 2);
  }
}

bool Fs_MakeDirectory(const char* path) { return path && mkdir(path, 0777) == 0; }

int Fs_Rename(const char* oldPath, const char* newPath) {
  if (!oldPath || !newPath) return EINVAL;
  return rename(oldPath, newPath) == 0 ? 0 : errno;
}

bool Fs_RemoveFile(const char* path) { return path && unlink(path) == 0; }

bool Fs_IsSymlink(const char* path) {
  struct stat st;
  return path && *path && lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

bool Fs_RealPath(const char* path, std::string& out) {
  if (!path || !*path) return false;
  char* r = realpath(path, nullptr);
  if (!r) return false;
  out = r;
  free(r);
  return true;
}

const char* Fs_GetEnv(const char* name) { return getenv(name); }

std::string Fs_HomeDirectory() {
  const char* h = getenv("HOME");
  if (h && *h) return h;
  long n = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(n > 0 ? size_t(n) : 16384);
  struct passwd pw;
  struct passwd* res = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &res) == 0 && res && res->pw_dir)
    return res->pw_dir;
  return std::string();
}

bool Fs_FileSize(const char* path, uint64_t* size) {
  struct stat st;
  if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = uint64_t(st.st_size);
  return true;
}

namespace {
void SetError(std::string* out, const char* step, int err) {
  if (!out) return;
  *out = step;
  *out += ": ";
  *out += strerror(err);
}

// The folder part of a path, for the flush of the directory entry after the rename.
std::string ParentOf(const char* path) {
  const char* slash = strrchr(path, '/');
  if (!slash) return ".";
  if (slash == path) return "/";
  return std::string(path, size_t(slash - path));
}
}  // namespace

bool Fs_WriteFileAtomic(const char* path, const void* data, size_t length,
                        std::string* errorOut) {
  if (!path || !*path || (length && !data)) {
    SetError(errorOut, "arguments", EINVAL);
    return false;
  }
  std::string tmp = std::string(path) + ".tmp";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    SetError(errorOut, "open", errno);
    return false;
  }
  const char* p = static_cast<const char*>(data);
  size_t left = length;
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      close(fd);
      unlink(tmp.c_str());
      SetError(errorOut, "write", e);
      return false;
    }
    if (n == 0) {  // no progress: treat as a full device rather than loop
      close(fd);
      unlink(tmp.c_str());
      SetError(errorOut, "write", ENOSPC);
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  if (fsync(fd) != 0) {
    int e = errno;
    close(fd);
    unlink(tmp.c_str());
    SetError(errorOut, "fsync", e);
    return false;
  }
  if (close(fd) != 0) {
    int e = errno;
    unlink(tmp.c_str());
    SetError(errorOut, "close", e);
    return false;
  }
  if (rename(tmp.c_str(), path) != 0) {
    int e = errno;
    unlink(tmp.c_str());
    SetError(errorOut, "rename", e);
    return false;
  }
  // Make the rename itself durable; the data is already safe, so a failure here (some file
  // systems refuse fsync on folders) does not undo the save.
  int dfd = open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

}  // namespace plat
