// The outlined-text draw shared by the scr_outline_text family: eight copies one unit apart in
// the outline colour, then the text in its colour at (x, y). Every copy goes through
// string_hash_to_newline; a scale (when given) applies to all nine copies.
#pragma once
#include "game/common/access.h"

namespace game {

inline void DrawOutlined(CInstance* self, CInstance* other, const RValue& x, const RValue& y, const RValue& text,
                         const RValue& outline, const RValue& colour, const RValue* scale) {
  const bdl::Ctx c{self, other};
  static const int kOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  auto draw = [&](const RValue& dx, const RValue& dy) {
    bdl::Value converted = c.Call(F::string_hash_to_newline, text);
    if (scale)
      c.Call(F::draw_text_transformed, dx, dy, converted, *scale, *scale, bdl::Value(0.0));
    else
      c.Call(F::draw_text, dx, dy, converted);
  };
  c.Call(F::draw_set_colour, outline);
  for (const auto& o : kOffsets) draw(bdl::Add(x, double(o[0])), bdl::Add(y, double(o[1])));
  c.Call(F::draw_set_colour, colour);
  draw(x, y);
}

}  // namespace game
