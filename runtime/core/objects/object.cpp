// Object base, member maps and the member-slot pool.
#include "runtime/core/objects/object.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <unordered_set>

#include "runtime/core/array.h"
#include "runtime/core/convert.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/mutex.h"
#include "runtime/core/memory/nursery.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"

// ---- member-slot pool --------------------------------------------------------------------------
namespace {
// Recycled slots: main thread only, linked through the payload.
RValue* g_slotRecycled = nullptr;
// Count of recycled slots; the collector's thread raises it when it chains a slot for the main
// thread, so it is atomic (relaxed: it is a statistic).
std::atomic<int64_t> g_slotRecycledCount{0};

// Slab free list, shared with the collector's thread: guarded by g_bucketMutex.
Mutex* g_bucketMutex = nullptr;
RValue* g_slabFree = nullptr;
int64_t g_slabFreeCount = 0;
int64_t g_slabHandedOut = 0;
int g_slabCount = 0;

constexpr size_t kSlabBytes = (size_t(1) << 20) + 32;

void EnsureBucketMutex() {
  if (!g_bucketMutex) g_bucketMutex = Mutex::Create("BucketMutex");
}

// Cuts a new slab into 65,535 slots on the free list (lock held); false without a block.
bool CutSlab() {
  // Member slots are handed out one at a time past the allocation meter: their slab is counted,
  // under a grant (a slab serves 65,535 members, whose maps are counted as they grow).
  MemoryMeterGrant grant;
  auto* block = static_cast<uint8_t*>(MM_ALLOC(kSlabBytes, false));
  if (!block) return false;
  uintptr_t first = (uintptr_t(block) + 32 + 15) & ~uintptr_t(15);
  auto* cells = reinterpret_cast<RValue*>(first);
  for (int i = 0; i < kSlotsPerSlab - 1; ++i) cells[i].ptr = &cells[i + 1];
  cells[kSlotsPerSlab - 1].ptr = g_slabFree;
  g_slabFree = cells;
  g_slabFreeCount += kSlotsPerSlab;
  ++g_slabCount;
  return true;
}
}  // namespace

RValue* RValueSlot_Alloc() {
  if (g_slotRecycled) {
    RValue* s = g_slotRecycled;
    g_slotRecycled = static_cast<RValue*>(s->ptr);
    g_slotRecycledCount.fetch_sub(1, std::memory_order_relaxed);
    return s;
  }
  EnsureBucketMutex();
  MutexLock lock(*g_bucketMutex);
  if (!g_slabFree && !CutSlab()) return nullptr;
  RValue* s = g_slabFree;
  g_slabFree = static_cast<RValue*>(s->ptr);
  --g_slabFreeCount;
  ++g_slabHandedOut;
  return s;
}

void RValueSlot_Release(RValue* slot, GCDeferralList* list) {
  if (list) {
    list->PushSlot(slot);
  } else {
    slot->ptr = g_slotRecycled;
    g_slotRecycled = slot;
  }
  g_slotRecycledCount.fetch_add(1, std::memory_order_relaxed);
}

void RValueSlot_RecycleChain(RValue* head, RValue* tail) {
  if (!head) return;
  tail->ptr = g_slotRecycled;
  g_slotRecycled = head;
}

uint64_t RValueSlot_GetFreeBytes() {
  EnsureBucketMutex();
  MutexLock lock(*g_bucketMutex);
  return uint64_t(g_slabFreeCount + g_slotRecycledCount.load(std::memory_order_relaxed)) * 16;
}

int RValueSlot_SlabCount() {
  EnsureBucketMutex();
  MutexLock lock(*g_bucketMutex);
  return g_slabCount;
}

RValue* RValueSlot_AllocShared() {
  EnsureBucketMutex();
  MutexLock lock(*g_bucketMutex);
  if (!g_slabFree && !CutSlab()) return nullptr;
  RValue* s = g_slabFree;
  g_slabFree = static_cast<RValue*>(s->ptr);
  --g_slabFreeCount;
  ++g_slabHandedOut;
  return s;
}

// ---- member map ----------------------------------------------------------------------------------
bool MemberMap::Init() {
  entries = static_cast<MemberMapEntry*>(MM_ALLOC(sizeof(MemberMapEntry) * size_t(capacity), true));
  count = 0;
  mask = capacity - 1;
  growThreshold = ThresholdOf(capacity);
  idBits = 0;
  return entries != nullptr;
}

