// Data structures: lists, maps, grids, stacks, queues and priority queues that scripts create,
// address by index and destroy explicitly. This face header holds what the six kinds share:
// the per-kind index tables, the lock "DsMutex", the comparison epsilon, nesting marks and the
// global teardown. Each kind's class lives in its own header (ds_list.h, ds_map.h, ...); the text
// format is ds_text.h.
//
// Threads: the tables and every class operation belong to the main thread, except where a
// function says it takes DsMutex (network and extension code fill maps from other threads while
// holding it). The lock is recursive.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

// Kind codes (also the collector proxy's dsKind and the codes scripts pass to ds_exists).
enum DsKind : int32_t {
  DS_KIND_MAP = 1,
  DS_KIND_LIST = 2,
  DS_KIND_STACK = 3,
  DS_KIND_QUEUE = 4,
  DS_KIND_GRID = 5,
  DS_KIND_PRIORITY = 6,
};

// Nesting marks in the kind word of a list item or a map entry's value: the payload is the index
// of a map (bit 31) or a list (bit 30) that clearing or destroying the holder destroys too.
constexpr uint32_t DS_MARK_MAP = 0x80000000u;
constexpr uint32_t DS_MARK_LIST = 0x40000000u;
constexpr uint32_t DS_MARKS = DS_MARK_MAP | DS_MARK_LIST;

// Values a structure cannot hold without its collector proxy: arrays, objects and accessors.
// Strings and references are counted or plain and need none.
inline bool DS_IsCollectable(uint32_t kindWord) {
  uint32_t k = kindWord & KIND_MASK;
  return k < 32 && ((0x844u >> k) & 1u) != 0;
}

// One index table per kind. The index into `slots` is the structure's handle; a destroyed
// structure leaves a null slot that the next creation of that kind reuses (lowest first).
// `count` never shrinks.
struct DsTable {
  void** slots;
  int32_t count;
  int32_t capacity;
  int32_t firstFree;  // every slot below it is taken (so the search for a free slot starts here)
  int32_t allocated;  // slots behind `slots`; grows geometrically, `capacity` by 16 at a time
};

// The table of a kind (1..6); null for any other code.
DsTable* DS_GetTable(int32_t dsKind);
// The reference type of a kind (list 0x2000001, map 0x2000002, ...); 0 for any other code.
int32_t DS_RefType(int32_t dsKind);
// Takes a slot by the table rule (lowest null slot below count, else the slot at count, the slot
// array growing by 16 when full) and stores the structure in it; returns the index (-1 when the
// slot array cannot grow). Holds DsMutex while the table changes.
int32_t DS_AddToTable(int32_t dsKind, void* structure);
// Takes a slot by the same rule without filling it; returns its index or -1. Holds DsMutex while
// the table changes (other threads read and grow the list and map tables under it). The slot
// stays empty, so a caller that does not hold DsMutex until it fills the slot may see the next
// taker get the same index.
int32_t DS_AllocSlot(int32_t dsKind);
// The structure in a slot, or null when the index is outside [0, count) or the slot is empty.
void* DS_Find(int32_t dsKind, int32_t index);
// Destroys the structure in a slot (nested maps and lists with it) and empties the slot; false
// when the index is outside the table or the slot was empty. Holds DsMutex.
bool DS_Destroy(int32_t dsKind, int32_t index);
// Destroys every structure of every kind (maps first, then lists, stacks, queues, grids,
// priority queues); the tables keep their counts. Holds DsMutex; then runs the onFreeAll hook.
void DS_FreeAll();
// Tells the census of a failed debugger run every value the structures hold that the run did not
// make (runtime/core/metering/metered_creations.h).
class MeteredCensus;
void DS_ReportHeld(MeteredCensus& census);
// How many structures of each kind the tables hold (runtime/core/metering/metered_creations.h).
class MeteredTables;
void DS_ReportTables(MeteredTables& tables);

void DS_Lock();
void DS_Unlock();
class DsLockScope {
 public:
  DsLockScope() { DS_Lock(); }
  ~DsLockScope() { DS_Unlock(); }
  DsLockScope(const DsLockScope&) = delete;
  DsLockScope& operator=(const DsLockScope&) = delete;
};

// The comparison tolerance of every data-structure comparison (1e-8 at start).
void DS_SetEpsilon(double epsilon);  // takes the absolute value
double DS_Epsilon();
// RValue_Compare in equality mode with the data-structure epsilon: 0 equal, negative or
// positive to order a before or after b, -2 when undefined meets another kind.
int DS_Compare(const RValue& a, const RValue& b);

// The index a marked value names (its number, marks ignored), without raising conversion errors;
// false when the value names no index.
bool DS_MarkedIndex(const RValue& value, int32_t* out);

// Destroys the map or list a marked value names (used by the list's and map's Clear, under
// DsMutex). Values without a mark, and marks naming no live structure, are ignored.
void DS_DestroyMarked(const RValue& value);

// Brackets the body of a list's or map's Clear: takes DsMutex and marks the structure as being
// cleared; the outermost end destroys the structures DS_DestroyMarked took out.
void DS_BeginClear(bool& clearing);
void DS_EndClear(bool& clearing);
