// POSIX (Linux) shared libraries of platform/system: dlopen, dlsym and dlclose.
//
// The loader never opens the named path itself: its open of a FIFO would wait for a writer, and
// of a device for the device, without end. The path is opened here without waiting and kept only
// when it is a regular file; the loader is then handed that open file by its descriptor's name
// under /proc/self/fd, which opens the same file again (whatever the path names by then). The
// loader knows a library it holds by the name it was loaded under, so such a name must never come
// to stand for another file: one descriptor is kept open for the life of the process per distinct
// file loaded (its device and inode, which cannot be reused while the descriptor holds the file),
// and a later load of the same file goes through the same name.
//
// A library so loaded has "/proc/self/fd" as its $ORIGIN: one that finds the libraries it needs
// beside itself through that token does not load (the libraries of the game's folder are loaded
// by name, each on its own, and need none but the system's).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/system/system.h"

namespace plat {

namespace {

struct KeptFile {
  dev_t device;
  ino_t inode;
  int fd;
};

std::mutex g_keptLock;
std::vector<KeptFile>* g_kept = nullptr;  // never freed: the descriptors live as long as the process

// Every place the text names `from`, named `to` instead.
std::string Renamed(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The name under /proc/self/fd of a descriptor kept for the regular file at `path`; false, with
// the reason in *error (in the loader's words, naming the path), when it is no regular file or
// cannot be opened.
bool CheckedName(const char* path, std::string* name, std::string* error) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::string(path) + ": cannot open shared object file: " + strerror(errno);
    return false;
  }
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    close(fd);
    *error = std::string(path) + ": cannot open shared object file: " +
             (folder ? "Is a directory" : "Not a regular file (a FIFO, a device or a socket)");
    return false;
  }
  int kept = -1;
  {
    std::lock_guard<std::mutex> hold(g_keptLock);
    if (!g_kept) g_kept = new std::vector<KeptFile>;
    for (const KeptFile& k : *g_kept)
      if (k.device == st.st_dev && k.inode == st.st_ino) kept = k.fd;
    if (kept < 0) g_kept->push_back({st.st_dev, st.st_ino, kept = fd});
  }
  if (kept != fd) close(fd);
  *name = "/proc/self/fd/" + std::to_string(kept);
  return true;
}

}  // namespace

void* Library_Open(const char* path, std::string* error) {
  if (!path || !strchr(path, '/')) {
    if (error) *error = "not a file path";
    return nullptr;
  }
  std::string name, why;
  if (!CheckedName(path, &name, &why)) {
    if (error) *error = why;
    return nullptr;
  }
  dlerror();
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library && error) {
    const char* said = dlerror();
    *error = said ? Renamed(said, name, path) : "unknown error";
  }
  return library;
}

void* Library_Symbol(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

bool Library_Close(void* library) { return library && dlclose(library) == 0; }

}  // namespace plat
