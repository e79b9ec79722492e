// scr_shoot_lightningOLD(): the caster's older lightning strike, which nothing in the game casts.
// It draws the caster, then, while the nearest enemy is within `ronrange` (box to box) and any
// stamina is left, spends 5 - (faster-shooting level + 1) / 4 stamina (which may leave it below
// 0) and strikes that enemy alone: (level + 1) x (pierce level + 1) / 4 damage, 60 frames of
// lightning drawn on it, a mage shock just in front of it at most every fifth step (the enemy's
// `shockcd`, which its End Step counts down) and a small cyan puff. The enemy's own events settle
// its death.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kOldShock = 81;
constexpr double kOldSmoke = 4, kOldSmall = 0.5, kOldCyan = 16776960;
}  // namespace

RValue& bdl_Script_scr_shoot_lightningOLD(CInstance* self, CInstance* other, RValue& result, int argc,
                                          RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_shoot_lightningOLD", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
  BDL_LINE(2);
  if (!bdl::Truth(c.Call(F::instance_exists, Object(obj::kEnemy)))) return result;
  SetMy(self, V::e, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(obj::kEnemy)));
  if (!(c.Call(F::distance_to_object, My(self, V::e)) <= My(self, V::ronrange))) return result;
  if (!(My(self, V::stam) > 0.0)) return result;
  BDL_LINE(3);
  const bdl::Value bonus = GetGlobal(V::cooldown_bonus) + 1.0;
  SubMy(self, V::stam, 5.0 - bonus / 4.0);
  SetMy(self, V::cd, 60.0);
  SetMy(self, V::r, 10.0);
  BDL_LINE(4);
  BDL_WITH(My(self, V::e)) {
    const bdl::Ctx enemy{self, other};
    SetMy(self, V::lightningtimer, 60.0);
    if (My(self, V::shockcd) <= 0.0) {
      SetMy(self, V::i, enemy.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kOldShock)));
      Set(self, other, My(self, V::i), V::depth, Own(self, V::depth) - 1.0);
      SetMy(self, V::shockcd, 5.0);
    }
    enemy.Run(bdl_Script_scr_dcalc);
    const bdl::Value pierce = GetGlobal(V::penlvl) + 1.0;
    SubMy(self, V::hp, bonus * 1.25 * (pierce / 5.0));
  }
  BDL_LINE(5);
  const bdl::Value e = My(self, V::e);
  c.Call(F::effect_create_above, bdl::Value(kOldSmoke), Get(self, other, e, V::x), Get(self, other, e, V::y),
         bdl::Value(kOldSmall), bdl::Value(kOldCyan));
  return result;
}

GAME_BINDER(scr_shoot_lightningOLD)
