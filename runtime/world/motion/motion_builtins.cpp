// The game family's motion, path and motion-planning builtins (listed in game_builtins.cpp).
#include <cmath>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/core/error_report.h"
#include "runtime/world/instances/game_builtin_routines.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/motion/motion_planning.h"
#include "runtime/world/motion/mp_grid.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/paths/path.h"

namespace {



// The path a planner writes into; a missing one raises the planners' error.
CPath* PlannerPath(int32_t index) {
  // The planner builtins set their result to false before they call this, so a null return just
  // ends them with that result.
  if (!Path_Exists(index)) {
    Error_Report("Trying to assign to a non-existing path.");
    return nullptr;
  }
  return Path_Get(index);
}

}  // namespace

// ---- motion and paths ----

// (hor, vert, margin): leaving one side of the room by more than margin re-enters at the other.
void F_MoveWrap(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const bool hor = TdGB(args, 0), vert = TdGB(args, 1);
  const float margin = TdGF(args, 2);
  CInstance* in = Instance_Of(self);
  int32_t width = 0, height = 0;
  if (!in || !Room_RunningSize(&width, &height)) return;
  if (hor) {
    // With width 640 and margin 16, x -20 becomes 640 - 20 + 32 = 652. That is within the right
    // limit of 656, so the next check does not send it back. The other way, 660 becomes 660 - 640
    // - 32 = -12.
    if (in->x < -margin) in->SetPosition(float(width) + in->x + 2 * margin, in->y);
    if (in->x > float(width) + margin) in->SetPosition(in->x - float(width) - 2 * margin, in->y);
  }
  if (vert) {
    // Reads in->x again, as the horizontal part may just have changed it; a corner crossing thus
    // wraps on both axes in one call.
    if (in->y < -margin) in->SetPosition(in->x, float(height) + in->y + 2 * margin);
    if (in->y > float(height) + margin) in->SetPosition(in->x, in->y - float(height) - 2 * margin);
  }
}

// Replaces the instance's motion, where F_MotionAdd adds a second motion to the one it has.
void F_MotionSet(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const float dir = TdGF(args, 0), speed = TdGF(args, 1);
  if (CInstance* in = Instance_Of(self)) {
    in->SetDirection(dir);
    in->SetSpeed(speed);
  }
}

void F_MotionAdd(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const float dir = TdGF(args, 0), speed = TdGF(args, 1);
  // The two motions add up as vectors: an instance moving right at 3 that adds speed 4 in
  // direction 0 ends with hspeed 7, and with direction 180 it ends with hspeed -1.
  if (CInstance* in = Instance_Of(self)) in->AddMotion(dir, speed);
}

// (path, speed, end action, absolute): follows the path at scale 1, unturned.
void F_PathStart(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const int32_t path = Arg_GetAssetIndex(args, 0, REFTYPE_PATH, Path_GetCount(), nullptr, false);
  const float speed = TdGF(args, 1);
  const int32_t endAction = TdGI32(args, 2);
  const bool absolute = TdGB(args, 3);
  CInstance* in = Instance_Of(self);
  // The path builtins report an error without an instance, while the motion builtins above do
  // nothing.
  if (!in) {
    Error_Report("path_start :: function cannot be called from outside the scope of an instance");
    return;
  }
  // StartPath asks whether the path is relative, the opposite of the script's last argument, hence
  // the negation.
  in->StartPath(path, speed, 1, 0, !absolute, endAction);
}

void F_PathEnd(RValue&, CInstance* self, CInstance*, int, RValue*) {
  CInstance* in = Instance_Of(self);
  if (!in) {
    Error_Report("path_end :: function cannot be called from outside the scope of an instance");
    return;
  }
  // With index -1 StartPath returns right after SetPathIndex, so the remaining arguments are
  // placeholders that it does not read.
  in->StartPath(-1, 0, 1, 0, false, 0);
}

// ---- linear and potential planners ----

