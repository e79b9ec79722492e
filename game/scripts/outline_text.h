// The outlined-text draw shared by the scr_outline_text family: eight copies one unit apart in
// the outline colour, then the text in its colour at (x, y). Every copy goes through
// string_hash_to_newline; a scale (when given) applies to all nine copies.
#pragma once
#include "game/common/access.h"

namespace game {

inline void DrawOutlined(CInstance* self, CInstance* other, const RValue& x, const RValue& y, const RValue& text,
                         const RValue& outline, const RValue& colour, const RValue* scale) {
  static const int kOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  auto draw = [&](const RValue& dx, const RValue& dy) {
    bdl::Value converted = Call(F::string_hash_to_newline, self, other, text);
    if (scale)
      Call(F::draw_text_transformed, self, other, dx, dy, converted, *scale, *scale, bdl::Value(0.0));
    else
      Call(F::draw_text, self, other, dx, dy, converted);
  };
  Call(F::draw_set_colour, self, other, outline);
  for (const auto& o : kOffsets) draw(bdl::Add(x, double(o[0])), bdl::Add(y, double(o[1])));
  Call(F::draw_set_colour, self, other, colour);
  draw(x, y);
}

}  // namespace game
