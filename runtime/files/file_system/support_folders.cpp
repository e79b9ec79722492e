/*
 * Keeps three texts, the game's name and the paths of its temporary and cache folders, and makes
 * each folder from that name under a base the platform layer gives. The name has to be set first:
 * without it the cache folder is refused and the temporary one gets a fallback name. The temporary
 * folder is made by an explicit call, the cache folder by the first request for it. An empty path
 * text means that folder is not there, and a path is stored only once its folder exists.
 */
#include "runtime/files/file_system/support_folders.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/fs/fs.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/console.h"
#include "runtime/files/path_utils.h"
#include "runtime/files/save_area.h"

namespace {
// Folder texts are limited as the engine's fixed fields are: 259 characters.
constexpr size_t kMaxFolderText = 259;
// A free temporary name is found long before this; the bound keeps a folder full of
// look-alike names from stalling start-up.
constexpr int kTempAttempts = 10000;

std::string g_gameName;
std::string g_tempDir;   // with '/', empty when not created
std::string g_cacheDir;  // with '/', empty until created

std::string Terminated(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

void Admit(const std::string& folder) {
  PathList_Add(&g_BundlePathList, folder.c_str(), 1);
  PathList_Add(&g_SavePathList, folder.c_str(), 1);
}
}  // namespace

bool Support_RemoveDirectoryTree(const char* path) {
  if (!path || !*path) return false;
  return plat::Fs_RemoveTree(Path_ToNative(path).c_str());
}

void Support_SetGameName(const char* name) {
  g_gameName = name ? name : "";
  // The name becomes one folder segment.
  for (char& c : g_gameName)
    if (c == '/' || c == '\\') c = '_';
  // As a whole segment, "." would make the cache folder the shared cache base itself, and ".." its
  // parent.
  if (g_gameName == "." || g_gameName == "..") g_gameName = "_";
}

void Support_CreateTempDirectory() {
  if (!g_tempDir.empty()) return;
  std::string temp = Terminated(plat::Fs_TempDirectory());
  // The 1 counts the closing null: a base of 260 characters passes, one of 261 is refused.
  if (temp.size() + 1 >= 262) {
    OutputConsole().Output(
        "Unable to create temporary directory - buffer too short for GetTempPath() path\n");
    return;
  }
  const std::string name = g_gameName.empty() ? std::string("Brindle") : g_gameName;
  long long n = static_cast<long long>(time(nullptr));
  for (int attempt = 0; attempt < kTempAttempts; ++attempt, ++n) {
    std::string path = temp + name + "." + std::to_string(n) + "/";
    if (path.size() > kMaxFolderText) path.resize(kMaxFolderText);
    // Owner-only and exclusive: the folder is ours alone even in a shared /tmp.
    int err = plat::Fs_MakeDirectoryMode(path.c_str(), 0700);
    // Only a taken name moves on to the next number: with n starting at 1000 and 1000 and 1001
    // taken, the third attempt makes 1002. Another error would most likely recur for each number,
    // so it ends the search.
    if (err == EEXIST) continue;
    if (err != 0) {
      OutputConsole().Output("Unable to create temporary directory %s (%u)\n", path.c_str(),
                             unsigned(err));
      return;
    }
    g_tempDir = Terminated(path);
    Admit(g_tempDir);
    return;
  }
  OutputConsole().Output("Unable to create temporary directory %s (%u)\n", temp.c_str(),
                         unsigned(EEXIST));
}

// The pointer is into g_tempDir, so it must not be kept past the folder's deletion or a reset.
const char* Support_GetTempDirectory() { return g_tempDir.empty() ? nullptr : g_tempDir.c_str(); }

void Support_DeleteTempDirectory() {
  if (g_tempDir.empty()) return;
  Support_RemoveDirectoryTree(g_tempDir.c_str());
  // Forgotten even when the deletion stopped partway, so a later create call starts afresh.
  g_tempDir.clear();
}

// Only success is remembered; after a failure the next call tries everything again.
const char* Support_GetCacheDirectory() {
  if (!g_cacheDir.empty()) return g_cacheDir.c_str();
  if (g_gameName.empty()) return nullptr;
  std::string base = plat::Fs_CacheDirectory();
  if (base.empty()) {
    OutputConsole().Output("Unable to create cache directory - GetTempPath() failed with error %u\n",
                           unsigned(ENOENT));
    return nullptr;
  }
  base = Terminated(base);
  if (base.size() + 1 >= 262) {
    OutputConsole().Output(
        "Unable to create cache directory - buffer too short for GetTempPath() path\n");
    return nullptr;
  }
  std::string path = base + g_gameName + "/";
  if (path.size() > kMaxFolderText) path.resize(kMaxFolderText);
  // The cache base (~/.cache) may not exist yet on a fresh account.
  plat::Fs_MakeDirectoryMode(base.c_str(), 0700);
  int err = plat::Fs_MakeDirectoryMode(path.c_str(), 0700);
  // The folder normally exists from an earlier run, so EEXIST counts as success, but only for a
  // directory: a plain file of that name still fails.
  if (err != 0 && !(err == EEXIST && plat::Fs_Kind(path.c_str()) == plat::FsKind::Directory)) {
    OutputConsole().Output("Unable to create cache directory %s (%u)\n", path.c_str(),
                           unsigned(err));
    return nullptr;
  }
  g_cacheDir = Terminated(path);
  Admit(g_cacheDir);
  return g_cacheDir.c_str();
}

char* Support_GetCurrentDirectory() {
  std::string c;
  plat::Fs_GetCurrentDirectory(c);
  return MemoryManager_StrDup(c.c_str());
}

void Support_ResetFolders() {
  g_tempDir.clear();
  g_cacheDir.clear();
  g_gameName.clear();
}

bool Support_IsInsideTempOrCache(const char* path) {
  if (!path || !*path) return false;
  if (!g_tempDir.empty() && LoadSave_PathIsInside(path, g_tempDir.c_str())) return true;
  // May create the cache folder as a side effect, which a path already matched in the temporary
  // folder avoids.
  const char* cache = Support_GetCacheDirectory();
  return cache && LoadSave_PathIsInside(path, cache);
}
