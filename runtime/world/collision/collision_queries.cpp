#include "runtime/world/collision/collision_queries.h"

#include <algorithm>

#include "runtime/core/error_report.h"
#include "runtime/net/rollback_services.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/running_room.h"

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

// What one query looks for and what it found.
struct QueryRun {
  CInstance* self;
  int32_t target;
  bool notme;
  QueryShape shape;
  CollisionHits* list;
  CInstance* found = nullptr;
  bool solidOnly = false;

  // True to go on searching.
  bool Offer(CInstance* in, bool refresh) {
    if (notme && in == self) return true;
    if (solidOnly && !(in->instanceFlags & INSTANCE_FLAG_SOLID)) return true;
    if (!ShapeHits(in, shape, refresh)) return true;
    if (list) {
      list->push_back({in, -1});
      return true;
    }
    found = in;
    return false;
  }
  bool PassesFilter(const CInstance* in) const {
    if (target == TARGET_ALL) return true;
    if (target >= 100000) return in->id == target;
    return in->objectIndex == target || Instance_IsOfObject(in, target);
  }
};

bool TreeVisitor(CInstance* in, void* context) {
  auto* run = static_cast<QueryRun*>(context);
  if (!Instance_IsActive(in) || !run->PassesFilter(in)) return true;
  return run->Offer(in, false);
}

// The list walk: the room's active instances for -3, the one instance of an id, an object's
// instances with its descendants'.
void WalkLists(QueryRun& run, bool refresh) {
  if (!Collision_RoomRunning() || (run.target < 0 && run.target != TARGET_ALL)) return;
  CInstanceIterator it;
  for (it.Begin(run.target, run.self, nullptr, 0); CInstance* in = it.Current(); it.Next()) {
    if (!Instance_IsActive(in)) continue;
    if (!run.Offer(in, refresh)) return;
  }
}

void SearchBox(QueryRun& run, float x1, float y1, float x2, float y2) {
  RTree* tree = CollisionTree_Get();
  if (!tree) return;
  const float min[2] = {std::min(x1, x2), std::min(y1, y2)};
  const float max[2] = {std::max(x1, x2), std::max(y1, y2)};
  tree->Search(min, max, TreeVisitor, &run);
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
  CollisionTree_FlushRefreshList();
  if (run.shape.kind == SHAPE_LINE) {
    if (RTree* tree = CollisionTree_Get())
      tree->SearchSegment(run.shape.x1, run.shape.y1, run.shape.x2, run.shape.y2, TreeVisitor, &run);
  } else {
    SearchBox(run, run.shape.x1, run.shape.y1, run.shape.x2, run.shape.y2);
  }
  return run.found;
}

// The placement test through the tree: self at (x, y) against the filed candidates.
CInstance* PlaceThroughTree(QueryRun& run, float x, float y) {
  CollisionTree_FlushRefreshList();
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

QueryRun PlaceRun(CInstance* self, int32_t target, CollisionHits* list) {
  return QueryRun{self, target, true, QueryShape{SHAPE_PLACE, 0, 0, 0, 0, false, self}, list};
}

}  // namespace

InstancePlacement::InstancePlacement(CInstance* self, float x, float y) : m_self(self) {
  self->RefreshBBox(true);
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
  m_self->x = m_x;
  m_self->y = m_y;
  m_self->bboxLeft = m_box[0];
  m_self->bboxTop = m_box[1];
  m_self->bboxRight = m_box[2];
  m_self->bboxBottom = m_box[3];
  m_self->instanceFlags =
      (m_self->instanceFlags & ~uint32_t(INSTANCE_FLAG_BBOX_DIRTY | INSTANCE_FLAG_PRECISE)) | m_flags;
  if (!m_inRefresh) CollisionTree_RefreshList().Unlink(m_self);
  if (!m_inCandidates) CollisionTree_CandidateList().Unlink(m_self);
}

bool Collision_RoomRunning() { return Room_Running(); }

CInstance* Collision_RequireInstance(CInstance* self) {
  auto* o = reinterpret_cast<TdObjectBase*>(self);
  if (o && o->objectKind == OBJECT_KIND_INSTANCE) return self;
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
  if (!Collision_RoomRunning()) return nullptr;
  if (!Collision_RequireInstance(self)) return nullptr;
  QueryRun run = PlaceRun(self, target, list);
  CObject* object = nullptr;
  const int32_t how = CollisionTree_PrepareQuery(target, &object);
  if (how == COLLISION_QUERY_NOTHING) return nullptr;
  return how == COLLISION_QUERY_TREE ? PlaceThroughTree(run, x, y) : PlaceThroughLists(run, x, y);
}

bool Collision_PlaceEmpty(CInstance* self, float x, float y, int32_t target) {
  if (!Collision_RoomRunning()) return true;
  if (!Collision_RequireInstance(self)) return true;
  QueryRun run = PlaceRun(self, target, nullptr);
  CObject* object = nullptr;
  if (CollisionTree_PrepareQuery(target, &object) == COLLISION_QUERY_TREE) return !PlaceThroughTree(run, x, y);
  return !PlaceThroughLists(run, x, y);
}

bool Collision_PlaceFree(CInstance* self, float x, float y) {
  if (g_RollbackActive) {
    // Managed instances are out of the tree: walk the room's solid instances.
    if (!Collision_RoomRunning() || !Collision_RequireInstance(self)) return true;
    QueryRun run = PlaceRun(self, TARGET_ALL, nullptr);
    run.solidOnly = true;
    return !PlaceThroughLists(run, x, y);
  }
  if (!Collision_RequireInstance(self)) return true;
  if (!Collision_RoomRunning()) return true;
  // Solid instances are always filed, so the tree holds every candidate.
  QueryRun run = PlaceRun(self, TARGET_ALL, nullptr);
  run.solidOnly = true;
  return !PlaceThroughTree(run, x, y);
}

bool Collision_PlaceMeeting(CInstance* self, int32_t target, float x, float y) {
  if (!Collision_RequireInstance(self)) return false;
  return Collision_QueryPlace(self, x, y, target, nullptr) != nullptr;
}

bool Collision_PositionEmpty(float x, float y, int32_t target) {
  return Collision_QueryPosition(x, y, target, nullptr) == nullptr;
}
