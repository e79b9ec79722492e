#include "runtime/world/instances/cobject.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/code/code_call.h"
#include "runtime/core/console.h"
#include "runtime/core/containers.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/timing.h"
#include "runtime/data/counted_list.h"
#include "runtime/data/general_info.h"
#include "runtime/world/collision/collision_events.h"
#include "runtime/world/collision/nearest_index.h"
#include "runtime/world/instances/instance.h"

bool g_ManagedObjectsPresent = false;

namespace {

ChainedHash<CObject>* g_registry = nullptr;
// The registry's objects by index for the dense indices below kMostDense, beside the hash: the
// look-up of an instance's object runs for every box change and event of every instance, and one
// array read is cheaper than a bucket's chain. Null where the registry holds nothing.
constexpr int32_t kMostDense = 1 << 16;
std::vector<CObject*> g_byIndex;
int32_t g_count = 0;
int32_t g_internalIndex = -1;

ObjectEventList g_lists[EVENT_TYPE_COUNT][256];
int32_t g_listCounts[EVENT_TYPE_COUNT][256];

// The parent that the hierarchy links: an index 0-99999 naming an existing object.
CObject* ParentOf(const CObject* o) {
  if (o->parentIndex < 0 || o->parentIndex > 99999) return nullptr;
  return Object_FindByIndex(o->parentIndex);
}

// ---- reading ----------------------------------------------------------------------------------

struct RecordReader {
  const DataChunk& c;
  int32_t index;
  bool ok = true;

