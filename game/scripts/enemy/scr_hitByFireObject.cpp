// scr_hitByFireObject(): one chance for fire to set the caller alight. A unit that can burn
// ignites when a draw from 0 to 50 x fireResistance comes out 0, and gains
// fireTimeMax x (1 - fireResistance / 15) steps of burning, capped at fireTimeMax.
#include <cmath>

#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

BDL_DIRECT_SCRIPT(bdl_Script_scr_hitByFireObject, 1) {
  BDL_SCRIPT("bdl_Script_scr_hitByFireObject", 1);
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(My(self, V::canBurn))) return result;
  BDL_LINE(2);
  const double range = std::trunc((My(self, V::fireResistance) * 50.0).AsReal());
  const bdl::Value k = c.Call(F::irandom_range, bdl::Value(0.0), bdl::Value(range));
  if (k != 0.0) return result;
  BDL_LINE(3);
  const bdl::Value most = My(self, V::fireTimeMax);
  AddMy(self, V::fireTime, most - My(self, V::fireResistance) * (most / 15.0));
  SetMy(self, V::isOnFire, true);
  if (My(self, V::fireTime) >= My(self, V::fireTimeMax)) SetMy(self, V::fireTime, My(self, V::fireTimeMax));
  return result;
}

GAME_BINDER(scr_hitByFireObject)
