#include "runtime/world/collision/collision_tree.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/net/rollback_services.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/world_hooks.h"

namespace {

constexpr uint32_t kBaseExclusion = INSTANCE_FLAG_DESTROYED | INSTANCE_FLAG_DEACTIVATED |
                                    INSTANCE_FLAG_IN_COLLISION_TREE | INSTANCE_FLAG_DESTROY_PENDING;

RTree* g_tree = nullptr;
uint32_t g_treeGeneration = 0;  // counts the trees made; an instance's entry is valid in its own
RefreshLists g_refresh;
// The lists by object index (made on first use, kept for the process: an instance may point at
// its list until the end), and the shared one.
std::vector<CollisionList*>& ListsByObject() {
  static auto* lists = new std::vector<CollisionList*>;
  return *lists;
}
CollisionList g_refreshShared(&CInstance::refreshLink);
// The object indices whose lists a query of an object reads (itself and its descendants), by
// object, made on first use for the objects of the game loaded (Object_RegistryGeneration).
std::vector<std::vector<int32_t>> g_readLists;
uint32_t g_readListsGeneration = 0;
CollisionList g_candidates(&CInstance::candidateLink);
uint32_t g_exclusion = kBaseExclusion;
bool g_allObjects = false;
CollisionQueryState g_query;

void NewTree() {
  delete g_tree;
  MemoryMeterGrant grant;  // the world's own index (see RTree::AllocNode)
  g_tree = new RTree();
  ++g_treeGeneration;
}

RTree* Tree() {
  if (!g_tree) NewTree();
  return g_tree;
}

// The list an instance waits in while dirty: its object's, or the shared one while it changes
// object (the queries of both objects may read it) or has no object.
CollisionList& ListFor(const CInstance* in) {
  if (in->previousObject || (in->instanceFlags & INSTANCE_FLAG_OBJECT_CHANGE_PENDING)) return g_refreshShared;
  return g_refresh.ListOf(in->objectIndex);
}

void FlushList(CollisionList& list) {
  // In the order they came, so that a room's instances are filed in the order they were made.
  while (CInstance* in = list.tail) {
    g_refresh.Unlink(in);
    if (!(in->instanceFlags & INSTANCE_INACTIVE_MASK)) in->ComputeBBox(true);
  }
}

// How far an entry reaches past its box on every side, in room pixels: a quarter of the box's
// larger side, from 1 to 8. A pixel-step probe, a push apart or a few frames of walking stay
// inside it and leave the tree as it is; queries test the boxes themselves, so the margin changes
// what they visit, never what they find. Small fast things (bullets) get small margins, so that
// their entries do not crowd the tree's nodes.
float MarginOf(const RTreeRect& box) {
  const float side = std::max(box.max[0] - box.min[0], box.max[1] - box.min[1]);
  return std::clamp(side / 4, 1.0f, 8.0f);  // NaN stays NaN: FileEntry then files the box itself
}
// A box that left its entry reaches ahead the way it went by at most this many margins.
constexpr float kMostAheadMargins = 4;

// The instance's box as a tree rectangle (min <= max).
RTreeRect BoxRect(float l, float t, float r, float b) {
  return RTreeRect{{std::min(l, r), std::min(t, b)}, {std::max(l, r), std::max(t, b)}};
}
RTreeRect BoxOf(const CInstance* in) { return BoxRect(in->bboxLeft, in->bboxTop, in->bboxRight, in->bboxBottom); }

// The instance's box widened by the margin, and further by `ahead` on each side (min x, min y,
// max x, max y): the rectangle it is filed under.
RTreeRect EntryFor(const CInstance* in, const float ahead[4]) {
  const RTreeRect box = BoxOf(in);
  const float m = MarginOf(box);
  RTreeRect fat{{box.min[0] - m - ahead[0], box.min[1] - m - ahead[1]},
                {box.max[0] + m + ahead[2], box.max[1] + m + ahead[3]}};
  // A box too far out for the margin to widen it (or NaN) is filed as it is.
  if (!(fat.min[0] < box.min[0] && fat.min[1] < box.min[1] && fat.max[0] > box.max[0] && fat.max[1] > box.max[1]))
    fat = box;
  return fat;
}
// Remembers the entry the instance is filed under.
void RecordEntry(CInstance* in, const RTreeRect& fat) {
  in->treeBox[0] = fat.min[0];
  in->treeBox[1] = fat.min[1];
  in->treeBox[2] = fat.max[0];
  in->treeBox[3] = fat.max[1];
  in->treeGeneration = g_treeGeneration;
  in->instanceFlags |= INSTANCE_FLAG_IN_COLLISION_TREE;
}
// Files the instance under its entry rectangle and remembers the entry.
void FileEntry(RTree* t, CInstance* in, const float ahead[4]) {
  const RTreeRect fat = EntryFor(in, ahead);
  t->Insert(fat, in);
  RecordEntry(in, fat);
}
void FileEntry(RTree* t, CInstance* in) {
  constexpr float kNone[4] = {0, 0, 0, 0};
  FileEntry(t, in, kNone);
}
// The entry the instance was filed under, when it was filed in the current tree.
bool EntryOf(const CInstance* in, RTreeRect* out) {
  if (in->treeGeneration != g_treeGeneration) return false;
  *out = RTreeRect{{in->treeBox[0], in->treeBox[1]}, {in->treeBox[2], in->treeBox[3]}};
  return true;
}
bool Covers(const RTreeRect& outer, const RTreeRect& inner) {
  return outer.min[0] <= inner.min[0] && outer.min[1] <= inner.min[1] && outer.max[0] >= inner.max[0] &&
         outer.max[1] >= inner.max[1];
}

bool Filed(const CObject* o, const CInstance* in) {
  return (o->flags & (OBJECT_HAS_COLLISIONS | OBJECT_TREE_POPULATED)) || (in->instanceFlags & INSTANCE_FLAG_SOLID);
}

// Files an instance a query needs, under its box (computed without a tree update when dirty).
void FileForQuery(CInstance* in) {
  RTree* t = Tree();
  if (in->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) in->ComputeBBox(false);
  FileEntry(t, in);
}

}  // namespace

