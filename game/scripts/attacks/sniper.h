// What the rifleman's attack scripts share: a bullet sent along his facing, and
// the hold an attack puts him in.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

namespace game::sniper {

// `object` made on the shooter (kept in i), sent along his facing at `speed` with a life of 20
// and his mark.
inline void SniperFire(CInstance* self, CInstance* other, int32_t object, double speed) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(object)));
  const bdl::Value bullet = My(self, V::i);
  Set(self, other, bullet, V::speed, speed);
  SetOn(self, other, bullet, V::life, 20.0);
  SetOn(self, other, bullet, V::playerid, My(self, V::playerid));
  Set(self, other, bullet, V::direction, Own(self, V::direction));
  Set(self, other, bullet, V::image_angle, Own(self, V::direction));
}

// The hold after an attack: the pose of `cause`, and a cooldown and delay 3 steps shorter per
// faster-shooting level.
inline void SniperHold(CInstance* self, double cause, double cooldown, double delay) {
  const bdl::Value bonus = GetGlobal(V::cooldown_bonus);
  SetMy(self, V::cause, cause);
  SetMy(self, V::cooldown, cooldown - 3.0 * bonus);
  SetMy(self, V::delay, delay - 3.0 * bonus);
}

}  // namespace game::sniper
