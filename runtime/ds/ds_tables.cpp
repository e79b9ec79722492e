// The per-kind index tables, the lock, the comparison epsilon, nested destruction and the
// global teardown.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "runtime/core/convert.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/mutex.h"
#include "runtime/core/value_ops.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_grid.h"
#include "runtime/ds/ds_hooks.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"
#include "runtime/ds/ds_proxy.h"
#include "runtime/ds/ds_priority.h"
#include "runtime/ds/ds_queue.h"
#include "runtime/ds/ds_stack.h"

namespace {
DsTable g_tables[6] = {};
Mutex g_dsMutex;  // "DsMutex": created on first lock, never freed
double g_epsilon = 1e-8;
const GameReset kDefaultPrecision("data structures' precision", [] { g_epsilon = 1e-8; });

// Nested destruction: the visit counter and the current stamps (all three 1 at start).
uint32_t g_visitCounter = 1;
uint32_t g_currentMapStamp = 1;
uint32_t g_currentListStamp = 1;

DsHooks g_hooks;

void DeleteStructure(int32_t dsKind, void* s) {
  switch (dsKind) {
    case DS_KIND_MAP: delete static_cast<CDS_Map*>(s); break;
    case DS_KIND_LIST: delete static_cast<CDS_List*>(s); break;
    case DS_KIND_STACK: delete static_cast<CDS_Stack*>(s); break;
    case DS_KIND_QUEUE: delete static_cast<CDS_Queue*>(s); break;
    case DS_KIND_GRID: delete static_cast<CDS_Grid*>(s); break;
    case DS_KIND_PRIORITY: delete static_cast<CDS_Priority*>(s); break;
    default: break;
  }
}

}  // namespace

bool DS_MarkedIndex(const RValue& v, int32_t* out) {
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: {
      double d = v.val;
      if (!(d > -2147483649.0 && d < 2147483648.0)) return false;
      *out = int32_t(d);
      return true;
    }
    case VALUE_INT32:
    case VALUE_REF:
    case VALUE_INT64: *out = int32_t(uint32_t(uint64_t(v.v64))); return true;
    case VALUE_STRING: {
      int64_t i;
      if (!v.pString || !v.pString->text || !Text_ParseInt64(v.pString->text, &i)) return false;
      *out = int32_t(i);
      return true;
    }
    default: return false;
  }
}

namespace {

// Structures taken out of their slots by a nesting mark, destroyed by the outermost clear one
// after the other: a long chain of nested lists does not recurse once per link.
struct PendingList {
  struct Item {
    int32_t kind;
    void* structure;
  };
  Item* items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  // Room for one more push; false, with the list as it was, without memory for its growth.
  bool Reserve() { return count < capacity || MM_GrowArray(items, capacity, capacity ? capacity * 2 : 16); }
  // After a Reserve that gave true.
  void Push(int32_t kind, void* s) { items[count++] = Item{kind, s}; }
};
PendingList g_pending;
int32_t g_clearDepth = 0;
bool g_draining = false;
// Set (under DsMutex) while a failed run's structure is taken back: its nesting marks are let go
// of, not followed (TakeBackStructure).
bool g_detaching = false;

// The take-back of a structure a failed bounded run (a debugger's watch) made: it goes alone. What
// its nesting marks name is an entry of its own in a table: the run's own, noted when it was
// made and taken back by its own note (unless the game names it, when it stays), or the game's,
// which the run nested there and which stays as it was, with its contents.
void TakeBackStructure(int64_t what) {
  DsLockScope lock;
  g_detaching = true;
  DS_Destroy(int32_t(what >> 32), int32_t(what & 0xFFFFFFFF));
  g_detaching = false;
}
}  // namespace

DsHooks& DS_Hooks() { return g_hooks; }

namespace ds_default {
namespace {
uint32_t g_state = 0x9E3779B9u;
}  // namespace
uint32_t RandomIntBelow(int32_t n) {
  g_state ^= g_state << 13;
  g_state ^= g_state >> 17;
  g_state ^= g_state << 5;
  uint32_t m = n < 0 ? uint32_t(0) - uint32_t(n) : uint32_t(n);
  return m ? g_state % m : 0;
}
}  // namespace ds_default

