// Where the cards' texts go: the description at the anchor, the price 60 pixels below, over a
// panel drawn behind the cards.
#include "game/scripts/shop/shop_scripts.h"

using namespace game;

namespace {
constexpr int32_t kMessagePanel = 632;
}

void bdl_Object_obj_merchantMessageAnchor_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_merchantMessageAnchor_Create_0");
  BDL_LINE(1);
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  SetMy(self, V::descriptionLocationX, x);
  SetMy(self, V::descriptionLocationY, y);
  SetMy(self, V::priceLocationX, x);
  SetMy(self, V::priceLocationY, bdl::Add(y, 60.0));
}

void bdl_Object_obj_merchantMessageAnchor_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_merchantMessageAnchor_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetOwn(self, V::depth, 99.0);
  const double x = Own(self, V::x).AsReal(), y = Own(self, V::y).AsReal();
  c.Call(F::draw_sprite_ext, Sprite(kMessagePanel), bdl::Value(0.0), bdl::Value(x - 8), bdl::Value(y - 8),
         bdl::Value(0.73), bdl::Value(0.55), bdl::Value(0.0), bdl::Value(16777215.0), Own(self, V::image_alpha));
}
