// The object side of collection: pointer sets, the object table, generations, the write barrier,
// the deferral list and freeing of unreachable objects.
#include <climits>
#include <cstring>

#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/timing.h"
#include "runtime/core/variable_ids.h"

// The runtime core's globals are built before every other static initialiser of the program
// (which may construct objects). Defined in static_init.cpp.
void StaticInit_RuntimeCore();
namespace {
struct RuntimeCoreStaticInit {
  RuntimeCoreStaticInit() { StaticInit_RuntimeCore(); }
};
__attribute__((init_priority(101))) RuntimeCoreStaticInit g_runtimeCoreStaticInit;
}  // namespace

// ---- object table ------------------------------------------------------------------------------------
ObjectTable g_ObjectTable = {};
int32_t g_GCSweepWindowStart = 0;
int32_t g_GCSweepWindowEnd = 0;
int32_t g_GCPromoteStart = 0;
int32_t g_GCPromoteEnd = 0;
int32_t g_GCPromoteBelow = 0;

void ObjectTable_Init() {
  ObjectTable& t = g_ObjectTable;
  if (t.capacity) return;
  t.capacity = 128;
  t.objects = static_cast<TdObjectBase**>(MM_ALLOC(sizeof(TdObjectBase*) * 128, true));
  t.freeStack = static_cast<int32_t*>(MM_ALLOC(sizeof(int32_t) * 128, false));
  for (int32_t i = 0; i < 128; ++i) t.freeStack[i] = 127 - i;
  t.freeCount = 128;
  t.liveCount = 0;
  t.hint = 0;
}

void ObjectTable_Shutdown() {
  ObjectTable& t = g_ObjectTable;
  MM_FREE(t.objects);
  MM_FREE(t.freeStack);
  t = ObjectTable{};
}

static inline bool InWindow(int32_t i) {
  return i >= g_GCSweepWindowStart && i < g_GCSweepWindowEnd;
}

int32_t ObjectTable_AllocSlot(ObjectTable* t, TdObjectBase* obj) {
  if (!t->capacity) ObjectTable_Init();
  const int32_t ws = g_GCSweepWindowStart, we = g_GCSweepWindowEnd;
  const int32_t w = we > ws ? we - ws : 0;
  // Both arrays grow, or the table stays as it is (an array that grew alone holds more than
  // the capacity says, which is harmless). A table that cannot grow still hands out the free
  // slots it has outside the window; with none, the object has no slot: it is never collected
  // (it lives as long as the program), which is safe where a slot it did not get is not.
  if (t->liveCount >= t->capacity - w) {
    MemoryMeterGrant grant;  // the collector's own table, a slot an object
    const int32_t oldCap = t->capacity;
    const int32_t newCap = (oldCap + w) * 3 / 2;
    if (MM_ResizeArray(t->objects, uint64_t(newCap)) && MM_ResizeArray(t->freeStack, uint64_t(newCap))) {
      memset(t->objects + oldCap, 0, sizeof(TdObjectBase*) * size_t(newCap - oldCap));
      t->capacity = newCap;
      for (int32_t i = newCap - 1; i >= oldCap && t->freeCount < newCap; --i)
        t->freeStack[t->freeCount++] = i;
    }
  }
  const int32_t cap = t->capacity;
  int32_t found = -1;
  while (t->freeCount > 0) {
    int32_t i = t->freeStack[--t->freeCount];
    if (!InWindow(i) && !t->objects[i]) {
      found = i;
      break;
    }
  }
  // Scan upward from the hint to the end of the table, then from 0 up to the hint, never
  // taking an index inside the window.
  if (found < 0) {
    int32_t hint = t->hint < cap ? t->hint : 0;
    for (int32_t k = 0, i = hint; k < cap; ++k, i = (i + 1 == cap ? 0 : i + 1)) {
      if (InWindow(i)) continue;
      if (!t->objects[i]) {
        found = i;
        break;
      }
    }
  }
  if (found < 0) {
    // Reached only when the table could not grow (the growth rule above keeps more free entries
    // than the window holds).
    return -1;
  }
  t->objects[found] = obj;
  ++t->liveCount;
  t->hint = found;
  obj->slot = found;
  // A failed bounded run takes back what nothing outside it names: its own objects are told apart.
  if (MemoryManager_MeterOn()) [[unlikely]] Metered_NoteBorn(found);
  return found;
}