// ---- lists ----
CollisionList& RefreshLists::ListOf(int32_t objectIndex) {
  if (objectIndex < 0 || objectIndex >= 1 << 20) return g_refreshShared;
  std::vector<CollisionList*>& lists = ListsByObject();
  if (size_t(objectIndex) >= lists.size()) lists.resize(size_t(objectIndex) + 1, nullptr);
  CollisionList*& list = lists[size_t(objectIndex)];
  if (!list) list = new CollisionList(&CInstance::refreshLink);
  return *list;
}

void RefreshLists::MoveToHead(CInstance* inst) {
  CollisionList& target = ListFor(inst);
  CollisionList* now = inst->refreshLink.list;
  if (now && now != &target) now->Unlink(inst);  // still counted: it moves
  target.MoveToHead(inst);
  if (!now) ++count;
}

void RefreshLists::Unlink(CInstance* inst) {
  if (CollisionList* now = inst->refreshLink.list) {
    now->Unlink(inst);
    --count;
  }
}

void RefreshLists::Clear() {
  for (CollisionList* list : ListsByObject())
    if (list) list->Clear();
  g_refreshShared.Clear();
  count = 0;
}

void RefreshLists::Follow(CInstance* inst) {
  CollisionList* now = inst->refreshLink.list;
  if (now && now != &ListFor(inst)) MoveToHead(inst);
}

void CollisionList::MoveToHead(CInstance* inst) {
  if (head == inst) return;  // a script moving one instance again and again
  if (Contains(inst)) Unlink(inst);
  CollisionListLink& l = inst->*link;
  l.previous = nullptr;
  l.next = head;
  l.list = this;
  if (head) (head->*link).previous = inst;
  else tail = inst;
  head = inst;
  ++count;
}

void CollisionList::Unlink(CInstance* inst) {
  CollisionListLink& l = inst->*link;
  if (l.list != this) return;
  if (l.previous) (l.previous->*link).next = l.next;
  else head = l.next;
  if (l.next) (l.next->*link).previous = l.previous;
  else tail = l.previous;
  l = CollisionListLink{};
  --count;
}

void CollisionList::Clear() {
  while (head) Unlink(head);
}

RTree* CollisionTree_Get() { return g_tree; }
RefreshLists& CollisionTree_RefreshList() { return g_refresh; }
CollisionList& CollisionTree_CandidateList() { return g_candidates; }
uint32_t CollisionTree_ExclusionMask() { return g_exclusion; }
bool CollisionTree_AllObjects() { return g_allObjects; }
bool CollisionTree_FiledEntry(const CInstance* in, RTreeRect* entry) {
  return (in->instanceFlags & INSTANCE_FLAG_IN_COLLISION_TREE) && EntryOf(in, entry);
}
void CollisionTree_ClearAllObjects() { g_allObjects = false; }
CollisionQueryState& CollisionTree_QueryState() { return g_query; }

