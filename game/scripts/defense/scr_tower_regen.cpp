// scr_tower_regen(): one call of a defense's regeneration while the health generator stands and
// the defense is below its maximum. Its timer `regen_cooldown` counts the calls; when it runs out
// the defense gains a hundred-and-fiftieth of its maximum (not capped: the surplus decays) and
// the timer restarts at 90 less 5 a generator level, at least 10. The timer is held at 300 or
// below on every call.
#include "game/scripts/defense/defense.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_tower_regen, 1) {
  BDL_SCRIPT("bdl_Script_scr_tower_regen", 1);
  SubMy(self, V::regen_cooldown, 1.0);
  BDL_LINE(2);
  if (My(self, V::regen_cooldown) <= 0.0) {
    SetMy(self, V::regenscale, My(self, V::maxhp) / 50.0 / 3.0);
    AddMy(self, V::hp, My(self, V::regenscale));
    SetMy(self, V::regen_cooldown, 90.0 - 5.0 * GetGlobal(V::genlvl));
    if (My(self, V::regen_cooldown) <= 10.0) SetMy(self, V::regen_cooldown, 10.0);
  }
  BDL_LINE(3);
  if (My(self, V::regen_cooldown) >= 300.0) SetMy(self, V::regen_cooldown, 300.0);
  return result;
}

GAME_BINDER(scr_tower_regen)