MemberMap* MemberMap::Create(int32_t capacity) {
  auto* m = new MemberMap;
  if (!m) return nullptr;
  m->capacity = capacity;
  if (!m->Init()) {
    delete m;
    return nullptr;
  }
  return m;
}

void MemberMap::Destroy(MemberMap* map) {
  if (!map) return;
  MM_FREE(map->entries);
  delete map;
}

bool MemberMap::Insert(int32_t id, RValue* slotPtr) {
  if (count > growThreshold) {
    MemberMap grown = *this;
    grown.capacity = capacity * 2;
    if (grown.Init()) {
      for (int32_t i = 0; i < capacity; ++i)
        if (entries[i].hash > 0) grown.Place(entries[i].key, entries[i].slot);
      MM_FREE(entries);
      *this = grown;
    } else if (count >= capacity - 1 && !Find(id)) {
      return false;  // (one entry stays empty, so that a lookup meets an end)
    }
  }
  Place(id, slotPtr);
  return true;
}

void MemberMap::Place(int32_t id, RValue* slotPtr) {
  ++count;
  idBits |= uint64_t(1) << (uint32_t(id) & 63);
  MemberMapEntry carried{slotPtr, id, HashOf(id)};
  int32_t i = carried.hash & mask;
  for (int32_t d = 0;; i = (i + 1) & mask) {
    MemberMapEntry& e = entries[i];
    if (e.hash == 0) {
      e = carried;
      return;
    }
    int32_t r = (capacity + i - (e.hash & mask)) & mask;
    if (r < d) {
      MemberMapEntry t = e;
      e = carried;
      carried = t;
      d = r + 1;
    } else if (r == d && e.hash == carried.hash && e.key == carried.key) {
      e.slot = carried.slot;
      --count;
      return;
    } else {
      ++d;
    }
  }
}

RValue* MemberMap::Remove(int32_t id) {
  const int32_t h = HashOf(id);
  if (h == 0) return nullptr;
  int32_t i = h & mask;
  for (int32_t d = 0;; ++d, i = (i + 1) & mask) {
    const MemberMapEntry& e = entries[i];
    if (e.hash == 0 || ((capacity + i - (e.hash & mask)) & mask) < d) return nullptr;
    if (e.hash == h) break;
  }
  RValue* slot = entries[i].slot;
  for (int32_t next = (i + 1) & mask; entries[next].hash != 0 && (entries[next].hash & mask) != next;
       next = (next + 1) & mask) {
    entries[i] = entries[next];
    i = next;
  }
  entries[i] = MemberMapEntry{nullptr, 0, 0};
  --count;
  return slot;
}

// ---- member layouts ------------------------------------------------------------------------------
int32_t MemberLayout::Learn(int32_t id) {
  if (id < kVariableIdBase || count >= limit) return -1;
  const int32_t have = PlaceOf(id);
  if (have >= 0) return have;
  if (span == 0 || id < first || id >= first + span) {
    // Widen the table to cover id (ids come from one registry, so the span stays within the
    // game's count of variable names).
    const int32_t lo = span == 0 || id < first ? id : first;
    const int32_t hi = span != 0 && id < first + span ? first + span : id + 1;
    auto* grown = static_cast<uint16_t*>(MM_ALLOC(sizeof(uint16_t) * size_t(hi - lo), true));
    if (!grown) return -1;  // the member then lives in a pool slot
    std::memset(grown, 0, sizeof(uint16_t) * size_t(hi - lo));
    if (span != 0) std::memcpy(grown + (first - lo), placeOf, sizeof(uint16_t) * size_t(span));
    MM_FREE(placeOf);
    placeOf = grown;
    first = lo;
    span = hi - lo;
  }
  if (!idAt) idAt = static_cast<int32_t*>(MM_ALLOC(sizeof(int32_t) * size_t(limit), true));
  if (!idAt) return -1;
  idAt[count] = id;
  placeOf[id - first] = uint16_t(++count);
  return count - 1;
}

namespace {
// Layouts by object index; never freed (instances hold them, and they only place values).
MemberLayout** g_layouts = nullptr;
int32_t g_layoutCount = 0;
}  // namespace

