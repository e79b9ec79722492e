// scr_regenGuard(rate): while the guard is down, a tick every 10 steps (every 20 while the guard
// is at 0) restores guardHpMax x rate x 2 / 60 points, half that while it is broken.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_regenGuard, 1) {
  BDL_SCRIPT("bdl_Script_scr_regenGuard", 1);
  if (bdl::Truth(My(self, V::guarding))) return result;
  BDL_LINE(2);
  const double countdown = My(self, V::guardHp) > 0.0 ? 1.0 : 0.5;
  SetMy(self, V::guardRegenCoolDown, My(self, V::guardRegenCoolDown) - countdown);
  if (!(My(self, V::guardRegenCoolDown) <= 0.0)) return result;
  BDL_LINE(3);
  bdl::Value amount = My(self, V::guardHpMax) * bdl::Arg(argc, argv, 0) * 2.0 / 60.0;
  if (bdl::Truth(My(self, V::guardBroken))) amount = amount / 2.0;
  SetMy(self, V::guardHp, My(self, V::guardHp) + amount);
  if (My(self, V::guardHp) > My(self, V::guardHpMax)) SetMy(self, V::guardHp, My(self, V::guardHpMax));
  SetMy(self, V::guardRegenCoolDown, 10.0);
  return result;
}

GAME_BINDER(scr_regenGuard)
