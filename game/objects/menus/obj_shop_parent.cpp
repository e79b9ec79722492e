// The card every shop item and menu button of the game inherits: its start values, its shadow and
// own sprite, and the hover highlight with growth and the lock overlay drawn over it.
#include "game/scripts/shop/shop_scripts.h"

using namespace game;

namespace {
// The hover highlight and the lock overlay the cards draw over themselves. The highlight is a flat
// white square (origin at its top left) laid over the card's own rectangle: cards differ in size
// and origin (96 or 152 wide, the word buttons with their origin 48 from the left), so a mark of
// one size and origin would stand off a card's middle and over its neighbour's edge.
constexpr int32_t kHoverHighlight = 950, kLockOverlay = 718;
constexpr double kCardWhite = 16777215;

// The hover highlight over the rectangle the card's sprite covers at (x, y) at the card's scale
// `size` (which its image scale follows), faint by `alpha`; a card without a sprite has no
// rectangle of its own and is not marked.
void DrawHoverHighlight(CInstance* self, CInstance* other, double size, double alpha) {
  const bdl::Ctx c{self, other};
  const bdl::Value card = Own(self, V::sprite_index);
  if (!(card >= 0.0)) return;
  const bdl::Value mark = Sprite(kHoverHighlight);
  const double left = Own(self, V::x).AsReal() - c.Call(F::sprite_get_xoffset, card).AsReal() * size;
  const double top = Own(self, V::y).AsReal() - c.Call(F::sprite_get_yoffset, card).AsReal() * size;
  const double xscale =
      size * c.Call(F::sprite_get_width, card).AsReal() / c.Call(F::sprite_get_width, mark).AsReal();
  const double yscale =
      size * c.Call(F::sprite_get_height, card).AsReal() / c.Call(F::sprite_get_height, mark).AsReal();
  c.Call(F::draw_sprite_ext, mark, bdl::Value(0.0), bdl::Value(left), bdl::Value(top), bdl::Value(xscale),
         bdl::Value(yscale), bdl::Value(0.0), bdl::Value(kCardWhite), bdl::Value(alpha));
}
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
    DrawHoverHighlight(self, other, size, 0.25 * size / dfSize);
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
