#include "runtime/files/path_utils.h"

#include <cstring>
#include <vector>

#include "platform/fs/fs.h"
#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"

namespace {
char* NewString(const char* text, size_t len) {
  char* s = static_cast<char*>(MM_ALLOC(len + 1, false));
  if (!s) return nullptr;
  if (len) memcpy(s, text, len);
  s[len] = 0;
  return s;
}

// Byte index of the last '\' or '/', or -1. Both are ASCII, so a byte search never stops
// inside a multi-byte UTF-8 sequence.
long LastSeparator(const char* path) {
  long last = -1;
  for (long i = 0; path[i]; ++i)
    if (path[i] == '/' || path[i] == '\\') last = i;
  return last;
}

// The part before the last separator, or empty.
std::string ParentText(const std::string& path) {
  size_t i = path.find_last_of("/\\");
  return i == std::string::npos ? std::string() : path.substr(0, i);
}
}  // namespace

std::string Path_ToNative(const char* path) {
  std::string s = path ? path : "";
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

char* FilePath_GetDirectory(const char* path, bool withSeparator) {
  if (!path) return NewString("", 0);
  long i = LastSeparator(path);
  if (i <= 0) return NewString("", 0);
  return NewString(path, size_t(withSeparator ? i + 1 : i));
}

char* FilePath_GetExtension(const char* path) {
  if (!path) return NewString("", 0);
  const char* dot = strrchr(path, '.');
  return dot ? NewString(dot, strlen(dot)) : NewString("", 0);
}

char* FilePath_GetName(const char* path) {
  if (!path) return NewString("", 0);
  long i = LastSeparator(path);
  const char* name = path + i + 1;
  return NewString(name, strlen(name));
}

char* FilePath_GetDrive(const char* path) {
  // A drive is a letter and a colon at the start of the text.
  if (path && path[0] && path[1] == ':') return NewString(path, 2);
  return NewString("", 0);
}

int Support_MakeDirectory(const char* path) {
  if (!path || !*path) return 0;
  return plat::Fs_MakeDirectory(Path_ToNative(path).c_str()) ? 1 : 0;
}

bool Support_DirectoryExists(const char* path) {
  if (!path || !*path) return false;
  return plat::Fs_Kind(Path_ToNative(path).c_str()) == plat::FsKind::Directory;
}

bool Support_FileExists(const char* path) {
  if (!path || !*path) return false;
  return plat::Fs_Kind(Path_ToNative(path).c_str()) == plat::FsKind::File;
}

int Support_RenameFile(const char* oldPath, const char* newPath) {
  if (!oldPath || !newPath) return -1;
  return plat::Fs_Rename(Path_ToNative(oldPath).c_str(), Path_ToNative(newPath).c_str());
}

bool Support_CreateDirectory(const char* path) {
  if (!path || !*path) return false;
  std::string native = Path_ToNative(path);
  if (plat::Fs_Kind(native.c_str()) == plat::FsKind::Directory) return true;
  // Parents first. The walk is iterative: collect the missing ancestors, then make them from
  // the outermost down, so a deep path cannot exhaust the stack.
  std::string parent = ParentText(native);
  std::vector<std::string> missing;
  while (!parent.empty() && plat::Fs_Kind(parent.c_str()) != plat::FsKind::Directory) {
    missing.push_back(parent);
    parent = ParentText(parent);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (plat::Fs_Kind(it->c_str()) == plat::FsKind::Directory) continue;
    if (!plat::Fs_MakeDirectory(it->c_str()) &&
        plat::Fs_Kind(it->c_str()) != plat::FsKind::Directory) {
      OutputConsole().Output("Error creating directory %s\n", it->c_str());
      return false;
    }
  }
  if (plat::Fs_Kind(native.c_str()) == plat::FsKind::Directory ||
      plat::Fs_MakeDirectory(native.c_str()) ||
      plat::Fs_Kind(native.c_str()) == plat::FsKind::Directory)
    return true;
  OutputConsole().Output("Error creating directory %s\n", path);
  return false;
}

void File_CreateParentDirectories(const char* path) {
  if (!path) return;
  // At most 2,047 bytes of the path take part, as in every caller's fixed buffer.
  std::string copy(path, strnlen(path, 2047));
  // Either separator ends the folder part: '\' from game code means '/' here.
  size_t cut = copy.find_last_of("/\\");
  if (cut == std::string::npos || cut == 0) return;
  copy.resize(cut);
  Support_CreateDirectory(copy.c_str());
}