  bool U32(uint32_t at, uint32_t* out, const char* what) {
    if (ok && c.Word(at, out)) return true;
    if (ok) LoadGame_ChunkError(c, "object %d: %s at offset %u lies outside the file", index, what, at);
    ok = false;
    *out = 0;
    return false;
  }
  int32_t I32(uint32_t at, const char* what) {
    uint32_t v = 0;
    U32(at, &v, what);
    return int32_t(v);
  }
  float F32(uint32_t at, const char* what) {
    uint32_t v = 0;
    U32(at, &v, what);
    float f;
    memcpy(&f, &v, 4);
    return f;
  }
  // A count of `unit`-byte items that must fit in the file after `at`.
  bool Fits(uint32_t at, uint32_t count, uint32_t unit, const char* what) {
    if (!ok) return false;
    if (at <= c.ImageSize() && uint64_t(count) * unit <= c.ImageSize() - at) return true;
    LoadGame_ChunkError(c, "object %d: %s of %u entries at offset %u runs past the end of the file", index,
                        what, count, at);
    ok = false;
    return false;
  }
  // Bytes of the record read, charged to the load's read budget.
  bool Charge(uint64_t bytes) {
    if (ok && !LoadGame_ChargeRecord(c, bytes, "object", uint32_t(index))) ok = false;
    return ok;
  }
};

// While its record is read, an object's event map holds only its own events: a repeated
// (type, subtype) replaces the record the map has for it, which is freed at once. The list of
// own events is made from the map afterwards, however the reading ends (the destructor frees
// that list), so a replacement costs the same however many events the object has.
struct OwnEventsFromMap {
  CObject* o;
  ~OwnEventsFromMap() {
    o->ownEvents.clear();
    o->ownEvents.reserve(size_t(o->events->count));
    o->events->ForEach([this](CHashMap<int64_t, CEvent*>::Entry& e) { o->ownEvents.push_back(e.value); });
  }
};

bool ReadEvents(RecordReader& r, CObject* o, uint32_t at) {
  uint32_t types = 0;
  if (!r.U32(at, &types, "event type count") || !r.Fits(at + 4, types, 4, "event type table") ||
      !r.Charge(4 + uint64_t(types) * 4))
    return false;
  OwnEventsFromMap own{o};
  for (uint32_t t = 0; t < types; ++t) {
    uint32_t list = 0, count = 0;
    r.U32(at + 4 + 4 * t, &list, "event list offset");
    if (!r.ok) return false;
    if (list == 0) continue;
    if (!r.U32(list, &count, "event count") || !r.Fits(list + 4, count, 4, "event list") ||
        !r.Charge(4 + uint64_t(count) * 4))
      return false;
    for (uint32_t k = 0; k < count; ++k) {
      uint32_t entry = 0;
      if (!r.U32(list + 4 + 4 * k, &entry, "event entry offset")) return false;
      int32_t subtype = r.I32(entry, "event subtype");
      int32_t code = -1;
      if (!r.ok) return false;
      if (!Event_ReadActionList(r.c, entry + 4, &code)) {
        LoadGame_ChunkError(r.c, "object %d: the actions of event (%u, %d) lie outside the file", r.index, t,
                            subtype);
        r.ok = false;
        return false;
      }
      if (!LoadGame_CheckCodeIndex(r.c, code, RoutineKind::ObjectEvent, "object %d: event (%u, %d)", r.index, t,
                                   subtype)) {
        r.ok = false;
        return false;
      }
      CEvent* e = new CEvent;
      if (!e) {
        LoadGame_ChunkError(r.c, "object %d: no memory for event (%u, %d)", r.index, t, subtype);
        r.ok = false;
        return false;
      }
      e->owner = o->index;
      e->Load(code);
      int64_t key = Event_Key(int32_t(t), subtype);
      if (auto* old = o->events->Find(key)) {
        delete old->value;
        old->value = e;
      } else {
        o->events->Insert(key, e);
      }
    }
  }
  return true;
}

// The largest physics shape coordinate an object may give, in pixels.
constexpr float kMaxShapeCoordinate = 1.0e6f;

bool ReadObject(const DataChunk& c, const CountedList& list, CObject* o, uint32_t rec) {
  RecordReader r{c, o->index};
  const int version = GeneralInfo_Get().formatVersion;
  const char* name = nullptr;
  if (!list.Name(uint32_t(o->index), &name)) return false;
  if (name && *name) o->name = String_Duplicate(name);

  uint32_t sprite = uint32_t(r.I32(rec + 4, "sprite"));
  if ((sprite & 0x70000000u) == 0) sprite &= 0x7FFFFFFFu;
  o->sprite = int32_t(sprite);
  uint32_t flags = OBJECT_TREE_ALLOWED;
  if (r.I32(rec + 8, "visible")) flags |= OBJECT_VISIBLE;
  if (r.I32(rec + 12, "managed")) {
    flags |= OBJECT_MANAGED;
    g_ManagedObjectsPresent = true;
  }
  if (r.I32(rec + 16, "solid")) flags |= OBJECT_SOLID;
  o->depth = r.I32(rec + 20, "depth");
  if (r.I32(rec + 24, "persistent")) flags |= OBJECT_PERSISTENT;
  o->flags = flags;
  o->parentIndex = r.I32(rec + 28, "parent");
  o->mask = r.I32(rec + 32, "mask");
  uint32_t at = rec + 36;
  if (version >= 6) {
    o->usesPhysics = r.I32(rec + 36, "physics") != 0;
    o->sensor = r.I32(rec + 40, "sensor") != 0;
    o->shape = r.I32(rec + 44, "shape");
    o->density = r.F32(rec + 48, "density");
    o->restitution = r.F32(rec + 52, "restitution");
    o->group = r.I32(rec + 56, "group");
    o->linearDamping = r.F32(rec + 60, "linear damping");
    o->angularDamping = r.F32(rec + 64, "angular damping");
    int32_t points = r.I32(rec + 68, "shape point count");
    at = rec + 72;
    if (version >= 9) {
      o->friction = r.F32(rec + 72, "friction");
      o->awake = r.I32(rec + 76, "awake") != 0;
      o->kinematic = r.I32(rec + 80, "kinematic") != 0;
      at = rec + 84;
    } else {
      o->friction = 0.2f;
      o->awake = true;
      o->kinematic = false;
    }
    if (!r.ok) return false;
    if (points < 0) {
      LoadGame_ChunkError(c, "object %d: negative shape point count %d", o->index, points);
      return false;
    }
    // The physics library asserts on numbers it cannot use: the object is refused instead.
    const struct {
      float value;
      const char* what;
      bool signedOk;
    } material[] = {{o->density, "density", false},
                    {o->restitution, "restitution", true},
                    {o->linearDamping, "linear damping", false},
                    {o->angularDamping, "angular damping", false},
                    {o->friction, "friction", false}};
    for (const auto& m : material)
      if (!std::isfinite(m.value) || (!m.signedOk && m.value < 0)) {
        LoadGame_ChunkError(c, "object %d (%s): its physics %s %g is not a finite number%s", o->index,
                            o->name ? o->name : "", m.what, double(m.value), m.signedOk ? "" : " of at least 0");
        return false;
      }
    if (!r.Fits(at, uint32_t(points), 8, "shape points")) return false;
    if (points > 0) {
      const uint8_t* bytes = c.Record(at, uint64_t(points) * 8);
      if (!bytes) return false;
      o->physicsPoints = static_cast<PhysicsPoint*>(MM_ALLOC(uint64_t(points) * sizeof(PhysicsPoint), false));
      if (!o->physicsPoints) {
        LoadGame_ChunkError(c, "object %d: no memory for its %d physics shape points", o->index, points);
        return false;
      }
      memcpy(o->physicsPoints, bytes, size_t(points) * 8);
      for (int32_t k = 0; k < points; ++k)
        if (!(std::fabs(o->physicsPoints[k].x) <= kMaxShapeCoordinate) ||
            !(std::fabs(o->physicsPoints[k].y) <= kMaxShapeCoordinate)) {
          LoadGame_ChunkError(c, "object %d (%s): physics shape point %d is not a finite number within %g pixels",
                              o->index, o->name ? o->name : "", k, double(kMaxShapeCoordinate));
          return false;
        }
    }
    o->physicsPointCount = points;
    at += uint32_t(points) * 8;
  }
  if (!r.ok || !r.Charge(uint64_t(at - rec))) return false;
  return ReadEvents(r, o, at);
}

// ---- hierarchy ----------------------------------------------------------------------------------

// Objects are visited ancestors first, so a parent's table is complete before its children
// copy from it. The walk is iterative: parent chains may be as long as the object count.
template <class F>
void ForEachAncestorsFirst(std::vector<uint8_t>& done, F&& visit) {
  std::vector<CObject*> chain;
  for (int32_t i = 0; i < g_count; ++i) {
    CObject* o = Object_FindByIndex(i);
    chain.clear();
    for (CObject* p = o; p && !done[size_t(p->index)]; p = p->parent) chain.push_back(p);
    for (size_t k = chain.size(); k-- > 0;) {
      visit(chain[k]);
      done[size_t(chain[k]->index)] = 1;
    }
  }
}

// Entries that inheritance and collision expansion add to the event maps. A file of a few
// records can make them number the square of its objects (a long parent chain, or many objects
// colliding with a root of many descendants), so each costs kInheritedEntryCharge bytes of the
// load's read budget; the first charge refused stops the linking with the load error.
constexpr uint64_t kInheritedEntryCharge = 8;
struct LinkBudget {
  const DataChunk& c;
  bool ok = true;
  bool Charge(const CObject* o) {
    if (ok && !LoadGame_ChargeRecord(c, kInheritedEntryCharge, "object", uint32_t(o->index))) ok = false;
    return ok;
  }
};

// Every (key, event) of the ancestors that the object lacks; the nearest ancestor wins. The
// parent's table already holds its own ancestors' events, so copying it is enough.
void InheritEvents(CObject* o, LinkBudget& budget) {
  if (!o->parent || !budget.ok) return;
  o->parent->events->ForEach([o, &budget](CHashMap<int64_t, CEvent*>::Entry& e) {
    if (!o->events->Contains(e.key) && budget.Charge(o)) o->events->Insert(e.key, e.value);
  });
}

// A collision event against object T also answers for T's descendants, unless the object has its
// own event for a descendant, which then answers for that branch.
void ExpandCollisionEvents(CObject* o, LinkBudget& budget) {
  struct Pending {
    CEvent* event;
    CObject* other;
  };
  std::vector<Pending> collected;
  o->events->ForEach([&](CHashMap<int64_t, CEvent*>::Entry& e) {
    if (Event_KeyType(e.key) != EVENT_COLLISION) return;
    CObject* other = Object_FindByIndex(Event_KeySubtype(e.key));
    if (other && other->children->count > 0) collected.push_back({e.value, other});
  });
  std::vector<CObject*> stack;
  for (const Pending& p : collected) {
    stack.clear();
    p.other->children->ForEach([&](CHashMap<int32_t, CObject*>::Entry& e) { stack.push_back(e.value); });
    while (!stack.empty() && budget.ok) {
      CObject* child = stack.back();
      stack.pop_back();
      int64_t key = Event_Key(EVENT_COLLISION, child->index);
      if (o->events->Contains(key)) continue;  // that branch keeps the event already there
      if (!budget.Charge(o)) break;
      o->events->Insert(key, p.event);
      child->children->ForEach([&](CHashMap<int32_t, CObject*>::Entry& e) { stack.push_back(e.value); });
    }
  }
  if (o->parent) {
    std::vector<std::pair<int64_t, CEvent*>> add;
    o->parent->events->ForEach([&](CHashMap<int64_t, CEvent*>::Entry& e) {
      if (Event_KeyType(e.key) == EVENT_COLLISION && Object_Exists(Event_KeySubtype(e.key)) &&
          !o->events->Contains(e.key))
        add.emplace_back(e.key, e.value);
    });
    for (auto& [k, v] : add)
      if (budget.Charge(o)) o->events->Insert(k, v);
  }
  o->flags |= OBJECT_COLLISIONS_EXPANDED;
}

// False (with the load error) when some object's parent chain comes back to an object of the
// same chain: inheriting through it would never end.
bool CheckParentChains(const DataChunk& c) {
  std::vector<uint8_t> state(size_t(g_count), 0);  // 0 unseen, 1 on the current walk, 2 done
  std::vector<CObject*> walk;
  for (int32_t i = 0; i < g_count; ++i) {
    walk.clear();
    CObject* p = Object_FindByIndex(i);
    while (p && state[size_t(p->index)] == 0) {
      state[size_t(p->index)] = 1;
      walk.push_back(p);
      p = ParentOf(p);
    }
    if (p && state[size_t(p->index)] == 1) {
      CObject* o = Object_FindByIndex(i);
      LoadGame_ChunkError(c, "object %d (%s): its parent chain loops back to object %d (%s)", o->index,
                          o->name ? o->name : "<unnamed>", p->index, p->name ? p->name : "<unnamed>");
      return false;
    }
    for (CObject* w : walk) state[size_t(w->index)] = 2;
  }
  return true;
}

// False (with the load error) when the entries inheritance adds take the load past its budget.
bool Object_LinkHierarchy(const DataChunk& c) {
  for (int32_t i = 0; i < g_count; ++i) {
    CObject* o = Object_FindByIndex(i);
    if (!o) continue;
    CObject* p = ParentOf(o);
    if (!p) continue;
    o->parent = p;
    p->children->Insert(o->index, o);
  }
  int64_t start = Timing_Time();
  std::vector<uint8_t> done(size_t(g_count), 0);
  LinkBudget budget{c};
  ForEachAncestorsFirst(done, [&budget](CObject* o) { InheritEvents(o, budget); });
  if (!budget.ok) return false;
  for (int32_t i = 0; i < g_count; ++i) {
    CObject* o = Object_FindByIndex(i);
    if (!o || (o->flags & OBJECT_COLLISIONS_EXPANDED)) continue;
    std::vector<CObject*> chain;  // the parent is expanded first
    for (CObject* p = o; p && !(p->flags & OBJECT_COLLISIONS_EXPANDED); p = p->parent) chain.push_back(p);
    for (size_t k = chain.size(); k-- > 0 && budget.ok;) ExpandCollisionEvents(chain[k], budget);
    if (!budget.ok) return false;
  }
  long us = long(Timing_Time() - start);
  OutputConsole().Output("Collision Event time(microsecs)=%ld\n", us);
  return budget.ok;
}

void RegistryInsert(CObject* o) {
  if (!g_registry) Object_CreateRegistry();
  g_registry->Insert(o->index, o);
  if (o->index >= 0 && o->index < kMostDense) {
    if (size_t(o->index) >= g_byIndex.size()) g_byIndex.resize(size_t(o->index) + 1, nullptr);
    g_byIndex[size_t(o->index)] = g_registry->Find(o->index);
  }
  // The buckets grow with the objects (indices are dense, so each bucket then holds one or two):
  // a look-up stays a step or two at any object count.
  const int32_t buckets = g_registry->mask + 1;
  if (g_registry->count > 2 * buckets && buckets <= (1 << 28)) g_registry->Rehash(buckets * 4);
}

}  // namespace

