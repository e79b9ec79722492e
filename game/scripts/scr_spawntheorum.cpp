// scr_spawntheorum(): moves a new enemy (self) in jumps of 1.3 room widths at random angles until
// its box is at least 300 pixels from the nearest player; each jump goes on from the last.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_spawntheorum, 1) {
  BDL_SCRIPT("bdl_Script_scr_spawntheorum", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value length = Own(self, V::room_width) * 1.3;
  do {
    BDL_LINE(3);
    bdl::Value angle = c.Call(F::irandom, bdl::Value(360.0));
    SetOwn(self, V::x, Own(self, V::x) + c.Call(F::lengthdir_x, length, angle));
    SetOwn(self, V::y, Own(self, V::y) + c.Call(F::lengthdir_y, length, angle));
    BDL_LINE(4);
  } while (c.Call(F::distance_to_object, Object(obj::kParent)) < 300.0);
  return result;
}

GAME_BINDER(scr_spawntheorum)
