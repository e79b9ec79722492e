// Instance lists, the id table and the walk over what a target designates.
#include "runtime/world/instances/instance_walk.h"

#include <climits>
#include <cstring>
#include <utility>

#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/gc.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/rooms/running_room.h"

// ---- lists ---------------------------------------------------------------------------------------

bool InstanceList::Add(CInstance* inst) {
  if (!ReserveOne()) return false;
  items[count++] = inst;
  return true;
}

bool InstanceList::Reserve(int32_t n) { return MM_GrowArray(items, capacity, n); }
bool InstanceList::ReserveOne() { return count < capacity || Reserve(capacity ? capacity * 2 : 8); }

bool InstanceList::TakeAll(InstanceList& from) {
  if (&from == this || from.count == 0) return true;
  if (count == 0) {
    std::swap(items, from.items);
    std::swap(capacity, from.capacity);
    count = from.count;
  } else {
    if (from.count > INT32_MAX - count || !Reserve(count + from.count)) return false;
    memcpy(items + count, from.items, sizeof(CInstance*) * size_t(from.count));
    count += from.count;
  }
  from.count = 0;
  return true;
}

void InstanceList::Remove(CInstance* inst) {
  for (int32_t i = 0; i < count; ++i)
    if (items[i] == inst) {
      memmove(items + i, items + i + 1, sizeof(CInstance*) * size_t(count - i - 1));
      --count;
      return;
    }
}

bool InstanceList::Contains(const CInstance* inst) const {
  for (int32_t i = 0; i < count; ++i)
    if (items[i] == inst) return true;
  return false;
}

void InstanceList::Clear() {
  MM_FREE(items);
  items = nullptr;
  count = capacity = 0;
}

namespace {
struct IdNode {
  IdNode* next;
  int32_t id;
  CInstance* inst;
};
// Ids are handed out in sequence, so the low bits spread them evenly: with a bucket for each of
// 16384 ids a crowded room (thousands of instances, each looked up by id many times a step) keeps
// its chains about one node long.
constexpr int32_t kIdBuckets = 16384;
IdNode* g_idBuckets[kIdBuckets];

InstanceList g_created;
InstanceList g_changes;
InstanceList g_activations;
InstanceList g_deactivated;
}  // namespace

InstanceList& Instance_CreatedThisPhase() { return g_created; }
InstanceList& Instance_ObjectChanges() { return g_changes; }
InstanceList& Instance_ActivationQueue() { return g_activations; }
InstanceList& Instance_Deactivated() { return g_deactivated; }

// ---- the id table --------------------------------------------------------------------------------

void Instance_IdTableAdd(CInstance* inst) {
  // The table is the world's index of the instances it has: its node is made whatever bound the
  // allocation meter holds (only an exhausted heap leaves the instance out of it).
  MemoryMeterGrant grant;
  auto* n = static_cast<IdNode*>(MM_ALLOC(sizeof(IdNode), true));
  if (!n) return;
  n->id = inst->id;
  n->inst = inst;
  IdNode*& head = g_idBuckets[inst->id & (kIdBuckets - 1)];
  n->next = head;
  head = n;
}

void Instance_IdTableRemove(CInstance* inst) {
  for (IdNode** p = &g_idBuckets[inst->id & (kIdBuckets - 1)]; *p; p = &(*p)->next)
    if ((*p)->inst == inst) {
      IdNode* dead = *p;
      *p = dead->next;
      MM_FREE(dead);
      return;
    }
}

void Instance_IdTableClear() {
  for (IdNode*& head : g_idBuckets)
    while (head) {
      IdNode* dead = head;
      head = head->next;
      MM_FREE(dead);
    }
}

CInstance* CInstance_FindById(int32_t id) {
  if (id < 0) return nullptr;
  for (IdNode* n = g_idBuckets[id & (kIdBuckets - 1)]; n; n = n->next)
    if (n->id == id) return n->inst;
  return nullptr;
}

void Instance_ReportTables(MeteredTables& tables) {
  size_t live = 0;
  for (const IdNode* head : g_idBuckets)
    for (const IdNode* n = head; n; n = n->next) live += !(n->inst->instanceFlags & INSTANCE_FLAG_DESTROYED);
  tables.Table("instances", live);
}

bool Instance_IsOfObject(const CInstance* inst, int32_t k) {
  return inst->objectIndex == k || CObject::HasAncestor(Object_FindByIndex(inst->objectIndex), k);
}

// ---- the walk ------------------------------------------------------------------------------------

InstanceList* CInstanceIterator::ListOf(State state) {
  switch (state) {
    case kCreated: return &g_created;
    case kChanges: return &g_changes;
    case kActivations: return &g_activations;
    case kDeactivated: return &g_deactivated;
    default: return nullptr;
  }
}