// ---- CObject --------------------------------------------------------------------------------------

CObject::CObject(int32_t idx) : index(idx) {
  children = new CHashMap<int32_t, CObject*>(4);
  events = new CHashMap<int64_t, CEvent*>(8);
}

CObject::~CObject() {
  NearestIndex_Free(nearestIndex);
  for (CEvent* e : ownEvents) delete e;
  delete events;
  delete children;
  MM_FREE(physicsPoints);
  MM_FREE(name);
}

CEvent* CObject::GetEvent(int32_t type, int32_t subtype) const {
  const auto* e = events->Find(Event_Key(type, subtype));
  return e ? e->value : nullptr;
}

bool CObject::HasAncestor(const CObject* object, int32_t idx) {
  if (!object) return false;
  // Bounded by the object count: a chain is never longer (loops fail the load).
  const CObject* o = object;
  for (int32_t steps = 0; steps <= g_count; ++steps) {
    int32_t p = o->parentIndex;
    if (p < 0) return false;
    const CObject* po = Object_FindByIndex(p);
    if (!po) return false;
    if (p == idx) return true;
    o = po;
  }
  return false;
}

namespace {
constexpr uint32_t kNotCounted = INSTANCE_INACTIVE_MASK | INSTANCE_FLAG_OBJECT_CHANGE_PENDING;
static_assert(kNotCounted == InstanceFlagsWord::kActivityBits, "the flags word watches what the counts skip");
bool Counted(const CInstance* in) { return !(in->instanceFlags & kNotCounted); }
}  // namespace

