// CInstanceIterator: the walk over the instances that a target names (-1 self, -2 other,
// -3 all, -5 global, an object index with its descendants, or an instance id).
#pragma once
#include <cstdint>

#include "runtime/objects/linked_list.h"

class CInstance;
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

// What the walk reads of the room and instance modules, installed by them. Unset entries give
// nothing (no room, empty lists, no instance of an id).
struct InstanceIteratorServices {
  CInstance* (*globalObject)();
  CInstance* (*firstActive)();  // the current room's active list; null when no room
  CInstance* (*nextActive)(CInstance* inst);
  CInstance* (*firstDeactivated)();
  CInstance* (*nextDeactivated)(CInstance* inst);
  int32_t (*objectChangeCount)();  // instances whose object changes (deferred)
  CInstance* (*objectChangeAt)(int32_t i);
  int32_t (*activationCount)();  // the activation queue
  CInstance* (*activationAt)(int32_t i);
  CInstance* (*findById)(int32_t id);  // the instance-id hash
};
InstanceIteratorServices& InstanceIterator_Services();

class CInstanceIterator {
 public:
  void Begin(int32_t target, CInstance* self, CInstance* other, bool includeDeactivated);
  // The instance at the cursor, or null at the end. Which of them the caller skips (deleted,
  // deactivated) is the caller's decision.
  CInstance* Current();
  void Next();

  int32_t target = TARGET_NOONE;
  int32_t state = -1;
  SLinkedListNode<CInstance>* ownCursor = nullptr;
  int32_t pendingIndex = 0;
  CObject* object = nullptr;
  CInstance* single = nullptr;
  CInstance* roomCursor = nullptr;
  CInstance* deactivatedCursor = nullptr;
  bool includeDeactivated = false;

 private:
  bool Matches(CInstance* inst) const;
};
