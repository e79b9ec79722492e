// The path registry: a slot array of paths with a parallel array of owned names, filled from the
// PATH chunk and grown by Path_Add and Path_Duplicate.
#include <cstdio>
#include <cstring>

#include "runtime/code/error.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/data/counted_list.h"
#include "runtime/data/general_info.h"
#include "runtime/world/paths/path.h"

namespace {

struct PathRegistry {
  int32_t count = 0;
  int32_t capacity = 0;
  CPath** paths = nullptr;
  char** names = nullptr;
};
PathRegistry g_paths;

// Both arrays at `capacity` slots (more than they have); new slots are empty. False, with the
// capacity as it was, without memory for them (the one array that grew holds more than the
// capacity says, which is harmless).
bool Reserve(int32_t capacity) {
  if (!MM_ResizeArray(g_paths.paths, uint64_t(capacity)) || !MM_ResizeArray(g_paths.names, uint64_t(capacity)))
    return false;
  for (int32_t i = g_paths.capacity; i < capacity; ++i) {
    g_paths.paths[i] = nullptr;
    g_paths.names[i] = nullptr;
  }
  g_paths.capacity = capacity;
  return true;
}

void FreePathSlot(int32_t i) {
  delete g_paths.paths[i];
  MM_FREE(g_paths.names[i]);
  g_paths.paths[i] = nullptr;
  g_paths.names[i] = nullptr;
}

// The path into the new slot past the last (room for it reserved) under the name of a new path;
// false, with the slot empty and the path deleted, without memory for the name.
bool FillNewSlot(int32_t index, CPath* path) {
  char name[256];
  snprintf(name, sizeof name, "__newpath%d", index);
  char* copy = String_Duplicate(name);
  if (!copy) {
    delete path;
    return false;
  }
  MM_FREE(g_paths.names[index]);
  g_paths.names[index] = copy;
  g_paths.paths[index] = path;
  g_paths.count = index + 1;
  return true;
}

}  // namespace

void Path_InitRegistry() { Path_FreeAll(); }

bool Path_LoadChunk(const DataChunk& c) {
  CountedList list;
  if (!list.Read(c, "path")) return false;
  const int32_t n = int32_t(list.Count());
  for (int32_t i = 0; i < g_paths.count; ++i) FreePathSlot(i);
  if (n > g_paths.capacity && !Reserve(n)) return false;
  g_paths.count = n;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t record = list.Item(uint32_t(i));
    if (record == 0) continue;
    const char* name = nullptr;
    if (!list.Name(uint32_t(i), &name)) return false;
    auto* path = new CPath;
    g_paths.paths[i] = path;
    if (name) g_paths.names[i] = String_Duplicate(name);
    if (!path->LoadFromChunk(c, record, uint32_t(i))) {
      LoadGame_ChunkError(c, "path %d: the point list at offset %u lies outside the file", i, record);
      return false;
    }
  }
  return true;
}

int32_t Path_Add() {
  const int32_t index = g_paths.count;
  const int32_t count = index + 1;
  if (count > g_paths.capacity) {
    const int32_t grown = g_paths.capacity * 3 / 2;
    if (!Reserve(grown >= count ? grown : count + 10)) return -1;
  }
  auto* path = new CPath;
  if (!path || !FillNewSlot(index, path)) return -1;
  return index;
}

int32_t Path_Duplicate(int32_t source) {
  CPath* from = Path_Get(source);
  if (!from) return -1;
  const int32_t index = g_paths.count;
  auto* path = new CPath;
  if (!path || !path->Assign(*from)) {
    delete path;
    return -1;
  }
  // Grown to exactly the new count: the next addition grows the arrays again.
  if (index + 1 > g_paths.capacity && !Reserve(index + 1)) {
    delete path;
    return -1;
  }
  return FillNewSlot(index, path) ? index : -1;
}

bool Path_Assign(int32_t target, int32_t source) {
  CPath* from = Path_Get(source);
  if (!from || target < 0 || target >= g_paths.count) return false;
  if (target == source) {
    Error_Report("ERROR: Can not assign a path to itself!");
    return false;
  }
  if (g_paths.paths[target]) return g_paths.paths[target]->Assign(*from);
  // An empty slot gets its path only once the copy is whole.
  auto* path = new CPath;
  if (!path || !path->Assign(*from)) {
    delete path;
    return false;
  }
  g_paths.paths[target] = path;
  return true;
}

bool Path_Delete(int32_t index) {
  if (!Path_Exists(index)) return false;
  FreePathSlot(index);
  return true;
}

CPath* Path_Get(int32_t index) {
  if (index < 0 || index >= g_paths.count) return nullptr;
  return g_paths.paths[index];
}

bool Path_Exists(int32_t index) { return Path_Get(index) != nullptr; }

const char* Path_GetName(int32_t index) {
  if (!Path_Exists(index) || !g_paths.names[index]) return "<undefined>";
  return g_paths.names[index];
}

int32_t Path_GetCount() { return g_paths.count; }

int32_t Path_CountExisting() {
  int32_t n = 0;
  for (int32_t i = 0; i < g_paths.count; ++i) n += g_paths.paths[i] != nullptr;
  return n;
}

void Path_ReportTables(MeteredTables& tables) { tables.Table("paths", size_t(Path_CountExisting())); }

int32_t Path_FindByName(const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < g_paths.count; ++i)
    if (g_paths.paths[i] && g_paths.names[i] && strcmp(g_paths.names[i], name) == 0) return i;
  return -1;
}

void Path_GetIds(std::vector<int32_t>& out) {
  for (int32_t i = 0; i < g_paths.count; ++i)
    if (g_paths.paths[i]) out.push_back(i);
}

void Path_FreeAll() {
  for (int32_t i = 0; i < g_paths.count; ++i) FreePathSlot(i);
  MM_FREE(g_paths.paths);
  MM_FREE(g_paths.names);
  g_paths = PathRegistry{};
}
