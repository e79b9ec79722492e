#include "runtime/world/collision/collision_queries.h"

#include <algorithm>
#include <vector>

#include "runtime/core/error_report.h"
#include "runtime/core/plain_box.h"
#include "runtime/net/rollback_services.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/sprites/sprite.h"

namespace {

enum ShapeKind : int32_t { SHAPE_POINT, SHAPE_POSITION, SHAPE_RECTANGLE, SHAPE_ELLIPSE, SHAPE_LINE, SHAPE_PLACE };

struct QueryShape {
  ShapeKind kind;
  float x1, y1, x2, y2;
  bool prec;
  CInstance* placed;  // SHAPE_PLACE: self, moved to the place
};

bool ShapeHits(CInstance* in, const QueryShape& s, bool refresh) {
  switch (s.kind) {
    case SHAPE_POINT: return in->CollisionPoint(s.x1, s.y1, s.prec);
    case SHAPE_POSITION: return in->CollisionPoint(s.x1, s.y1, true);
    case SHAPE_RECTANGLE: return in->CollideRectangle(s.x1, s.y1, s.x2, s.y2, s.prec);
    case SHAPE_ELLIPSE: return in->CollideEllipse(s.x1, s.y1, s.x2, s.y2, s.prec);
    case SHAPE_LINE: return in->CollideLine(s.x1, s.y1, s.x2, s.y2, s.prec);
    case SHAPE_PLACE: return in->CollideInstance(s.placed, refresh);
  }
  return false;
}

// What one query looks for and what it found. A query for the first hit answers the hit
// earliest in the room's order: the tree meets its entries in an order its shape sets, so its
// candidates are gathered and tested in the room's order; an object's lists need not follow the
// room's, so their walk goes on past a hit and tests only earlier instances after it. A walk of
// the room's own list meets instances in that order and stops at its first hit (`stopAtHit`). A
// query that only asks whether anything is hit (`anyHit`) stops at the first it meets.
struct QueryRun {
  CInstance* self;
  int32_t target;
  bool notme;
  QueryShape shape;
  CollisionHits* list;
  CInstance* found = nullptr;
  bool solidOnly = false;
  bool stopAtHit = false;
  bool anyHit = false;
  // The rectangle the tree was searched with (min x, min y, max x, max y), or the segment
  // (x1, y1, x2, y2) of a line query: entries reach past their boxes, so the tree's own test is
  // applied to every box it meets.
  float searched[4] = {0, 0, 0, 0};

