// scr_shoot_bolt(): the caster's bolt. With stamina left (any amount above 0)
// a bolt leaves along the facing, spread by a whole number of degrees from -30
// to 30 (its picture starts turned to the facing itself); the caster is locked
// in the casting pose for as long as the bolt's cooldown, both 30 - 3.5 per
// faster-shooting level, pays 60 - (level + 1) / 4 stamina (it may go below
// 0) and waits 60 steps before stamina comes back. Without stamina nothing
// happens.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kBoltObject = 85;
constexpr double kBoltSpread = 30, kBoltPierce = 100, kBoltDamage = 1, kBoltStaminaWait = 60;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_shoot_bolt, 1) {
  BDL_SCRIPT("bdl_Script_scr_shoot_bolt", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value bonus = GetGlobal(V::cooldown_bonus);
  const bdl::Value cost = 60.0 - (bonus + 1.0) / 4.0;
  if (My(self, V::stam) <= 0.0) return result;
  BDL_LINE(2);
  SetMy(self, V::bullet, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kBoltObject)));
  const bdl::Value bolt = My(self, V::bullet);
  const bdl::Value facing = Own(self, V::direction);
  Set(self, other, bolt, V::direction,
      facing + c.Call(F::irandom_range, bdl::Value(-kBoltSpread), bdl::Value(kBoltSpread)));
  Set(self, other, bolt, V::image_angle, facing);
  SetOn(self, other, bolt, V::pierce, kBoltPierce);
  SetOn(self, other, bolt, V::damage, kBoltDamage);
  BDL_LINE(3);
  SetMy(self, V::cooldown, 30.0 - 3.5 * bonus);
  SetMy(self, V::delay, My(self, V::cooldown));
  SetMy(self, V::cause, 1.0);
  SubMy(self, V::stam, cost);
  SetMy(self, V::cd, kBoltStaminaWait);
  return result;
}

GAME_BINDER(scr_shoot_bolt)
