// The shadowed text of draw_text_shadow and draw_text_shadow_ext: the shadow at (x + dx, y + dy)
// in its colour and alpha, then the text in its colour at alpha 1; the colour is white after.
#pragma once
#include "game/common/access.h"

namespace game {

inline void DrawShadowed(CInstance* self, CInstance* other, const RValue& x, const RValue& y, const RValue& text,
                         const RValue& colour, const RValue& shadowColour, const RValue& shadowAlpha,
                         const RValue& dx, const RValue& dy) {
  const bdl::Value converted = Call(F::string_hash_to_newline, self, other, text);
  Call(F::draw_set_colour, self, other, shadowColour);
  Call(F::draw_set_alpha, self, other, shadowAlpha);
  Call(F::draw_text, self, other, bdl::Add(x, dx), bdl::Add(y, dy), converted);
  Call(F::draw_set_colour, self, other, colour);
  Call(F::draw_set_alpha, self, other, bdl::Value(1.0));
  Call(F::draw_text, self, other, x, y, converted);
  Call(F::draw_set_colour, self, other, bdl::Value(16777215.0));
}

}  // namespace game
