/*
 * Gives scripts the collision, movement, search, distance and game-end builtins, and lists them in
 * one table with the routines bound elsewhere. A collision builtin packs its arguments into a
 * GameQuery; RunHandle then decides from the handle argument whether to test a target, a tilemap
 * or an array of them, and SingleResult, ListResult or a plain flag carries the answer back. The
 * movement and distance builtins check that self is an instance before handing the work on.
 * Routines share little beyond the argument array, which place_meeting and move_and_collide
 * rewrite in place, and the exit code. Game_RegisterBuiltins hands the table to the runtime.
 */
#include "runtime/world/instances/game_builtins.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/value_ops.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/ds/ds_list.h"
#include "runtime/world/collision/collision_queries.h"
#include "runtime/world/collision/geometry.h"
#include "runtime/world/collision/instance_commands.h"
#include "runtime/world/instances/game_builtin_routines.h"
#include "runtime/world/instances/game_end.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/tilemaps/tilemap_collision.h"

namespace {

// ---- results ----
void ResultNoone(RValue& result) { Builtin_ResultReal(result, TARGET_NOONE); }
// The old value is released before the slot is rebuilt as a reference, because afterwards nothing
// here could reach what it owned. The flags are cleared too, so none of the earlier value's flags
// stay on the new one.
void ResultRef(RValue& result, int32_t index, int32_t refType) {
  RValue::FreeIfOwning(result);
  result.ConstructRefTyped(index, refType);
  result.flags = 0;
}
// The two outcomes differ in kind: an instance comes back as a typed reference, a null pointer as
// the plain number for noone.
void ResultInstance(RValue& result, CInstance* in) {
  if (in) ResultRef(result, in->id, REFTYPE_INSTANCE);
  else ResultNoone(result);
}
// Call this only after a query has reported a hit. A hit without an instance is taken to be a
// tilemap, so an unfilled one would come out as a tilemap reference to -1 instead of noone.
void ResultHit(RValue& result, const CollisionHit& hit) {
  if (hit.instance) ResultRef(result, hit.instance->id, REFTYPE_INSTANCE);
  else ResultRef(result, hit.tilemap, REFTYPE_BACKGROUND);
}

// ---- the handle rule of the collision builtins ----
enum GameQueryShape : int32_t {
  GQ_POINT,
  GQ_RECTANGLE,
  GQ_ELLIPSE,
  GQ_LINE,
  GQ_POSITION,          // the point, precisely, nobody skipped
  GQ_POSITION_MEETING,  // the same, -1 and -2 standing for self and other
  GQ_PLACE,             // self placed at (x1, y1)
};

// x2 and y2 count only for the rectangle, ellipse and line; the other shapes leave them at 0. prec
// and notme stay false unless WithFlags sets them, and the position and place shapes do not read
// them.
struct GameQuery {
  const char* handleName;  // what the wrong-handle message starts with
  GameQueryShape shape;
  float x1, y1, x2, y2;
  bool prec, notme;
  CInstance* self;
  CInstance* other;
  bool anyHit = false;  // only whether anything is hit is asked (GQ_PLACE)
};

// Whether argument i was passed (a builtin called with too few has no slot there).
bool Present(RValue* args, int i) { return args != g_CurrentBuiltinArgs || i < g_CurrentBuiltinArgc; }

// self and other may point at a script object that is not an instance, so the kind is read through
// the base type before id is touched. Null and every other kind give noone, which lets callers use
// this as a test for being an instance.
int32_t IdOf(CInstance* in) {
  auto* o = reinterpret_cast<TdObjectBase*>(in);
  return o && o->objectKind == OBJECT_KIND_INSTANCE ? in->id : TARGET_NOONE;
}

// Tests one target number and writes *hit only on success, so a miss leaves the caller's value
// alone. A list, when given, is filled by the collision query itself.
bool QueryTarget(const GameQuery& q, int32_t target, CollisionHits* list, CollisionHit* hit) {
  CInstance* found = nullptr;
  switch (q.shape) {
    case GQ_POINT: found = Collision_QueryPoint(q.self, q.x1, q.y1, target, q.prec, q.notme, list); break;
    case GQ_RECTANGLE:
      found = Collision_QueryRectangle(q.self, q.x1, q.y1, q.x2, q.y2, target, q.prec, q.notme, list);
      break;
    case GQ_ELLIPSE:
      found = Collision_QueryEllipse(q.self, q.x1, q.y1, q.x2, q.y2, target, q.prec, q.notme, list);
      break;
    case GQ_LINE: found = Collision_QueryLine(q.self, q.x1, q.y1, q.x2, q.y2, target, q.prec, q.notme, list); break;
    case GQ_POSITION: found = Collision_QueryPosition(q.x1, q.y1, target, list); break;
    case GQ_POSITION_MEETING:
      if (target == TARGET_SELF && q.self) target = IdOf(q.self);
      else if (target == TARGET_OTHER && q.other) target = IdOf(q.other);
      found = Collision_QueryPoint(q.self, q.x1, q.y1, target, true, false, list);
      break;
    case GQ_PLACE:
      // A caller that wants only yes or no takes the shorter question. That call has no list
      // parameter, so a query that must gather hits uses the full placement test whatever anyHit
      // says.
      found = q.anyHit && !list ? Collision_QueryPlaceAny(q.self, q.x1, q.y1, target)
                                : Collision_QueryPlace(q.self, q.x1, q.y1, target, list);
      break;
  }
  if (!found) return false;
  *hit = CollisionHit{found, -1};
  return true;
}

// The tilemap tests answer only yes or no, so the list entry is added here, unlike in QueryTarget.
// One call adds at most one entry for a tilemap, however many of its tiles are touched. notme
// plays no part, since it concerns instances.
bool QueryTilemap(const GameQuery& q, int32_t element, CollisionHits* list, CollisionHit* hit) {
  bool touched = false;
  switch (q.shape) {
    case GQ_POINT:
    case GQ_POSITION:
    case GQ_POSITION_MEETING: touched = Tilemap_PointPlace(q.x1, q.y1, element); break;
    case GQ_RECTANGLE: touched = Tilemap_CollisionRect(q.x1, q.y1, q.x2, q.y2, element, q.prec); break;
    case GQ_ELLIPSE: touched = Tilemap_CollisionEllipse(q.x1, q.y1, q.x2, q.y2, element, q.prec); break;
    case GQ_LINE: touched = Tilemap_CollisionLine(q.x1, q.y1, q.x2, q.y2, element, q.prec); break;
    case GQ_PLACE:
      // The instance check must come first, as the placement test works on self; the && keeps that
      // test from running without one. The last argument is a fixed true because q.prec is never
      // set for this shape.
      touched = Collision_RequireInstance(q.self) && Tilemap_InstancePlace(q.self, q.x1, q.y1, element, true);
      break;
  }
  if (!touched) return false;
  if (list) list->push_back({nullptr, element});
  *hit = CollisionHit{nullptr, element};
  return true;
}

// Runs the query for the handle argument args[i]: an array element by element, a tilemap
// reference through the tilemap test, an object or instance reference or a number as a target.
// Without a list it stops at the first hit, which *hit receives.
bool RunHandle(const GameQuery& q, RValue* args, int i, CollisionHits* list, CollisionHit* hit) {
  if (!Present(args, i)) return QueryTarget(q, TdGI32(args, i), list, hit);  // the reader reports it
  const RValue& handle = args[i];
  if (handle.Kind() == VALUE_ARRAY) {
    ArrayRecord* a = handle.pArray;
    bool any = false;
    // A null or empty array runs no test at all and so counts as no hit.
    for (int32_t k = 0; a && k < a->length; ++k) {
      const RValue& e = a->items[k];
      bool got;
      if (e.Kind() == VALUE_REF && RValue_RefType(e) == REFTYPE_BACKGROUND)
        got = QueryTilemap(q, RValue_RefIndex(e), list, hit);
      else
        got = QueryTarget(q, e.Kind() == VALUE_REF ? RValue_RefIndex(e) : RValue_ToInt32(&e), list, hit);
      // Without a list the array's order decides: for [a, b] with both touched, the hit comes from
      // a and b is not tested. With a list the loop goes on, so later elements can add their hits
      // as well.
      if (got && !list) return true;
      any = any || got;
    }
    return any;
  }
  if (handle.Kind() == VALUE_REF) {
    const int32_t type = RValue_RefType(handle), index = RValue_RefIndex(handle);
    if (type == REFTYPE_BACKGROUND) return QueryTilemap(q, index, list, hit);
    if (type != REFTYPE_OBJECT && type != REFTYPE_INSTANCE)
      Error_Report("%s being called with handle that isn't a tilemap, instance or object %d\n", q.handleName, type);
    return QueryTarget(q, index, list, hit);
  }
  return QueryTarget(q, TdGI32(args, i), list, hit);
}

// noone is stored first, so a miss needs no further step. Passing no list is what lets RunHandle
// stop at the first hit.
void SingleResult(RValue& result, const GameQuery& q, RValue* args, int handleArg) {
  ResultNoone(result);
  CollisionHit hit{nullptr, -1};
  if (RunHandle(q, args, handleArg, nullptr, &hit)) ResultHit(result, hit);
}

// A _list builtin: the hits appended to the script's list (nearest to (rx, ry) first when
// ordered); the result is their number.
void ListResult(RValue& result, const GameQuery& q, RValue* args, int handleArg, int listArg, float rx, float ry) {
  // The count is set to 0 before the list is looked up, so an id that names no list returns 0
  // without running the query.
  Builtin_ResultReal(result, 0);
  CDS_List* out = DSList_Get(TdGI32(args, listArg));
  if (!out) return;
  // The ordering flag is expected directly after the list argument. For collision_point_list the
  // list is argument 5 and the flag argument 6.
  const bool ordered = TdGB(args, listArg + 1);
  // Hits are gathered apart from the script's list, so sorting touches only the new ones and
  // entries already in that list keep their places.
  CollisionHits hits;
  CollisionHit ignored{nullptr, -1};
  RunHandle(q, args, handleArg, &hits, &ignored);
  if (ordered) {
    std::vector<std::pair<float, CollisionHit>> keyed;
    keyed.reserve(hits.size());
    for (const CollisionHit& h : hits) {
      float x = 0, y = 0;
      // Distance is measured to the instance's own x and y, not to the nearest edge of its shape,
      // so a large instance that touches the point can sort behind a small one.
      if (h.instance) {
        x = h.instance->x;
        y = h.instance->y;
      } else if (!Tilemap_ElementPosition(h.tilemap, &x, &y)) {
        // A tilemap whose position cannot be found is ranked as if it stood at (0, 0).
        x = y = 0;
      }
      // The key is the squared distance, which sorts the same as the distance and saves a root.
      // From (0, 0), a hit at (3, 4) gets 25 and one at (6, 0) gets 36, so the first comes
      // earlier.
      keyed.push_back({(x - rx) * (x - rx) + (y - ry) * (y - ry), h});
    }
    // The sort is stable so that hits at equal distance keep the order in which the query found
    // them.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Writing back by index is in range because keyed holds exactly one entry for each hit.
    for (size_t k = 0; k < keyed.size(); ++k) hits[k] = keyed[k].second;
  }
  for (const CollisionHit& h : hits) {
    RValue v;
    if (h.instance) v.ConstructRefTyped(h.instance->id, REFTYPE_INSTANCE);
    else v.ConstructRefTyped(h.tilemap, REFTYPE_BACKGROUND);
    out->Add(v);
  }
  // This counts the hits of this call, not the length of the script's list, which may have held
  // entries before.
  Builtin_ResultReal(result, double(hits.size()));
}

// Reads the coordinates that open the argument list, which fixes where the handle follows:
// argument 2 after one point, argument 4 after two. Only the name's pointer is kept, so the text
// must outlive the query; the callers pass literals.
GameQuery Shape(const char* name, GameQueryShape shape, RValue* args, CInstance* self, CInstance* other) {
  GameQuery q{name, shape, 0, 0, 0, 0, false, false, self, other};
  q.x1 = TdGF(args, 0);
  q.y1 = TdGF(args, 1);
  if (shape == GQ_RECTANGLE || shape == GQ_ELLIPSE || shape == GQ_LINE) {
    q.x2 = TdGF(args, 2);
    q.y2 = TdGF(args, 3);
  }
  return q;
}

// Reads prec and notme at args[i], args[i + 1].
GameQuery WithFlags(GameQuery q, RValue* args, int i) {
  q.prec = TdGB(args, i);
  q.notme = TdGB(args, i + 1);
  return q;
}

// Several builtins share this text, so their wrong-handle message does not tell which of them was
// called.
constexpr const char* kCollisionTest = "Collision test";

// ---- collision queries ----
void F_CollisionPoint(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  // The arguments run x, y, handle, prec, notme: the handle is number 2 and the flags start at 3.
  // Each builtin below passes such positions by hand, so they must change together with its
  // argument order.
  SingleResult(result, WithFlags(Shape("collision_point", GQ_POINT, args, self, other), args, 3), args, 2);
}
void F_CollisionPointList(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const GameQuery q = WithFlags(Shape("collision_point_list", GQ_POINT, args, self, other), args, 3);
  ListResult(result, q, args, 2, 5, q.x1, q.y1);
}
void F_CollisionRectangle(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  SingleResult(result, WithFlags(Shape("collision_rectangle", GQ_RECTANGLE, args, self, other), args, 5), args, 4);
}
void F_CollisionRectangleList(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const GameQuery q = WithFlags(Shape("collision_rectangle_list", GQ_RECTANGLE, args, self, other), args, 5);
  // An ordered list is ranked from the middle of the rectangle. Corners (0, 0) and (10, 20) give
  // (5, 10), and swapping the corners gives the same point.
  ListResult(result, q, args, 4, 7, (q.x1 + q.x2) / 2, (q.y1 + q.y2) / 2);
}
// (x, y, r): the ellipse of (x - r, y - r, x + r, y + r).
GameQuery Circle(RValue* args, CInstance* self, CInstance* other) {
  // The corners are worked out here because Shape would read the radius as x2. A circle at (50,
  // 50) with radius 10 becomes the box from (40, 40) to (60, 60). The radius fills argument 2,
  // which moves the handle to 3 and the flags to 4.
  GameQuery q{kCollisionTest, GQ_ELLIPSE, 0, 0, 0, 0, false, false, self, other};
  const float x = TdGF(args, 0), y = TdGF(args, 1), r = TdGF(args, 2);
  q.x1 = x - r;
  q.y1 = y - r;
  q.x2 = x + r;
  q.y2 = y + r;
  return WithFlags(q, args, 4);
}
void F_CollisionCircle(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  SingleResult(result, Circle(args, self, other), args, 3);
}
void F_CollisionCircleList(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const GameQuery q = Circle(args, self, other);
  // Halving the sums of the corners brings back the circle's centre, apart from float rounding.
  ListResult(result, q, args, 3, 6, (q.x1 + q.x2) / 2, (q.y1 + q.y2) / 2);
}
void F_CollisionEllipse(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  SingleResult(result, WithFlags(Shape(kCollisionTest, GQ_ELLIPSE, args, self, other), args, 5), args, 4);
}
void F_CollisionEllipseList(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const GameQuery q = WithFlags(Shape(kCollisionTest, GQ_ELLIPSE, args, self, other), args, 5);
  ListResult(result, q, args, 4, 7, (q.x1 + q.x2) / 2, (q.y1 + q.y2) / 2);
}
void F_CollisionLine(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  SingleResult(result, WithFlags(Shape("collision_line", GQ_LINE, args, self, other), args, 5), args, 4);
}
void F_CollisionLineList(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const GameQuery q = WithFlags(Shape("collision_line_list", GQ_LINE, args, self, other), args, 5);
  // Order is taken from the line's first end, so calling with the ends swapped can reverse the
  // list.
  ListResult(result, q, args, 4, 7, q.x1, q.y1);
}

void F_InstancePosition(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  SingleResult(result, Shape("instance_position", GQ_POSITION, args, self, other), args, 2);
}
void F_InstancePositionList(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  // The position and place builtins take no prec or notme, so the list comes straight after the
  // handle, at 3, and its ordering flag at 4.
  const GameQuery q = Shape("instance_position_list", GQ_POSITION, args, self, other);
  ListResult(result, q, args, 2, 3, q.x1, q.y1);
}
void F_InstancePlace(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  SingleResult(result, Shape(kCollisionTest, GQ_PLACE, args, self, other), args, 2);
}
void F_InstancePlaceList(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const GameQuery q = Shape("instance_place_list", GQ_PLACE, args, self, other);
  // Ordering is measured from the place asked about, not from where self stands now.
  ListResult(result, q, args, 2, 3, q.x1, q.y1);
}
void F_PositionMeeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  CollisionHit hit{nullptr, -1};
  // Tilemaps and arrays count here as well; the hit itself is dropped and only whether there was
  // one is returned.
  Game_ResultFlag(result, RunHandle(Shape("position_meeting", GQ_POSITION_MEETING, args, self, other), args, 2, nullptr, &hit));
}
// (x, y, obj): a real obj of -1 or -2 stands for self's or other's id, and the argument keeps it.
void F_PlaceMeeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  Game_ResultFlag(result, false);
  if (Present(args, 2) && args[2].Kind() == VALUE_REAL) {
    int32_t target = TdGI32(args, 2);
    // The number is replaced only when the instance exists. With a self that is not an instance,
    // -1 stays -1 and goes to the query as it is.
    if (target == TARGET_SELF && IdOf(self) != TARGET_NOONE) target = IdOf(self);
    else if (target == TARGET_OTHER && IdOf(other) != TARGET_NOONE) target = IdOf(other);
    args[2].SetReal(target);
  }
  // An object or an instance, by number or reference (nearly every call): the placement test
  // itself, as the handle rule would reach it.
  if (Present(args, 2)) {
    const RValue& handle = args[2];
    const bool number = handle.Kind() == VALUE_REAL;
    const int32_t type = handle.Kind() == VALUE_REF ? RValue_RefType(handle) : -1;
    // This shortcut skips building a GameQuery. Tilemap references, arrays, missing arguments and
    // other kinds fall through to RunHandle below, so a change to the handle rule for plain
    // targets has to be made in both places.
    if (number || type == REFTYPE_OBJECT || type == REFTYPE_INSTANCE) {
      const float x = TdGF(args, 0), y = TdGF(args, 1);
      const int32_t target = number ? TdGI32(args, 2) : RValue_RefIndex(handle);
      Game_ResultFlag(result, Collision_QueryPlaceAny(self, x, y, target) != nullptr);
      return;
    }
  }
  CollisionHit hit{nullptr, -1};
  GameQuery q = Shape(kCollisionTest, GQ_PLACE, args, self, other);
  q.anyHit = true;
  Game_ResultFlag(result, RunHandle(q, args, 2, nullptr, &hit));
}
void F_PlaceEmpty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  const float x = TdGF(args, 0), y = TdGF(args, 1);
  // With two arguments the question covers everything. A third narrows it to that handle, and the
  // answer is then the reverse of a placement hit: place_empty(x, y, wall) is true when no wall is
  // met there.
  if (argc < 3) {
    Game_ResultFlag(result, Collision_PlaceEmpty(self, x, y, TARGET_ALL));
    return;
  }
  CollisionHit hit{nullptr, -1};
  GameQuery q = Shape(kCollisionTest, GQ_PLACE, args, self, other);
  q.anyHit = true;
  Game_ResultFlag(result, !RunHandle(q, args, 2, nullptr, &hit));
}
void F_PlaceFree(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  Game_ResultFlag(result, Collision_PlaceFree(self, TdGF(args, 0), TdGF(args, 1)));
}
void F_PositionEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Game_ResultFlag(result, Collision_PositionEmpty(TdGF(args, 0), TdGF(args, 1), TARGET_ALL));
}
void F_PositionChange(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = TdGF(args, 0), y = TdGF(args, 1);
  const int32_t object = TdGI32(args, 2);
  Instance_ChangeAtPoint(x, y, object, TdGB(args, 3));
}
void F_PositionDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float x = TdGF(args, 0), y = TdGF(args, 1);
  Instance_DestroyAtPoint(x, y);
}

