/*
 * Walks the instances a target names, one cursor step at a time. Begin picks the starting state
 * from the target's range, Current finds the instance at the cursor and moves on to the next list
 * when one runs out, and Next only steps within the present list. An object target goes through
 * its own list, then pending object changes, then pending activations, and finally the deactivated
 * list if asked for. Callers alternate Current and Next until Current gives null.
 */
#include "runtime/objects/instance_iterator.h"

#include "runtime/objects/cobject.h"
#include "runtime/objects/instance.h"

namespace {
InstanceIteratorServices g_services = {};

// Walk states.
enum : int32_t {
  STATE_DONE = -1,
  STATE_OWN = 0,          // the object's with-descendants list
  STATE_CHANGES = 1,      // the object-change list
  STATE_ACTIVATIONS = 2,  // the activation queue
  STATE_DEACTIVATED = 3,  // the room's deactivated list
  STATE_SINGLE = 10,
  STATE_ROOM = 11,
};
}  // namespace

InstanceIteratorServices& InstanceIterator_Services() { return g_services; }

// The instance's own object index is compared first, so the ancestor search runs only when that
// differs.
bool CInstanceIterator::Matches(CInstance* inst) const {
  if (!inst) return false;
  if (inst->objectIndex == target) return true;
  return CObject::HasAncestor(Object_FindByIndex(inst->objectIndex), target);
}

// The iterator is reset first, so it can be reused. Targets 0 to 99999 are object indexes and
// 100000 upwards are instance ids; other values, such as TARGET_NOONE, leave the state at done and
// the walk empty.
void CInstanceIterator::Begin(int32_t t, CInstance* self, CInstance* other, bool deactivated) {
  *this = CInstanceIterator{};
  target = t;
  includeDeactivated = deactivated;
  if (t == TARGET_SELF || t == TARGET_OTHER || t == TARGET_GLOBAL) {
    single = t == TARGET_SELF ? self : t == TARGET_OTHER ? other
                                                         : (g_services.globalObject ? g_services.globalObject() : nullptr);
    state = STATE_SINGLE;
  } else if (t == TARGET_ALL) {
    roomCursor = g_services.firstActive ? g_services.firstActive() : nullptr;
    state = STATE_ROOM;
  } else if (t >= 0 && t <= 99999) {
    object = Object_FindByIndex(t);
    // An unknown object also leaves the walk in its done state.
    if (!object) return;
    ownCursor = object->instancesWithDescendants.head;
    state = ownCursor ? STATE_OWN : STATE_CHANGES;
  } else if (t >= 100000) {
    single = g_services.findById ? g_services.findById(t) : nullptr;
    state = STATE_SINGLE;
  }
}

// Repeated calls give the same instance while the lists stay unchanged, because the cursor moves
// only past exhausted lists and entries that don't match.
CInstance* CInstanceIterator::Current() {
  for (;;) {
    switch (state) {
      case STATE_SINGLE:
        return single;
      case STATE_ROOM:
        return roomCursor;
      case STATE_OWN:
        if (ownCursor) return ownCursor->item;
        state = STATE_CHANGES;
        pendingIndex = 0;
        break;
      case STATE_CHANGES: {
        // The count is read again on each call, so entries appended during the walk are still
        // reached.
        int32_t n = g_services.objectChangeCount ? g_services.objectChangeCount() : 0;
        for (; pendingIndex < n; ++pendingIndex) {
          CInstance* inst = g_services.objectChangeAt(pendingIndex);
          if (Matches(inst)) return inst;
        }
        state = STATE_ACTIVATIONS;
        pendingIndex = 0;
        break;
      }
      case STATE_ACTIVATIONS: {
        int32_t n = g_services.activationCount ? g_services.activationCount() : 0;
        for (; pendingIndex < n; ++pendingIndex) {
          CInstance* inst = g_services.activationAt(pendingIndex);
          // A queue entry counts only while its pending flag is set.
          if (inst && (inst->instanceFlags & INSTANCE_FLAG_ACTIVATION_PENDING) && Matches(inst)) return inst;
        }
        if (!includeDeactivated) {
          state = STATE_DONE;
          return nullptr;
        }
        state = STATE_DEACTIVATED;
        // The deactivated list is first read on arrival here, so it is seen as it stands then and
        // not as it was at Begin.
        deactivatedCursor = g_services.firstDeactivated ? g_services.firstDeactivated() : nullptr;
        break;
      }
      case STATE_DEACTIVATED:
        while (deactivatedCursor && !Matches(deactivatedCursor))
          deactivatedCursor = g_services.nextDeactivated ? g_services.nextDeactivated(deactivatedCursor) : nullptr;
        if (deactivatedCursor) return deactivatedCursor;
        state = STATE_DONE;
        return nullptr;
      default:
        return nullptr;
    }
  }
}

// After the last own node the cursor is null, and the following Current enters the change list at
// index 0. The present node or instance must still be valid here, since its successor is looked up
// from it.
void CInstanceIterator::Next() {
  switch (state) {
    case STATE_SINGLE:
      single = nullptr;
      break;
    case STATE_ROOM:
      if (roomCursor) roomCursor = g_services.nextActive ? g_services.nextActive(roomCursor) : nullptr;
      break;
    case STATE_OWN:
      if (ownCursor) ownCursor = ownCursor->next;
      break;
    case STATE_CHANGES:
    case STATE_ACTIVATIONS:
      ++pendingIndex;
      break;
    case STATE_DEACTIVATED:
      if (deactivatedCursor)
        deactivatedCursor = g_services.nextDeactivated ? g_services.nextDeactivated(deactivatedCursor) : nullptr;
      break;
    default:
      break;
  }
}
