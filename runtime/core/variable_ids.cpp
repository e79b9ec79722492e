// Variable-name tables: the name map, the name arrays indexed by id - 100000, the global slot
// names and the function-locals records. The tables live for the whole run; the names they hold
// are private copies that are never freed.
#include "runtime/core/variable_ids.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/core/error_report.h"
#include "runtime/core/hash.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object.h"

NameMap* g_BuiltinVariableNameMap = nullptr;
NameMap* g_VariableNameMap = nullptr;
NameArray g_VariableNames = {nullptr, 0, 0};
NameArray g_GlobalSlotNames = {nullptr, 0, 0};
NameArray g_GlobalNameTable = {nullptr, 0, 0};
FunctionLocalsRecord* g_FunctionLocals = nullptr;
int32_t g_FunctionLocalsCount = 0;
bool g_Bytecode15 = false;

namespace {
constexpr int32_t kNameGrowStep = 8;
// Lowest index of g_VariableNames that may be a hole; every index below it holds a name.
int32_t g_firstHole = 0;

// Tables of earlier name spaces: names handed out stay valid for the whole run, so a new name
// space keeps the old arrays and maps here instead of freeing them.
void** g_retired = nullptr;
int32_t g_retiredCount = 0;
int32_t g_retiredCapacity = 0;
void Retire(void* block) {
  if (!block) return;
  if (g_retiredCount == g_retiredCapacity) {
    const int32_t capacity = g_retiredCapacity ? g_retiredCapacity * 2 : 8;
    auto* grown = static_cast<void**>(MM_REALLOC(g_retired, sizeof(void*) * size_t(capacity)));
    if (!grown) return;  // the old table is then never freed: a leak, not a dangling name
    g_retired = grown;
    g_retiredCapacity = capacity;
  }
  g_retired[g_retiredCount++] = block;
}

int32_t ThresholdOf(int32_t capacity) { return int32_t(float(capacity) * 0.6f); }

// The one empty map lookups read when there was no memory to make the table: its negative
// threshold keeps it from growing, so it takes no name.
NameMapEntry g_noNameEntry{0, nullptr, 0};
NameMap g_noNames{1, 0, 0, -1, &g_noNameEntry, nullptr};

// The run-time name map, made on first use; the empty map (which takes no names) when there is
// no memory for it.
NameMap* VariableMap() {
  if (!g_VariableNameMap) g_VariableNameMap = NameMap::Create();
  return g_VariableNameMap ? g_VariableNameMap : &g_noNames;
}

// Stores name at index of a name array, raising its count to index + 1 when below; false,
// with the array as it was, without room for it.
bool StoreAt(NameArray& a, int32_t index, char* name) {
  if (!a.Reserve(index)) return false;
  a.items[index] = name;
  if (a.count <= index) a.count = index + 1;
  return true;
}

// Puts name into the first empty entry below count, else appends it.
void PutFirstEmpty(NameArray& a, char* name) {
  for (int32_t i = 0; i < a.count; ++i)
    if (a.items[i] == nullptr) {
      a.items[i] = name;
      return;
    }
  StoreAt(a, a.count, name);
}

// Keeps the id of "dispose" known to the member maps (see OBJECT_FLAG_MAY_DISPOSE).
void NoteNameId(const char* name, int32_t id) {
  if (name[0] == 'd' && strcmp(name, "dispose") == 0)
    g_DisposeNameCurrentId.store(id, std::memory_order_relaxed);
}

// Records a name for a variable id in the run-time name array and the name map, which share the
// one copy (names are kept for the process's life). A name the map cannot key (the empty name,
// whose hash is 0) is kept by the array alone. Entered in both or, without memory, in neither
// (false).
bool EnterVariable(int32_t index, const char* name) {
  char* copy = String_Duplicate(name);
  if (!copy || !g_VariableNames.Reserve(index) || !VariableMap()->Insert(copy, kVariableIdBase + index)) {
    MM_FREE(copy);
    return false;
  }
  if (index > g_VariableNames.count && g_firstHole > g_VariableNames.count)
    g_firstHole = g_VariableNames.count;
  StoreAt(g_VariableNames, index, copy);  // the room is there
  NoteNameId(name, kVariableIdBase + index);
  return true;
}
}  // namespace