// ---- movement commands (the caller must be an instance) ----
void F_MoveSnap(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  // The arguments are read before self is checked, and the other movement commands keep the same
  // order, so a bad argument meets the reader even when the caller is not an instance.
  const float h = TdGF(args, 0), v = TdGF(args, 1);
  if (CInstance* in = Collision_RequireInstance(self)) in->MoveSnap(h, v);
}
void F_MoveTowardsPoint(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const float x = TdGF(args, 0), y = TdGF(args, 1), speed = TdGF(args, 2);
  // This command uses IdOf rather than Collision_RequireInstance, so a caller that is not an
  // instance is passed over with no report from here.
  if (IdOf(self) != TARGET_NOONE) self->MoveTowardsPoint(x, y, speed);
}
// One body serves two builtins: false is bound to the _solid name and true to the _all name. As a
// template parameter the choice is part of the function, so each gets its own pointer for the
// table, whose entries have no room for an extra argument.
template <bool All>
void F_MoveContact(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const float dir = TdGF(args, 0), maximum = TdGF(args, 1);
  if (CInstance* in = Collision_RequireInstance(self)) in->MoveContact(dir, maximum, All);
}
template <bool All>
void F_MoveOutside(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const float dir = TdGF(args, 0), maximum = TdGF(args, 1);
  if (CInstance* in = Collision_RequireInstance(self)) in->MoveOutside(dir, maximum, All);
}
template <bool All>
void F_MoveBounce(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const bool advanced = TdGB(args, 0);
  if (CInstance* in = Collision_RequireInstance(self)) in->Bounce(advanced, All);
}
void F_MoveRandom(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const int32_t h = TdGI32(args, 0), v = TdGI32(args, 1);
  if (CInstance* in = Collision_RequireInstance(self)) Instance_MoveRandom(in, h, v);
}

