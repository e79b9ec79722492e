// The snapshots of with statements over instances and structs.
#include "runtime/world/instances/with_targets.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance_walk.h"

namespace {

// The collection list of With_CollectObjectInstances: appended in order, an instance appended
// again moves to the end (its earlier entry becomes null). Empty between calls; main thread.
// Repeats are settled once the walk is done, by one sort of the entries by instance rather than a
// lookup per entry; both vectors keep their storage between statements.
struct CollectionList {
  std::vector<CInstance*> order;
  std::vector<std::pair<CInstance*, size_t>> sorted;

  void Append(CInstance* inst) { order.push_back(inst); }
  // Nulls every entry but the last of each instance; the number of instances.
  size_t Settle() {
    sorted.clear();
    for (size_t i = 0; i < order.size(); ++i) sorted.emplace_back(order[i], i);
    std::sort(sorted.begin(), sorted.end());
    size_t count = sorted.size();
    for (size_t i = 0; i + 1 < sorted.size(); ++i)
      if (sorted[i].first == sorted[i + 1].first) {
        order[sorted[i].second] = nullptr;
        --count;
      }
    return count;
  }
  void Clear() {
    order.clear();
    sorted.clear();
  }
};
CollectionList& Collection() {
  static CollectionList* list = new CollectionList;  // lives for the run
  return *list;
}

// Without memory for the snapshot a statement visits nothing (kWithNoMemory).
CInstance** NewSnapshot(size_t n) {
  return static_cast<CInstance**>(MM_ALLOC(sizeof(CInstance*) * n, true));
}

// A one-entry snapshot ([null]) with self = inst.
int VisitOne(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot, CInstance* inst) {
  it->instances = NewSnapshot(1);
  if (!it->instances) return kWithNoMemory;
  it->instances[0] = nullptr;
  it->cursor = it->instances + 1;
  *otherSlot = it->savedSelf;
  *selfSlot = inst;
  return 1;
}

// Appends what a walk gives to `into`, or to the collection list when it is null.
void CollectWalk(std::vector<CInstance*>* into, int32_t target, uint32_t flags) {
  CInstanceIterator it;
  for (it.Begin(target, nullptr, nullptr, flags); it.Current(); it.Next()) {
    if (into) into->push_back(it.Current());
    else Collection().Append(it.Current());
  }
}

// Fills the snapshot with null and the first n - 1 members; self = the last member.
int TakeSnapshot(WithIterator* it, CInstance** selfSlot, CInstance** otherSlot,
                 const std::vector<CInstance*>& members, size_t n) {
  it->instances = NewSnapshot(n);
  if (!it->instances) return kWithNoMemory;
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
  if (!Object_Exists(objectIndex)) return 0;
  CollectionList& list = Collection();
  list.Clear();
  // The object's instances with its descendants', then the instances created this phase and
  // those waiting for activation; an instance met again moves to the end.
  CollectWalk(nullptr, objectIndex, WALK_ACTIVE_ONLY | WALK_CREATED | WALK_ACTIVATIONS);
  size_t n = list.Settle();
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
      CollectWalk(active, TARGET_ALL, WALK_ACTIVE_ONLY);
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
  CInstance* inst = Instance_FirstOfTarget(id, nullptr, nullptr, WALK_ACTIVE_ONLY);
  return inst ? VisitOne(it, selfSlot, otherSlot, inst) : 0;
}