namespace {

// Serves as a template argument together with ByObject: the kind chooses the planner and the
// argument layout, ByObject how the last argument is read.
enum PlannerKind { kLinear, kPotential };

// (x, y, stepsize, checkall | obj)
template <PlannerKind Kind, bool ByObject>
void PlannerStep(RValue& result, CInstance* self, RValue* args) {
  const float x = TdGF(args, 0), y = TdGF(args, 1), step = TdGF(args, 2);
  // The same argument slot holds an object to keep clear of or the checkall flag, and only the
  // builtin called tells which.
  const MotionFreeTest test = ByObject ? MotionFreeTest::Object(TdGI32(args, 3)) : MotionFreeTest::CheckAll(TdGB(args, 3));
  // Set before the instance check, so a call without an instance gives false.
  Game_ResultFlag(result, false);
  CInstance* in = Instance_Of(self);
  if (!in) return;
  // Only the function for this Kind is called. The step moves the instance itself, whereas the
  // path versions below put it back and leave just a path.
  Game_ResultFlag(result, Kind == kLinear ? Motion_LinearStep(in, x, y, step, test) : Motion_PotentialStep(in, x, y, step, test));
}

// (path, xgoal, ygoal, stepsize, [factor,] checkall | obj)
template <PlannerKind Kind, bool ByObject>
void PlannerPath(RValue& result, CInstance* self, RValue* args) {
  Game_ResultFlag(result, false);
  const int32_t pathIndex = TdGI32(args, 0);
  const float x = TdGF(args, 1), y = TdGF(args, 2), step = TdGF(args, 3);
  // The potential planner has its factor at index 4, which pushes the obstacle argument to 5.
  const int last = Kind == kLinear ? 4 : 5;
  // The linear planner takes no factor; the 1 is never passed on.
  const float factor = Kind == kLinear ? 1 : TdGF(args, 4);
  const MotionFreeTest test =
      ByObject ? MotionFreeTest::Object(TdGI32(args, last)) : MotionFreeTest::CheckAll(TdGB(args, last));
  // Looked up before the instance is checked, so a missing path is reported even when there is no
  // instance.
  CPath* path = PlannerPath(pathIndex);
  CInstance* in = Instance_Of(self);
  if (!path || !in) return;
  // The planner overwrites the path's points even when it does not reach the goal, so a result of
  // false does not mean that the path kept its old shape.
  Game_ResultFlag(result, Kind == kLinear ? Motion_LinearPath(in, path, x, y, step, test)
                                     : Motion_PotentialPath(in, path, x, y, step, factor, test));
}

}  // namespace

// This and the next seven builtins only fix the template arguments; argument reading and results
// are shared in PlannerStep and PlannerPath.
void F_MpLinearStep(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  PlannerStep<kLinear, false>(result, self, args);
}
void F_MpLinearStepObject(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  PlannerStep<kLinear, true>(result, self, args);
}
void F_MpLinearPath(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  PlannerPath<kLinear, false>(result, self, args);
}
void F_MpLinearPathObject(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  PlannerPath<kLinear, true>(result, self, args);
}
void F_MpPotentialStep(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  PlannerStep<kPotential, false>(result, self, args);
}
void F_MpPotentialStepObject(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  PlannerStep<kPotential, true>(result, self, args);
}
void F_MpPotentialPath(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  PlannerPath<kPotential, false>(result, self, args);
}
void F_MpPotentialPathObject(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  PlannerPath<kPotential, true>(result, self, args);
}
// The settings are global: they hold for the later potential steps and paths of all instances
// until changed or reset. Numbers below 1 are raised to 1, so a rotation step of 0 acts as 1.
void F_MpPotentialSettings(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float maxRotation = TdGF(args, 0), rotationStep = TdGF(args, 1), ahead = TdGF(args, 2);
  Motion_SetPotentialSettings(maxRotation, rotationStep, ahead, TdGB(args, 3));
}

// ---- grids ----

