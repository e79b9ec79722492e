// scr_snipe_special(): one step of the rifleman's burst, run by the class step
// while loops is at least 1. One burst bullet leaves along the facing at 40 px
// a step with a life of 20; the shooter holds the rifle pose, and after the
// last bullet gets control back 40 - 3 steps per faster-shooting level later
// and can attack again once the 100 - 3 per level cooldown has run below 0.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kBurstBullet = 437;
}  // namespace

RValue& bdl_Script_scr_snipe_special(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_snipe_special", 1);
  const bdl::Ctx c{self, other};
  SubMy(self, V::loops, 1.0);
  BDL_LINE(2);
  SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kBurstBullet)));
  const bdl::Value bullet = My(self, V::i);
  Set(self, other, bullet, V::speed, 40.0);
  SetOn(self, other, bullet, V::life, 20.0);
  SetOn(self, other, bullet, V::playerid, My(self, V::playerid));
  Set(self, other, bullet, V::direction, Own(self, V::direction));
  Set(self, other, bullet, V::image_angle, Own(self, V::direction));
  BDL_LINE(4);
  const bdl::Value bonus = GetGlobal(V::cooldown_bonus);
  SetMy(self, V::cause, 1.0);
  SetMy(self, V::cooldown, 100.0 - 3.0 * bonus);
  SetMy(self, V::delay, 40.0 - 3.0 * bonus);
  return result;
}

GAME_BINDER(scr_snipe_special)
