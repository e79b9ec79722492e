// A debris piece of a wall or floor (the wood piece; the stone, brick, iron, obi and diamond
// pieces are its children and share its events). Made as rubble: it shows one of its sprite's
// first four frames at random, does not animate and stays for the rest of the room. A piece that
// its creator marks as dying counts five Steps down and is gone in the fifth. In the mode without
// walls every piece removes itself as it is made.
#include "game/scripts/walls/walls.h"

using namespace game;
using namespace game::walls;

void bdl_Object_obj_wallwoodpart_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwoodpart_Create_0");
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(GetGlobal(V::walls))) c.Call(F::instance_destroy);
  BDL_LINE(2);
  SetMy(self, V::dies, false);
  SetMy(self, V::flying, false);
  BDL_LINE(3);
  SetOwn(self, V::image_index, c.Call(F::random, bdl::Value(4.0)));
  SetOwn(self, V::image_speed, 0.0);
  BDL_LINE(5);
  c.Run(bdl_Script_scr_wallini);
}

void bdl_Object_obj_wallwoodpart_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_wallwoodpart_Step_0");
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(My(self, V::dies))) return;
  SubMy(self, V::o, 1.0);
  if (My(self, V::o) <= 0.0) c.Call(F::instance_destroy);
}