void CObject::AddInstance(CObject* object, CInstance* instance) {
  // The lists are the world's index of the instances it has: their nodes are made whatever bound
  // the allocation meter holds, so that every walk of an object finds each of its instances.
  MemoryMeterGrant grant;
  PlacesChanged(object);
  object->instances.Append(instance);
  for (CObject* o = object; o; o = o->parent) {
    o->instancesWithDescendants.Append(instance);
    if (o->KnownActiveCount() >= 0 && Counted(instance)) ++o->m_active;
  }
}

void CObject::RemoveInstance(CObject* object, CInstance* instance) {
  PlacesChanged(object);
  object->instances.Remove(instance);
  for (CObject* o = object; o; o = o->parent)
    if (o->instancesWithDescendants.Remove(instance) && o->KnownActiveCount() >= 0 && Counted(instance))
      --o->m_active;
}

void CObject::ClearInstanceLists() {
  PlacesChanged(this);
  instances.Clear();
  instancesWithDescendants.Clear();
  m_active = 0;
  m_activeEpoch = g_InstanceActivityEpoch;
}

int32_t CObject::ActiveCount() {
  if (m_activeEpoch != g_InstanceActivityEpoch) {
    int32_t n = 0;
    for (auto* node = instancesWithDescendants.head; node; node = node->next) n += Counted(node->item);
    m_active = n;
    m_activeEpoch = g_InstanceActivityEpoch;
  }
  return m_active;
}

