// What every menu button shares: it is hovered while the menu cursor overlaps it at its own place,
// pressed when hovered and the card input reports a fresh press in the same step, shows its value
// by its size (full when its value is the current one, three quarters otherwise) or its hover by
// frame 1, and draws its shadow, itself and, while hovered, its texts at the message anchor.
#pragma once
#include "game/scripts/shop/shop_scripts.h"

namespace game::menu {

constexpr double kOnScale = 1, kOffScale = 0.75;

// The menu cursor overlaps the button at the button's own position.
inline bool Hovered(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  return bdl::Truth(c.Call(F::place_meeting, x, y, Object(shop::kCursor)));
}

// Hovered, then the card input of this step: true when the button was pressed. A button that is not
// hovered reads no input.
inline bool Pressed(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (!Hovered(self, other)) return false;
  c.Run(bdl_Script_scr_shopbuttons);
  return bdl::Truth(My(self, V::buy));
}

// The on look (full size) or the off look (three quarters).
inline void Look(CInstance* self, CInstance* other, bool on) {
  const double scale = on ? kOnScale : kOffScale;
  SetOwn(self, V::image_xscale, scale);
  SetOwn(self, V::image_yscale, scale);
}

// An action button shows frame 1 while hovered and frame 0 otherwise; true when hovered.
inline bool HoverFrame(CInstance* self, CInstance* other) {
  const bool hovered = Hovered(self, other);
  SetOwn(self, V::image_index, hovered ? 1.0 : 0.0);
  return hovered;
}

// The drop shadow, then the button itself.
inline void ShadowAndSelf(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_shop_shadow);
  c.Call(F::draw_self);
}

// One hover text, white, at the description place or at the price place.
inline void HoverText(CInstance* self, CInstance* other, const RValue& text, bool description) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_shopMessage, text, Bool(description));
}

}  // namespace game::menu