// ---- membership ----
void CInstance::MarkCollisionDirty() {
  // Queued for a refresh already and a candidate (only instances of objects with collision
  // events are, and those are filed): only its place in the candidates' line may change, and
  // first in line (the y of a move right after its x) nothing does.
  if (g_refresh.Contains(this) && g_candidates.Contains(this)) {
    if (g_candidates.head != this) g_candidates.MoveToHead(this);
    return;
  }
  CObject* o = Object_FindByIndex(objectIndex);
  if (!o || !Filed(o, this)) return;
  // The refresh list's order is only the order of refiling (no query depends on the tree's
  // shape); the candidates' order is the order of the next step's collision events.
  if (!g_refresh.Contains(this)) g_refresh.MoveToHead(this);
  if (o->flags & OBJECT_HAS_COLLISIONS) g_candidates.MoveToHead(this);  // as MarkCollisionCandidate
}

void CInstance::MarkCollisionCandidate() {
  CObject* o = Object_FindByIndex(objectIndex);
  if (o && (o->flags & OBJECT_HAS_COLLISIONS)) g_candidates.MoveToHead(this);
}

void CInstance::UpdateCollisionTree(const float previous[4]) {
  const bool inTree = (instanceFlags & INSTANCE_FLAG_IN_COLLISION_TREE) != 0;
  // A filed box still inside its entry's margin (most moves: a probe, a push, a step's walk)
  // leaves the tree as it is, whatever the checks below would find. (An entry of a freed tree
  // is no entry: the tree made next has a new generation.)
  RTreeRect entry;
  const bool entered = inTree && g_tree && EntryOf(this, &entry);
  if (entered && Covers(entry, BoxOf(this))) return;
  if (!inTree && (instanceFlags & INSTANCE_INACTIVE_MASK)) return;
  CObject* o = Object_FindByIndex(objectIndex);
  if (!o || !(o->flags & OBJECT_TREE_ALLOWED)) return;
  if (!g_allObjects && !Filed(o, this)) return;
  if ((instanceFlags & INSTANCE_FLAG_MANAGED) && g_RollbackActive) return;
  RTree* t = Tree();
  if (inTree) {
    if (entered) {
      const RTreeRect box = BoxOf(this);
      // A box that left its entry keeps going the same way, as a rule (walking, being pushed
      // out of a crowd): the new entry reaches ahead by the way it went since it was filed,
      // within a bound, so that the next entries last as long.
      const float gone[2] = {(box.min[0] + box.max[0] - entry.min[0] - entry.max[0]) / 2,
                             (box.min[1] + box.max[1] - entry.min[1] - entry.max[1]) / 2};
      float ahead[4] = {0, 0, 0, 0};
      for (int axis = 0; axis < 2; ++axis) {
        const float d = std::min(std::fabs(gone[axis]), kMostAheadMargins * MarginOf(box));
        if (!(d > 0)) continue;
        ahead[gone[axis] < 0 ? axis : axis + 2] = d;
      }
      // Within its leaf's area (most moves out of a crowd) only the entry changes; else it is
      // taken out and filed again.
      const RTreeRect fat = EntryFor(this, ahead);
      t->Move(entry, fat, this);
      RecordEntry(this, fat);
      return;
    } else {
      t->RemoveAnywhere(BoxRect(previous[0], previous[1], previous[2], previous[3]), this);
    }
  }
  FileEntry(t, this);
}

void CInstance::RemoveFromCollisionTree() {
  if (g_tree && (instanceFlags & INSTANCE_FLAG_IN_COLLISION_TREE)) {
    RTreeRect entry;
    g_tree->RemoveAnywhere(EntryOf(this, &entry) ? entry : BoxOf(this), this);
    instanceFlags &= ~uint32_t(INSTANCE_FLAG_IN_COLLISION_TREE);
  }
  treeGeneration = 0;
  g_refresh.Unlink(this);
  g_candidates.Unlink(this);
}

void CollisionTree_InsertInstance(CInstance* inst) {
  Tree();
  // The box now, the entry when the tree is next read: a new instance is often placed right
  // after it is made (a spawn moved away from its spawner), and is then filed once, where it is.
  inst->ComputeBBox(false);
  g_refresh.MoveToHead(inst);
  inst->MarkCollisionCandidate();
}

void CollisionTree_FlushRefreshList() {
  if (g_refresh.count == 0) return;
  FlushList(g_refreshShared);
  for (CollisionList* list : ListsByObject())
    if (list) FlushList(*list);
}

