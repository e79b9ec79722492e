// The card every shop item and menu button of the game inherits: its start values, its shadow and
// own sprite, and the hover highlight with growth and the lock overlay drawn over it.
#include "game/scripts/shop/shop_scripts.h"

using namespace game;

namespace {
// The hover highlight and the lock overlay the cards draw over themselves.
constexpr int32_t kHoverHighlight = 685, kLockOverlay = 718;
constexpr double kCardWhite = 16777215;
}  // namespace

void bdl_Object_obj_shop_parent_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shop_parent_Create_0");
  BDL_LINE(1);
  shop::CardStart(self, other, 0.15);
}

void bdl_Object_obj_shop_parent_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shop_parent_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Run(bdl_Script_scr_shop_shadow);
  // Cards placed without a sprite (buttons whose art the room draws) draw nothing themselves.
  if (Own(self, V::sprite_index) >= 0.0) c.Call(F::draw_self);
}

void bdl_Object_obj_shop_parent_Draw_73(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shop_parent_Draw_73");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  const double size = My(self, V::size).AsReal(), dfSize = My(self, V::dfSize).AsReal();
  if (bdl::Truth(c.Call(F::place_meeting, x, y, Object(shop::kCursor)))) {
    BDL_LINE(2);
    c.Call(F::draw_sprite_ext, Sprite(kHoverHighlight), bdl::Value(0.0), x, y, bdl::Value(size * 1.5), bdl::Value(size),
           bdl::Value(0.0), bdl::Value(kCardWhite), bdl::Value(0.25 * size / dfSize));
    c.Run(bdl_Script_scr_growOnHover, Bool(true), bdl::Value(1.0), bdl::Value(1.1), bdl::Value(30.0));
  } else {
    BDL_LINE(3);
    c.Run(bdl_Script_scr_growOnHover, Bool(false), bdl::Value(dfSize), bdl::Value(dfSize * 1.1), bdl::Value(30.0));
  }
  BDL_LINE(4);
  if (bdl::Truth(My(self, V::drawOverlay)))
    c.Call(F::draw_sprite_ext, Sprite(kLockOverlay), bdl::Value(0.0), x, y, bdl::Value(size), bdl::Value(size),
           bdl::Value(0.0), bdl::Value(kCardWhite), bdl::Value(0.75));
}
