// POSIX implementation of the platform file-system layer.
#include "platform/fs/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <linux/openat2.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <atomic>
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
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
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

namespace {
// A read stream of an open descriptor when it is a regular file (blocking again for the reads;
// a regular file reads the same either way); the descriptor is closed otherwise.
FILE* ReadStreamOfFile(int fd) {
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    close(fd);
    return nullptr;
  }
  FILE* f = fdopen(fd, "rb");
  if (!f) close(fd);
  return f;
}
}  // namespace

FILE* Fs_OpenReadFile(const char* path) {
  if (!path || !*path) return nullptr;
  return ReadStreamOfFile(open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

FILE* Fs_OpenRegularFile(const char* path, const char* mode) {
  if (!path || !*path || !mode || !strchr("rwa", mode[0])) {
    errno = EINVAL;
    return nullptr;
  }
  const bool update = strchr(mode, '+') != nullptr;
  int flags = update ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
  if (mode[0] != 'r') flags |= O_CREAT;
  if (mode[0] == 'a') flags |= O_APPEND;
  if (mode[0] == 'w' && strchr(mode, 'x')) flags |= O_EXCL;
  // Opened without waiting (a FIFO's open waits for its other end, a device's for the device),
  // and emptied only once it is known to be a regular file.
  const int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int why = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    close(fd);
    errno = why;
    return nullptr;
  }
  const int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 || (mode[0] == 'w' && ftruncate(fd, 0) != 0)) {
    const int why = errno;
    close(fd);
    errno = why;
    return nullptr;
  }
  // fdopen takes the mode as fopen does, less the creation flags it cannot act on.
  char streamMode[4] = {mode[0], 0, 0, 0};
  if (update) streamMode[1] = '+';
  FILE* f = fdopen(fd, streamMode);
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

namespace {
// The last component of a writer's path, or null when the path names no file.
const char* FileNameOf(const char* path) {
  if (!path || !*path) return nullptr;
  const char* slash = strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  if (!*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return nullptr;
  return name;
}
}  // namespace

bool AtomicFileWriter::Begin(const char* path, std::string* errorOut) {
  Abort();
  const char* name = FileNameOf(path);
  if (!name) return Fail("arguments", path && *path ? EISDIR : EINVAL, errorOut);
  return Start(open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), name, errorOut);
}

bool AtomicFileWriter::BeginNoLinks(const char* path, std::string* errorOut) {
  Abort();
  const char* name = FileNameOf(path);
  if (!name) return Fail("arguments", path && *path ? EISDIR : EINVAL, errorOut);
  return Start(Fs_OpenFolderNoLinks(ParentOf(path).c_str()), name, errorOut);
}

bool AtomicFileWriter::Start(int dir, const char* name, std::string* errorOut) {
  dir_ = dir;
  if (dir_ < 0) return Fail("open folder", errno, errorOut);
  name_ = name;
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

namespace {
// Lists an open folder (the DIR takes the descriptor and closes it).
bool FindIn(int dir, const char* pattern, std::vector<FsEntry>& out) {
  if (dir < 0) return false;
  DIR* d = fdopendir(dir);
  if (!d) {
    close(dir);
    return false;
  }
  while (struct dirent* e = readdir(d)) {
    const char* n = e->d_name;
    if (strcmp(n, ".") == 0 || strcmp(n, "..") == 0) continue;
    if (fnmatch(pattern, n, FNM_CASEFOLD) != 0) continue;
    struct stat st;
    if (fstatat(dirfd(d), n, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone since the listing
    out.push_back(FsEntry{n, AttributesOf(st, n)});
  }
  closedir(d);
  return true;
}
}  // namespace

bool Fs_FindMatches(const char* folder, const char* pattern, std::vector<FsEntry>& out) {
  if (!folder || !pattern) return false;
  return FindIn(open(*folder ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), pattern, out);
}

// ---- acting through folder handles, links refused -----------------------------------------

namespace {
std::atomic<bool> g_componentWalk{false};  // tests; any thread reads it

// The segments of an absolute path; false (errno EINVAL) for a relative path or a "." or
// ".." segment, which a path with every link resolved never holds.
bool Segments(const char* path, std::vector<std::string>& out) {
  errno = EINVAL;
  if (!path || path[0] != '/') return false;
  for (const char* p = path; *p;) {
    while (*p == '/') ++p;
    const char* end = strchrnul(p, '/');
    if (end == p) break;
    std::string seg(p, size_t(end - p));
    if (seg == "." || seg == "..") return false;
    out.push_back(std::move(seg));
    p = end;
  }
  return true;
}

// The folder opened by the kernel in one call that refuses every symbolic link on the way;
// -2 when the kernel has no such call (or a filter forbids it), so the caller walks itself.
int OpenWhole(const char* path) {
  static std::atomic<bool> missing{false};
  if (missing.load(std::memory_order_relaxed) || g_componentWalk.load(std::memory_order_relaxed)) return -2;
  struct open_how how;
  memset(&how, 0, sizeof how);
  how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const long fd = syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how);
  if (fd >= 0) return int(fd);
  if (errno == ENOSYS || errno == EPERM || errno == E2BIG) {
    missing.store(true, std::memory_order_relaxed);
    return -2;
  }
  return -1;
}

// The folders of the segments opened from "/" one by one, every step relative to the handle
// before it and refusing a link, so no name is looked up twice; with `make`, a missing folder is
// made (mkdirat in the one before) and then opened. The last one read-only, or -1 with errno.
int WalkFolders(const std::vector<std::string>& segs, bool make) {
  int fd = open("/", (segs.empty() ? O_RDONLY : O_PATH) | O_DIRECTORY | O_CLOEXEC);
  for (size_t i = 0; fd >= 0 && i < segs.size(); ++i) {
    const char* seg = segs[i].c_str();
    const int flags = (i + 1 == segs.size() ? O_RDONLY : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int next = openat(fd, seg, flags);
    if (next < 0 && make && errno == ENOENT && (mkdirat(fd, seg, 0777) == 0 || errno == EEXIST))
      next = openat(fd, seg, flags);
    const int e = errno;
    close(fd);
    errno = e;
    fd = next;
  }
  return fd;
}

// The folder holding the last component, opened without links; *last receives the component.
int OpenParentNoLinks(const char* path, std::string* last) {
  std::vector<std::string> segs;
  if (!Segments(path, segs)) return -1;
  if (segs.empty()) {
    errno = EINVAL;  // "/" has no folder holding it
    return -1;
  }
  *last = segs.back();
  std::string parent;
  for (size_t i = 0; i + 1 < segs.size(); ++i) parent += "/" + segs[i];
  return Fs_OpenFolderNoLinks(parent.empty() ? "/" : parent.c_str());
}

// Unlinks an entry of an open folder; when the folder refuses (no write permission), the
// folder is made writable through its handle and the step tried once more.
bool RemoveAt(int dir, const char* name, int flags) {
  if (unlinkat(dir, name, flags) == 0) return true;
  if (errno != EACCES && errno != EPERM) return false;
  struct stat st;
  if (fstat(dir, &st) != 0 || fchmod(dir, st.st_mode | S_IWUSR | S_IXUSR) != 0) return false;
  return unlinkat(dir, name, flags) == 0;
}

bool RemoveTreeIn(int parent, const char* name);

// Removes everything in the open folder: folders below are opened from it with O_NOFOLLOW,
// every other entry (a link too) is unlinked itself. Stops at the first entry that stays.
// One descriptor per level: a tree deeper than the descriptors left stops there.
bool EmptyFolder(int dir) {
  const int listing = dup(dir);
  if (listing < 0) return false;
  DIR* d = fdopendir(listing);
  if (!d) {
    close(listing);
    return false;
  }
  std::vector<std::string> names;
  while (struct dirent* e = readdir(d))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  closedir(d);
  for (const std::string& n : names)
    if (!RemoveTreeIn(dir, n.c_str()) && errno != ENOENT) return false;  // ENOENT: gone meanwhile
  return true;
}

// Removes the entry of an open folder with everything below it; see Fs_RemoveTree. False with
// errno set when something stays.
bool RemoveTreeIn(int parent, const char* name) {
  struct stat st;
  if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return RemoveAt(parent, name, 0);  // a link (or a file) goes itself
  const int dir = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) {
    // A folder that may not be listed still goes when it is empty; one that has just become a
    // link goes as a link.
    return errno == ELOOP || errno == ENOTDIR ? RemoveAt(parent, name, 0) : RemoveAt(parent, name, AT_REMOVEDIR);
  }
  const bool gone = EmptyFolder(dir) && RemoveAt(parent, name, AT_REMOVEDIR);
  close(dir);
  return gone;
}
}  // namespace

bool Fs_RemoveTree(const char* path) {
  if (!path || !*path) return false;
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const char* name = FileNameOf(p.c_str());
  if (!name || p == "/") return false;
  // The folders above the tree are the caller's to name (links there are followed); below it,
  // everything goes through handles.
  const int parent = open(ParentOf(p.c_str()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return false;
  const bool gone = RemoveTreeIn(parent, name);
  close(parent);
  return gone;
}

void Fs_SetComponentWalkForTests(bool on) { g_componentWalk.store(on); }

int Fs_OpenFolderNoLinks(const char* path) {
  std::vector<std::string> segs;
  if (!Segments(path, segs)) return -1;
  const int whole = OpenWhole(path);
  return whole != -2 ? whole : WalkFolders(segs, false);
}

int Fs_RemoveFileNoLinks(const char* path) {
  std::string name;
  const int dir = OpenParentNoLinks(path, &name);
  if (dir < 0) return errno;
  const int rc = unlinkat(dir, name.c_str(), 0) == 0 ? 0 : errno;
  close(dir);
  return rc;
}

int Fs_RenameNoLinks(const char* oldPath, const char* newPath) {
  std::string from, to;
  const int a = OpenParentNoLinks(oldPath, &from);
  if (a < 0) return errno;
  const int b = OpenParentNoLinks(newPath, &to);
  if (b < 0) {
    const int e = errno;
    close(a);
    return e;
  }
  const int rc = renameat(a, from.c_str(), b, to.c_str()) == 0 ? 0 : errno;
  close(a);
  close(b);
  return rc;
}

int Fs_MakeDirectoriesNoLinks(const char* path) {
  std::vector<std::string> segs;
  if (!Segments(path, segs)) return errno;
  const int fd = WalkFolders(segs, true);
  if (fd < 0) return errno;
  close(fd);
  return 0;
}

namespace {
bool StatNoLinks(const char* path, struct stat* st, std::string* name) {
  const int dir = OpenParentNoLinks(path, name);
  if (dir < 0) return false;
  const bool ok = fstatat(dir, name->c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
  close(dir);
  return ok;
}
}  // namespace

FsKind Fs_KindNoLinks(const char* path) {
  struct stat st;
  std::string name;
  if (!StatNoLinks(path, &st, &name)) return FsKind::None;
  if (S_ISREG(st.st_mode)) return FsKind::File;
  if (S_ISDIR(st.st_mode)) return FsKind::Directory;
  return FsKind::Other;
}

bool Fs_AttributesNoLinks(const char* path, uint32_t* attributes) {
  struct stat st;
  std::string name;
  if (!StatNoLinks(path, &st, &name)) return false;
  *attributes = AttributesOf(st, name.c_str());
  return true;
}

FILE* Fs_OpenReadNoLinks(const char* path) {
  std::string name;
  const int dir = OpenParentNoLinks(path, &name);
  if (dir < 0) return nullptr;
  // Non-blocking so that a FIFO put there cannot hold the open; a regular file reads the same.
  const int fd = openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  close(dir);
  return ReadStreamOfFile(fd);
}

bool Fs_FindMatchesNoLinks(const char* folder, const char* pattern, std::vector<FsEntry>& out) {
  if (!folder || !pattern) return false;
  return FindIn(Fs_OpenFolderNoLinks(folder), pattern, out);
}

bool Fs_RemoveTreeNoLinks(const char* path) {
  std::string name;
  const int parent = OpenParentNoLinks(path, &name);
  if (parent < 0) return false;
  const bool gone = RemoveTreeIn(parent, name.c_str());
  close(parent);
  return gone;
}

}  // namespace plat
