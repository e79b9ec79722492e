// scr_shieldIni(): gives a base defense (self) the part of the player record that the shared
// damage and damage-number logic reads: shield, guard and damage-number timers.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_shieldIni, 1) {
  BDL_SCRIPT("bdl_Script_scr_shieldIni", 1);
  SetMy(self, V::hasShield, false);
  SetMy(self, V::shieldOnTimer, false);
  SetMy(self, V::shieldTimer, 0.0);
  SetMy(self, V::shieldRegenCoolDown, 0.0);
  SetMy(self, V::shieldRegenCoolDownMax, 600.0);
  SetMy(self, V::shieldRegenRate, 1.0);
  SetMy(self, V::shieldhpmax, 1.0);  // a defense's shield is 1 (a player's 1.5 x its health)
  SetMy(self, V::shieldhp, 1.0);
  BDL_LINE(2);
  SetMy(self, V::guardHpMax, 100.0);
  SetMy(self, V::guardHp, My(self, V::guardHpMax));
  SetMy(self, V::guarding, false);
  SetMy(self, V::guardRegenCoolDown, 0.0);
  SetMy(self, V::guardRegenCoolDownMax, 600.0);
  SetMy(self, V::guardRegenRate, 1.0);
  BDL_LINE(3);
  StartDamageNumbers(self);
  return result;
}

GAME_BINDER(scr_shieldIni)
