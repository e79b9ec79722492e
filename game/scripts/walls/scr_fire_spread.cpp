// scr_fire_spread: a burning floor or wooden wall piece spreads its fire. Four new fire patches,
// each at its own whole offset o from -18 to 12 along the diagonal (x + o, y + 6 + o), burning for
// 180 steps and hurting players even without team attack; the caller keeps the last in `s`. Then
// the caller loses 5 to 15 hit points and its burnTimer starts over at 60.
#include "game/scripts/walls/walls.h"

using namespace game;
using namespace game::walls;

BDL_DIRECT_SCRIPT(bdl_Script_scr_fire_spread, 1) {
  BDL_SCRIPT("bdl_Script_scr_fire_spread", 1);
  const bdl::Ctx c{self, other};
  for (int n = 0; n < 4; ++n) {
    const bdl::Value o = c.Call(F::irandom_range, bdl::Value(-18.0), bdl::Value(12.0));
    SetMy(self, V::s, c.Run(bdl_Script_instance_create, Own(self, V::x) + o, Own(self, V::y) + 6.0 + o,
                            Object(wall_asset::kMolitovFire)));
    SetOn(self, other, My(self, V::s), V::life, 180.0);
    SetOn(self, other, My(self, V::s), V::hurtsPlayers, Bool(true));
  }
  BDL_LINE(2);
  SubMy(self, V::hp, c.Call(F::irandom_range, bdl::Value(5.0), bdl::Value(15.0)));
  BDL_LINE(3);
  SetMy(self, V::burnTimer, 60.0);
  return result;
}

GAME_BINDER(scr_fire_spread)