MemberLayout* MemberLayout_ForObject(int32_t objectIndex) {
  if (objectIndex < 0) return nullptr;
  MemoryMeterGrant grant;  // one table for the run, a layout an object
  if (objectIndex >= g_layoutCount) {
    const int32_t n = objectIndex + 64;
    auto* grown = static_cast<MemberLayout**>(MM_ALLOC(sizeof(MemberLayout*) * size_t(n), true));
    if (!grown) return nullptr;
    std::memset(static_cast<void*>(grown), 0, sizeof(MemberLayout*) * size_t(n));
    if (g_layouts)
      std::memcpy(static_cast<void*>(grown), g_layouts, sizeof(MemberLayout*) * size_t(g_layoutCount));
    MM_FREE(g_layouts);
    g_layouts = grown;
    g_layoutCount = n;
  }
  if (!g_layouts[objectIndex]) g_layouts[objectIndex] = new MemberLayout;
  return g_layouts[objectIndex];
}

MemberLayout* MemberLayout_ForGlobals() {
  static MemberLayout* layout = [] {
    auto* l = new MemberLayout;
    l->limit = 1024;
    l->headroom = 1024;
    return l;
  }();
  return layout;
}

bool Object_IsMethodValue(const RValue& v) {
  return v.kind == VALUE_OBJECT && v.pObj && v.pObj->objectKind == OBJECT_KIND_METHOD;
}

// ---- TdObjectBase --------------------------------------------------------------------------------
TdObjectBase::TdObjectBase(uint32_t fixedSlotCount, uint32_t defaultKindWord)
    : slotCount(fixedSlotCount),
      slotCapacity(fixedSlotCount),
      creationEpoch(g_GCEpoch),
      defaultKind(defaultKindWord) {
  EnsureBucketMutex();
}

TdObjectBase::~TdObjectBase() {
  Object_DropMayDispose(this);
  // An object deleted outside the collector still holds its table index and may sit in
  // remembered sets; drop both so no table entry or set points at freed memory.
  if (slot >= 0) {
    if (flags & OBJECT_FLAG_REMEMBERED) GC_ForgetObject(this);
    ObjectTable_ReleaseSlot(this);
  }
  // Fixed slots and members as the collector frees them on the main thread; then the storage.
  FreeMembers(false, nullptr);
  MM_FREE(stored);
  stored = nullptr;
  storedCount = 0;
  layout = nullptr;
  // Weak references still pointing here (an object deleted without its pre-free step) must not
  // keep a dangling target.
  for (uint32_t i = 0; i < weakRefCount; ++i)
    if (weakRefs[i]) weakRefs[i]->target = nullptr;
  MM_FREE(weakRefs);
  weakRefs = nullptr;
  weakRefCount = 0;
  slotCount = 0;
  prototype = nullptr;
}

void TdObjectBase::CreateMemberMap() { enteredMembers = MemberMap::Create(8); }

void TdObjectBase::EnterPendingMembers() {
  if (mapRoomDue >= 0) {
    const int32_t n = mapRoomDue;
    mapRoomDue = -1;
    ReserveMembers(n);
  }
  if (pendingCount == 0) return;
  if (!enteredMembers) CreateMemberMap();
  // Without memory for the map the stored members wait (their places answer lookups still).
  if (!enteredMembers) return;
  uint32_t k = 0;
  while (k < pendingCount && enteredMembers->Insert(layout->idAt[pendingPlaces[k]], &stored[pendingPlaces[k]])) ++k;
  pendingCount -= k;
  memmove(pendingPlaces, pendingPlaces + k, sizeof(uint16_t) * pendingCount);
}

void TdObjectBase::AddNewDisposeMember(int32_t id, uint32_t place, int64_t payload, uint32_t attributes,
                                       uint32_t kind) {
  RValue* s = AddStoredMember(id, place);
  if (!s) return;
  s->v64 = payload;
  s->flags = attributes;
  s->kind = kind;
}

void TdObjectBase::ReserveMembers(int32_t n) {
  int32_t capacity = 8;
  // A map grows when an insertion meets more members than its threshold.
  while (MemberMap::ThresholdOf(capacity) < n - 1 && capacity < (1 << 30)) capacity *= 2;
  if (!enteredMembers) {
    enteredMembers = MemberMap::Create(capacity);
  } else if (enteredMembers->count == 0 && enteredMembers->capacity < capacity) {
    MemberMap larger = *enteredMembers;
    larger.capacity = capacity;
    if (larger.Init()) {
      MM_FREE(enteredMembers->entries);
      *enteredMembers = larger;
    }
  }
}