void ObjectTable_ReleaseSlot(TdObjectBase* obj) {
  ObjectTable& t = g_ObjectTable;
  int32_t i = obj->slot;
  if (i < 0 || i >= t.capacity || t.objects[i] != obj) {
    obj->slot = -1;
    return;
  }
  t.objects[i] = nullptr;
  // An index can be on the stack already (it may have been taken by a scan); the stack never
  // exceeds the table, and a dropped entry is found again by the scans.
  if (t.freeCount < t.capacity) t.freeStack[t.freeCount++] = i;
  if (i < t.hint) t.hint = i;
  --t.liveCount;
  obj->slot = -1;
}

void GC_RegisterNewObject(TdObjectBase* obj) {
  ObjectTable_AllocSlot(&g_ObjectTable, obj);
  obj->generation = g_GCAllocGeneration;
  obj->creationEpoch = g_GCEpoch;
  if (g_GCGenerational && obj->slot >= 0) g_GCGenerations[obj->generation].ExtendSlotRange(obj->slot);
}

// ---- generations -----------------------------------------------------------------------------------
GCGeneration g_GCGenerations[kGCGenerations];

bool GCObjectList::Add(TdObjectBase* obj, bool forced) {
  if (!forced && obj->generation != generation) return true;
  if (count >= capacity) {
    MemoryMeterGrant grant;  // the collector's own list, an entry an object
    if (!MM_GrowArray(items, capacity, capacity ? capacity * 2 : 1)) return false;
  }
  items[count++] = obj;
  return true;
}
void GCObjectList::Clear() { count = 0; }
void GCObjectList::Free() {
  MM_FREE(items);
  items = nullptr;
  count = capacity = 0;
}

void GCGeneration::Construct() {
  rememberedSet = new GCPointerSet(16);
  rootList = GCObjectList{};
  minSlot = INT_MAX;
  maxSlot = -1;
  lastStatsPass = -1;
  baselineTouched = baselineCollected = objects_touched = objects_collected = 0;
  survivalRatio = 4096.0f;
  previousMaxAge = maxAge = statsGeneration = 0;
  traversal_time = 0;
}

void GCGeneration::Destruct() {
  delete rememberedSet;
  rememberedSet = nullptr;
  rootList.Free();
}

void GCGeneration::Reset() {
  if (rememberedSet) rememberedSet->Reset(rememberedSet->capacity);
  rootList.Clear();
  minSlot = INT_MAX;
  maxSlot = -1;
  lastStatsPass = -1;
  baselineTouched = baselineCollected = objects_touched = objects_collected = 0;
  previousMaxAge = maxAge = statsGeneration = 0;
  survivalRatio = 4096.0f;
}

void GCGeneration::AddRemembered(TdObjectBase* obj) {
  MemoryMeterGrant grant;  // the collector's own set, an entry an object
  if (!rememberedSet) Construct();
  obj->flags |= OBJECT_FLAG_REMEMBERED;
  // Full and without memory to grow (or to be made): the reference goes unremembered.
  if (!rememberedSet || !rememberedSet->Insert(obj)) g_GCRememberedIncomplete = true;
}

void GCGeneration::Remove(TdObjectBase* obj) {
  if (rememberedSet) rememberedSet->Remove(obj);
}

