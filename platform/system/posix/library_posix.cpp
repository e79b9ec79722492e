// POSIX (Linux) shared libraries of platform/system: dlopen, dlsym and dlclose.
//
// The loader's own open of a path waits when the path names a FIFO (for a writer) or a device
// (for the device), without end. So the path is first opened here without waiting, its kind
// taken from that open file, its bytes read and the file closed again: only a regular file goes
// on to the loader, which is then given the path itself. Loaded by its own path, a library keeps
// its folder as $ORIGIN (one that finds the libraries it ships beside itself loads), the loader
// knows it by that name and by its file's identity as usual (one file under two names is one
// library), and no descriptor outlives the load. A file swapped for a FIFO between the check and
// the load, which would take another process writing in the game's folder at that instant, is
// not guarded against.
//
// The loader answers a path with a library it holds already whenever one was loaded under that
// name, or from that file, and holds a library as long as anything does: another name it was loaded
// under (a link to its file), another loaded library that needs it, or the system itself (a library
// loaded never to be unloaded). Such a library's file replaced on disk, renamed over or rewritten
// in place, the path would load the old build, taken for the file now there. So this layer
// remembers, for each library it loaded and each one the loader brought in with it, the file it was
// loaded from: its size and a digest of its bytes, read through the descriptor the kind check opens
// anyway (the bytes, and not the file's number or its time: a rewrite in place keeps the number,
// the time may not move between two writes, and a new link or a touch changes no byte; the read
// costs about what the loader's own read of the file does). A load the loader answers with a
// library remembered is compared with the file at the path: the same bytes are that library, other
// bytes are refused (LibraryRefusal) with the reference just taken given back. A library is
// forgotten once the loader lets it go, which the list of loaded libraries shows after each unload,
// before a later load can be put where it was. A library the loader held before this layer saw it
// (loaded by other code of the process) is taken for the file now at the path: nothing says which
// file it came from.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/system/system.h"

namespace plat {

namespace {

// The bytes of a file, as far as telling two builds apart needs.
struct FileBytes {
  uint64_t size = 0;
  uint64_t digest = 0;
  bool operator==(const FileBytes&) const = default;
};

// A loaded library as the loader lists it: its load address and its name's storage, which
// together are one library while it stays loaded (the loader's list, read without reading the
// library's own pages, which a file written over in place has changed under it).
struct Object {
  uintptr_t base = 0;
  const char* name = nullptr;
  bool operator==(const Object&) const = default;
};

// A library this layer saw loaded, and the file it was loaded from.
struct Remembered {
  Object object;
  FileBytes from;
};

// Guards g_remembered and keeps each load's view of the loader's list its own. Recursive: a
// library's constructors run inside its load and may load another.
std::recursive_mutex g_lock;
std::vector<Remembered> g_remembered;  // under g_lock

// A 64-bit digest of the bytes, eight at a time (the tail padded with zeros; the size is kept
// beside it).
class Digest {
 public:
  void Add(const unsigned char* bytes, size_t n) {
    size_t i = 0;
    for (; i < n && m_filled; ++i) AddByte(bytes[i]);
    for (; i + 8 <= n; i += 8) {
      for (unsigned k = 0; k < 8; ++k) m_word |= uint64_t(bytes[i + k]) << (8 * k);
      Flush();
    }
    for (; i < n; ++i) AddByte(bytes[i]);
  }
  uint64_t Finish() {
    if (m_filled) Flush();
    uint64_t h = m_h;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
  }