std::atomic<int32_t> g_DisposeNameCurrentId{-1};
std::atomic<int32_t> g_DisposeNameLookedUpId{-1};
namespace {
std::atomic<int32_t> g_mayDisposeCount{0};
std::atomic<uint32_t> g_mayDisposeEntered{0};
// The carriers themselves, so that a sweep can tell from them alone whether any dead struct can
// reach a "dispose"; entered and dropped rarely, from any thread.
Mutex& CarriersLock() {
  static Mutex* m = Mutex::Create("DisposeCarriersMutex");
  return *m;
}
std::unordered_set<TdObjectBase*>& Carriers() {
  static auto* set = new std::unordered_set<TdObjectBase*>;
  return *set;
}

void EnterMayDispose(TdObjectBase* obj) {
  MutexLock lock(CarriersLock());
  if (obj->flags & OBJECT_FLAG_MAY_DISPOSE) return;
  obj->flags |= OBJECT_FLAG_MAY_DISPOSE;
  Carriers().insert(obj);
  g_mayDisposeCount.fetch_add(1, std::memory_order_relaxed);
  g_mayDisposeEntered.fetch_add(1, std::memory_order_release);
}
}  // namespace

int32_t Object_MayDisposeCount() { return g_mayDisposeCount.load(std::memory_order_relaxed); }
uint32_t Object_MayDisposeEntered() { return g_mayDisposeEntered.load(std::memory_order_acquire); }

void Object_DropMayDispose(TdObjectBase* obj) {
  if (!(obj->flags & OBJECT_FLAG_MAY_DISPOSE)) return;
  MutexLock lock(CarriersLock());
  if (!(obj->flags & OBJECT_FLAG_MAY_DISPOSE)) return;
  obj->flags &= ~OBJECT_FLAG_MAY_DISPOSE;
  Carriers().erase(obj);
  g_mayDisposeCount.fetch_sub(1, std::memory_order_relaxed);
}

bool Object_AnyMayDispose(bool (*test)(const TdObjectBase* carrier, void* user), void* user) {
  MutexLock lock(CarriersLock());
  for (const TdObjectBase* c : Carriers())
    if (test(c, user)) return true;
  return false;
}

void TdObjectBase::UseLayout(MemberLayout* l) {
  layout = l;
  if (!l) return;
  // The map holds the stored members too: room for those the earlier instances placed, made when
  // the map is first needed (an instance whose members are all stored may never need it).
  mapRoomDue = l->count;
  // Room for the places given so far and for some given later: an object's instances made in
  // one burst, before any of them ran a Step, still store what their Step assigns.
  const int32_t n = l->count + l->headroom;
  storedCount = uint32_t(n < l->limit ? n : l->limit);
  // The places waiting for the map follow the values.
  stored = static_cast<RValue*>(MM_ALLOC((sizeof(RValue) + sizeof(uint16_t)) * storedCount, false));
  if (!stored) {
    // Without its storage the object keeps every member in pool slots, as one without a layout.
    layout = nullptr;
    storedCount = 0;
    mapRoomDue = -1;
    return;
  }
  pendingPlaces = reinterpret_cast<uint16_t*>(stored + storedCount);
  pendingCount = 0;
  for (uint32_t i = 0; i < storedCount; ++i) {
    stored[i].v64 = 0;
    stored[i].flags = 0;
    stored[i].kind = VALUE_UNSET;
  }
}

void TdObjectBase::ReleaseMemberSlot(RValue* s, GCDeferralList* list) {
  if (!s) return;
  if (IsStoredSlot(s)) {
    s->v64 = 0;
    s->flags = 0;
    s->kind = VALUE_UNSET;
    return;
  }
  RValueSlot_Release(s, list);
}

RValue* TdObjectBase::NewOwnSlot(int32_t id) {
  // An id that cannot key a member (-1: a name that could not be entered) gets no slot.
  if (MemberMap::HashOf(id) == 0) [[unlikely]] return nullptr;
  RValue* s = nullptr;
  if (layout) {
    // The layout is the object's, shared by its instances: a variable it has not placed yet is
    // placed now, for the instances made after this one.
    const int32_t i = layout->Learn(id);
    if (i >= 0 && uint32_t(i) < storedCount) s = &stored[i];
  }
  const bool pooled = s == nullptr;
  if (pooled && !(s = RValueSlot_Alloc())) return nullptr;
  RValue* added = AddOwnMember(id, s);
  if (!added && pooled) RValueSlot_Release(s, nullptr);
  return added;
}

