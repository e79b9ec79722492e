// scr_sniper_shot(): one rifle shot. A rifle bullet leaves along the facing at
// 30 px a step with a life of 20 (80 steps, at a quarter a step) and the
// shooter's mark; the shooter holds the rifle pose for 20 - 3 steps per
// faster-shooting level and can fire again once the 85 - 3 per level cooldown
// has run below 0.
#include "game/scripts/attacks/sniper.h"

using namespace game;
using namespace game::sniper;

namespace {
constexpr int32_t kRifleBullet = 436;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_sniper_shot, 1) {
  BDL_SCRIPT("bdl_Script_scr_sniper_shot", 1);
  SniperFire(self, other, kRifleBullet, 30.0);
  BDL_LINE(3);
  SniperHold(self, 1.0, 85.0, 20.0);
  return result;
}

GAME_BINDER(scr_sniper_shot)
