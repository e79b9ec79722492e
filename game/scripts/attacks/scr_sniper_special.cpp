// scr_sniper_special(): starts the rifleman's burst of 30 bullets, run after
// the attack input has taken a stored charge; the first burst step, in the next
// step, replaces the lock set here.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_sniper_special, 1) {
  BDL_SCRIPT("bdl_Script_scr_sniper_special", 1);
  SetMy(self, V::loops, 30.0);
  SetMy(self, V::cooldown, 120.0);
  SetMy(self, V::delay, 120.0);
  return result;
}

GAME_BINDER(scr_sniper_special)
