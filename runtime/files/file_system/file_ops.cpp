#include "runtime/files/file_system/file_ops.h"

#include <cstring>
#include <vector>

#include "platform/fs/fs.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/console.h"
#include "runtime/files/path_utils.h"
#include "runtime/files/save_area.h"
#include "runtime/files/file_system/support_folders.h"

namespace {
constexpr int kPathCapacity = 4096;

std::string Take(char* text) {
  std::string s = text ? text : "";
  MM_FREE(text);
  return s;
}

std::vector<std::string> g_words;

std::string Resolve(const char* name, bool save) {
  char path[kPathCapacity];
  int rc = save ? LoadSave_ResolveSavePath(path, sizeof path, name)
                : LoadSave_ResolveBundlePath(path, sizeof path, name);
  return rc == 0 ? std::string(path) : std::string();
}

// The save-area entry the name names: a link there is renamed or removed itself, never what it
// leads to.
std::string ResolveEntry(const char* name) {
  char path[kPathCapacity];
  return LoadSave_ResolveSaveEntry(path, sizeof path, name) == 0 ? std::string(path) : std::string();
}
}  // namespace

std::string File_ResolveSave(const char* name) { return Resolve(name, true); }
std::string File_ResolveBundle(const char* name) { return Resolve(name, false); }

std::string File_ResolveExisting(const char* name) {
  if (LoadSave_SaveFileExists(name)) return Resolve(name, true);
  if (LoadSave_FileExists(name)) return Resolve(name, false);
  return std::string();
}

bool File_Exists(const char* name) {
  return LoadSave_FileExists(name) || LoadSave_SaveFileExists(name);
}

int32_t File_Delete(const char* name) {
  if (!LoadSave_SaveFileExists(name)) return 0;
  return LoadSave_DeleteSaveFile(name) ? 1 : 0;
}

int32_t File_Rename(const char* oldName, const char* newName) {
  if (!LoadSave_SaveFileExists(oldName)) return -1;
  std::string from = ResolveEntry(oldName), to = ResolveEntry(newName);
  if (from.empty() || to.empty()) return 0;
  return LoadSave_RenameEntry(from.c_str(), to.c_str()) == 0 ? 1 : 0;
}

int32_t File_Copy(const char* source, const char* destination) {
  // A whole-file read: a source too large for 32-bit sizes cannot be copied.
  int32_t length = 0;
  uint8_t* data = LoadSave_ReadSaveOrBundleFile(source, &length);
  if (!data) {
    OutputConsole().Output("Unable to open source file %s\n", source ? source : "");
    return -1;
  }
  // LoadSave_WriteSaveFile creates the folders and replaces the destination only once the
  // copy is whole on disk.
  bool ok = LoadSave_WriteSaveFile(destination, data, length);
  MM_FREE(data);
  if (!ok) {
    OutputConsole().Output("Unable to open destination file %s\n", destination ? destination : "");
    return -1;
  }
  return 0;
}

bool Directory_Exists(const char* name) {
  std::string save = Resolve(name, true);
  if (LoadSave_IsFolder(save.c_str())) return true;
  return LoadSave_IsFolder(Resolve(name, false).c_str());
}

bool Directory_Create(const char* name) {
  std::string path = Resolve(name, true);
  return !path.empty() && LoadSave_MakeFolders(path.c_str());
}

void Directory_Destroy(const char* name) {
  std::string path = ResolveEntry(name);
  if (path.empty()) return;
  // The resolver admitted the path; the folder must still lie inside the save area (or an
  // admitted folder) as it is now, links resolved, before anything below it goes. A link to a
  // folder goes itself, and what it leads to stays (the tree removal never follows links), and
  // the folders on the way are opened without following links, so one swapped for a link
  // since the check stops the removal.
  if (!LoadSave_IsInsideSaveArea(path.c_str())) return;
  LoadSave_RemoveTree(path.c_str());
}

uint32_t File_Attributes(const char* name) {
  uint32_t a = 0;
  std::string save = Resolve(name, true);
  if (LoadSave_Attributes(save.c_str(), &a)) return a & 0x37;
  if (LoadSave_Attributes(Resolve(name, false).c_str(), &a)) return a & 0x37;
  return 0;
}

std::string FileName_Dir(const char* path) {
  std::string dir = Take(FilePath_GetDirectory(path, false));
  if (dir.empty()) {
    std::string resolved = File_ResolveExisting(path);
    if (resolved.empty()) return std::string();
    dir = Take(FilePath_GetDirectory(resolved.c_str(), false));
  }
  if (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

std::string FileName_Path(const char* path) {
  if (!path || !*path) return std::string();
  std::string dir = Take(FilePath_GetDirectory(path, true));
  if (dir.empty()) {
    std::string resolved = File_ResolveExisting(path);
    if (resolved.empty()) return std::string();
    dir = Take(FilePath_GetDirectory(resolved.c_str(), true));
  }
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir;
}

std::string FileName_ChangeExt(const char* path, const char* extension) {
  if (!path) return std::string();
  const char* ext = extension ? extension : "";
  const char* dot = strrchr(path, '.');
  if (dot) return std::string(path, size_t(dot - path)) + ext;
  if (*ext && *ext != '.') return std::string(path) + "." + ext;
  return std::string(path) + ext;
}

// ---- the command line -------------------------------------------------------------------------

void Params_Set(int32_t count, const char* const* words) {
  g_words.clear();
  for (int32_t i = 0; i < count; ++i) g_words.emplace_back(words && words[i] ? words[i] : "");
}

int32_t Params_Count() { return int32_t(g_words.size()); }

void Params_Get(char** out, int32_t index) {
  if (!out) return;
  *out = index >= 0 && index < Params_Count() ? MemoryManager_StrDup(g_words[size_t(index)].c_str())
                                              : nullptr;
}
