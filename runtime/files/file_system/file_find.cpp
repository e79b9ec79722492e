#include "runtime/files/file_system/file_find.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"
#include "runtime/files/save_area.h"

namespace {
constexpr size_t kMaxName = 8191;
constexpr int kMaskCapacity = 1024;
constexpr int32_t kFolderBit = 16;

FileFindList g_search;
bool g_active = false;
}  // namespace

void FileFindList::Clear() {
  for (int32_t i = 0; i < count; ++i) MM_FREE(names[i]);
  MM_FREE(names);
  names = nullptr;
  count = 0;
  index = 0;
  m_capacity = 0;
}

bool FileFindList::AddName(const char* name) {
  if (!name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return true;
  size_t n = strnlen(name, kMaxName);
  for (int32_t i = 0; i < count; ++i)
    if (strncmp(names[i], name, n) == 0 && names[i][n] == 0) return true;
  if (count == m_capacity && !MM_GrowArray(names, m_capacity, m_capacity ? m_capacity * 2 : 16)) return false;
  char* copy = static_cast<char*>(MM_ALLOC(n + 1, false));
  if (!copy) return false;
  memcpy(copy, name, n);
  copy[n] = 0;
  names[count++] = copy;
  return true;
}

void FileFindList::Collect(const char* fullMask, int32_t attributes) {
  if (!fullMask || !*fullMask) return;
  std::string mask = fullMask;
  size_t slash = mask.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string(".") : mask.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
  // "*.*" is the traditional "everything", names without a dot included.
  if (pattern == "*.*") pattern = "*";
  std::vector<plat::FsEntry> entries;
  if (!LoadSave_FindMatches(folder.c_str(), pattern.c_str(), entries)) return;
  const uint32_t wanted = uint32_t(attributes);
  for (const plat::FsEntry& e : entries) {
    bool folderEntry = (e.attributes & plat::kFsAttrDirectory) != 0;
    bool take = folderEntry ? (wanted & kFolderBit) != 0
                            : ((wanted & ~uint32_t(kFolderBit)) == 0 || (e.attributes & 0x37 & wanted) != 0);
    if (take && !AddName(e.name.c_str())) return;
  }
}

const char* FileFind_First(const char* mask, int32_t attributes) {
  g_active = false;
  g_search.Clear();
  char save[kMaskCapacity], bundle[kMaskCapacity];
  if (LoadSave_ResolveSavePath(save, sizeof save, mask) == 0) g_search.Collect(save, attributes);
  if (LoadSave_ResolveBundlePath(bundle, sizeof bundle, mask) == 0)
    g_search.Collect(bundle, attributes);
  if (g_search.count == 0) return "";
  g_active = true;
  g_search.index = 0;
  return g_search.names[0];
}

const char* FileFind_Next() {
  if (!g_active) return "";
  if (g_search.index < g_search.count) ++g_search.index;
  return g_search.index < g_search.count ? g_search.names[g_search.index] : "";
}

void FileFind_Close() {
  g_active = false;
  g_search.Clear();
}

namespace {
// A search a game left open ends with it: the next game's file_find_next finds nothing of it.
const GameReset kNoSearch("file search", FileFind_Close);
}  // namespace
