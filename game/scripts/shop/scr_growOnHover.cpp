// scr_growOnHover(selected, rest, growth, steps): the item's `size` moves by growth / steps per
// call, up to its own `maxSize` while selected and down to the rest size otherwise, held exactly at
// either end (within the runtime's tolerance); the sprite takes the size.
#include "game/scripts/shop/shop_scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_growOnHover, 4) {
  BDL_SCRIPT("bdl_Script_scr_growOnHover", 1);
  SetMy(self, V::isSelected, bdl::Arg(argc, argv, 0));
  BDL_LINE(2);
  const bdl::Value step = bdl::Div(bdl::Arg(argc, argv, 2), bdl::Arg(argc, argv, 3));
  BDL_LINE(3);
  if (bdl::Truth(My(self, V::isSelected))) {
    AddMy(self, V::size, step);
    if (My(self, V::size) >= My(self, V::maxSize)) SetMy(self, V::size, My(self, V::maxSize));
  } else {
    SubMy(self, V::size, step);
    const RValue& rest = bdl::Arg(argc, argv, 1);
    if (bdl::LessEq(My(self, V::size), rest)) SetMy(self, V::size, rest);
  }
  BDL_LINE(5);
  SetOwn(self, V::image_xscale, My(self, V::size));
  SetOwn(self, V::image_yscale, My(self, V::size));
  return result;
}

GAME_BINDER(scr_growOnHover)
