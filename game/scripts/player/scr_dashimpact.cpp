// scr_dashimpact(): the end of Doz's dash: a large grey smoke and an EMP wave at the player, with
// 10 x `gunlvl` damage and a short life of 15 steps.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_dashimpact, 1) {
  BDL_SCRIPT("bdl_Script_scr_dashimpact", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  c.Call(F::effect_create_above, bdl::Value(effect::kSmoke), x, y, bdl::Value(effect::kLarge),
         bdl::Value(effect::kGrey));
  BDL_LINE(2);
  bdl::Value wave = c.Run(bdl_Script_instance_create, x, y, Object(obj::kEmpWave));
  SetMy(self, V::v, wave);
  BDL_LINE(3);
  SetOn(self, other, wave, V::damage, 10.0 * GetGlobal(V::gunlvl));
  SetOn(self, other, wave, V::life, 15.0);
  return result;
}

GAME_BINDER(scr_dashimpact)
