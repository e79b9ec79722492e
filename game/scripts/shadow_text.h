// The shadowed text of draw_text_shadow and draw_text_shadow_ext: the shadow at (x + dx, y + dy)
// in its colour and alpha, then the text in its colour at alpha 1; the colour is white after.
#pragma once
#include "game/common/access.h"

namespace game {

inline void DrawShadowed(CInstance* self, CInstance* other, const RValue& x, const RValue& y, const RValue& text,
                         const RValue& colour, const RValue& shadowColour, const RValue& shadowAlpha,
                         const RValue& dx, const RValue& dy) {
  const bdl::Ctx c{self, other};
  const bdl::Value converted = c.Call(F::string_hash_to_newline, text);
  c.Call(F::draw_set_colour, shadowColour);
  c.Call(F::draw_set_alpha, shadowAlpha);
  c.Call(F::draw_text, bdl::Add(x, dx), bdl::Add(y, dy), converted);
  c.Call(F::draw_set_colour, colour);
  c.Call(F::draw_set_alpha, bdl::Value(1.0));
  c.Call(F::draw_text, x, y, converted);
  c.Call(F::draw_set_colour, bdl::Value(16777215.0));
}

}  // namespace game
