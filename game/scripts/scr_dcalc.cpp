// scr_dcalc(): the caller's d from the shared gun level (1 to 10); any other level leaves it.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_dcalc, 1) {
  BDL_SCRIPT("bdl_Script_scr_dcalc", 1);
  static const double kGunDamage[10] = {1, 1.5, 2.5, 3.5, 5, 7.5, 8.5, 10, 15, 30};
  const bdl::Value level = GetGlobal(V::gunlvl);
  for (int n = 1; n <= 10; ++n)
    if (level == double(n)) SetMy(self, V::d, kGunDamage[n - 1]);
  return result;
}

GAME_BINDER(scr_dcalc)
