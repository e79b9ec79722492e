// scr_drone(): Rodez's drone launch. A type-1 drone always, a type-2 one from
// perk level 3 and a type-3 one from level 5, each scattered up to 25 pixels
// about the player and owned by it; the player is locked in the attack pose for
// 45 steps less the faster-attack upgrade.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

namespace {

void LaunchDrone(CInstance* self, CInstance* other, double type) {
  SetMy(self, V::i, BlCreateHere(self, other, blast_asset::kDrone));
  const bdl::Value i = My(self, V::i);
  SetOn(self, other, i, V::target, Own(self, V::id));
  SetOn(self, other, i, V::damage, 1.0);
  SetOn(self, other, i, V::type, type);
  Set(self, other, i, V::speed, 0.0);
  Set(self, other, i, V::x, Own(self, V::x) + BlIrandomRange(self, other, -25.0, 25.0));
  Set(self, other, i, V::y, Own(self, V::y) + BlIrandomRange(self, other, -25.0, 25.0));
  SetOn(self, other, i, V::playerid, My(self, V::playerid));
  SetMy(self, V::cause, 1.0);
  SetMy(self, V::delay, 45.0 - GetGlobal(V::cooldown_bonus) * 2.5);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_drone, 1) {
  BDL_SCRIPT("bdl_Script_scr_drone", 1);
  LaunchDrone(self, other, 1.0);
  BDL_LINE(2);
  if (GetGlobal(V::akbahlvl) >= 3.0) LaunchDrone(self, other, 2.0);
  BDL_LINE(3);
  if (GetGlobal(V::akbahlvl) >= 5.0) LaunchDrone(self, other, 3.0);
  return result;
}

GAME_BINDER(scr_drone)
