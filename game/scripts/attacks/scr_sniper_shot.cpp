// scr_sniper_shot(): one rifle shot. A rifle bullet leaves along the facing at
// 30 px a step with a life of 20 (80 steps, at a quarter a step) and the
// shooter's mark; the shooter holds the rifle pose for 20 - 3 steps per
// faster-shooting level and can fire again once the 85 - 3 per level cooldown
// has run below 0.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kRifleBullet = 436;
}  // namespace

RValue& bdl_Script_scr_sniper_shot(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_sniper_shot", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kRifleBullet)));
  const bdl::Value bullet = My(self, V::i);
  Set(self, other, bullet, V::speed, 30.0);
  SetOn(self, other, bullet, V::life, 20.0);
  SetOn(self, other, bullet, V::playerid, My(self, V::playerid));
  Set(self, other, bullet, V::direction, Own(self, V::direction));
  Set(self, other, bullet, V::image_angle, Own(self, V::direction));
  BDL_LINE(3);
  const bdl::Value bonus = GetGlobal(V::cooldown_bonus);
  SetMy(self, V::cause, 1.0);
  SetMy(self, V::cooldown, 85.0 - 3.0 * bonus);
  SetMy(self, V::delay, 20.0 - 3.0 * bonus);
  return result;
}

GAME_BINDER(scr_sniper_shot)