 private:
  void AddByte(unsigned char b) {
    m_word |= uint64_t(b) << (8 * m_filled);
    if (++m_filled == 8) Flush();
  }
  void Flush() {
    m_h ^= m_word * 0x9E3779B97F4A7C15ull;
    m_h = (m_h << 31 | m_h >> 33) * 0xC2B2AE3D27D4EB4Full;
    m_word = 0;
    m_filled = 0;
  }
  uint64_t m_h = 0x27D4EB2F165667C5ull;
  uint64_t m_word = 0;
  unsigned m_filled = 0;
};

std::string CannotOpen(const char* path, const char* why) {
  return std::string(path) + ": cannot open shared object file: " + why;
}

// True when `path` names a regular file, its bytes in *bytes; else false with the reason in
// *error, in the loader's words, naming the path. Nothing stays open.
bool ReadRegularFile(const char* path, FileBytes* bytes, std::string* error) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = CannotOpen(path, strerror(errno));
    return false;
  }
  struct stat st{};
  if (fstat(fd, &st) != 0) {
    *error = CannotOpen(path, strerror(errno));
    close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    *error = CannotOpen(path, S_ISDIR(st.st_mode) ? "Is a directory"
                                                  : "Not a regular file (a FIFO, a device or a socket)");
    return false;
  }
  Digest digest;
  uint64_t size = 0;
  unsigned char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = CannotOpen(path, strerror(errno));
      close(fd);
      return false;
    }
    if (got == 0) break;
    digest.Add(buffer, size_t(got));
    size += uint64_t(got);
  }
  close(fd);
  bytes->size = size;
  bytes->digest = digest.Finish();
  return true;
}

// The libraries the loader holds now.
std::vector<Object> LoadedObjects() {
  std::vector<Object> list;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        static_cast<std::vector<Object>*>(out)->push_back({uintptr_t(info->dlpi_addr), info->dlpi_name});
        return 0;
      },
      &list);
  return list;
}

bool Holds(const std::vector<Object>& list, const Object& o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

// The loader's entry of a handle it gave (no name when it does not say).
Object ObjectOf(void* library) {
  link_map* map = nullptr;
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map) return {};
  return {uintptr_t(map->l_addr), map->l_name};
}

Remembered* Find(const Object& o) {
  for (Remembered& r : g_remembered)
    if (r.object == o) return &r;
  return nullptr;
}

// Forgets the libraries the loader no longer holds. Under g_lock.
void ForgetUnloaded() {
  const std::vector<Object> loaded = LoadedObjects();
  std::erase_if(g_remembered, [&](const Remembered& r) { return !Holds(loaded, r.object); });
}

// The loader's load of `file` (a path, or a name it searches for), its symbols resolved at once;
// null with what the loader said in *error.
void* Load(const char* file, std::string* error) {
  dlerror();
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library && error) {
    const char* said = dlerror();
    *error = said ? said : "unknown error";
  }
  return library;
}

}  // namespace

void* Library_Open(const char* path, std::string* error, LibraryRefusal* refusal) {
  if (refusal) *refusal = LibraryRefusal{};
  if (!path || !strchr(path, '/')) {
    if (error) *error = "not a file path";
    return nullptr;
  }
  std::string why;
  FileBytes now;
  if (!ReadRegularFile(path, &now, &why)) {
    if (error) *error = why;
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> hold(g_lock);
  ForgetUnloaded();
  const std::vector<Object> before = LoadedObjects();
  void* library = Load(path, error);
  if (!library) return nullptr;
  const Object object = ObjectOf(library);
  if (!object.name) return library;  // nothing to know it by again
  if (const Remembered* r = Find(object)) {
    if (r->from == now) return library;
    dlclose(library);
    if (error)
      *error = std::string(path) + ": the library is still loaded from the file this path held before, and the file "
                                   "now at the path is another";
    if (refusal) {
      refusal->stillLoadedReplaced = true;
      refusal->library = library;
    }
    return nullptr;
  }
  g_remembered.push_back({object, now});
  // The libraries the loader brought in for this one (those it needs that were not loaded yet),
  // with the files their names give now, the loader having just read them.
  for (const Object& o : LoadedObjects()) {
    if (Holds(before, o) || o == object || !o.name || !strchr(o.name, '/')) continue;
    FileBytes bytes;
    std::string ignored;
    if (ReadRegularFile(o.name, &bytes, &ignored)) g_remembered.push_back({o, bytes});
  }
  return library;
}

void* Library_OpenSystem(const char* name, std::string* error) {
  if (!name || !*name || strchr(name, '/')) {
    if (error) *error = "not a library name";
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> hold(g_lock);
  return Load(name, error);
}

void* Library_Symbol(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

bool Library_Close(void* library) {
  if (!library) return false;
  std::lock_guard<std::recursive_mutex> hold(g_lock);
  const bool closed = dlclose(library) == 0;
  ForgetUnloaded();
  return closed;
}

}  // namespace plat