RValue* TdObjectBase::AddOwnMember(int32_t id, RValue* s) {
  // The members waiting for the map go in first, so the map is entered in assignment order.
  MemberMap* map = Members();
  if (!map) {
    CreateMemberMap();
    map = enteredMembers;
    if (!map) return nullptr;
  }
  if ((id == g_DisposeNameCurrentId.load(std::memory_order_relaxed) ||
       id == g_DisposeNameLookedUpId.load(std::memory_order_relaxed)) && id != -1 &&
      !(flags & OBJECT_FLAG_MAY_DISPOSE))
    EnterMayDispose(this);
  s->v64 = 0;
  s->flags = 0;
  s->kind = defaultKind;
  if (map->Insert(id, s)) return s;
  if (IsStoredSlot(s)) s->ConstructUnset();  // a stored value exists only while the map has it
  return nullptr;
}

RValue* TdObjectBase::GetMemberRef(int32_t id) {
  RValue* s = FindOwnMember(id);
  if (!s) {
    for (TdObjectBase* p = prototype; p && !s; p = p->prototype) s = p->FindOwnMember(id);
  }
  if (!s) s = NewOwnSlot(id);
  if (!s) return nullptr;
  if (s->kind == VALUE_OBJECT && s->pObj && s->pObj->objectKind == OBJECT_KIND_PROPERTY) {
    auto* tmp = static_cast<RValue*>(Nursery_Alloc(sizeof(RValue)));
    if (!tmp) return nullptr;
    tmp->ConstructUndefined();
    RValue_GetWithProperty(tmp, s, this, INT_MIN);
    return tmp;
  }
  return s;
}

RValue* TdObjectBase::GetOwnMemberRef(int32_t id) { return FindOrAddOwnMember(id); }

RValue* TdObjectBase::FindOrAddOwnMember(int32_t id) {
  if (layout != nullptr) [[unlikely]] {
    if (RValue* held = StoredMember(id)) return held;
  }
  RValue* s = enteredMembers ? enteredMembers->Find(id) : nullptr;
  return s ? s : NewOwnSlot(id);
}

bool TdObjectBase::RemoveOwnMember(int32_t id) {
  MemberMap* map = Members();
  RValue* slot = map ? map->Find(id) : nullptr;
  if (!slot) return false;
  RValue::FreeIfOwning(*slot);
  slot->ConstructUndefined();
  ReleaseMemberSlot(map->Remove(id), nullptr);
  return true;
}

RValue* TdObjectBase::GetOrAddSlot(int32_t id) {
  // Fixed-slot objects are addressed by slot number; an id outside 0..slotCount-1 would read past
  // the array, so it falls back to the member map.
  if (slots && id >= 0 && uint32_t(id) < slotCount) return &slots[id];
  return FindOrAddOwnMember(id);
}

RValue* TdObjectBase::GetMemberByName(const char* name) {
  return GetOrAddSlot(Variable_GetOrAddId(name));
}

RValue* TdObjectBase::FindMemberByName(const char* name) {
  int32_t id = Variable_FindMemberId(name);
  return id < 0 ? nullptr : GetOrAddSlot(id);
}

RValue* TdObjectBase::FindOwnMemberByName(const char* name) const {
  if (!enteredMembers && pendingCount == 0) return nullptr;
  int32_t id = Variable_FindMemberId(name);
  return id < 0 ? nullptr : FindOwnMember(id);
}

bool TdObjectBase::HasMember(const char* name) const {
  RValue* s = FindOwnMemberByName(name);
  return s && s->Kind() != VALUE_UNSET;
}

// ---- named setters -------------------------------------------------------------------------------
namespace {
RValue* SetterSlot(TdObjectBase* o, const char* name) {
  if (!o->IsExtensible()) return nullptr;
  RValue* s = o->GetOrAddSlot(Variable_GetOrAddId(name));
  if (s) RValue::FreeIfOwning(*s);
  return s;
}
}  // namespace

