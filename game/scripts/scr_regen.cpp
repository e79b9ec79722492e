// scr_regen(level): one step of health regeneration. Every 300 steps a tick restores 2 % of the
// maximum health per level (capped at the maximum); a hit that raised regen_cooldown postpones
// the next tick by at most a full 300 steps.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_regen, 1) {
  BDL_SCRIPT("bdl_Script_scr_regen", 1);
  SetMy(self, V::regen_cooldown, My(self, V::regen_cooldown) - 1.0);
  BDL_LINE(2);
  if (My(self, V::regen_cooldown) <= 0.0) {
    const bdl::Value maxhp = My(self, V::player_maxhp);
    SetMy(self, V::regenscale, maxhp * bdl::Arg(argc, argv, 0) * 2.0 / 100.0);
    SetMy(self, V::hp, My(self, V::hp) + My(self, V::regenscale));
    if (My(self, V::hp) > maxhp) SetMy(self, V::hp, maxhp);
    SetMy(self, V::regen_cooldown, 300.0);
  }
  BDL_LINE(3);
  if (My(self, V::regen_cooldown) >= 300.0) SetMy(self, V::regen_cooldown, 300.0);
  return result;
}

GAME_BINDER(scr_regen)