  // True to go on searching.
  bool Offer(CInstance* in, bool refresh) {
    if (notme && in == self) return true;
    if (solidOnly && !(in->instanceFlags & INSTANCE_FLAG_SOLID)) return true;
    if (!list && !anyHit && found && in->roomOrder >= found->roomOrder) return true;
    if (!ShapeHits(in, shape, refresh)) return true;
    if (list) {
      list->push_back({in, -1});
      return true;
    }
    found = in;
    return !(stopAtHit || anyHit);
  }
  // The checks before the shape test that do not depend on other instances.
  bool Candidate(const CInstance* in) const {
    return !(notme && in == self) && !(solidOnly && !(in->instanceFlags & INSTANCE_FLAG_SOLID));
  }
  bool SearchedBoxMeets(const CInstance* in) const {
    const float l = std::min(in->bboxLeft, in->bboxRight), r = std::max(in->bboxLeft, in->bboxRight);
    const float t = std::min(in->bboxTop, in->bboxBottom), b = std::max(in->bboxTop, in->bboxBottom);
    if (shape.kind == SHAPE_LINE)
      return RTree::SegmentMeets(searched[0], searched[1], searched[2], searched[3], RTreeRect{{l, t}, {r, b}});
    return l <= searched[2] && searched[0] <= r && t <= searched[3] && searched[1] <= b;
  }
  bool PassesFilter(const CInstance* in) const {
    if (target == TARGET_ALL) return true;
    if (target >= 100000) return in->id == target;
    return in->objectIndex == target || Instance_IsOfObject(in, target);
  }
};

bool TreeVisitor(CInstance* in, void* context) {
  auto* run = static_cast<QueryRun*>(context);
  if (!Instance_IsActive(in) || !run->PassesFilter(in) || !run->SearchedBoxMeets(in)) return true;
  return run->Offer(in, false);
}

// The candidates of a tree search, gathered to be tested in the room's order. A shape test may
// pose a skeleton, whose events may query again: each depth of nesting has its own buffer.
struct CandidateGathering {
  QueryRun* run;
  std::vector<CInstance*>* met;
};
bool GatherCandidate(CInstance* in, void* context) {
  auto* g = static_cast<CandidateGathering*>(context);
  const QueryRun& run = *g->run;
  if (Instance_IsActive(in) && run.PassesFilter(in) && run.SearchedBoxMeets(in) && run.Candidate(in))
    g->met->push_back(in);
  return true;
}
int g_querySearchDepth = 0;
std::vector<CInstance*> g_queryCandidates[4];

// Searches the tree (the rectangle run.searched, or the segment for a line query): a query for
// any hit offers what the tree meets as it meets it; every other gathers the candidates and
// offers them in the room's order, so that the first hit and a list's order are the room's.
void SearchTree(QueryRun& run, RTree* tree) {
  const bool segment = run.shape.kind == SHAPE_LINE;
  const float min[2] = {run.searched[0], run.searched[1]}, max[2] = {run.searched[2], run.searched[3]};
  if (run.anyHit) {
    if (segment) tree->SearchSegment(min[0], min[1], max[0], max[1], TreeVisitor, &run);
    else tree->Search(min, max, TreeVisitor, &run);
    return;
  }
  std::vector<CInstance*> own;
  std::vector<CInstance*>& met = g_querySearchDepth < 4 ? g_queryCandidates[g_querySearchDepth] : own;
  met.clear();
  ++g_querySearchDepth;
  CandidateGathering g{&run, &met};
  if (segment) tree->SearchSegment(min[0], min[1], max[0], max[1], GatherCandidate, &g);
  else tree->Search(min, max, GatherCandidate, &g);
  std::sort(met.begin(), met.end(), [](const CInstance* a, const CInstance* b) { return a->roomOrder < b->roomOrder; });
  run.stopAtHit = true;
  // An event a shape test runs (a skeleton's) may take a later candidate out: each is checked.
  for (size_t i = 0; i < met.size(); ++i) {
    CInstance* in = met[i];
    if (!Instance_IsActive(in)) continue;
    if (!run.Offer(in, false)) break;
  }
  --g_querySearchDepth;
}

// A hit list in the room's order from `first` on (the tree's and the objects' orders are not it).
void SortHits(CollisionHits* list, size_t first) {
  if (!list || list->size() - first < 2) return;
  std::stable_sort(list->begin() + ptrdiff_t(first), list->end(), [](const CollisionHit& a, const CollisionHit& b) {
    return a.instance->roomOrder < b.instance->roomOrder;
  });
}

// The list walk: the room's active instances for -3, the one instance of an id, an object's
// instances with its descendants'.
void WalkLists(QueryRun& run, bool refresh) {
  if (!Collision_RoomRunning() || (run.target < 0 && run.target != TARGET_ALL)) return;
  const size_t first = run.list ? run.list->size() : 0;
  // The room's list and a single id come in the room's order already.
  run.stopAtHit = run.anyHit || run.target == TARGET_ALL || run.target >= 100000;
  CInstanceIterator it;
  for (it.Begin(run.target, run.self, nullptr, 0); CInstance* in = it.Current(); it.Next()) {
    if (!Instance_IsActive(in)) continue;
    if (!run.Offer(in, refresh)) return;
  }
  if (!run.stopAtHit) SortHits(run.list, first);
}

void SearchBox(QueryRun& run, float x1, float y1, float x2, float y2) {
  RTree* tree = CollisionTree_Get();
  if (!tree) return;
  const float min[2] = {std::min(x1, x2), std::min(y1, y2)};
  const float max[2] = {std::max(x1, x2), std::max(y1, y2)};
  run.searched[0] = min[0], run.searched[1] = min[1], run.searched[2] = max[0], run.searched[3] = max[1];
  SearchTree(run, tree);
}

// Runs a query that may use the tree: the tree when the target's instances are filed, else the
// lists.
CInstance* RunTreeOrLists(QueryRun& run) {
  if (!Collision_RoomRunning()) return nullptr;
  CObject* object = nullptr;
  const int32_t how = CollisionTree_PrepareQuery(run.target, &object);
  if (how == COLLISION_QUERY_NOTHING) return nullptr;
  if (how == COLLISION_QUERY_LISTS) {
    WalkLists(run, true);
    return run.found;
  }
  CollisionTree_FlushRefreshListFor(run.target);
  if (run.shape.kind == SHAPE_LINE) {
    if (RTree* tree = CollisionTree_Get()) {
      run.searched[0] = run.shape.x1, run.searched[1] = run.shape.y1;
      run.searched[2] = run.shape.x2, run.searched[3] = run.shape.y2;
      SearchTree(run, tree);
    }
  } else {
    SearchBox(run, run.shape.x1, run.shape.y1, run.shape.x2, run.shape.y2);
  }
  return run.found;
}

// The placement test through the tree: self at (x, y) against the filed candidates.
CInstance* PlaceThroughTree(QueryRun& run, float x, float y) {
  CollisionTree_FlushRefreshListFor(run.target);
  InstancePlacement placed(run.self, x, y);
  run.notme = true;  // self's own entry still lies in the tree, under its old box
  SearchBox(run, run.self->bboxLeft, run.self->bboxTop, run.self->bboxRight, run.self->bboxBottom);
  return run.found;
}

// The placement test over the lists (candidates' boxes refreshed as they come).
CInstance* PlaceThroughLists(QueryRun& run, float x, float y) {
  InstancePlacement placed(run.self, x, y);
  run.notme = true;
  WalkLists(run, true);
  return run.found;
}

// Self at (x, y) against one instance id (a pushed pair's probe, run thousands of times a
// crowded step): that instance tested directly, as the walk of the id would.
CInstance* PlaceAgainstInstance(CInstance* self, float x, float y, int32_t id, CollisionHits* list) {
  CInstance* in = CInstance_FindById(id);
  if (!in || in == self || !Instance_IsActive(in)) return nullptr;
  // Two plain boxes, self tested where it stands (a push's probe): the boxes alone. (A probe
  // elsewhere moves self there and back, which puts a candidate of the next collision step
  // first in line: that one takes the general way.)
  const CSprite* inBox = nullptr;
  const CSprite* selfBox = nullptr;
  if (x == self->x && y == self->y && (inBox = in->PlainBoxSprite()) && (selfBox = self->PlainBoxSprite())) {
    if (self->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) self->ComputePlainBox(selfBox, true);
    if (!in->CollidePlainBox(self, inBox)) return nullptr;
  } else {
    InstancePlacement placed(self, x, y);
    if (!in->CollideInstance(self, true)) return nullptr;
  }
  if (!list) return in;
  list->push_back({in, -1});
  return nullptr;
}

QueryRun PlaceRun(CInstance* self, int32_t target, CollisionHits* list) {
  return QueryRun{self, target, true, QueryShape{SHAPE_PLACE, 0, 0, 0, 0, false, self}, list};
}

CInstance* QueryPlace(CInstance* self, float x, float y, int32_t target, CollisionHits* list, bool anyHit);

}  // namespace