// (dx, dy, obj, [iterations = 4], [xoff, yoff], [max x move, max y move]): moves in steps along
// (dx, dy), sliding round what is met (along (xoff, yoff) when given); the result is the array
// of what was met, each once, in order.
void F_MoveAndCollide(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  CInstance* in = IdOf(self) != TARGET_NOONE ? self : nullptr;
  if (!in) {
    Error_Report("Error:: move_and_collide::current self is not an instance");
    return;
  }
  const float dx = TdGF(args, 0), dy = TdGF(args, 1);
  // The result becomes an empty array before any of the returns below, so a script can loop over
  // it even when nothing was met. If the array cannot be made, self does not move.
  if (!Array_CreateValue(result)) return;
  // An undefined argument counts as not passed, so a script can skip one and still give later
  // ones: (4, 0, wall, undefined, 0, 1) keeps 4 iterations and sets the offset to (0, 1).
  auto given = [&](int i) { return argc > i && args[i].Kind() != VALUE_UNDEFINED; };
  int32_t iterations = 4;
  // -1 means no limit for the two maximums. Zero is a real limit and holds that axis at its
  // starting value.
  float xoff = 0, yoff = 0, maxX = -1, maxY = -1;
  if (argc >= 4 && given(3)) iterations = TdGI32(args, 3);
  // The offset is read only when both of its arguments have slots, and the maximums below follow
  // the same rule, so passing xoff alone has no effect.
  if (argc >= 6) {
    if (given(4)) xoff = TdGF(args, 4);
    if (given(5)) yoff = TdGF(args, 5);
  }
  if (argc >= 8) {
    if (given(6)) maxX = TdGF(args, 6);
    if (given(7)) maxY = TdGF(args, 7);
  }
  if (Present(args, 2) && args[2].Kind() == VALUE_REAL) {
    const int32_t target = TdGI32(args, 2);
    if (target == TARGET_NOONE) return;
    // The id is written back into the argument because every placement test below reads the handle
    // from there again.
    if (target == TARGET_SELF) args[2].SetReal(in->id);
    else if (target == TARGET_OTHER) args[2].SetReal(IdOf(other));
  }
  // The limits apply to the whole call, not to one step, so the start is kept before anything
  // moves. From x = 100 with a maximum of 5, x stays within 95 to 105 whatever the number of
  // steps.
  const float startX = in->x, startY = in->y;
  int32_t metCount = 0;
  CollisionHit hit{nullptr, -1};
  auto meets = [&](float x, float y) {
    // Clearing the hit keeps one left by an earlier test from being taken for this one's.
    hit = CollisionHit{nullptr, -1};
    GameQuery q{"move_and_collide", GQ_PLACE, x, y, 0, 0, false, false, in, other};
    return RunHandle(q, args, 2, nullptr, &hit);
  };
  auto note = [&]() {
    RValue ref;
    if (hit.instance) ref.ConstructRefTyped(hit.instance->id, REFTYPE_INSTANCE);
    else ref.ConstructRefTyped(hit.tilemap, REFTYPE_BACKGROUND);
    // The list is searched before storing, so a wall that blocks several tries appears once, at
    // the place where it was first met.
    for (int32_t k = 0; k < metCount; ++k)
      if (result.pArray->items[k].v64 == ref.v64) return;
    // Counted once stored: without memory for the array's growth the hit is left out.
    RValue_ArrayStore(&result, metCount, ref);
    if (result.pArray->length > metCount) ++metCount;
  };
  // Moves to (x, y), limited by the max moves, when nothing is met there.
  auto tryMove = [&](float x, float y) {
    // Limiting comes before the test so that the spot tested is the spot moved to. A step limited
    // to no movement still succeeds and uses up its share of the distance.
    if (maxX >= 0) x = std::clamp(x, startX - maxX, startX + maxX);
    if (maxY >= 0) y = std::clamp(y, startY - maxY, startY + maxY);
    if (meets(x, y)) {
      // Every refused try is noted, so the result also holds things touched only while looking for
      // a way round, not just what blocked the straight path.
      note();
      return false;
    }
    in->SetPosition(x, y);
    return true;
  };
  // If self already overlaps the target, the call ends here: nothing moves and the array stays
  // empty.
  if (meets(in->x, in->y)) return;
  const double epsilon = Math_GetEpsilon();
  // Both parts must be tiny for this to return; (0, 4) goes on. Without the check a zero move
  // would divide by a zero length below and give coordinates that are not numbers.
  if (std::fabs(dx) < epsilon && std::fabs(dy) < epsilon) return;
  if (iterations <= 0) return;
  float sx = 0, sy = 0;
  const bool slide = xoff != 0 || yoff != 0;
  if (slide) {
    // Only the direction of the offset matters: (3, 4) and (6, 8) both become (0.6, 0.8). The
    // slide test guards the division, as (0, 0) has no direction.
    const float l = std::sqrt(xoff * xoff + yoff * yoff);
    sx = xoff / l;
    sy = yoff / l;
  }
  const float length = std::sqrt(dx * dx + dy * dy);
  // The move is split into equal steps along its direction. For (6, 8) with 5 iterations the
  // length is 10, the direction (0.6, 0.8) and each step 2.
  const float ux = dx / length, uy = dy / length, step = length / float(iterations);
  // A unit step forward plus a unit step sideways is root 2 long; half of root 2 scales that back
  // to 1, so the first detour is as long as a straight step.
  constexpr float kHalfRoot2 = 0.70710677f;
  float remaining = length;
  // This bounds the detours of a pass and drops by one each time. With 4 iterations the first pass
  // tries widths 1 to 4 and the last only width 1.
  int32_t tries = iterations + 1;
  // Code under a time bound (a debugger's watch) is asked every 4,096 tries whether it is
  // stopped: a count of 2^31 iterations would otherwise hold it far past its bound.
  int64_t tried = 0;
  // One counter serves both loops, so a few passes with many detours are watched as closely as
  // many passes. The mask is zero at 4,096, 8,192 and so on, so a short call never asks.
  auto stopped = [&] { return (++tried & 4095) == 0 && MemoryManager_MeterStopped(); };
  for (int32_t pass = 0; pass < iterations && !stopped(); ++pass, --tries) {
    const float m = step > remaining ? remaining : step;
    // Detours can bring the remaining distance to zero or below before the passes run out, and the
    // move ends here.
    if (m <= 0) break;
    if (tryMove(in->x + m * ux, in->y + m * uy)) {
      remaining -= m;
      continue;
    }
    if (tries < 2) break;
    bool moved = false;
    for (int32_t k = 1; k < tries && !moved && !stopped(); ++k) {
      const float fk = float(k);
      if (!slide) {
        // Tries one side, then the other only if the first is blocked. Going right, (1, 0), with m
        // = 2 and k = 1, it tests about (+1.41, -1.41) and then (+1.41, +1.41). At k = 2 the
        // sideways part doubles to 2.83 while the forward part stays, so the tries grow steeper.
        if (tryMove(in->x + (ux + fk * uy) * kHalfRoot2 * m, in->y + (uy - fk * ux) * kHalfRoot2 * m) ||
            tryMove(in->x + (ux - fk * uy) * kHalfRoot2 * m, in->y + (uy + fk * ux) * kHalfRoot2 * m))
          moved = true;
      } else if (tryMove(in->x + (fk * sx + ux) * kHalfRoot2 * m, in->y + (fk * sy + uy) * kHalfRoot2 * m)) {
        moved = true;
      }
      // A detour is charged k steps, so the wider it is, the less distance is left: with k = 2 and
      // m = 2 it takes 4.
      if (moved) remaining -= fk * m;
    }
    // When no width is free self stays where the last successful step left it, since later passes
    // would repeat the same tests from the same spot.
    if (!moved) break;
  }
}

