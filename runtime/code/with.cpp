// With iteration over instances and structs.
#include "runtime/code/with.h"

#include <unordered_map>
#include <vector>

#include "runtime/code/error.h"
#include "runtime/core/memory.h"
#include "runtime/objects/instance.h"
#include "runtime/objects/instance_list.h"

namespace {

// The collection list of With_CollectObjectInstances: appended in order, an instance appended
// again moves to the end (its earlier entry becomes null). Empty between calls; main thread.
struct CollectionList {
  std::vector<CInstance*> order;
  std::unordered_map<CInstance*, size_t> position;

  void Append(CInstance* inst) {
    auto it = position.find(inst);
    if (it != position.end()) {
      order[it->second] = nullptr;
      it->second = order.size();
    } else {
      position.emplace(inst, order.size());
    }
    order.push_back(inst);
  }
  size_t Count() const { return position.size(); }
  void Clear() {
    order.clear();
    position.clear();
  }
};
CollectionList& Collection() {
  static CollectionList* list = new CollectionList;  // lives for the run
  return *list;
}

CInstance** NewSnapshot(size_t n) {
  return static_cast<CInstance**>(MM_ALLOC(sizeof(CInstance*) * n, true));
}

// A one-entry snapshot ([null]) with self = inst.
int VisitOne(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot, CInstance* inst) {
  it->instances = NewSnapshot(1);
  it->instances[0] = nullptr;
  it->cursor = it->instances + 1;
  *otherSlot = it->savedSelf;
  *selfSlot = inst;
  return 1;
}

bool IsOfObject(CInstance* inst, int32_t objectIndex) {
  const InstanceListServices& lists = InstanceLists();
  // The parent chain is finite in valid data; the bound keeps a corrupt cycle from hanging.
  int32_t o = inst->objectIndex;
  for (int guard = 0; o >= 0 && guard < 100000; ++guard) {
    if (o == objectIndex) return true;
    o = lists.objectParent(o);
  }
  return false;
}

struct RoomCollect {
  std::vector<CInstance*>* active;
};
void CollectActive(CInstance* inst, void* ctx) {
  if (Instance_IsActive(inst)) static_cast<RoomCollect*>(ctx)->active->push_back(inst);
}
struct PendingCollect {
  int32_t objectIndex;
};
void AppendActive(CInstance* inst, void*) {
  if (Instance_IsActive(inst)) Collection().Append(inst);
}
void AppendPending(CInstance* inst, void* ctx) {
  if (Instance_IsActive(inst) && IsOfObject(inst, static_cast<PendingCollect*>(ctx)->objectIndex))
    Collection().Append(inst);
}

// Fills the snapshot with null and the first n - 1 members; self = the last member.
int TakeSnapshot(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot,
                 const std::vector<CInstance*>& members, size_t n) {
  it->instances = NewSnapshot(n);
  it->instances[0] = nullptr;
  size_t k = 1;
  CInstance* last = nullptr;
  for (CInstance* inst : members) {
    if (!inst) continue;
    if (k < n) it->instances[k++] = inst;
    last = inst;
  }
  it->cursor = it->instances + n;
  *otherSlot = it->savedSelf;
  *selfSlot = last;
  return int(n);
}

}  // namespace

int With_CollectObjectInstances(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot,
                                int objectIndex) {
  const InstanceListServices& lists = InstanceLists();
  if (!lists.objectExists(objectIndex)) return 0;
  CollectionList& list = Collection();
  list.Clear();
  lists.forEach(INSTANCE_LIST_OBJECT, objectIndex, AppendActive, nullptr);
  PendingCollect pc{objectIndex};
  lists.forEach(INSTANCE_LIST_NEW, objectIndex, AppendPending, &pc);
  lists.forEach(INSTANCE_LIST_ACTIVATION, objectIndex, AppendPending, &pc);
  size_t n = list.Count();
  int result = 0;
  if (n > 0) result = TakeSnapshot(it, selfSlot, otherSlot, list.order, n);
  list.Clear();
  return result;
}

int With_Begin(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot, const RValue* target) {
  it->savedSelf = *selfSlot;
  it->savedOther = *otherSlot;
  it->instances = nullptr;
  it->cursor = nullptr;
  int32_t id;
  switch (target->Kind()) {
    case VALUE_UNDEFINED:
      return -1;
    case VALUE_OBJECT:
      // An object value holding no object designates nothing.
      if (!target->pObj) return 0;
      return VisitOne(it, selfSlot, otherSlot, reinterpret_cast<CInstance*>(target->pObj));
    case VALUE_REF:
      id = RValue_RefIndex(*target);
      break;
    case VALUE_REAL: case VALUE_STRING: case VALUE_INT32: case VALUE_INT64: case VALUE_BOOL:
      id = RValue_ToInt32(target);
      break;
    default:
      Error_Report("invalid with reference");
      return 0;
  }
  switch (id) {
    case -1: case -6: return VisitOne(it, selfSlot, otherSlot, it->savedSelf);
    case -2: return VisitOne(it, selfSlot, otherSlot, it->savedOther);
    case -4: case -5: case -7: return -1;
    case -3: {
      // Reused between statements: the snapshot is the statement's only allocation.
      static std::vector<CInstance*>* active = new std::vector<CInstance*>;
      active->clear();
      RoomCollect rc{active};
      InstanceLists().forEach(INSTANCE_LIST_ROOM, -1, CollectActive, &rc);
      size_t n = active->size();
      int result = n > 0 ? TakeSnapshot(it, selfSlot, otherSlot, *active, n) : 0;
      active->clear();
      return result;
    }
    default: break;
  }
  // -8, -9 (no meaning of its own) and anything below: nothing.
  if (id < 0) return 0;
  if (id < 100000) return With_CollectObjectInstances(it, selfSlot, otherSlot, id);
  CInstance* inst = InstanceLists().findById(id);
  if (!inst || !Instance_IsActive(inst)) return 0;
  return VisitOne(it, selfSlot, otherSlot, inst);
}

bool With_Next(WithIterator* it, CInstance** selfSlot) {
  if (!it->instances) return false;
  if (it->cursor == it->instances) return false;
  --it->cursor;
  CInstance* inst = *it->cursor;
  if (!inst) return false;
  *selfSlot = inst;
  return true;
}

void With_End(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot) {
  if (it->instances) {
    MM_FREE(it->instances);
    it->instances = nullptr;
  }
  it->cursor = nullptr;
  *selfSlot = it->savedSelf;
  *otherSlot = it->savedOther;
}
