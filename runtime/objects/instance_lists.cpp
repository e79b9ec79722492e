// Object records by index, the instance-by-id table and the phase lists (stand-ins of the
// objects area's structures, with the same rules).
#include "runtime/objects/instance_lists.h"

#include <cstring>

#include "runtime/core/memory.h"

// Capacity goes 8, 16, 32 and so on; the ninth instance causes the first doubling. Duplicates are
// not looked for.
void InstanceList::Add(CInstance* inst) {
  if (count == capacity) {
    int32_t n = capacity ? capacity * 2 : 8;
    items = static_cast<CInstance**>(MM_REALLOC(items, sizeof(CInstance*) * size_t(n)));
    capacity = n;
  }
  items[count++] = inst;
}

// Only the first match is removed, and an instance not in the list changes nothing.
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

// Frees the array but not the instances; the list can be filled again afterwards.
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
IdNode* g_idBuckets[512];

InstanceList g_created;
InstanceList g_deactivated;
EventContext g_eventContext;
InstanceServices g_instanceServices;
}  // namespace

// The instance must not be null.
bool Instance_IsOfObject(const CInstance* inst, int32_t k) {
  return inst->objectIndex == k || CObject::HasAncestor(Object_FindByIndex(inst->objectIndex), k);
}

void Instance_IdTableAdd(CInstance* inst) {
  auto* n = static_cast<IdNode*>(MM_ALLOC(sizeof(IdNode), true));
  n->id = inst->id;
  n->inst = inst;
  // Ids 100000 and 100512 both land in bucket 160. A new node goes to the head, so it is found
  // before an older one with the same id.
  IdNode*& head = g_idBuckets[inst->id & 511];
  n->next = head;
  head = n;
}

// The id picks the bucket but the pointer decides the match, so the id must not change while the
// instance is in the table. Walking the links rather than the nodes lets the head be unlinked like
// any other node.
void Instance_IdTableRemove(CInstance* inst) {
  for (IdNode** p = &g_idBuckets[inst->id & 511]; *p; p = &(*p)->next)
    if ((*p)->inst == inst) {
      IdNode* dead = *p;
      *p = dead->next;
      MM_FREE(dead);
      return;
    }
}

// Only the nodes are freed; the instances stay.
void Instance_IdTableClear() {
  for (IdNode*& head : g_idBuckets)
    while (head) {
      IdNode* dead = head;
      head = head->next;
      MM_FREE(dead);
    }
}

CInstance* CInstance_FindById(int32_t id) {
  // Negative values are targets or "none", not ids, and end the search at once.
  if (id < 0) return nullptr;
  for (IdNode* n = g_idBuckets[id & 511]; n; n = n->next)
    if (n->id == id) return n->inst;
  return nullptr;
}

InstanceList& Instance_CreatedThisPhase() { return g_created; }
InstanceList& Instance_Deactivated() { return g_deactivated; }
EventContext& Event_Context() { return g_eventContext; }
InstanceServices& Instance_Services() { return g_instanceServices; }