// ---- NameMap --------------------------------------------------------------------------------------

NameMap* NameMap::Create() {
  auto* m = static_cast<NameMap*>(MM_ALLOC(sizeof(NameMap), true));
  if (!m) return nullptr;
  m->entries = static_cast<NameMapEntry*>(MM_ALLOC(sizeof(NameMapEntry) * 8, true));
  if (!m->entries) {
    MM_FREE(m);
    return nullptr;
  }
  m->capacity = 8;
  m->count = 0;
  m->mask = 7;
  m->growThreshold = ThresholdOf(8);
  m->onReplace = nullptr;
  return m;
}

void NameMap::Destroy(NameMap* map) {
  if (!map) return;
  MM_FREE(map->entries);
  MM_FREE(map);
}

// 0 marks an empty slot, so a name whose cleared hash is 0 (the empty name's is) takes 1: every
// name can be stored and found again.
int32_t NameMap::HashOf(const char* name) {
  const int32_t h = int32_t(Hash_String(name) & 0x7FFFFFFFu);
  return h != 0 ? h : 1;
}

// The entries moved whole into a block of twice the capacity; false, with nothing changed,
// without that block. (The block grows with every name the map holds, not with the one being
// entered: under a bound, the name's code pays for it or is refused.)
bool NameMap::Grow() {
  if (growThreshold < 0 || capacity > (1 << 29)) return false;
  const int32_t grown = capacity * 2;
  auto* fresh = static_cast<NameMapEntry*>(MM_ALLOC(sizeof(NameMapEntry) * size_t(grown), true));
  if (!fresh) return false;
  NameMapEntry* old = entries;
  const int32_t oldCapacity = capacity;
  entries = fresh;
  capacity = grown;
  mask = grown - 1;
  growThreshold = ThresholdOf(grown);
  count = 0;
  for (int32_t i = 0; i < oldCapacity; ++i)
    if (old[i].hash > 0) Place(old[i]);
  MM_FREE(old);
  return true;
}

// Robin Hood placement of an entry whose name is not in the map (count is raised here).
void NameMap::Place(NameMapEntry placed) {
  ++count;
  int32_t slot = placed.hash & mask;
  for (int32_t distance = 0;; ++distance, slot = (slot + 1) & mask) {
    NameMapEntry& e = entries[slot];
    if (e.hash == 0) {
      e = placed;
      return;
    }
    const int32_t resident = (capacity + slot - (e.hash & mask)) & mask;
    if (resident < distance) {
      std::swap(e, placed);
      distance = resident;
    }
  }
}

bool NameMap::Insert(const char* name, int32_t id) {
  if (const NameMapEntry* found = Find(name)) {
    auto* e = const_cast<NameMapEntry*>(found);
    if (onReplace) onReplace(e->name, e);
    *e = NameMapEntry{id, name, e->hash};
    return true;
  }
  if (count > growThreshold && !Grow()) return false;
  Place(NameMapEntry{id, name, HashOf(name)});
  return true;
}

const NameMapEntry* NameMap::Find(const char* name) const {
  int32_t h = HashOf(name);
  int32_t slot = h & mask;
  for (int32_t steps = 0;; ++steps) {
    const NameMapEntry& e = entries[slot];
    if (e.hash == 0) return nullptr;
    if (e.hash == h && strcmp(e.name, name) == 0) return &e;
    if (((capacity + slot - (e.hash & mask)) & mask) < steps) return nullptr;
    slot = (slot + 1) & mask;
  }
}

bool NameMap::Remove(const char* name) {
  const NameMapEntry* found = Find(name);
  if (!found) return false;
  int32_t slot = int32_t(found - entries);
  for (;;) {
    int32_t next = (slot + 1) & mask;
    NameMapEntry& n = entries[next];
    if (n.hash == 0 || (n.hash & mask) == next) break;
    entries[slot] = n;
    slot = next;
  }
  entries[slot] = NameMapEntry{0, nullptr, 0};
  --count;
  return true;
}

// ---- NameArray ------------------------------------------------------------------------------------