bool CInstanceIterator::Accepts(const CInstance* inst) const {
  if (!inst) return false;
  if ((m_flags & WALK_ACTIVE_ONLY) && !Instance_IsActive(inst)) return false;
  switch (m_state) {
    case kRoom:
    case kOwn:
      return true;
    case kActivations:
      if (!(inst->instanceFlags & INSTANCE_FLAG_ACTIVATION_PENDING)) return false;
      [[fallthrough]];
    default:
      return Instance_IsOfObject(inst, m_target);
  }
}

void CInstanceIterator::Begin(int32_t target, CInstance* self, CInstance* other, uint32_t flags) {
  *this = CInstanceIterator{};
  m_target = target;
  m_flags = flags;
  if (target == TARGET_SELF || target == TARGET_OTHER || target == TARGET_GLOBAL) {
    m_state = kSingle;
    m_current = target == TARGET_SELF    ? self
                : target == TARGET_OTHER ? other
                                         : reinterpret_cast<CInstance*>(GC_GlobalObject());
    if (!m_current) m_state = kDone;
  } else if (target == TARGET_ALL) {
    m_state = kRoom;
    m_roomNext = Room_FirstActive();
    Next();
  } else if (target >= 0 && target <= 99999) {
    CObject* object = Object_FindByIndex(target);
    if (!object) return;
    m_state = kOwn;
    m_ownNode = object->instancesWithDescendants.head;
    Next();
  } else if (target >= 100000) {
    m_state = kSingle;
    m_current = CInstance_FindById(target);
    if ((flags & WALK_ACTIVE_ONLY) && !Instance_IsActive(m_current)) m_current = nullptr;
    if (!m_current) m_state = kDone;
  }
}

void CInstanceIterator::Next() {
  m_current = nullptr;
  if (m_state == kSingle) m_state = kDone;
  while (m_state != kDone) {
    CInstance* candidate = nullptr;
    bool exhausted = false;
    if (m_state == kRoom) {
      if (!m_roomNext) exhausted = true;
      else {
        candidate = m_roomNext;
        m_roomNext = candidate->nextActive;
        __builtin_prefetch(m_roomNext);
      }
    } else if (m_state == kOwn) {
      if (!m_ownNode) exhausted = true;
      else {
        candidate = m_ownNode->item;
        m_ownNode = m_ownNode->next;
        // The next instance and the node after it are asked for while this one is visited (the
        // node in hand was asked for one step ago). Prefetches change nothing but timing.
        if (m_ownNode) {
          __builtin_prefetch(m_ownNode->item);
          __builtin_prefetch(m_ownNode->next);
        }
      }
    } else {
      InstanceList* list = ListOf(m_state);
      if (m_index >= list->count) exhausted = true;
      else candidate = list->items[m_index++];
    }
    if (exhausted) {
      Settle();
      continue;
    }
    if (Accepts(candidate)) {
      m_current = candidate;
      return;
    }
  }
}

void CInstanceIterator::Settle() {
  // The list in hand is used up: on to the next one the flags ask for (room walks end here).
  static const struct {
    State state;
    uint32_t flag;
  } kOrder[] = {{kCreated, WALK_CREATED},
                {kChanges, WALK_CHANGES},
                {kActivations, WALK_ACTIVATIONS},
                {kDeactivated, WALK_DEACTIVATED}};
  if (m_state == kRoom) {
    m_state = kDone;
    return;
  }
  for (const auto& step : kOrder) {
    if (step.state <= m_state || !(m_flags & step.flag)) continue;
    m_state = step.state;
    m_index = 0;
    return;
  }
  m_state = kDone;
}

CInstance* Instance_FirstOfTarget(int32_t target, CInstance* self, CInstance* other,
                                  uint32_t flags) {
  CInstanceIterator it;
  it.Begin(target, self, other, flags);
  return it.Current();
}

CInstance* Instance_FindForTarget(CInstance* self, CInstance* other, int32_t target) {
  switch (target) {
    case -1: case -6: return self;
    case -2: return other;
    case -3: return Instance_FirstOfTarget(TARGET_ALL, self, other, WALK_ACTIVE_ONLY);
    default: break;
  }
  if (target < 0) return nullptr;
  if (target >= 100000) {
    // One instance by its id, as the walk of an id gives it (without setting a walk up).
    CInstance* in = CInstance_FindById(target);
    return Instance_IsActive(in) ? in : nullptr;
  }
  return Instance_FirstOfTarget(target, self, other, WALK_ACTIVE_ONLY);
}
