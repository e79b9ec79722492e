// The approach, angle and range helpers. approach steps a number toward a target without passing
// it; angle_approach turns an angle toward another the short way across 0/360 (snapping to the
// target once the step would reach it, the result not wrapped); smooth_approach moves a fraction of
// the way, snapping once less than 0.0005 is left. stick_to places the caller at an offset from
// another instance, stick_to_angle at an offset that turns with that instance's image_angle, turning
// the caller with it. within tests a value strictly inside a band around a centre; scr_deg_to_rad
// converts degrees; mouse_over tests the mouse against the caller's box, edges included. Every
// comparison is the tolerant one (within 0.00001 counts as equal).
#include "game/scripts/utilities/utilities.h"

using namespace game;

RValue& bdl_Script_approach(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_approach", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value current = bdl::Arg(argc, argv, 0), target = bdl::Arg(argc, argv, 1),
                   amount = bdl::Arg(argc, argv, 2);
  BDL_LINE(2);
  if (current < target) return bdl::Return(result, c.Call(F::min, current + amount, target));
  return bdl::Return(result, c.Call(F::max, current - amount, target));
}

RValue& bdl_Script_angle_approach(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_angle_approach", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value current = bdl::Arg(argc, argv, 0), target = bdl::Arg(argc, argv, 1),
                   amount = bdl::Arg(argc, argv, 2);
  const bdl::Value diff = c.Call(F::abs, target - current);
  BDL_LINE(2);
  if (diff > 180.0) {
    // Across 0/360: the target seen on the current angle's side of the wrap.
    const bool high = target > 180.0;
    const bdl::Value across = high ? target - 360.0 : target + 360.0;
    if (c.Call(F::abs, across - current) - amount > 0.00001)
      return bdl::Return(result, high ? current - amount : current + amount);
    return bdl::Return(result, target);
  }
  BDL_LINE(3);
  if (diff > amount) return bdl::Return(result, target > current ? current + amount : current - amount);
  return bdl::Return(result, target);
}

RValue& bdl_Script_smooth_approach(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_smooth_approach", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value current = bdl::Arg(argc, argv, 0), target = bdl::Arg(argc, argv, 1);
  const bdl::Value d = target - current;
  BDL_LINE(2);
  if (c.Call(F::abs, d) - 0.0005 < -0.00001) return bdl::Return(result, target);
  BDL_LINE(3);
  return bdl::Return(result, current + c.Call(F::abs, d) * c.Call(F::sign, d) * bdl::Value(bdl::Arg(argc, argv, 2)));
}

RValue& bdl_Script_stick_to(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_stick_to", 1);
  const RValue& target = bdl::Arg(argc, argv, 0);
  SetOwn(self, V::x, Get(self, other, target, V::x) + bdl::Arg(argc, argv, 1));
  BDL_LINE(2);
  SetOwn(self, V::y, Get(self, other, target, V::y) + bdl::Arg(argc, argv, 2));
  return result;
}

RValue& bdl_Script_stick_to_angle(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_stick_to_angle", 1);
  const bdl::Ctx c{self, other};
  const RValue& target = bdl::Arg(argc, argv, 0);
  const RValue& dx = bdl::Arg(argc, argv, 1);
  const RValue& dy = bdl::Arg(argc, argv, 2);
  // The target's position and turn, read afresh at each use.
  const auto at = [&](V v) { return Get(self, other, target, v); };
  const bdl::Value dist = c.Call(F::point_distance, at(V::x), at(V::y), at(V::x) + dx, at(V::y) + dy);
  BDL_LINE(2);
  const bdl::Value dir = c.Call(F::point_direction, at(V::x), at(V::y), at(V::x) + dx, at(V::y) + dy);
  BDL_LINE(3);
  SetOwn(self, V::x, at(V::x) + c.Call(F::lengthdir_x, dist, dir + at(V::image_angle)));
  BDL_LINE(4);
  SetOwn(self, V::y, at(V::y) + c.Call(F::lengthdir_y, dist, dir + at(V::image_angle)));
  BDL_LINE(5);
  SetOwn(self, V::image_angle, at(V::image_angle) + bdl::Arg(argc, argv, 3));
  return result;
}

RValue& bdl_Script_within(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_within", 1);
  const bdl::Value value = bdl::Arg(argc, argv, 0), centre = bdl::Arg(argc, argv, 1);
  const bdl::Value half = bdl::Value(bdl::Arg(argc, argv, 2)) / 2.0;
  BDL_LINE(2);
  return bdl::Return(result, Bool(value > centre - half && value < centre + half));
}

RValue& bdl_Script_scr_deg_to_rad(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_deg_to_rad", 1);
  return bdl::Return(result, bdl::Value(bdl::Arg(argc, argv, 0)) * 0.017453292519943295);
}

RValue& bdl_Script_mouse_over(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_mouse_over", 1);
  const bool over =
      Own(self, V::mouse_x) >= Own(self, V::bbox_left) && Own(self, V::mouse_x) <= Own(self, V::bbox_right) &&
      Own(self, V::mouse_y) >= Own(self, V::bbox_top) && Own(self, V::mouse_y) <= Own(self, V::bbox_bottom);
  return bdl::Return(result, Bool(over));
}

GAME_BINDER(approach)
GAME_BINDER(angle_approach)
GAME_BINDER(smooth_approach)
GAME_BINDER(stick_to)
GAME_BINDER(stick_to_angle)
GAME_BINDER(within)
GAME_BINDER(scr_deg_to_rad)
GAME_BINDER(mouse_over)
