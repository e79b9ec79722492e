// What the enemy choosers of the round loop share (scr_spawnememyGOOD and the earlier
// scr_spawnememy): the round gate of a kind, its chance roll, the caller's search for the player
// an enemy is aimed at, and that aim. Self is the calling spawner throughout.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

namespace game::choice {

// rnd >= base - players - difficulty
inline bool Eligible(double base) {
  return GetGlobal(V::rnd) >= base - GetGlobal(V::players) - GetGlobal(V::difficulty);
}

// One chance in n + 1: irandom(n) == n.
inline bool Chance(CInstance* self, CInstance* other, double n) {
  const bdl::Ctx c{self, other};
  return c.Call(F::irandom, bdl::Value(n)) == n;
}

// target = instance_nearest(x, y, object); false when there is none.
inline bool FindTarget(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  bdl::Value nearest = c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(object));
  SetMy(self, V::target, nearest);
  return bdl::Truth(c.Call(F::instance_exists, nearest));
}

// point_direction(x, y, target.x, target.y): from the spawner to its target.
inline bdl::Value FacingTarget(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  bdl::Value target = My(self, V::target);
  return c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
                Get(self, other, target, V::y));
}

}  // namespace game::choice
