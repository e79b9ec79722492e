// The sold-out flames a maxed shop card places on itself: its own flickering animation, squeezed
// to the card, drawn just behind the nearest card.
#include "game/objects/shop/shop_item.h"

using namespace game;

void bdl_Object_obj_maxflames_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_maxflames_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetOwn(self, V::sprite_index, Sprite(shop::spr::kMaxFlames));
  SetOwn(self, V::image_xscale, 0.53);
  SetOwn(self, V::image_yscale, 0.43);
  BDL_LINE(2);
  const bdl::Value card = c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(shop::kShopParent));
  SetOwn(self, V::depth, Get(self, other, card, V::depth) + 1.0);
}