bool NameArray::Reserve(int32_t index) {
  if (index < capacity) return true;
  if (index < 0 || index > INT32_MAX - 2 * kNameGrowStep) return false;
  // Doubling, so that entering n names one by one copies O(n) pointers, not O(n^2 / 8).
  const int64_t wanted = std::max<int64_t>(int64_t(capacity) * 2, int64_t(index) + 1);
  const auto newCapacity = int32_t(std::min<int64_t>((wanted + kNameGrowStep - 1) / kNameGrowStep * kNameGrowStep,
                                                     INT32_MAX - kNameGrowStep));
  auto* grown = static_cast<char**>(MM_REALLOC(items, sizeof(char*) * size_t(newCapacity)));
  if (!grown) return false;
  items = grown;
  for (int32_t i = capacity; i < newCapacity; ++i) items[i] = nullptr;
  capacity = newCapacity;
  return true;
}

void NameArray::Reset(int32_t newCapacity) {
  Retire(items);
  items = nullptr;
  count = 0;
  capacity = 0;
  if (newCapacity > 0) {
    items = static_cast<char**>(MM_ALLOC(sizeof(char*) * size_t(newCapacity), true));
    capacity = newCapacity;
  }
}

// ---- tables ---------------------------------------------------------------------------------------

void Variable_InitTables(int32_t globalCount, int32_t variableCount) {
  g_GlobalSlotNames.Reset(globalCount > 0 ? globalCount : 0);
  g_VariableNames.Reset(variableCount > 0 ? variableCount : 0);
  // The global name table shares the id sequence, so a new name space starts it afresh too.
  g_GlobalNameTable.Reset(0);
  g_firstHole = 0;
  if (g_VariableNameMap) {
    Retire(g_VariableNameMap->entries);
    Retire(g_VariableNameMap);
  }
  g_VariableNameMap = NameMap::Create();
  g_DisposeNameCurrentId.store(-1, std::memory_order_relaxed);
  // From now on a reported error is thrown as the script exception.
  Error_SetVariableTablesExist(true);
}

int32_t Variable_GetOrAddInstanceId(const char* name) {
  for (int32_t i = 0; i < g_GlobalSlotNames.count; ++i) {
    const char* s = g_GlobalSlotNames.items[i];
    if (s && strcmp(s, name) == 0) return i;
  }
  if (const NameMapEntry* e = VariableMap()->Find(name))
    if (e->id >= 0) return e->id;
  int32_t builtin = BuiltinVariable_Find(name);
  if (builtin >= 0) return builtin;
  // The array grows when the count given to Variable_InitTables was too small.
  int32_t index = g_VariableNames.count;
  EnterVariable(index, name);
  return kVariableIdBase + index;
}

int32_t Variable_AddGlobalName(const char* name) {
  int32_t builtin = BuiltinVariable_Find(name);
  if (builtin >= 0) return builtin;
  for (int32_t i = 0; i < g_GlobalNameTable.count; ++i) {
    const char* s = g_GlobalNameTable.items[i];
    if (s && strcmp(s, name) == 0) return kVariableIdBase + i;
  }
  // One id sequence: a name that already has a variable id keeps it, and a new one takes an
  // index past both arrays and is entered in the name map, so Variable_GetOrAddId never hands
  // the same id to another name.
  int32_t index;
  if (const NameMapEntry* e = VariableMap()->Find(name); e && e->id >= kVariableIdBase) {
    index = e->id - kVariableIdBase;
  } else {
    index = g_GlobalNameTable.count > g_VariableNames.count ? g_GlobalNameTable.count
                                                            : g_VariableNames.count;
    EnterVariable(index, name);
  }
  StoreAt(g_GlobalNameTable, index, String_Duplicate(name));
  return kVariableIdBase + index;
}

void Variable_AddName(const char* name, int32_t id) {
  // A known name takes the new id in place: its key copy stays the map's.
  if (const NameMapEntry* e = VariableMap()->Find(name)) {
    const_cast<NameMapEntry*>(e)->id = id;
    NoteNameId(name, id);
    return;
  }
  VariableMap()->Insert(String_Duplicate(name), id);
  NoteNameId(name, id);
}

