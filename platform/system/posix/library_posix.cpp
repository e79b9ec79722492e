// POSIX (Linux) shared libraries of platform/system: dlopen, dlsym and dlclose.
//
// The loader's own open of a path waits when the path names a FIFO (for a writer) or a device
// (for the device), without end. So the path is first opened here without waiting, its kind
// taken from that open file and the file closed again: only a regular file goes on to the
// loader, which is then given the path itself. Loaded by its own path, a library keeps its
// folder as $ORIGIN (one that finds the libraries it ships beside itself loads), the loader
// knows it by that name and by its file's identity as usual (one file under two names is one
// library), and no descriptor outlives the load. A file swapped for a FIFO between the check and
// the load, which would take another process writing in the game's folder at that instant, is
// not guarded against.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/system/system.h"

namespace plat {

namespace {

// True when `path` names a regular file; else false with the reason in *error, in the loader's
// words, naming the path. Nothing stays open.
bool IsRegularFile(const char* path, std::string* error) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::string(path) + ": cannot open shared object file: " + strerror(errno);
    return false;
  }
  struct stat st{};
  const bool statted = fstat(fd, &st) == 0;
  const int why = errno;
  close(fd);
  if (!statted) {
    *error = std::string(path) + ": cannot open shared object file: " + strerror(why);
    return false;
  }
  if (S_ISREG(st.st_mode)) return true;
  *error = std::string(path) + ": cannot open shared object file: " +
           (S_ISDIR(st.st_mode) ? "Is a directory" : "Not a regular file (a FIFO, a device or a socket)");
  return false;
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

void* Library_Open(const char* path, std::string* error) {
  if (!path || !strchr(path, '/')) {
    if (error) *error = "not a file path";
    return nullptr;
  }
  std::string why;
  if (!IsRegularFile(path, &why)) {
    if (error) *error = why;
    return nullptr;
  }
  return Load(path, error);
}

void* Library_OpenSystem(const char* name, std::string* error) {
  if (!name || !*name || strchr(name, '/')) {
    if (error) *error = "not a library name";
    return nullptr;
  }
  return Load(name, error);
}

void* Library_Symbol(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

bool Library_Close(void* library) { return library && dlclose(library) == 0; }

}  // namespace plat