void DS_Lock() { g_dsMutex.Lock(); }
void DS_Unlock() { g_dsMutex.Unlock(); }

DsTable* DS_GetTable(int32_t dsKind) {
  return (dsKind >= DS_KIND_MAP && dsKind <= DS_KIND_PRIORITY) ? &g_tables[dsKind - 1] : nullptr;
}

int32_t DS_RefType(int32_t dsKind) {
  switch (dsKind) {
    case DS_KIND_MAP: return REFTYPE_DS_MAP;
    case DS_KIND_LIST: return REFTYPE_DS_LIST;
    case DS_KIND_STACK: return REFTYPE_DS_STACK;
    case DS_KIND_QUEUE: return REFTYPE_DS_QUEUE;
    case DS_KIND_GRID: return REFTYPE_DS_GRID;
    case DS_KIND_PRIORITY: return REFTYPE_DS_PRIORITY;
    default: return 0;
  }
}

int32_t DS_AllocSlot(int32_t dsKind) {
  DsTable* t = DS_GetTable(dsKind);
  if (!t) return -1;
  DsLockScope lock;
  int32_t i = t->firstFree;
  while (i < t->count && t->slots[i]) ++i;
  if (i == t->count) {
    if (t->count >= t->capacity) {
      const int32_t cap = t->count + 16;
      if (cap > t->allocated) {
        int32_t room = t->allocated * 2 > cap ? t->allocated * 2 : cap;
        auto* grown = static_cast<void**>(MM_REALLOC(t->slots, sizeof(void*) * size_t(room)));
        if (!grown) return -1;
        for (int32_t k = t->allocated; k < room; ++k) grown[k] = nullptr;
        t->slots = grown;
        t->allocated = room;
      }
      t->capacity = cap;
    }
    t->slots[i] = nullptr;
    ++t->count;
  }
  t->firstFree = i;
  return i;
}

int32_t DS_AddToTable(int32_t dsKind, void* structure) {
  if (!structure) return -1;  // a structure the memory manager had no block for
  DsLockScope lock;
  const int32_t i = DS_AllocSlot(dsKind);
  if (i < 0) return -1;
  DsTable* t = DS_GetTable(dsKind);
  t->slots[i] = structure;
  t->firstFree = i + 1;
  // A failed bounded run (a debugger's watch) takes back what it made, unless the game names it.
  Metered_NoteCreated(TakeBackStructure, (int64_t(dsKind) << 32) | int64_t(uint32_t(i)), MeteredName::Ref(DS_RefType(dsKind), i),
                      [](int64_t what, MeteredCensus& census) {
                        DsLockScope lock;  // (other threads fill maps under the lock)
                        if (void* s = DS_Find(int32_t(what >> 32), int32_t(what & 0xFFFFFFFF)))
                          DS_VisitHeld(int32_t(what >> 32), s, census);
                        return true;
                      });
  return i;
}

void DS_ReportHeld(MeteredCensus& census) {
  DsLockScope lock;  // (other threads fill maps under the lock)
  for (int32_t kind = DS_KIND_MAP; kind <= DS_KIND_PRIORITY; ++kind) {
    const DsTable* t = DS_GetTable(kind);
    const int32_t refType = DS_RefType(kind);
    for (int32_t i = 0; i < t->count; ++i)
      if (t->slots[i] && !census.MadeByRun(refType, i)) DS_VisitHeld(kind, t->slots[i], census);
  }
}

void DS_ReportTables(MeteredTables& tables) {
  static const char* const kNames[] = {"ds_map", "ds_list", "ds_stack", "ds_queue", "ds_grid", "ds_priority"};
  static_assert(std::size(kNames) == DS_KIND_PRIORITY - DS_KIND_MAP + 1);
  DsLockScope lock;
  for (int32_t kind = DS_KIND_MAP; kind <= DS_KIND_PRIORITY; ++kind) {
    const DsTable* t = DS_GetTable(kind);
    size_t live = 0;
    for (int32_t i = 0; i < t->count; ++i) live += t->slots[i] != nullptr;
    tables.Table(kNames[kind - DS_KIND_MAP], live);
  }
}

