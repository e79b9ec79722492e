// scr_shop_shadow(): a card touching a lower or right neighbour sits one depth step behind it (the
// right neighbour wins when both touch), then the card's drop shadow is drawn 6 pixels down-right.
#include "game/scripts/shop/shop_scripts.h"

using namespace game;

namespace {
constexpr double kTouch = 6, kShadowAlpha = 0.3;

// Behind the shop card nearest to (px, py).
void BehindNearest(CInstance* self, CInstance* other, double px, double py) {
  const bdl::Ctx c{self, other};
  const bdl::Value neighbour = c.Call(F::instance_nearest, bdl::Value(px), bdl::Value(py), Object(shop::kShopParent));
  SetMy(self, V::a, neighbour);
  SetOwn(self, V::depth, Get(self, other, neighbour, V::depth) + 1.0);
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_shop_shadow, 1) {
  BDL_SCRIPT("bdl_Script_scr_shop_shadow", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value parent = Object(shop::kShopParent);
  const double x = Own(self, V::x).AsReal(), y = Own(self, V::y).AsReal();
  if (bdl::Truth(c.Call(F::instance_exists, parent))) {
    BDL_LINE(2);
    if (bdl::Truth(c.Call(F::place_meeting, bdl::Value(x), bdl::Value(y + kTouch), parent)))
      BehindNearest(self, other, x, y + Own(self, V::sprite_height).AsReal() + kTouch);
    BDL_LINE(3);
    if (bdl::Truth(c.Call(F::place_meeting, bdl::Value(x + kTouch), bdl::Value(y), parent)))
      BehindNearest(self, other, x + Own(self, V::sprite_width).AsReal() + kTouch, y);
  }
  BDL_LINE(4);
  // A card placed without a sprite of its own has no shadow to draw.
  const bdl::Value sprite = Own(self, V::sprite_index);
  if (sprite < 0.0) return result;
  c.Call(F::draw_sprite_ext, sprite, Own(self, V::image_index), bdl::Value(x + kTouch), bdl::Value(y + kTouch),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), bdl::Value(0.0),
         bdl::Value(kShadowAlpha));
  return result;
}

GAME_BINDER(scr_shop_shadow)
