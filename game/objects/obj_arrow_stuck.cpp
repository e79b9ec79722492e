// What is left of an arrow once it stops. In a wall (`target` false) it stays
// while a placed wall lies within 8 px; on a body (`target` true) it rides on
// the body's origin and goes with it; on the ground (`ontimer` true) only the
// body-part parent acts on it. The star (obj_starstuck) rides on its body with
// an offset, drawn above the instances, and has no life of its own.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kStuckWallObject = 75;

// Removed when no placed wall exists or the nearest is 8 px or more away.
void StuckInWall(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(c.Call(F::instance_exists, Object(kStuckWallObject)))) {
    c.Call(F::instance_destroy);
    return;
  }
  SetMy(self, V::wall, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(kStuckWallObject)));
  if (c.Call(F::distance_to_object, My(self, V::wall)) >= 8.0) c.Call(F::instance_destroy);
}

// Rides on `f` at its origin shifted by (dx, dy); removed once `f` is gone.
void StuckOnBody(CInstance* self, CInstance* other, const RValue& dx, const RValue& dy) {
  const bdl::Ctx c{self, other};
  const bdl::Value body = My(self, V::f);
  if (!bdl::Truth(c.Call(F::instance_exists, body))) {
    c.Call(F::instance_destroy);
    return;
  }
  SetOwn(self, V::x, Get(self, other, body, V::x) + dx);
  SetOwn(self, V::y, Get(self, other, body, V::y) + dy);
}

// The wall and body tests are two separate tests of `target`: a value that is
// neither true nor false leaves the arrow alone.
void StuckHold(CInstance* self, CInstance* other, const RValue& dx, const RValue& dy) {
  if (My(self, V::target) == Bool(false)) StuckInWall(self, other);
  if (My(self, V::target) == Bool(true)) StuckOnBody(self, other, dx, dy);
}
}  // namespace

void bdl_Object_obj_arrow_stuck_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_arrow_stuck_Create_0");
  SetMy(self, V::target, false);
  SetMy(self, V::f, false);
  SetMy(self, V::ontimer, false);
  SetMy(self, V::life, 120.0);
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::spin, 0.0);
}

void bdl_Object_obj_arrow_stuck_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_arrow_stuck_Step_0");
  const bdl::Ctx c{self, other};
  // The body-part parent's step: slowing, spin and the fallen-object life.
  c.Call(F::event_inherited);
  if (My(self, V::ontimer) == Bool(true)) return;
  BDL_LINE(2);
  static const bdl::Value kNoShift(0.0);
  StuckHold(self, other, kNoShift, kNoShift);
}

void bdl_Object_obj_starstuck_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_starstuck_Create_0");
  const bdl::Ctx c{self, other};
  c.Call(F::event_inherited);
  SetOwn(self, V::depth, -10.0);
  SetMy(self, V::offsetx, 0.0);
  SetMy(self, V::offsety, 0.0);
}

void bdl_Object_obj_starstuck_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_starstuck_Step_0");
  StuckHold(self, other, My(self, V::offsetx), My(self, V::offsety));
}