int32_t Variable_FindMemberId(const char* name) {
  if (!name) return -1;
  if (const NameMapEntry* e = VariableMap()->Find(name)) return e->id;
  return BuiltinVariable_Find(name);
}

int32_t Variable_GetOrAddId(const char* name) {
  if (!name) return -1;
  int32_t known = Variable_FindMemberId(name);
  if (known >= 0) return known;
  // A name, once entered, stays for the process's life: under the allocation meter what it
  // takes (its copy and the tables' growth) goes on the account of what metered code keeps, so
  // that code run again and again under a bound cannot grow the tables without end. It is
  // entered in both tables or in neither.
  MemoryMeterKeep keep;
  int32_t index = g_firstHole;
  while (index < g_VariableNames.count && g_VariableNames.items[index] != nullptr) ++index;
  if (!EnterVariable(index, name)) return -1;
  g_firstHole = index + 1;
  return kVariableIdBase + index;
}

int32_t Variable_FindId(const char* name) {
  if (!name) return -1;
  const NameMapEntry* e = VariableMap()->Find(name);
  return e ? e->id : -1;
}

int32_t Variable_FindIdForObject(void*, const char* name) { return Variable_FindId(name); }

const char* Variable_GetName(int32_t id) {
  if (id < kVariableIdBase) return BuiltinVariable_GetName(id);
  int32_t i = id - kVariableIdBase;
  if (g_Bytecode15) return i < g_VariableNames.count ? g_VariableNames.items[i] : "<unknown variable>";
  if (i < g_GlobalNameTable.count && g_GlobalNameTable.items[i]) return g_GlobalNameTable.items[i];
  // Names made at run time share the sequence and live in the run-time array.
  if (i < g_VariableNames.count && g_VariableNames.items[i]) return g_VariableNames.items[i];
  return "<unknown variable>";
}

int32_t Variable_FindIdByKind(const char* name, int32_t kind) {
  int32_t builtin = BuiltinVariable_Find(name);
  if (builtin >= 0) return builtin;
  if (kind == 0 || kind == 1 || kind == 2 || kind == 4) return Variable_FindId(name);
  return -1;
}

// ---- function locals ------------------------------------------------------------------------------

namespace {
struct SectionReader {
  const uint8_t* p;
  size_t left;
  bool Int(int32_t* out) {
    if (left < 4) return false;
    memcpy(out, p, 4);
    p += 4;
    left -= 4;
    return true;
  }
};

// The NUL-terminated text at an offset of the image (0 = no name); false when it runs off the end.
bool NameAt(const uint8_t* image, size_t imageSize, uint32_t offset, char** out) {
  *out = nullptr;
  if (offset == 0) return true;
  if (offset >= imageSize) return false;
  const void* end = memchr(image + offset, 0, imageSize - offset);
  if (!end) return false;
  *out = String_Duplicate(reinterpret_cast<const char*>(image + offset));
  return true;
}

void FreeLocals(FunctionLocalsRecord* records, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    MM_FREE(records[i].codeName);
    for (int32_t j = 0; j < records[i].localCount; ++j) MM_FREE(records[i].localNames[j]);
    MM_FREE(records[i].localNames);
  }
  MM_FREE(records);
}
}  // namespace

