// scr_smokeshoot(): one of Rodez's smoke shots, a fire patch flung along the
// facing with up to ten degrees of spread, whose damage grows with the attack
// level; the shot pose, cooldown and lock shorten with the faster-attack
// upgrade.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

BDL_DIRECT_SCRIPT(bdl_Script_scr_smokeshoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_smokeshoot", 1);
  SetMy(self, V::i, BlCreateHere(self, other, blast_asset::kFirePatch));
  BDL_LINE(2);
  const bdl::Value i = My(self, V::i);
  Set(self, other, i, V::speed, bdl::Add(BlIrandomRange(self, other, -3.0, 5.0), 8.0));
  SetOn(self, other, i, V::life, 120.0);
  SetOn(self, other, i, V::damage, GetGlobal(V::gunlvl) * 0.15);
  SetOn(self, other, i, V::playerid, My(self, V::playerid));
  Set(self, other, i, V::direction, Own(self, V::direction) + BlIrandomRange(self, other, -10.0, 10.0));
  BDL_LINE(3);
  const bdl::Value bonus = GetGlobal(V::cooldown_bonus);
  SetMy(self, V::cause, 1.0);
  SetMy(self, V::cooldown, 8.0 - bonus * 0.5);
  SetMy(self, V::delay, 3.0 - bonus * 0.25);
  return result;
}

GAME_BINDER(scr_smokeshoot)
