// scr_growOnHover(selected, low, high, frames): the card's `size` moves by high / frames per call,
// up to its own `maxSize` while selected and down to `low` otherwise; the sprite takes the size.
#include <algorithm>

#include "game/scripts/shop/shop_scripts.h"

using namespace game;

RValue& bdl_Script_scr_growOnHover(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_growOnHover", 1);
  const bool selected = bdl::Truth(bdl::Arg(argc, argv, 0));
  const double low = bdl::Arg(argc, argv, 1).AsReal();
  const double rate = bdl::Arg(argc, argv, 2).AsReal() / bdl::Arg(argc, argv, 3).AsReal();
  SetMy(self, V::isSelected, selected);
  BDL_LINE(2);
  const double size = My(self, V::size).AsReal();
  const double next = selected ? std::min(size + rate, My(self, V::maxSize).AsReal()) : std::max(size - rate, low);
  SetMy(self, V::size, next);
  SetOwn(self, V::image_xscale, next);
  SetOwn(self, V::image_yscale, next);
  return result;
}

GAME_BINDER(scr_growOnHover)