namespace {
// Empties a slot (the structure is the caller's to destroy).
void TakeOut(DsTable* t, int32_t i) {
  t->slots[i] = nullptr;
  if (i < t->firstFree) t->firstFree = i;
}
}  // namespace

void* DS_Find(int32_t dsKind, int32_t index) {
  DsTable* t = DS_GetTable(dsKind);
  if (!t || index < 0 || index >= t->count) return nullptr;
  return t->slots[index];
}

bool DS_Destroy(int32_t dsKind, int32_t index) {
  DsLockScope lock;
  DsTable* t = DS_GetTable(dsKind);
  if (!t || index < 0 || index >= t->count || !t->slots[index]) return false;
  // Out of the table first: a nesting mark that leads back to it then finds an empty slot.
  void* s = t->slots[index];
  TakeOut(t, index);
  DeleteStructure(dsKind, s);
  return true;
}

void DS_FreeAll() {
  {
    DsLockScope lock;
    static const int32_t kOrder[] = {DS_KIND_MAP,  DS_KIND_LIST, DS_KIND_STACK,
                                     DS_KIND_QUEUE, DS_KIND_GRID, DS_KIND_PRIORITY};
    for (int32_t kind : kOrder) {
      DsTable* t = DS_GetTable(kind);
      for (int32_t i = 0; i < t->count; ++i) {
        void* s = t->slots[i];
        if (!s) continue;
        TakeOut(t, i);
        DeleteStructure(kind, s);
      }
    }
  }
  if (g_hooks.onFreeAll) g_hooks.onFreeAll();
}

void DS_SetEpsilon(double epsilon) { g_epsilon = std::fabs(epsilon); }
double DS_Epsilon() { return g_epsilon; }
int DS_Compare(const RValue& a, const RValue& b) { return RValue_Compare(&a, &b, g_epsilon, 0); }

void DS_DestroyMarked(const RValue& value) {
  uint32_t marks = value.kind & DS_MARKS;
  if (!marks || g_detaching) return;
  int32_t index;
  if (!DS_MarkedIndex(value, &index)) return;
  // Without memory for the pending list a nested structure stays in its slot: it outlives its
  // holder rather than being lost from the table.
  if (!g_pending.Reserve()) return;
  if (marks & DS_MARK_MAP) {
    DsTable* t = DS_GetTable(DS_KIND_MAP);
    if (index < 0 || index >= t->count || !t->slots[index]) return;
    auto* m = static_cast<CDS_Map*>(t->slots[index]);
    if (m->clearing || !(m->visitStamp < g_currentMapStamp)) return;
    g_currentMapStamp = m->visitStamp = ++g_visitCounter;
    TakeOut(t, index);
    g_pending.Push(DS_KIND_MAP, m);
  } else {
    DsTable* t = DS_GetTable(DS_KIND_LIST);
    if (index < 0 || index >= t->count || !t->slots[index]) return;
    auto* l = static_cast<CDS_List*>(t->slots[index]);
    if (l->clearing || !(l->visitStamp < g_currentListStamp)) return;
    g_currentListStamp = l->visitStamp = ++g_visitCounter;
    TakeOut(t, index);
    g_pending.Push(DS_KIND_LIST, l);
  }
}

// ---- clear scopes (used by CDS_List::Clear and CDS_Map::Clear) ---------------------------------
void DS_BeginClear(bool& clearing) {
  DS_Lock();
  clearing = true;
  ++g_clearDepth;
}

void DS_EndClear(bool& clearing) {
  // The outermost clear destroys what the marks took out, while its own structure still counts
  // as being cleared (so a mark leading back to it stays harmless).
  if (g_clearDepth == 1 && !g_draining) {
    g_draining = true;
    while (g_pending.count > 0) {
      PendingList::Item it = g_pending.items[--g_pending.count];
      DeleteStructure(it.kind, it.structure);
    }
    g_draining = false;
  }
  --g_clearDepth;
  clearing = false;
  DS_Unlock();
}
