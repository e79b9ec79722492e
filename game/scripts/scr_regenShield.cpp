// scr_regenShield(rate): one step of shield regeneration: a tick of 0.5 % of the full shield per
// unit of rate every 20 steps; an empty shield counts down at half speed.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_regenShield, 1) {
  BDL_SCRIPT("bdl_Script_scr_regenShield", 1);
  const double step = My(self, V::shieldhp) > 0.0 ? 1.0 : 0.5;
  SetMy(self, V::shieldRegenCoolDown, My(self, V::shieldRegenCoolDown) - step);
  BDL_LINE(2);
  if (My(self, V::shieldRegenCoolDown) <= 0.0) {
    const bdl::Value full = My(self, V::shieldhpmax);
    const bdl::Value amount = full * bdl::Arg(argc, argv, 0) * 2.0 / 400.0;
    SetMy(self, V::shieldhp, My(self, V::shieldhp) + amount);
    if (My(self, V::shieldhp) > full) SetMy(self, V::shieldhp, full);
    SetMy(self, V::shieldRegenCoolDown, 20.0);
  }
  return result;
}

GAME_BINDER(scr_regenShield)