void TdObjectBase::SetMemberString(const char* name, const char* text, uint32_t attr) {
  if (RValue* s = SetterSlot(this, name)) {
    RValue::InitString(*s, text);
    s->flags = attr;
  }
}
void TdObjectBase::SetMemberValue(const char* name, const RValue& value, uint32_t attr) {
  if (!IsExtensible()) return;
  SetMemberValue(Variable_GetOrAddId(name), value, attr);
}
void TdObjectBase::SetMemberValue(int32_t id, const RValue& value, uint32_t attr) {
  if (!IsExtensible()) return;
  RValue* s = GetOrAddSlot(id);
  if (!s) return;
  GC_PushRoot(this);
  RValue::Assign(*s, value);
  GC_PopRoots(1);
  s->flags = attr;
}
void TdObjectBase::SetMemberInt(const char* name, int v, uint32_t attr) { SetMemberReal(name, v, attr); }
void TdObjectBase::SetMemberReal(const char* name, double v, uint32_t attr) {
  if (RValue* s = SetterSlot(this, name)) {
    s->val = v;
    s->kind = VALUE_REAL;
    s->flags = attr;
  }
}
void TdObjectBase::SetMemberObject(const char* name, TdObjectBase* obj, uint32_t attr) {
  if (RValue* s = SetterSlot(this, name)) {
    s->pObj = obj;
    s->kind = VALUE_OBJECT;
    s->flags = attr;
    GC_WriteBarrier(this, obj);
  }
}
void TdObjectBase::SetMemberPointer(const char* name, void* p, uint32_t attr) {
  if (RValue* s = SetterSlot(this, name)) {
    s->ptr = p;
    s->kind = VALUE_PTR;
    s->flags = attr;
  }
}
void TdObjectBase::SetMemberInt64(const char* name, int64_t v, uint32_t attr) {
  if (RValue* s = SetterSlot(this, name)) {
    s->v64 = v;
    s->kind = VALUE_INT64;
    s->flags = attr;
  }
}
void TdObjectBase::SetMemberBool(const char* name, bool b, uint32_t attr) {
  if (RValue* s = SetterSlot(this, name)) {
    s->val = b ? 1.0 : 0.0;
    s->kind = VALUE_BOOL;
    s->flags = attr;
  }
}

RValue* TdObjectBase::InvokeGetMemberRef(int32_t id) { return GetMemberRef(id); }
RValue* TdObjectBase::InvokeGetOwnMemberRef(int32_t id) { return GetOwnMemberRef(id); }
void TdObjectBase::InvokePreFree() { PreFree(); }
RValue* TdObjectBase::InvokeGetDisposeMember() { return GetDisposeMember(); }

// ---- accessor prototypes -------------------------------------------------------------------------
void TdObjectBase::InitWithAccessorPrototype(TdObjectBase** holder, const char* name,
                                             const char* prototypeName,
                                             const AccessorTableEntry* table, int count) {
  const CoreHooks& hooks = Core_Hooks();
  flags |= OBJECT_FLAG_EXTENSIBLE;
  getOwnPropertyHook = hooks.getOwnProperty;
  deletePropertyHook = hooks.deleteProperty;
  defineOwnPropertyHook = hooks.defineOwnProperty;
  className = name;
  if (!holder) return;
  if (!*holder) {
    // A class's prototype is the run's own, made once whatever bound the allocation meter holds.
    MemoryMeterGrant grant;
    TdObjectBase* root = ObjectModel_RootPrototype();
    TdObjectBase* proto = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    if (!proto) return;
    proto->flags |= OBJECT_FLAG_EXTENSIBLE;
    proto->SetPrototype(root);
    GC_WriteBarrier(proto, root);
    proto->className = prototypeName;
    proto->objectKind = OBJECT_KIND_PROTOTYPE;
    proto->getOwnPropertyHook = hooks.getOwnProperty;
    for (int i = 0; i < count; ++i) {
      // Builtin-variable names would use their builtin index here; the builtin variable table
      // comes with the variable-access module.
      int32_t id = Variable_GetOrAddId(table[i].name);
      RValue* s = proto->FindOrAddOwnMember(id);
      // (Its accessors read their object as this class's own: they run on nothing else.)
      TdObjectBase* prop = s ? Property_CreateForClass(table[i].getter, table[i].setter, objectKind, name) : nullptr;
      if (!prop) continue;
      RValue::FreeIfOwning(*s);
      s->ConstructUndefined();
      s->pObj = prop;
      s->kind = VALUE_OBJECT;
      GC_WriteBarrier(proto, prop);
    }
    GC_KeepAlive(proto);
    *holder = proto;
  }
  SetPrototype(*holder);
  GC_WriteBarrier(this, prototype);
}

