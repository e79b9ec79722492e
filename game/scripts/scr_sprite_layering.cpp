// scr_sprite_layering(object, spacing): sorts the caller just behind the nearest instance of the
// object when that instance's y + spacing lies below the caller's y, else just in front of it, so
// that what stands lower on the screen is drawn on top. Nothing changes when no such instance exists.
#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

BDL_DIRECT_SCRIPT(bdl_Script_scr_sprite_layering, 2) {
  BDL_SCRIPT("bdl_Script_scr_sprite_layering", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::object, bdl::Arg(argc, argv, 0));
  SetMy(self, V::spacing, bdl::Arg(argc, argv, 1));
  BDL_LINE(2);
  const bdl::Value object = My(self, V::object);
  if (!bdl::Truth(c.Call(F::instance_exists, object))) return result;
  SetMy(self, V::no, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), object));
  BDL_LINE(3);
  const bdl::Value no = My(self, V::no);
  const bdl::Value depth = Get(self, other, no, V::depth);
  if (Get(self, other, no, V::y) + My(self, V::spacing) > Own(self, V::y))
    SetOwn(self, V::depth, depth + 1.0);
  else
    SetOwn(self, V::depth, depth - 1.0);
  return result;
}

GAME_BINDER(scr_sprite_layering)