InstancePlacement::InstancePlacement(CInstance* self, float x, float y) : m_self(self) {
  self->RefreshBBox(true);
  // A test where the instance stands (a push's probe) moves nothing, unless a skeleton poses it
  // (a pose is set again at any place; NaN is never where it stands).
  const CSprite* sprite = Sprite_Get(self->spriteIndex);
  m_moved = !(x == self->x && y == self->y) || self->maskSkeleton || (sprite && sprite->kind == SPRITE_KIND_SKELETON);
  if (!m_moved) return;
  m_x = self->x;
  m_y = self->y;
  m_box[0] = self->bboxLeft;
  m_box[1] = self->bboxTop;
  m_box[2] = self->bboxRight;
  m_box[3] = self->bboxBottom;
  m_flags = self->instanceFlags & (INSTANCE_FLAG_BBOX_DIRTY | INSTANCE_FLAG_PRECISE);
  m_inRefresh = CollisionTree_RefreshList().Contains(self);
  m_inCandidates = CollisionTree_CandidateList().Contains(self);
  self->SetPosition(x, y);
  if (self->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) self->ComputeBBox(false);
}

InstancePlacement::~InstancePlacement() {
  if (!m_moved) return;
  m_self->x = m_x;
  m_self->y = m_y;
  m_self->NotePlaceChanged();
  m_self->bboxLeft = m_box[0];
  m_self->bboxTop = m_box[1];
  m_self->bboxRight = m_box[2];
  m_self->bboxBottom = m_box[3];
  m_self->instanceFlags =
      (m_self->instanceFlags & ~uint32_t(INSTANCE_FLAG_BBOX_DIRTY | INSTANCE_FLAG_PRECISE)) | m_flags;
  if (!m_inRefresh) CollisionTree_RefreshList().Unlink(m_self);
  if (!m_inCandidates) CollisionTree_CandidateList().Unlink(m_self);
}

bool Collision_PlainPairShapes(CInstance* self, int32_t id, PlainBoxShape* selfShape, PlainBoxShape* otherShape) {
  if (!self || !Collision_RoomRunning() || reinterpret_cast<TdObjectBase*>(self)->objectKind != OBJECT_KIND_INSTANCE)
    return false;
  CInstance* in = id >= 100000 ? CInstance_FindById(id) : nullptr;
  if (!in || in == self || !Instance_IsActive(in) || ((self->instanceFlags | in->instanceFlags) & INSTANCE_GONE_MASK))
    return false;
  // The plain-box path of the placement test against one instance (PlaceAgainstInstance).
  const CSprite* inBox = in->PlainBoxSprite();
  const CSprite* selfBox = inBox ? self->PlainBoxSprite() : nullptr;
  if (!selfBox) return false;
  // The boxes as that test leaves them: a box a move left stale is computed (a later collision
  // step's test of the pair reads the boxes as they stand).
  if (self->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) self->ComputePlainBox(selfBox, true);
  if (in->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) in->ComputePlainBox(inBox, true);
  *selfShape = self->PlainShape(selfBox);
  *otherShape = in->PlainShape(inBox);
  return true;
}

