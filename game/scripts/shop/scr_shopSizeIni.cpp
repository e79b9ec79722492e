// scr_shopSizeIni(): the caller's hover-growth state, resting at its current x scale.
#include "game/scripts/shop/shop_scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_shopSizeIni, 1) {
  BDL_SCRIPT("bdl_Script_scr_shopSizeIni", 1);
  SetMy(self, V::drawOverlay, false);
  SetMy(self, V::dfSize, Own(self, V::image_xscale));
  SetMy(self, V::size, My(self, V::dfSize));
  SetMy(self, V::maxSize, My(self, V::dfSize) * 1.1);
  SetMy(self, V::isSelected, false);
  return result;
}

GAME_BINDER(scr_shopSizeIni)
