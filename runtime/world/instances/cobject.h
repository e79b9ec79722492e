// Object types: CObject with its event table, the object registry read from the OBJT chunk,
// event inheritance through the parent chain, collision events that answer for the other
// object's descendants, the per-object instance lists and the per-event object lists.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/hash_map.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/data/data_image.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/linked_list.h"

class CInstance;

// CObject flags.
enum : uint32_t {
  OBJECT_SOLID = 0x01,
  OBJECT_VISIBLE = 0x02,
  OBJECT_PERSISTENT = 0x04,
  OBJECT_HAS_COLLISIONS = 0x08,       // set by the collision pair builder
  OBJECT_TREE_ALLOWED = 0x10,         // set by the constructor on every object
  OBJECT_TREE_POPULATED = 0x20,
  OBJECT_COLLISIONS_EXPANDED = 0x40,
  OBJECT_MANAGED = 0x80,
};

// Name prefix of the internal object that follows the data file's objects.
#define TD_INTERNAL_OBJECT_PREFIX "__TdInternalObject__"

struct PhysicsPoint {
  float x, y;
};

class CObject {
 public:
  SW_ENGINE_ALLOC
  explicit CObject(int32_t index);
  ~CObject();
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  CEvent* GetEvent(int32_t type, int32_t subtype) const;
  bool HasEvent(int32_t type, int32_t subtype) const { return GetEvent(type, subtype) != nullptr; }
  // True when `index` is a parent, grandparent or further ancestor of `object` (never itself).
  static bool HasAncestor(const CObject* object, int32_t index);
  static void AddInstance(CObject* object, CInstance* instance);
  static void RemoveInstance(CObject* object, CInstance* instance);
  void ClearInstanceLists();
  // The instances of the with-descendants list that are active and not changing object, or -1
  // when that count is not known: it is kept across list changes and made stale by any change
  // of an instance's activity bits (InstanceFlagsWord).
  int32_t KnownActiveCount() const { return m_activeEpoch == g_InstanceActivityEpoch ? m_active : -1; }
  // The same count, counted again when stale.
  int32_t ActiveCount();
  // Flags the object and its descendants as held by the collision tree (once).
  static void MarkTreePopulated(CObject* object);
  // An instance of the object moved, or its lists changed: what is kept of its and its
  // ancestors' instance places (the nearest-instance index) is made again when next read.
  static void PlacesChanged(CObject* object) {
    for (CObject* o = object; o; o = o->parent) ++o->placesEpoch;
  }

  char* name = nullptr;  // memory-manager copy; null for none
  CObject* parent = nullptr;
  CHashMap<int32_t, CObject*>* children;
  // Own and inherited events by Event_Key. The records are owned by `ownEvents` of their owner.
  CHashMap<int64_t, CEvent*>* events;
  PhysicsPoint* physicsPoints = nullptr;
  bool usesPhysics = false;
  bool sensor = false;
  bool awake = true;
  bool kinematic = false;
  int32_t shape = 0;
  int32_t group = 0;
  float density = 0;
  float restitution = 0;
  float linearDamping = 0;
  float angularDamping = 0;
  float friction = 0;
  int32_t physicsPointCount = 0;
  SLinkedList<CInstance> instances;                 // exactly this object
  SLinkedList<CInstance> instancesWithDescendants;  // this object and every descendant
  // Moved on by PlacesChanged; the nearest-instance index over instancesWithDescendants, made on
  // first use and kept while the epoch it was made at stands.
  uint64_t placesEpoch = 0;
  struct NearestIndex* nearestIndex = nullptr;
  uint32_t flags = 0x12;
  int32_t sprite = -1;
  int32_t depth = 0;
  int32_t parentIndex = -1;
  int32_t mask = -1;
  int32_t index = 0;
  // The event records this object defines (freed with it).
  std::vector<CEvent*> ownEvents;

 private:
  int32_t m_active = 0;
  uint64_t m_activeEpoch = ~uint64_t(0);  // the epoch m_active was counted in
};

// ---- registry ------------------------------------------------------------------------------------

void Object_CreateRegistry();
// Reads the OBJT chunk, links the hierarchy and adds the internal object. False with a load
// error for an offset, count or text outside the image and for a parent chain that loops.
bool Object_Load(const DataChunk& chunk);
bool Object_Prepare();
bool Object_Exists(int32_t index);
CObject* Object_FindByIndex(int32_t index);
const char* Object_GetName(int32_t index);
int32_t Object_FindIndexByName(const char* name);
void Object_CollectIndices(std::vector<int32_t>& out);
// Number of object indices (the internal object included once loaded) and its index (-1 none).
int32_t Object_GetCount();
int32_t Object_GetInternalIndex();
void Object_ClearAllInstanceLists();
void Object_FreeAll();
// Moved on by every Object_FreeAll: what is kept about the objects of a loaded game (their
// hierarchy) is known stale when it changed.
uint32_t Object_RegistryGeneration();

// Set while OBJT is read when an object record asks for managed instances.
extern bool g_ManagedObjectsPresent;

// ---- per-event object lists ------------------------------------------------------------------------

struct ObjectEventList {
  int32_t capacity;
  int32_t* objects;  // object indices, ascending
};
// Building the lists builds the collision events' object pairs with them; freeing them empties
// the pairs (collision/collision_events.h). False without memory for the lists (the objects
// listed so far stay listed; the pairs are not built).
bool Object_BuildEventLists();
void Object_FreeEventLists();
// The objects whose event (type, subtype) has code (Alarm entries without code too); null with
// a count of 0 for an empty list or a pair outside 0-14 x 0-255.
const int32_t* Object_GetEventList(int32_t type, int32_t subtype, int32_t* count);

