// POSIX (Linux) shared libraries of platform/system: dlopen, dlsym and dlclose.
#include <dlfcn.h>

#include <cstring>

#include "platform/system/system.h"

namespace plat {

void* Library_Open(const char* path, std::string* error) {
  if (!path || !strchr(path, '/')) {
    if (error) *error = "not a file path";
    return nullptr;
  }
  dlerror();
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library && error) {
    const char* why = dlerror();
    *error = why ? why : "unknown error";
  }
  return library;
}

void* Library_Symbol(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

bool Library_Close(void* library) { return library && dlclose(library) == 0; }

}  // namespace plat