void CollisionTree_FlushRefreshListFor(int32_t target) {
  if (g_refresh.count == 0) return;
  const int32_t objects = Object_GetCount();
  if (target < 0 || target >= objects || !Object_FindByIndex(target)) {
    CollisionTree_FlushRefreshList();
    return;
  }
  if (g_readLists.size() != size_t(objects) || g_readListsGeneration != Object_RegistryGeneration()) {
    g_readLists.assign(size_t(objects), {});
    g_readListsGeneration = Object_RegistryGeneration();
  }
  std::vector<int32_t>& read = g_readLists[size_t(target)];
  if (read.empty()) {
    for (int32_t i = 0; i < objects; ++i) {
      const CObject* o = Object_FindByIndex(i);
      if (o && (i == target || CObject::HasAncestor(o, target))) read.push_back(i);
    }
  }
  FlushList(g_refreshShared);
  const std::vector<CollisionList*>& lists = ListsByObject();
  for (const int32_t i : read)
    if (size_t(i) < lists.size() && lists[size_t(i)]) FlushList(*lists[size_t(i)]);
}

// ---- queries ----
int32_t CollisionTree_PrepareQuery(int32_t target, CObject** out) {
  CObject* o = target >= 0 && target < 100000 ? Object_FindByIndex(target) : nullptr;
  *out = o;
  if (target >= 100000 || (o && (o->flags & OBJECT_MANAGED) && g_RollbackActive)) return COLLISION_QUERY_LISTS;
  if (target == TARGET_ALL) {
    if (g_allObjects) return COLLISION_QUERY_TREE;
    g_allObjects = true;
    const int32_t n = Object_GetCount();
    for (int32_t i = 0; i < n; ++i) {
      CObject* each = Object_FindByIndex(i);
      if (!each || (each->flags & (OBJECT_HAS_COLLISIONS | OBJECT_TREE_POPULATED))) continue;
      each->flags |= OBJECT_TREE_POPULATED;
      if (each->instancesWithDescendants.count == 0) continue;
      for (auto* node = each->instances.head; node; node = node->next) {
        CInstance* in = node->item;
        if (!(in->instanceFlags & g_exclusion) && in->CollisionSprite()) FileForQuery(in);
      }
    }
    return COLLISION_QUERY_TREE;
  }
  if (!o || o->instancesWithDescendants.count == 0) return COLLISION_QUERY_NOTHING;
  // Objects with fewer instances than the tree is high are cheaper to walk.
  if (o->instancesWithDescendants.count < (g_tree ? g_tree->RootLevel() : 0)) return COLLISION_QUERY_LISTS;
  if ((o->flags & (OBJECT_HAS_COLLISIONS | OBJECT_TREE_POPULATED)) || g_allObjects) return COLLISION_QUERY_TREE;
  CObject::MarkTreePopulated(o);
  for (auto* node = o->instancesWithDescendants.head; node; node = node->next)
    if (!(node->item->instanceFlags & g_exclusion)) FileForQuery(node->item);
  return COLLISION_QUERY_TREE;
}

// ---- whole-tree operations ----
void CollisionTree_Reset() {
  NewTree();
  g_refresh.Clear();
  g_candidates.Clear();
}

void CollisionTree_Free() {
  delete g_tree;
  g_tree = nullptr;
  g_refresh.Clear();
  g_candidates.Clear();
  g_allObjects = false;
  g_query = CollisionQueryState{};
}

void CollisionTree_Rebuild(bool resetObjectFlags) {
  NewTree();
  if (resetObjectFlags) {
    const int32_t n = Object_GetCount();
    for (int32_t i = 0; i < n; ++i)
      if (CObject* o = Object_FindByIndex(i)) o->flags &= ~uint32_t(OBJECT_TREE_POPULATED);
  }
  CInstanceIterator it;
  for (it.Begin(TARGET_ALL, nullptr, nullptr, 0); CInstance* in = it.Current(); it.Next()) {
    in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_IN_COLLISION_TREE);
    in->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    CObject* o = Object_FindByIndex(in->objectIndex);
    if (o && Filed(o, in)) {
      g_refresh.MoveToHead(in);
      in->MarkCollisionCandidate();
    }
    if (!(in->instanceFlags & g_exclusion) && o && (o->flags & OBJECT_TREE_ALLOWED)) in->ComputeBBox(true);
  }
  const InstanceList& deactivated = Instance_Deactivated();
  for (int32_t i = 0; i < deactivated.count; ++i)
    deactivated.items[i]->instanceFlags &= ~uint32_t(INSTANCE_FLAG_IN_COLLISION_TREE);
}

void CollisionTree_ExcludeManaged() {
  g_exclusion |= INSTANCE_FLAG_MANAGED;
  CollisionTree_Rebuild(true);
}

void CollisionTree_IncludeManaged() {
  g_exclusion &= ~uint32_t(INSTANCE_FLAG_MANAGED);
  CollisionTree_Rebuild(true);
}