void F_MpGridCreate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Stands as the result until the id of the new grid replaces it.
  Builtin_ResultReal(result, -1);
  const int32_t left = TdGI32(args, 0), top = TdGI32(args, 1), columns = TdGI32(args, 2), rows = TdGI32(args, 3);
  const int32_t cellWidth = TdGI32(args, 4), cellHeight = TdGI32(args, 5);
  Builtin_ResultReal(result, MPGrid_Create(left, top, columns, rows, cellWidth, cellHeight));
}
void F_MpGridDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) { MPGrid_Destroy(TdGI32(args, 0)); }
void F_MpGridClearAll(RValue&, CInstance*, CInstance*, int, RValue* args) { MPGrid_ClearAll(TdGI32(args, 0)); }
void F_MpGridClearCell(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The arguments are read in declarations because these run from left to right; C++ leaves the
  // order open for conversions written inside the call itself. The other grid builtins with
  // several numbers do the same.
  const int32_t id = TdGI32(args, 0), h = TdGI32(args, 1), v = TdGI32(args, 2);
  MPGrid_ClearCell(id, h, v);
}
void F_MpGridAddCell(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t id = TdGI32(args, 0), h = TdGI32(args, 1), v = TdGI32(args, 2);
  MPGrid_AddCell(id, h, v);
}
void F_MpGridGetCell(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t id = TdGI32(args, 0), h = TdGI32(args, 1), v = TdGI32(args, 2);
  Builtin_ResultReal(result, MPGrid_GetCell(id, h, v));
}
void F_MpGridClearRectangle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Two opposite corners, passed on in the order the script gave them; nothing here sorts them.
  const int32_t id = TdGI32(args, 0), x1 = TdGI32(args, 1), y1 = TdGI32(args, 2);
  const int32_t x2 = TdGI32(args, 3), y2 = TdGI32(args, 4);
  MPGrid_ClearRectangle(id, x1, y1, x2, y2);
}
void F_MpGridAddRectangle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t id = TdGI32(args, 0), x1 = TdGI32(args, 1), y1 = TdGI32(args, 2);
  const int32_t x2 = TdGI32(args, 3), y2 = TdGI32(args, 4);
  MPGrid_AddRectangle(id, x1, y1, x2, y2);
}
void F_MpGridAddInstances(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t id = TdGI32(args, 0), target = TdGI32(args, 1);
  // The calling pair goes along because a script may name self or other as the target. The flag
  // can be read inside the call, as it is the only conversion left.
  MPGrid_AddInstances(id, target, TdGB(args, 2), self, other);
}
// (id, path, xstart, ystart, xgoal, ygoal, allowdiag)
void F_MpGridPath(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Remains the result when the path or the grid is missing.
  Game_ResultFlag(result, false);
  const int32_t id = TdGI32(args, 0), pathIndex = TdGI32(args, 1);
  const int32_t xs = TdGI32(args, 2), ys = TdGI32(args, 3), xg = TdGI32(args, 4), yg = TdGI32(args, 5);
  const bool diagonal = TdGB(args, 6);
  // A missing path raises the planners' error here; a null grid just ends the call at the check
  // below.
  CPath* path = PlannerPath(pathIndex);
  CGrid* grid = MPGrid_Get(id);
  if (!path || !grid) return;
  // FindPath is handed the path to fill, and its return value becomes the script's result. No
  // instance is needed, as the obstacles are already marked in the grid.
  Game_ResultFlag(result, grid->FindPath(path, xs, ys, xg, yg, diagonal));
}
void F_MpGridDraw(RValue&, CInstance*, CInstance*, int, RValue* args) { MPGrid_Draw(TdGI32(args, 0)); }
void F_MpGridToDsGrid(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Both ids are plain integers, the motion grid's first and the ds grid's second, so the compiler
  // would not notice a swap.
  const int32_t id = TdGI32(args, 0), dsGrid = TdGI32(args, 1);
  MPGrid_ToDSGrid(id, dsGrid);
}
