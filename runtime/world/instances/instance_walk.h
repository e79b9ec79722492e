// The one way to walk instances: what a target designates (-1 self, -2 other, -3 all, -5 global,
// an object index with its descendants, or an instance id) over the lists the world keeps.
// `with`, variable access by target and the internal builtins all walk through here.
//
// The lists: each object's instance lists (CObject), the running room's active list
// (Room_FirstActive, linked by CInstance::nextActive), and the four below. Main thread only.
#pragma once
#include <cstdint>

#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/linked_list.h"

class CObject;

enum : int32_t {
  TARGET_SELF = -1,
  TARGET_OTHER = -2,
  TARGET_ALL = -3,
  TARGET_NOONE = -4,
  TARGET_GLOBAL = -5,
};

// Instance flag: activation pending (the instance waits in the activation queue).
constexpr uint32_t INSTANCE_FLAG_ACTIVATION_PENDING = 0x80000;

// A growable list of instances (doubling), insertion order kept.
struct InstanceList {
  CInstance** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  // False, with the list as it was, without memory for its growth.
  bool Add(CInstance* inst);
  bool Reserve(int32_t n);  // room for n instances in all
  bool ReserveOne();        // room for one more (the list grows as Add grows it)
  // Moves every instance of `from` to the end of this list and empties `from`; into an empty
  // list the storage itself moves, so nothing is allocated. False, with both as they were,
  // without memory for this list's growth.
  bool TakeAll(InstanceList& from);
  void Remove(CInstance* inst);  // keeps the order of the others
  bool Contains(const CInstance* inst) const;
  void Clear();
};

// Instances created during the current event phase and not yet filed into the object lists.
InstanceList& Instance_CreatedThisPhase();
// Instances whose object is changing (filed under the new object at the end of the step).
InstanceList& Instance_ObjectChanges();
// Instances waiting for activation (only those still flagged ACTIVATION_PENDING count).
InstanceList& Instance_ActivationQueue();
// The running room's deactivated instances.
InstanceList& Instance_Deactivated();

// The instance-by-id table: 512 chained buckets, bucket = id & 511.
void Instance_IdTableAdd(CInstance* inst);
void Instance_IdTableRemove(CInstance* inst);
void Instance_IdTableClear();
CInstance* CInstance_FindById(int32_t id);
// How many instances the id table holds that are not destroyed (runtime/core/metering/metered_creations.h).
class MeteredTables;
void Instance_ReportTables(MeteredTables& tables);

// True when the instance's object or one of its ancestors has index k.
bool Instance_IsOfObject(const CInstance* inst, int32_t k);

// What a walk takes in. An object target walks the object's own list (itself and its
// descendants, in list order), then the lists asked for here, in this order.
enum InstanceWalkFlags : uint32_t {
  WALK_ACTIVE_ONLY = 1,   // the room and object walks skip instances that are not active
  WALK_CREATED = 2,       // object targets: Instance_CreatedThisPhase
  WALK_CHANGES = 4,       // object targets: Instance_ObjectChanges
  WALK_ACTIVATIONS = 8,   // object targets: Instance_ActivationQueue (pending ones)
  WALK_DEACTIVATED = 16,  // object targets: Instance_Deactivated
};

class CInstanceIterator {
 public:
  // self, other and global give that one object as it is (it may be a struct); an instance id
  // gives that instance when it exists (active, with WALK_ACTIVE_ONLY); -3 the room's active
  // list; anything else nothing.
  void Begin(int32_t target, CInstance* self, CInstance* other, uint32_t flags);
  // The instance at the cursor, or null at the end.
  CInstance* Current() const { return m_current; }
  // Moves on. The successor in the room or object list was taken when the cursor arrived, so
  // the current instance may leave its lists meanwhile.
  void Next();
  // Whether the current instance came from the room's or the object's own list (not one of the
  // other lists).
  bool InOwnList() const { return m_state == kRoom || m_state == kOwn; }

 private:
  enum State : int32_t { kDone, kSingle, kRoom, kOwn, kCreated, kChanges, kActivations, kDeactivated };
  static InstanceList* ListOf(State state);
  bool Accepts(const CInstance* inst) const;
  void Settle();  // moves the cursor to the first acceptable instance from where it is

  int32_t m_target = TARGET_NOONE;
  uint32_t m_flags = 0;
  State m_state = kDone;
  CInstance* m_current = nullptr;
  CInstance* m_roomNext = nullptr;
  SLinkedListNode<CInstance>* m_ownNode = nullptr;
  int32_t m_index = 0;
};

// The first instance a walk gives, or null.
CInstance* Instance_FirstOfTarget(int32_t target, CInstance* self, CInstance* other,
                                  uint32_t flags);
// The first instance a target id designates for (self, other), as `@@GetInstance@@` gives it:
// self (-1, -6), other (-2), the room's first active instance (-3), an existing object's first
// active instance in its own list, an active instance by id; null otherwise.
CInstance* Instance_FindForTarget(CInstance* self, CInstance* other, int32_t target);