void CObject::MarkTreePopulated(CObject* object) {
  std::vector<CObject*> stack{object};
  while (!stack.empty()) {
    CObject* o = stack.back();
    stack.pop_back();
    if (!o || (o->flags & (OBJECT_HAS_COLLISIONS | OBJECT_TREE_POPULATED))) continue;
    o->flags |= OBJECT_TREE_POPULATED;
    o->children->ForEach([&](CHashMap<int32_t, CObject*>::Entry& e) { stack.push_back(e.value); });
  }
}

// ---- registry -------------------------------------------------------------------------------------

void Object_CreateRegistry() {
  Object_FreeAll();
  g_registry = new ChainedHash<CObject>(512);
  g_byIndex.clear();
  g_count = 0;
  g_internalIndex = -1;
  g_ManagedObjectsPresent = false;
}

bool Object_Load(const DataChunk& c) {
  // A second OBJT chunk replaces what the first one loaded.
  if (!g_registry || g_registry->count > 0) Object_CreateRegistry();
  CountedList list;
  if (!list.Read(c, "object")) return false;
  const uint32_t count = list.Count();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t rec = list.Item(i);
    if (rec == 0) continue;
    CObject* o = new CObject(int32_t(i));
    if (!o) {
      LoadGame_ChunkError(c, "object %u: no memory for it", i);
      g_count = int32_t(count);
      return false;
    }
    RegistryInsert(o);  // owned by the registry from here, freed with it on failure too
    if (!ReadObject(c, list, o, rec)) {
      g_count = int32_t(count);
      return false;
    }
  }
  g_count = int32_t(count);
  if (!CheckParentChains(c)) return false;
  if (!Object_LinkHierarchy(c)) return false;

  char name[64];
  snprintf(name, sizeof name, TD_INTERNAL_OBJECT_PREFIX "%d", g_count);
  CObject* internal = new CObject(g_count);
  if (!internal) {
    LoadGame_ChunkError(c, "no memory for the internal object");
    return false;
  }
  internal->name = String_Duplicate(name);
  RegistryInsert(internal);
  g_internalIndex = g_count;
  ++g_count;
  return true;
}

