// POSIX implementation of the platform file-system layer.
#include "platform/fs/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <ftw.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace plat {

FsKind Fs_Kind(const char* path) {
  int error = 0;
  return Fs_Kind(path, &error);
}

FsKind Fs_Kind(const char* path, int* error) {
  *error = 0;
  if (!path || !*path) {
    *error = EINVAL;
    return FsKind::None;
  }
  struct stat st;
  if (stat(path, &st) != 0) {
    *error = errno;
    return FsKind::None;
  }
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

int Fs_RenameNoReplace(const char* oldPath, const char* newPath) {
  if (!oldPath || !newPath) return EINVAL;
  return renameat2(AT_FDCWD, oldPath, AT_FDCWD, newPath, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

bool Fs_RemoveFile(const char* path) { return path && unlink(path) == 0; }

bool Fs_IsSymlink(const char* path) {
  struct stat st;
  return path && *path && lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

FILE* Fs_CreateNoFollow(const char* path) {
  if (!path || !*path) return nullptr;
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  FILE* f = fdopen(fd, "w");
  if (!f) close(fd);
  return f;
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

// The folder part of a path.
std::string ParentOf(const char* path) {
  const char* slash = strrchr(path, '/');
  if (!slash) return ".";
  if (slash == path) return "/";
  return std::string(path, size_t(slash - path));
}

// Creates a scratch file "<name>.<12 hex digits>.tmp" in the folder: exclusively and without
// following a link, so an existing entry of that name (file or link) is never opened. The
// descriptor, or -1 with errno set; `tmp` receives the name.
int CreateScratch(int dir, const char* name, std::string& tmp) {
  static uint64_t counter = 0;
  for (int attempt = 0; attempt < 16; ++attempt) {
    uint64_t r = 0;
    if (getrandom(&r, sizeof r, GRND_NONBLOCK) != ssize_t(sizeof r))
      r = (uint64_t(getpid()) << 32) ^ __atomic_add_fetch(&counter, 1, __ATOMIC_RELAXED) ^ uint64_t(time(nullptr));
    char suffix[24];
    snprintf(suffix, sizeof suffix, ".%012llx.tmp", (unsigned long long)(r & 0xFFFFFFFFFFFFull));
    tmp = std::string(name) + suffix;
    int fd = openat(dir, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}
}  // namespace

AtomicFileWriter::~AtomicFileWriter() { Abort(); }

bool AtomicFileWriter::Fail(const char* step, int err, std::string* errorOut) {
  Abort();
  SetError(errorOut, step, err);
  return false;
}

void AtomicFileWriter::Abort() {
  if (fd_ >= 0) close(fd_);
  // The scratch file is removed by its name in the folder as it was opened.
  if (dir_ >= 0) {
    unlinkat(dir_, tmp_.c_str(), 0);
    close(dir_);
  }
  fd_ = dir_ = -1;
}

bool AtomicFileWriter::Begin(const char* path, std::string* errorOut) {
  Abort();
  if (!path || !*path) return Fail("arguments", EINVAL, errorOut);
  const char* slash = strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  if (!*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return Fail("arguments", EISDIR, errorOut);
  name_ = name;
  dir_ = open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_ < 0) return Fail("open folder", errno, errorOut);
  fd_ = CreateScratch(dir_, name, tmp_);
  if (fd_ < 0) {
    const int e = errno;
    close(dir_);
    dir_ = -1;
    return Fail("open", e, errorOut);
  }
  return true;
}

bool AtomicFileWriter::Write(const void* data, size_t length, std::string* errorOut) {
  if (fd_ < 0 || (length && !data)) return Fail("write", EINVAL, errorOut);
  const char* p = static_cast<const char*>(data);
  size_t left = length;
  while (left > 0) {
    ssize_t n = write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("write", errno, errorOut);
    }
    if (n == 0) return Fail("write", ENOSPC, errorOut);  // no progress: a full device rather than a loop
    p += n;
    left -= size_t(n);
  }
  return true;
}

bool AtomicFileWriter::Commit(std::string* errorOut) {
  if (fd_ < 0) return Fail("write", EINVAL, errorOut);
  if (fsync(fd_) != 0) return Fail("fsync", errno, errorOut);
  const int closed = close(fd_);
  fd_ = -1;
  if (closed != 0) return Fail("close", errno, errorOut);
  if (renameat(dir_, tmp_.c_str(), dir_, name_.c_str()) != 0) return Fail("rename", errno, errorOut);
  // Make the rename itself durable; the data is already safe, so a failure here (some file
  // systems refuse fsync on folders) does not undo the save.
  fsync(dir_);
  close(dir_);
  dir_ = -1;
  return true;
}

bool Fs_WriteFileAtomic(const char* path, const void* data, size_t length, std::string* errorOut) {
  if (length && !data) {
    SetError(errorOut, "arguments", EINVAL);
    return false;
  }
  AtomicFileWriter writer;
  return writer.Begin(path, errorOut) && writer.Write(data, length, errorOut) && writer.Commit(errorOut);
}

// ---- folders ----------------------------------------------------------------------------------

int Fs_MakeDirectoryMode(const char* path, unsigned mode) {
  if (!path || !*path) return EINVAL;
  return mkdir(path, mode_t(mode)) == 0 ? 0 : errno;
}

namespace {
std::string AbsoluteEnvFolder(const char* name) {
  const char* v = getenv(name);
  if (!v || v[0] != '/') return std::string();
  std::string s = v;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

uint32_t AttributesOf(const struct stat& st, const char* name) {
  uint32_t a = 0;
  if (S_ISDIR(st.st_mode))
    a |= kFsAttrDirectory;
  else if (S_ISREG(st.st_mode))
    a |= kFsAttrArchive;
  else if (!S_ISLNK(st.st_mode))
    a |= kFsAttrSystem;
  if (!(st.st_mode & S_IWUSR)) a |= kFsAttrReadOnly;
  if (name && name[0] == '.') a |= kFsAttrHidden;
  return a;
}
}  // namespace

std::string Fs_TempDirectory() {
  std::string t = AbsoluteEnvFolder("TMPDIR");
  return t.empty() ? std::string("/tmp") : t;
}

std::string Fs_CacheDirectory() {
  std::string c = AbsoluteEnvFolder("XDG_CACHE_HOME");
  if (!c.empty()) return c;
  std::string home = Fs_HomeDirectory();
  if (home.empty() || home[0] != '/') return std::string();
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return (home == "/" ? std::string() : home) + "/.cache";
}

bool Fs_Attributes(const char* path, uint32_t* attributes) {
  struct stat st;
  if (!path || !*path || stat(path, &st) != 0) return false;
  const char* slash = strrchr(path, '/');
  *attributes = AttributesOf(st, slash ? slash + 1 : path);
  return true;
}

bool Fs_FindMatches(const char* folder, const char* pattern, std::vector<FsEntry>& out) {
  if (!folder || !pattern) return false;
  DIR* d = opendir(*folder ? folder : ".");
  if (!d) return false;
  std::string base = *folder ? folder : ".";
  if (base.back() != '/') base += '/';
  while (struct dirent* e = readdir(d)) {
    const char* n = e->d_name;
    if (strcmp(n, ".") == 0 || strcmp(n, "..") == 0) continue;
    if (fnmatch(pattern, n, FNM_CASEFOLD) != 0) continue;
    struct stat st;
    if (lstat((base + n).c_str(), &st) != 0) continue;  // gone since the listing
    out.push_back(FsEntry{n, AttributesOf(st, n)});
  }
  closedir(d);
  return true;
}

namespace {
// State of the one tree removal running on this thread (nftw's callback takes no user data).
thread_local bool t_rootRemoved;

// Unlinks or removes one entry; when the folder holding it refuses (no write permission), the
// folder is made writable and the step tried once more.
bool RemoveEntry(const char* path, bool folder) {
  auto attempt = [&] { return (folder ? rmdir(path) : unlink(path)) == 0; };
  if (attempt()) return true;
  if (errno != EACCES && errno != EPERM) return false;
  std::string parent = ParentOf(path);
  struct stat st;
  if (stat(parent.c_str(), &st) != 0 || chmod(parent.c_str(), st.st_mode | S_IWUSR | S_IXUSR) != 0)
    return false;
  return attempt();
}

int RemoveVisit(const char* path, const struct stat* st, int type, struct FTW* ftw) {
  bool ok;
  switch (type) {
    case FTW_DP:
    case FTW_D:
    case FTW_DNR: ok = RemoveEntry(path, true); break;
    case FTW_F:
      // A read-only file is made writable before it goes, as on systems where that matters.
      if (st && !(st->st_mode & S_IWUSR)) chmod(path, st->st_mode | S_IWUSR);
      ok = RemoveEntry(path, false);
      break;
    default:  // FTW_SL, FTW_SLN, FTW_NS: the entry itself goes, nothing behind it is touched
      ok = RemoveEntry(path, false);
      break;
  }
  if (ok && ftw->level == 0) t_rootRemoved = true;
  return ok ? 0 : 1;
}
}  // namespace

bool Fs_RemoveTree(const char* path) {
  if (!path || !*path) return false;
  struct stat st;
  if (lstat(path, &st) != 0) return false;
  t_rootRemoved = false;
  nftw(path, RemoveVisit, 16, FTW_DEPTH | FTW_PHYS);
  return t_rootRemoved;
}

}  // namespace plat
