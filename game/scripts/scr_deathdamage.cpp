// scr_deathdamage(): the blow that killed the caller as a floating number: when hp fell below
// prevhp and damage numbers are on, a damage number of prevhp - hp at the caller (not critical).
#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

BDL_DIRECT_SCRIPT(bdl_Script_scr_deathdamage, 1) {
  BDL_SCRIPT("bdl_Script_scr_deathdamage", 1);
  if (!(My(self, V::hp) < My(self, V::prevhp)) || !bdl::Truth(GetGlobal(V::Option_showdamage))) return result;
  BDL_LINE(2);
  SetMy(self, V::a, CreateHere(self, other, enemy_asset::kDamageDisplay));
  const bdl::Value a = My(self, V::a);
  SetOn(self, other, a, V::damage, My(self, V::prevhp) - My(self, V::hp));
  SetOn(self, other, a, V::iscrit, Bool(false));
  return result;
}

GAME_BINDER(scr_deathdamage)
