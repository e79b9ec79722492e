// scr_snipe_special(): one step of the rifleman's burst, run by the class step
// while loops is at least 1. One burst bullet leaves along the facing at 40 px
// a step with a life of 20; the shooter holds the rifle pose, and after the
// last bullet gets control back 40 - 3 steps per faster-shooting level later
// and can attack again once the 100 - 3 per level cooldown has run below 0.
#include "game/scripts/attacks/sniper.h"

using namespace game;
using namespace game::sniper;

namespace {
constexpr int32_t kBurstBullet = 437;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_snipe_special, 1) {
  BDL_SCRIPT("bdl_Script_scr_snipe_special", 1);
  SubMy(self, V::loops, 1.0);
  BDL_LINE(2);
  SniperFire(self, other, kBurstBullet, 40.0);
  BDL_LINE(4);
  SniperHold(self, 1.0, 100.0, 40.0);
  return result;
}

GAME_BINDER(scr_snipe_special)