bool Variable_LoadFunctionLocals(const uint8_t* image, size_t imageSize, size_t sectionOffset,
                                 size_t sectionSize) {
  if (!image || sectionOffset > imageSize || sectionSize > imageSize - sectionOffset) return false;
  SectionReader r{image + sectionOffset, sectionSize};
  int32_t count = 0;
  // Each record takes at least 8 bytes, so the count is bounded by the section's size.
  if (!r.Int(&count) || count < 0 || size_t(count) > r.left / 8) return false;
  auto* records = static_cast<FunctionLocalsRecord*>(
      MM_ALLOC(sizeof(FunctionLocalsRecord) * size_t(count ? count : 1), true));
  bool ok = true;
  for (int32_t k = 0; k < count && ok; ++k) {
    FunctionLocalsRecord& rec = records[k];
    int32_t localCount, nameOffset;
    ok = r.Int(&localCount) && r.Int(&nameOffset) && localCount >= 0 &&
         size_t(localCount) <= r.left / 8 &&
         NameAt(image, imageSize, uint32_t(nameOffset), &rec.codeName);
    if (!ok) break;
    rec.localNames = static_cast<char**>(MM_ALLOC(sizeof(char*) * size_t(localCount ? localCount : 1), true));
    rec.localCount = localCount;
    for (int32_t j = 0; j < localCount && ok; ++j) {
      int32_t localIndex, localName;
      ok = r.Int(&localIndex) && r.Int(&localName) &&
           NameAt(image, imageSize, uint32_t(localName), &rec.localNames[j]);
    }
  }
  if (!ok) {
    FreeLocals(records, count);  // untouched records are zero-filled
    return false;
  }
  FreeLocals(g_FunctionLocals, g_FunctionLocalsCount);
  g_FunctionLocals = records;
  g_FunctionLocalsCount = count;
  return true;
}

void Variable_Shutdown() {}

// ---- builtin variable names --------------------------------------------------------------------------

namespace {
NameArray g_builtinNames = {nullptr, 0, 0};
}  // namespace

void BuiltinVariable_AddName(const char* name) {
  if (!g_BuiltinVariableNameMap) g_BuiltinVariableNameMap = NameMap::Create();
  char* copy = String_Duplicate(name);
  int32_t index = g_builtinNames.count;
  StoreAt(g_builtinNames, index, copy);
  g_BuiltinVariableNameMap->Insert(copy, index);
}

int32_t BuiltinVariable_NameCount() { return g_builtinNames.count; }

int32_t BuiltinVariable_Find(const char* name) {
  if (!name || !g_BuiltinVariableNameMap) return -1;
  // The text is compared, not only the 31-bit hash: two names sharing a hash stay apart.
  const NameMapEntry* e = g_BuiltinVariableNameMap->Find(name);
  return e && e->id < g_builtinNames.count ? e->id : -1;
}

const char* BuiltinVariable_GetName(int32_t index) {
  if (index < 0 || index >= g_builtinNames.count) return "<unknown built-in variable>";
  return g_builtinNames.items[index];
}

void BuiltinVariable_ClearNames() {
  NameMap::Destroy(g_BuiltinVariableNameMap);
  g_BuiltinVariableNameMap = nullptr;
  for (int32_t i = 0; i < g_builtinNames.count; ++i) MM_FREE(g_builtinNames.items[i]);
  MM_FREE(g_builtinNames.items);
  g_builtinNames = NameArray{nullptr, 0, 0};
}

// ---- start-up resolution of the generated variable table ------------------------------------------

bool Variable_ResolveGlobalSlots(VariableRecord** table, int32_t globalCount) {
  for (int32_t k = 0; k < globalCount; ++k)
    if (!table || !table[k]) return false;
  for (int32_t k = 0; k < globalCount; ++k) {
    char* copy = String_Duplicate(table[k]->name);
    table[k]->id = Variable_GetOrAddInstanceId(copy);
    PutFirstEmpty(g_GlobalSlotNames, copy);
  }
  return true;
}

void Variable_ResolveTable(VariableRecord** table, int32_t instanceVariableCount) {
  g_GlobalNameTable.Reset(instanceVariableCount > 0 ? instanceVariableCount : 0);
  g_GlobalNameTable.count = g_GlobalNameTable.capacity;
  for (int32_t r = 0; table && table[r]; ++r) {
    VariableRecord* rec = table[r];
    if (rec->id >= kVariableIdBase) {
      int32_t i = rec->id - kVariableIdBase;
      StoreAt(g_GlobalNameTable, i, String_Duplicate(rec->name));
      if (i >= g_VariableNames.count || g_VariableNames.items[i] == nullptr) {
        if (i > g_VariableNames.count && g_firstHole > g_VariableNames.count)
          g_firstHole = g_VariableNames.count;
        StoreAt(g_VariableNames, i, String_Duplicate(rec->name));
      }
      Variable_AddName(rec->name, rec->id);
    } else {
      rec->id = Variable_AddGlobalName(rec->name);
    }
  }
}