// ---- write barrier -----------------------------------------------------------------------------------
namespace {
// Whether the running pass's marking has yet to reach a target written into a holder: the pass
// may sweep the target and has not marked it.
bool UnmarkedInPass(const TdObjectBase* target) {
  return g_GCMarking && InWindow(target->slot) && target->markEpoch < g_GCEpoch &&
         target->generation <= g_GCPassGeneration;
}
// Whether marking the holder later in the pass cannot be counted on to reach the target: the
// holder is marked already, or lies outside the window (a generation the pass does not trace).
bool HolderSeenByPass(const TdObjectBase* holder) {
  return holder->markEpoch >= g_GCEpoch || !InWindow(holder->slot);
}
}  // namespace

void GC_WriteBarrier(TdObjectBase* holder, TdObjectBase* target) {
  if (!g_GCEnabled || !g_GCGenerational || !holder || !target) return;
  const bool unmarked = UnmarkedInPass(target);
  const int32_t hg = GC_GenerationAfterPass(holder), tg = GC_GenerationAfterPass(target);
  if (hg > tg) {
    g_GCGenerations[tg].AddRemembered(target);
    for (int32_t k = tg + 1; k < hg; ++k) g_GCGenerations[k].AddRemembered(holder);
  }
  if (unmarked && (hg > tg || HolderSeenByPass(holder))) GC_PushMark(target, false);
}

void GC_RootBarrier(TdObjectBase* root, TdObjectBase* target) {
  if (!g_GCEnabled || !g_GCGenerational || !root || !target) return;
  if (UnmarkedInPass(target) && HolderSeenByPass(root)) GC_PushMark(target, false);
}

void GC_ForgetObject(TdObjectBase* obj) {
  if (!obj) return;
  const int32_t last = GC_GenerationAfterPass(obj);
  for (int32_t k = 0; k <= last && k < kGCGenerations; ++k) g_GCGenerations[k].Remove(obj);
  for (GCPointerSet* merging : g_GCMergingRememberedSets)
    if (merging) merging->Remove(obj);
}

// ---- deferral list ---------------------------------------------------------------------------------
// Both lists on the collector's thread. Without memory for their growth what would have been
// deferred is kept for good instead: a value never released (its string or array stays), an
// array holder never deleted. That leaks, but frees nothing that is still in use.
int32_t GCDeferralList::PushValue(RValue* v, uint8_t flag) {
  if (valueCount >= valueCapacity) {
    const int32_t cap = valueCapacity ? valueCapacity * 2 : 1;
    if (!MM_ResizeArray(values, uint64_t(cap)) || !MM_ResizeArray(valueFlags, uint64_t(cap))) return valueCount;
    valueCapacity = cap;
  }
  values[valueCount] = v;
  valueFlags[valueCount] = flag;
  return ++valueCount;
}

void GCDeferralList::PushObject(TdObjectBase* obj) {
  if (objectCount >= objectCapacity && !MM_GrowArray(objects, objectCapacity, objectCapacity ? objectCapacity * 2 : 1))
    return;
  objects[objectCount++] = obj;
}

void GCDeferralList::PushSlot(RValue* slot) {
  slot->ptr = nullptr;
  if (slotChainTail) slotChainTail->ptr = slot;
  else slotChainHead = slot;
  slotChainTail = slot;
}

void GCDeferralList::Free() {
  MM_FREE(values);
  MM_FREE(valueFlags);
  MM_FREE(objects);
  *this = GCDeferralList{};
}

// ---- freeing ---------------------------------------------------------------------------------------
TdObjectBase* g_FreeLists[OBJECT_KIND_COUNT];

// The "dispose" property of a plain struct, read through its own members and prototype chain.
int32_t GC_DisposeNameId() {
  // The name is looked up once per collector epoch until it exists (a sweep frees many structs).
  static int32_t disposeId = -1;
  static uint32_t lookedUpInEpoch = 0;
  if (disposeId < 0 && lookedUpInEpoch != g_GCEpoch) {
    lookedUpInEpoch = g_GCEpoch;
    disposeId = Variable_FindId("dispose");
    g_DisposeNameLookedUpId.store(disposeId, std::memory_order_relaxed);
  }
  return disposeId;
}

