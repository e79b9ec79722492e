// The debris scripts. scr_wallini sets up a debris piece: its countdown `o` of five Steps and, for
// a piece marked `flying`, a flight of 10 pixels a step in a random direction, a random angle
// and its dying. scr_wallparticles throws one piece of the current wall level's material from
// the caller: dying, flying, 5 pixels a step in a random direction, so that it is gone in its
// fifth Step; a level outside 1 to 9 throws nothing. It leaves the caller's `i` true, which the
// piece keeps as its `life`.
#include "game/scripts/walls/walls.h"

using namespace game;
using namespace game::walls;

BDL_DIRECT_SCRIPT(bdl_Script_scr_wallini, 1) {
  BDL_SCRIPT("bdl_Script_scr_wallini", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::o, 5.0);
  BDL_LINE(2);
  if (bdl::Truth(My(self, V::flying))) {
    SetOwn(self, V::speed, 10.0);
    SetOwn(self, V::direction, c.Call(F::random, bdl::Value(360.0)));
    SetOwn(self, V::image_angle, c.Call(F::random, bdl::Value(360.0)));
    SetMy(self, V::dies, true);
  }
  return result;
}

GAME_BINDER(scr_wallini)

BDL_DIRECT_SCRIPT(bdl_Script_scr_wallparticles, 1) {
  BDL_SCRIPT("bdl_Script_scr_wallparticles", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, true);
  BDL_LINE(2);
  const int row = WallRow(GetGlobal(V::wall_level));
  if (row < 0) return result;
  const bdl::Value piece = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y),
                                 Object(kDebrisByLevel[row]));
  // Without walls the piece has removed itself: the settings have no effect.
  if (!bdl::Truth(c.Call(F::instance_exists, piece))) return result;
  // The brick row sets its first three in another order, to the same values.
  if (row == 4) {
    SetOn(self, other, piece, V::flying, Bool(true));
    SetOn(self, other, piece, V::life, My(self, V::i));
    SetOn(self, other, piece, V::dies, Bool(true));
  } else {
    SetOn(self, other, piece, V::dies, Bool(true));
    SetOn(self, other, piece, V::flying, Bool(true));
    SetOn(self, other, piece, V::life, My(self, V::i));
  }
  Set(self, other, piece, V::direction, c.Call(F::random, bdl::Value(360.0)));
  Set(self, other, piece, V::speed, 5.0);
  return result;
}

GAME_BINDER(scr_wallparticles)