bool Collision_RoomRunning() { return Room_Running(); }

CInstance* Collision_RequireInstance(CInstance* self) {
  if (Instance_Of(self)) return self;
  Error_Report("current self is not an instance");
  return nullptr;
}

CInstance* Collision_QueryPoint(CInstance* self, float x, float y, int32_t target, bool prec, bool notme,
                                CollisionHits* list) {
  QueryRun run{self, target, notme, QueryShape{SHAPE_POINT, x, y, x, y, prec, nullptr}, list};
  WalkLists(run, true);
  return run.found;
}

CInstance* Collision_QueryEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                  bool prec, bool notme, CollisionHits* list) {
  QueryRun run{self, target, notme, QueryShape{SHAPE_ELLIPSE, x1, y1, x2, y2, prec, nullptr}, list};
  WalkLists(run, true);
  return run.found;
}

CInstance* Collision_QueryRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                    bool prec, bool notme, CollisionHits* list) {
  QueryRun run{self, target, notme, QueryShape{SHAPE_RECTANGLE, x1, y1, x2, y2, prec, nullptr}, list};
  return RunTreeOrLists(run);
}

CInstance* Collision_QueryLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                               bool prec, bool notme, CollisionHits* list) {
  QueryRun run{self, target, notme, QueryShape{SHAPE_LINE, x1, y1, x2, y2, prec, nullptr}, list};
  return RunTreeOrLists(run);
}

CInstance* Collision_QueryPosition(float x, float y, int32_t target, CollisionHits* list) {
  QueryRun run{nullptr, target, false, QueryShape{SHAPE_POSITION, x, y, x, y, true, nullptr}, list};
  WalkLists(run, true);
  return run.found;
}

CInstance* Collision_QueryPlace(CInstance* self, float x, float y, int32_t target, CollisionHits* list) {
  return QueryPlace(self, x, y, target, list, false);
}

CInstance* Collision_QueryPlaceAny(CInstance* self, float x, float y, int32_t target) {
  return QueryPlace(self, x, y, target, nullptr, true);
}

namespace {
CInstance* QueryPlace(CInstance* self, float x, float y, int32_t target, CollisionHits* list, bool anyHit) {
  if (!Collision_RoomRunning()) return nullptr;
  if (!Collision_RequireInstance(self)) return nullptr;
  if (target >= 100000) return PlaceAgainstInstance(self, x, y, target, list);
  QueryRun run = PlaceRun(self, target, list);
  run.anyHit = anyHit;
  CObject* object = nullptr;
  const int32_t how = CollisionTree_PrepareQuery(target, &object);
  if (how == COLLISION_QUERY_NOTHING) return nullptr;
  return how == COLLISION_QUERY_TREE ? PlaceThroughTree(run, x, y) : PlaceThroughLists(run, x, y);
}
}  // namespace

bool Collision_PlaceEmpty(CInstance* self, float x, float y, int32_t target) {
  return !Collision_QueryPlaceAny(self, x, y, target);
}

bool Collision_PlaceFree(CInstance* self, float x, float y) {
  if (g_RollbackActive) {
    // Managed instances are out of the tree: walk the room's solid instances.
    if (!Collision_RoomRunning() || !Collision_RequireInstance(self)) return true;
    QueryRun run = PlaceRun(self, TARGET_ALL, nullptr);
    run.solidOnly = true;
    run.anyHit = true;
    return !PlaceThroughLists(run, x, y);
  }
  if (!Collision_RequireInstance(self)) return true;
  if (!Collision_RoomRunning()) return true;
  // Solid instances are always filed, so the tree holds every candidate.
  QueryRun run = PlaceRun(self, TARGET_ALL, nullptr);
  run.solidOnly = true;
  run.anyHit = true;
  return !PlaceThroughTree(run, x, y);
}

bool Collision_PlaceMeeting(CInstance* self, int32_t target, float x, float y) {
  if (!Collision_RequireInstance(self)) return false;
  return Collision_QueryPlaceAny(self, x, y, target) != nullptr;
}

bool Collision_PositionEmpty(float x, float y, int32_t target) {
  return Collision_QueryPosition(x, y, target, nullptr) == nullptr;
}