bool TdObjectBase::AddWeakRef(CWeakRef* ref) {
  auto* grown = static_cast<CWeakRef**>(MM_REALLOC(weakRefs, sizeof(CWeakRef*) * (size_t(weakRefCount) + 1)));
  if (!grown) return false;
  weakRefs = grown;
  weakRefs[weakRefCount++] = ref;
  GC_WriteBarrier(this, ref);
  return true;
}

// ---- marking -------------------------------------------------------------------------------------
void TdObjectBase::MarkMemberValues() {
  ForEachMemberValue([this](RValue& v) { GC_MarkValue(&v, this); });
  if (slots)
    for (uint32_t i = 0; i < slotCount; ++i) GC_MarkValue(&slots[i], this);
}

bool TdObjectBase::Mark(uint32_t* bitmap, int32_t bitCount) {
  bool forced = g_GCForcedMark;
  g_GCForcedMark = false;
  if (!forced && generation > g_GCMarkingLimit) return false;
  if (markEpoch >= g_GCEpoch) return false;
  markEpoch = g_GCEpoch;
  ++g_GCObjectsTouchedInPass;
  flags &= ~OBJECT_FLAG_DISPOSED;
  if (objectKind == OBJECT_KIND_METHOD) {
    auto* m = static_cast<CScriptRef*>(this);
    GC_MarkValue(&m->callValue, this);
    GC_MarkValue(&m->boundSelf, this);
    if (m->staticStruct) GC_PushMark(m->staticStruct, false);
  }
  if (slot >= 0 && slot < bitCount) bitmap[slot >> 5] |= 1u << (slot & 31);
  if (prototype) GC_PushMark(prototype, false);
  MarkMemberValues();
  for (uint32_t i = 0; i < weakRefCount; ++i)
    if (weakRefs[i]) GC_PushMark(reinterpret_cast<TdObjectBase*>(weakRefs[i]), false);
  return true;
}

void HeldVisitor_Names(const RValue& v, HeldVisitor& visitor) {
  switch (v.kind & KIND_MASK) {
    case VALUE_REF:
      visitor.Ref(RValue_RefType(v), RValue_RefIndex(v));
      break;
    case VALUE_OBJECT:
    case VALUE_ACCESSOR:
      if (v.pObj) visitor.Object(v.pObj);
      break;
    case VALUE_ARRAY:
      if (v.pArray && v.pArray->owner) visitor.Object(v.pArray->owner);
      break;
    default:
      break;
  }
}

// What Mark reaches, as the game reads it: the weak references to the object keep no name of it
// (a weak reference's target may go), so they are not reported.
void TdObjectBase::VisitHeld(HeldVisitor& visitor) {
  if (objectKind == OBJECT_KIND_METHOD) {
    auto* m = static_cast<CScriptRef*>(this);
    visitor.Value(m->callValue);
    visitor.Value(m->boundSelf);
    if (m->staticStruct) visitor.Object(m->staticStruct);
  }
  if (prototype) visitor.Object(prototype);
  ForEachMemberValue([&](RValue& v) { visitor.Value(v); });
  if (slots)
    for (uint32_t i = 0; i < slotCount; ++i) visitor.Value(slots[i]);
}

bool TdObjectBase::MarkThis(uint32_t* bitmap, int32_t bitCount) {
  if (markEpoch >= g_GCEpoch) return false;
  markEpoch = g_GCEpoch;
  if (slot >= 0 && slot < bitCount) bitmap[slot >> 5] |= 1u << (slot & 31);
  return true;
}

namespace {
uint32_t* g_markThisBitmap = nullptr;
int32_t g_markThisBits = 0;
void MarkThisValue(const RValue& v) {
  if ((v.kind == VALUE_OBJECT || v.kind == VALUE_ACCESSOR) && v.pObj)
    v.pObj->MarkThis(g_markThisBitmap, g_markThisBits);
}
}  // namespace

// One level of children without recursion; uses the collector's current bitmap.
bool TdObjectBase::MarkChildren() {
  g_markThisBitmap = GC_CurrentBitmap(&g_markThisBits);
  if (prototype) prototype->MarkThis(g_markThisBitmap, g_markThisBits);
  ForEachMemberValue([](RValue& v) { MarkThisValue(v); });
  if (slots)
    for (uint32_t i = 0; i < slotCount; ++i) MarkThisValue(slots[i]);
  return true;
}

