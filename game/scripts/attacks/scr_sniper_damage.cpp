// scr_sniper_damage(): the caller's damage from the rifle's table by attack
// level (1 to 10); any other level leaves it.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_sniper_damage, 1) {
  BDL_SCRIPT("bdl_Script_scr_sniper_damage", 1);
  static const double kRifleDamage[10] = {5, 7.5, 10, 13, 17, 24, 30, 38, 45, 60};
  const bdl::Value level = GetGlobal(V::gunlvl);
  for (int n = 1; n <= 10; ++n)
    if (level == double(n)) SetMy(self, V::damage, kRifleDamage[n - 1]);
  return result;
}

GAME_BINDER(scr_sniper_damage)