bool Object_Prepare() {
  ProgressConsole().Output("Preparing %d objects:\n", g_count);
  return true;
}

bool Object_Exists(int32_t index) { return Object_FindByIndex(index) != nullptr; }

CObject* Object_FindByIndex(int32_t index) {
  if (!g_registry) return nullptr;
  if (uint32_t(index) < g_byIndex.size()) return g_byIndex[size_t(index)];
  return g_registry->Find(index);
}

const char* Object_GetName(int32_t index) {
  CObject* o = Object_FindByIndex(index);
  if (!o) return "<undefined>";
  return o->name ? o->name : "";
}

int32_t Object_FindIndexByName(const char* name) {
  if (!g_registry || !name) return -1;
  for (int32_t b = 0; b <= g_registry->mask; ++b)
    for (auto* n = g_registry->buckets[b].first; n; n = n->next)
      if (n->value->name && strcmp(n->value->name, name) == 0) return n->key;
  return -1;
}

void Object_CollectIndices(std::vector<int32_t>& out) {
  if (!g_registry) return;
  for (int32_t b = 0; b <= g_registry->mask; ++b)
    for (auto* n = g_registry->buckets[b].first; n; n = n->next) {
      const char* nm = n->value->name;
      if (nm && strncmp(nm, TD_INTERNAL_OBJECT_PREFIX, sizeof(TD_INTERNAL_OBJECT_PREFIX) - 1) == 0) continue;
      out.push_back(n->key);
    }
}