// ---- the game ----
// ([exit code]): the game-end code runs once, then the end of the game is requested; nothing
// while the game-end code runs.
void EndTheGame() {
  // This stops the game-end code from starting itself again when it calls game_end.
  if (Run_GameEnding()) return;
  Run_RequestGameEnd();
  DebugConsole().Output("###game_end###%d\n", Run_ExitCode());
}
void F_GameEnd(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  // The code is stored before the check in EndTheGame, so game_end(3) called from within the
  // game-end code still changes the exit code although it starts nothing. Without an argument the
  // earlier code stands.
  if (argc > 0) Run_ExitCode() = TdGI32(args, 0);
  EndTheGame();
}

// ---- instance searches ----
void F_InstanceNearest(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float x = TdGF(args, 0), y = TdGF(args, 1);
  // A null from the search comes out as noone, through ResultInstance.
  ResultInstance(result, Instance_NearestTo(x, y, TdGI32(args, 2)));
}
void F_InstanceFurthest(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float x = TdGF(args, 0), y = TdGF(args, 1);
  ResultInstance(result, Instance_FurthestFrom(x, y, TdGI32(args, 2)));
}

// ---- geometry and distance ----
void F_PointInRectangle(RValue& result, CInstance*, CInstance*, int, RValue* a) {
  Game_ResultFlag(result, Geometry_PointInRectangle(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4), TdGF(a, 5)));
}
void F_PointInTriangle(RValue& result, CInstance*, CInstance*, int, RValue* a) {
  Game_ResultFlag(result, Geometry_PointInTriangle(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4), TdGF(a, 5),
                                              TdGF(a, 6), TdGF(a, 7)));
}
void F_PointInCircle(RValue& result, CInstance*, CInstance*, int, RValue* a) {
  Game_ResultFlag(result, Geometry_PointInCircle(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4)));
}
void F_RectangleInRectangle(RValue& result, CInstance*, CInstance*, int, RValue* a) {
  // The three rectangle tests return a number as it is, unlike the point tests above, whose answer
  // is turned into 0 or 1.
  Builtin_ResultReal(result, Geometry_RectangleInRectangle(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4),
                                                           TdGF(a, 5), TdGF(a, 6), TdGF(a, 7)));
}
void F_RectangleInTriangle(RValue& result, CInstance*, CInstance*, int, RValue* a) {
  Builtin_ResultReal(result, Geometry_RectangleInTriangle(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4),
                                                          TdGF(a, 5), TdGF(a, 6), TdGF(a, 7), TdGF(a, 8), TdGF(a, 9)));
}
void F_RectangleInCircle(RValue& result, CInstance*, CInstance*, int, RValue* a) {
  Builtin_ResultReal(result, Geometry_RectangleInCircle(TdGF(a, 0), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4),
                                                        TdGF(a, 5), TdGF(a, 6)));
}
void F_DistanceToPoint(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  const double x = TdGR(args, 0), y = TdGR(args, 1);
  // 0 is what a caller that is not an instance gets back.
  Builtin_ResultReal(result, 0);
  if (CInstance* in = Collision_RequireInstance(self)) Builtin_ResultReal(result, Instance_DistanceToPoint(in, x, y));
}
void F_DistanceToObject(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  const int32_t target = TdGI32(args, 0);
  // Here the fallback is a large distance, so a script's check for being close fails when self is
  // not an instance; distance_to_point falls back to 0 instead.
  Builtin_ResultReal(result, 1000000);
  if (CInstance* in = Collision_RequireInstance(self)) Builtin_ResultReal(result, Instance_DistanceToObject(in, target));
}
void F_PlaceSnapped(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  const double h = TdGR(args, 0), v = TdGR(args, 1);
  // False is stored first and stays when self is not an instance.
  Game_ResultFlag(result, false);
  if (CInstance* in = Collision_RequireInstance(self)) Game_ResultFlag(result, Instance_PlaceSnapped(in, h, v));
}

