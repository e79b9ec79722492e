// scr_shoot_bolt(): Doz's bolt from the caller, while it has stamina left. The bolt (an
// obj_lightning) leaves along the caller's direction spread by -30 ... 30 whole degrees, its
// picture turned to the unspread direction, piercing 100 at damage 1; the caller is locked in its
// casting pose (`cause` 1) for `cooldown` = `delay` = 30 - 3.5 x the faster-attack level, pays
// 60 - (that level + 1) / 4 stamina (which may go below 0) and waits 60 steps before stamina
// comes back.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kBolt = 85;
}  // namespace

RValue& bdl_Script_scr_shoot_bolt(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_shoot_bolt", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value cost = 60.0 - (GetGlobal(V::cooldown_bonus) + 1.0) / 4.0;
  if (My(self, V::stam) <= 0.0) return result;
  BDL_LINE(2);
  SetMy(self, V::bullet, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kBolt)));
  const bdl::Value bolt = My(self, V::bullet);
  const bdl::Value facing = Own(self, V::direction);
  Set(self, other, bolt, V::direction, facing + c.Call(F::irandom_range, bdl::Value(-30.0), bdl::Value(30.0)));
  Set(self, other, bolt, V::image_angle, facing);
  SetOn(self, other, bolt, V::pierce, 100.0);
  SetOn(self, other, bolt, V::damage, 1.0);
  BDL_LINE(3);
  const bdl::Value lock = 30.0 - 3.5 * GetGlobal(V::cooldown_bonus);
  SetMy(self, V::cooldown, lock);
  SetMy(self, V::delay, lock);
  SetMy(self, V::cause, 1.0);
  SubMy(self, V::stam, cost);
  SetMy(self, V::cd, 60.0);
  return result;
}

GAME_BINDER(scr_shoot_bolt)