// Whether obj or a prototype of it has had a "dispose" member entered: read from the objects'
// flags, so that the member maps of the many structs without one stay unread.
static bool MayHaveDispose(const TdObjectBase* obj) {
  for (const TdObjectBase* o = obj; o; o = o->prototype)
    if (o->flags & OBJECT_FLAG_MAY_DISPOSE) return true;
  return false;
}

void GC_CallDisposeOnFree(TdObjectBase* obj) {
  const int32_t disposeId = GC_DisposeNameId();
  if (disposeId < 0 || !MayHaveDispose(obj)) return;
  RValue* v = nullptr;
  for (TdObjectBase* o = obj; o && !v; o = o->prototype)
    // (A "dispose" member is entered in the map when it is made.)
    if (o->enteredMembers && o->enteredMembers->MayContain(disposeId)) v = o->enteredMembers->Find(disposeId);
  if (!v || !Object_IsMethodValue(*v)) return;
  auto call = Core_Hooks().callValueSelf;
  if (!call) return;
  RValue result;
  result.ConstructUndefined();
  RValue fn;  // the member map may change during the call; method values are not counted
  fn.v64 = v->v64;
  fn.flags = v->flags;
  fn.kind = v->kind;
  try {
    call(obj, &result, &fn, 0, nullptr);
  } catch (TdBDLException&) {
    // A collection never unwinds half-way: the error is noted and the sweep goes on.
    DebugConsole().Output("dispose raised an error: %s\n", Error_LastReport());
  }
  RValue::FreeIfOwning(result);
}

void GC_FreeObject(TdObjectBase* obj, bool recycle) { GC_FreeObjectEx(obj, recycle, true); }

void GC_FreeObjectEx(TdObjectBase* obj, bool recycle, bool callDispose) {
  ObjectClasses_OnFree(obj);
  if (obj->objectKind == OBJECT_KIND_METHOD) {
    if (obj->slot >= 0) ObjectTable_ReleaseSlot(obj);
    obj->PreFree();
    delete obj;
    return;
  }
  if (obj->slot >= 0) {
    ObjectTable_ReleaseSlot(obj);
    obj->generation = 0;
  }
  if (callDispose && obj->objectKind == OBJECT_KIND_STRUCT && !obj->slots && g_GCDisposeOnFree)
    GC_CallDisposeOnFree(obj);
  Object_DropMayDispose(obj);
  obj->className = nullptr;
  obj->prototype = nullptr;
  obj->flags = OBJECT_FLAG_EXTENSIBLE;
  const int32_t kind = obj->objectKind;
  if (!Object_IsRecycledKind(kind)) {
    obj->Free(recycle);
    return;
  }
  obj->Free(recycle);
  obj->prevFree = nullptr;
  obj->nextFree = g_FreeLists[kind];
  if (obj->nextFree) obj->nextFree->prevFree = obj;
  g_FreeLists[kind] = obj;
}

int64_t ObjectRecycler_Trim(int64_t budgetUs) {
  const int64_t start = Timing_Time();
  for (auto& head : g_FreeLists) {
    int32_t deleted = 0;
    while (TdObjectBase* o = head) {
      head = o->nextFree;
      if (head) head->prevFree = nullptr;
      delete o;
      if (++deleted % 8 == 0 && Timing_Time() - start > budgetUs) return 0;
    }
  }
  const int64_t left = budgetUs + start - Timing_Time();
  return left > 0 ? left : 0;
}

void ObjectRecycler_FreeAll() {
  for (auto& head : g_FreeLists) {
    TdObjectBase* o = head;
    head = nullptr;
    while (o) {
      TdObjectBase* next = o->nextFree;
      delete o;
      o = next;
    }
  }
}