// In the family's registration order, with the argument counts a call normally passes.
const BuiltinFunctionEntry kGameBuiltins[] = {
    {"move_random", F_MoveRandom, 2},
    {"place_free", F_PlaceFree, 2},
    {"place_empty", F_PlaceEmpty, 2},
    {"place_meeting", F_PlaceMeeting, 3},
    {"place_snapped", F_PlaceSnapped, 2},
    {"move_snap", F_MoveSnap, 2},
    {"move_towards_point", F_MoveTowardsPoint, 3},
    {"move_contact_solid", F_MoveContact<false>, 2},
    {"move_contact_all", F_MoveContact<true>, 2},
    {"move_outside_solid", F_MoveOutside<false>, 2},
    {"move_outside_all", F_MoveOutside<true>, 2},
    {"move_and_collide", F_MoveAndCollide, 5},
    {"move_bounce_solid", F_MoveBounce<false>, 1},
    {"move_bounce_all", F_MoveBounce<true>, 1},
    {"move_wrap", F_MoveWrap, 3},
    {"motion_set", F_MotionSet, 2},
    {"motion_add", F_MotionAdd, 2},
    {"distance_to_point", F_DistanceToPoint, 2},
    {"distance_to_object", F_DistanceToObject, 1},
    {"path_start", F_PathStart, 4},
    {"path_end", F_PathEnd, 0},
    {"mp_linear_step", F_MpLinearStep, 4},
    {"mp_linear_path", F_MpLinearPath, 5},
    {"mp_linear_step_object", F_MpLinearStepObject, 4},
    {"mp_linear_path_object", F_MpLinearPathObject, 5},
    {"mp_potential_settings", F_MpPotentialSettings, 4},
    {"mp_potential_step", F_MpPotentialStep, 4},
    {"mp_potential_path", F_MpPotentialPath, 6},
    {"mp_potential_step_object", F_MpPotentialStepObject, 4},
    {"mp_potential_path_object", F_MpPotentialPathObject, 6},
    {"mp_grid_create", F_MpGridCreate, 6},
    {"mp_grid_destroy", F_MpGridDestroy, 1},
    {"mp_grid_clear_all", F_MpGridClearAll, 1},
    {"mp_grid_clear_cell", F_MpGridClearCell, 3},
    {"mp_grid_clear_rectangle", F_MpGridClearRectangle, 5},
    {"mp_grid_add_cell", F_MpGridAddCell, 3},
    {"mp_grid_get_cell", F_MpGridGetCell, 3},
    {"mp_grid_add_rectangle", F_MpGridAddRectangle, 5},
    {"mp_grid_add_instances", F_MpGridAddInstances, 3},
    {"mp_grid_path", F_MpGridPath, 7},
    {"mp_grid_draw", F_MpGridDraw, 1},
    {"mp_grid_to_ds_grid", F_MpGridToDsGrid, 2},
    {"collision_point", F_CollisionPoint, 5},
    {"collision_point_list", F_CollisionPointList, 7},
    {"collision_rectangle", F_CollisionRectangle, 7},
    {"collision_rectangle_list", F_CollisionRectangleList, 9},
    {"collision_circle", F_CollisionCircle, 6},
    {"collision_circle_list", F_CollisionCircleList, 8},
    {"collision_ellipse", F_CollisionEllipse, 7},
    {"collision_ellipse_list", F_CollisionEllipseList, 9},
    {"collision_line", F_CollisionLine, 7},
    {"collision_line_list", F_CollisionLineList, 9},
    {"instance_find", F_InstanceFind, 2},
    {"instance_exists", F_InstanceExists, 1},
    {"instance_number", F_InstanceNumber, 1},
    {"instance_position", F_InstancePosition, 3},
    {"instance_position_list", F_InstancePositionList, 5},
    {"instance_nearest", F_InstanceNearest, 3},
    {"instance_furthest", F_InstanceFurthest, 3},
    {"instance_place", F_InstancePlace, 3},
    {"instance_place_list", F_InstancePlaceList, 5},
    {"instance_create_depth", F_InstanceCreateDepth, 4},
    {"instance_create_layer", F_InstanceCreateLayer, 4},
    {"instance_copy", F_InstanceCopy, 1},
    {"instance_change", F_InstanceChange, 2},
    {"instance_destroy", F_InstanceDestroy, -1},
    {"position_empty", F_PositionEmpty, 2},
    {"position_meeting", F_PositionMeeting, 3},
    {"position_destroy", F_PositionDestroy, 2},
    {"position_change", F_PositionChange, 4},
    {"instance_id_get", F_InstanceIdGet, 1},
    {"instance_deactivate_all", F_InstanceDeactivateAll, 1},
    {"instance_deactivate_object", F_InstanceDeactivateObject, 1},
    {"instance_deactivate_region", F_InstanceDeactivateRegion, 6},
    {"instance_activate_all", F_InstanceActivateAll, 0},
    {"instance_activate_object", F_InstanceActivateObject, 1},
    {"instance_activate_region", F_InstanceActivateRegion, 5},
    {"room_goto", F_RoomGoto, 1},
    {"room_goto_previous", F_RoomGotoPrevious, 0},
    {"room_goto_next", F_RoomGotoNext, 0},
    {"room_previous", F_RoomPrevious, 1},
    {"room_next", F_RoomNext, 1},
    {"room_restart", F_RoomRestart, 0},
    {"game_end", F_GameEnd, -1},
    {"game_restart", F_GameRestart, 0},
    {"game_load", F_GameLoad, 1},
    {"game_save", F_GameSave, 1},
    {"game_save_buffer", F_GameSaveBuffer, 1},
    {"game_load_buffer", F_GameLoadBuffer, 1},
    {"game_change", F_GameChange, 2},
    {"sleep", F_Sleep, 1},
    {"scheduler_resolution_set", F_SchedulerResolutionSet, 1},
    {"scheduler_resolution_get", F_SchedulerResolutionGet, 0},
    {"point_in_rectangle", F_PointInRectangle, 6},
    {"point_in_triangle", F_PointInTriangle, 8},
    {"point_in_circle", F_PointInCircle, 5},
    {"rectangle_in_rectangle", F_RectangleInRectangle, 8},
    {"rectangle_in_triangle", F_RectangleInTriangle, 10},
    {"rectangle_in_circle", F_RectangleInCircle, 7},
};
// Adding or removing a row stops the build until this number is changed too, so a builtin cannot
// drop out of the table unnoticed.
static_assert(std::size(kGameBuiltins) == 99, "the game family registers 99 builtins");

}  // namespace

// Ends the game as game_end does, for native callers with their own values. It converts args[0]
// directly instead of using the argument reader, and with argc 0 it does not touch args, which may
// then be null.
void Game_End(int argc, RValue* args) {
  if (argc > 0) Run_ExitCode() = RValue_ToInt32(&args[0]);
  EndTheGame();
}

// The array has static storage, so a table that only points at it stays valid for the whole run.
BuiltinTable Game_Builtins() { return BuiltinTable_Of(kGameBuiltins); }
void Game_RegisterBuiltins() { BuiltinFunction_RegisterTable(Game_Builtins()); }