int32_t Object_GetCount() { return g_count; }
int32_t Object_GetInternalIndex() { return g_internalIndex; }

void Object_ClearAllInstanceLists() {
  if (!g_registry) return;
  for (int32_t b = 0; b <= g_registry->mask; ++b)
    for (auto* n = g_registry->buckets[b].first; n; n = n->next) n->value->ClearInstanceLists();
}

namespace {
uint32_t g_registryGeneration = 0;
}  // namespace

uint32_t Object_RegistryGeneration() { return g_registryGeneration; }

void Object_FreeAll() {
  ++g_registryGeneration;
  if (!g_registry) return;
  if (g_internalIndex >= 0) {
    CObject* internal = g_registry->Find(g_internalIndex);
    g_registry->Delete(g_internalIndex);
    delete internal;
  }
  for (int32_t b = 0; b <= g_registry->mask; ++b)
    for (auto* n = g_registry->buckets[b].first; n; n = n->next) delete n->value;
  delete g_registry;
  g_registry = nullptr;
  g_byIndex.clear();
  g_count = 0;
  g_internalIndex = -1;
}

// ---- per-event object lists ---------------------------------------------------------------------

namespace {
// Highest subtype listed per event type (-1: no lists; collision lists stay empty).
int32_t ListedSubtypes(int32_t type) {
  switch (type) {
    case EVENT_CREATE: case EVENT_DESTROY: case EVENT_PRECREATE: return 0;
    case EVENT_ALARM: return 12;
    case EVENT_STEP: return 16;
    case EVENT_KEYBOARD: case EVENT_MOUSE: case EVENT_OTHER: case EVENT_KEYPRESS: case EVENT_KEYRELEASE:
    case EVENT_GESTURE: return 128;
    case EVENT_DRAW: return 77;
    default: return -1;
  }
}
bool ListAppend(int32_t type, int32_t subtype, int32_t object) {
  ObjectEventList& l = g_lists[type][subtype];
  int32_t& n = g_listCounts[type][subtype];
  if (n >= l.capacity && !MM_GrowArray(l.objects, l.capacity, l.capacity + 5)) return false;
  l.objects[n++] = object;
  return true;
}
}  // namespace

bool Object_BuildEventLists() {
  memset(g_listCounts, 0, sizeof g_listCounts);
  std::vector<int64_t> keys;
  for (int32_t i = 0; i < g_count; ++i) {
    CObject* o = Object_FindByIndex(i);
    if (!o) continue;
    keys.clear();
    o->events->ForEach([&](CHashMap<int64_t, CEvent*>::Entry& e) {
      int32_t t = Event_KeyType(e.key), s = Event_KeySubtype(e.key);
      if (t < 0 || t >= EVENT_TYPE_COUNT || s < 0 || s > ListedSubtypes(t)) return;
      // An alarm without code still counts its alarm down.
      if (e.value->code || t == EVENT_ALARM) keys.push_back(e.key);
    });
    for (int64_t k : keys)
      if (!ListAppend(Event_KeyType(k), Event_KeySubtype(k), i)) return false;
  }
  CreateColPairs();
  return true;
}

void Object_FreeEventLists() {
  for (auto& row : g_lists)
    for (ObjectEventList& l : row) {
      MM_FREE(l.objects);
      l = ObjectEventList{0, nullptr};
    }
  memset(g_listCounts, 0, sizeof g_listCounts);
  Collision_FreePairs();
}

const int32_t* Object_GetEventList(int32_t type, int32_t subtype, int32_t* count) {
  *count = 0;
  if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0 || subtype > 255) return nullptr;
  *count = g_listCounts[type][subtype];
  return *count ? g_lists[type][subtype].objects : nullptr;
}