// ---- freeing -------------------------------------------------------------------------------------
void TdObjectBase::FreeMembers(bool recycle, GCDeferralList* list) {
  if (slots) {
    for (uint32_t i = 0; i < slotCount; ++i) {
      RValue& v = slots[i];
      uint32_t k = v.Kind();
      if (list && (k == VALUE_STRING || k == VALUE_ARRAY)) {
        // The array of fixed slots is freed now, so the value moves to a pool slot that the
        // main thread releases and recycles.
        RValue* cell = RValueSlot_AllocShared();
        *reinterpret_cast<uint64_t*>(cell) = uint64_t(v.v64);
        cell->flags = v.flags;
        cell->kind = v.kind;
        list->PushValue(cell, 1);
      } else {
        RValue::FreeIfOwning(v);
      }
      v.ConstructUndefined();
    }
    MM_FREE(slots);
    slots = nullptr;
    slotCapacity = 0;
    slotCount = 0;
  }
  auto release = [&](RValue* s) {
    const uint32_t k = s->Kind();
    if (list && (k == VALUE_STRING || k == VALUE_ARRAY)) {
      if (IsStoredSlot(s)) {
        // The storage goes with the object, so the value moves to a pool slot that the main
        // thread releases and recycles.
        RValue* cell = RValueSlot_AllocShared();
        *reinterpret_cast<uint64_t*>(cell) = uint64_t(s->v64);
        cell->flags = s->flags;
        cell->kind = s->kind;
        ReleaseMemberSlot(s, list);
        s = cell;
      }
      list->PushValue(s, 1);
    } else {
      RValue::FreeIfOwning(*s);
      s->ConstructUndefined();
      ReleaseMemberSlot(s, list);
    }
  };
  for (uint32_t k = 0; k < pendingCount; ++k) release(&stored[pendingPlaces[k]]);
  pendingCount = 0;
  mapRoomDue = -1;
  if (enteredMembers) {
    for (int32_t i = 0; i < enteredMembers->capacity; ++i) {
      MemberMapEntry& e = enteredMembers->entries[i];
      if (e.hash <= 0) continue;
      release(e.slot);
      if (recycle) {
        e.hash = 0;
        e.slot = nullptr;
        --enteredMembers->count;
      }
    }
    if (!(recycle && enteredMembers->capacity == 8)) {
      MemberMap::Destroy(enteredMembers);
      enteredMembers = nullptr;
    } else {
      enteredMembers->idBits = 0;
    }
  }
  if (recycle && stored) {
    // Every stored value left with the map above; the object comes back without a layout.
    MM_FREE(stored);
    stored = nullptr;
    storedCount = 0;
    layout = nullptr;
  }
  prototype = nullptr;
}

void TdObjectBase::Free(bool recycle) {
  PreFree();
  FreeMembers(recycle, nullptr);
  // Classes that are not recycled through a free list have nothing else that deletes them.
  if (!Object_IsRecycledKind(objectKind)) delete this;
}

void TdObjectBase::FreeOnGCThread(bool recycle, GCDeferralList* list) {
  FreeMembers(recycle, list);
  if (!Object_IsRecycledKind(objectKind)) delete this;
}

void TdObjectBase::PreFree() {
  for (uint32_t i = 0; i < weakRefCount; ++i)
    if (weakRefs[i]) weakRefs[i]->target = nullptr;
  MM_FREE(weakRefs);
  weakRefs = nullptr;
  weakRefCount = 0;
}

RValue* TdObjectBase::GetDisposeMember() {
  if (!g_GameRunning || g_GCDisposeId < 0) return nullptr;
  RValue* s = nullptr;
  if (slots) {
    if (g_GCDisposeId < int32_t(slotCount)) s = &slots[g_GCDisposeId];
  } else {
    s = StoredMember(g_GCDisposeId);
    // (A "dispose" member is entered in the map when it is made, so the map answers.)
    if (!s && enteredMembers && enteredMembers->MayContain(g_GCDisposeId))
      s = enteredMembers->Find(g_GCDisposeId);
  }
  return (s && s->kind == VALUE_OBJECT) ? s : nullptr;
}
