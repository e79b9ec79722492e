// The sold-out flames a maxed shop card places on itself: its own flickering animation, squeezed
// to the card, animating a frame a step, drawn just behind the nearest card.
#include "game/objects/shop/shop_item.h"

using namespace game;

void bdl_Object_obj_maxflames_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_maxflames_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetOwn(self, V::sprite_index, Sprite(shop::spr::kMaxFlames));
  SetOwn(self, V::image_speed, 1.0);
  SetOwn(self, V::image_xscale, 0.53);
  SetOwn(self, V::image_yscale, 0.43);
  SetOwn(self, V::depth, Own(self, V::depth) + 500.0);
  BDL_LINE(2);
  // A flame made with no card about keeps its own depth, 500 behind its object's.
  if (!bdl::Truth(c.Call(F::instance_exists, Object(shop::kShopParent)))) return;
  SetMy(self, V::s, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(shop::kShopParent)));
  SetOwn(self, V::depth, Get(self, other, My(self, V::s), V::depth) + 1.0);
}
