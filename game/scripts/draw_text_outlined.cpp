// draw_text_outlined(x, y, text, colour, outline colour): four outline copies (left, right, up,
// down), then the text; the colour is white after, the alpha untouched.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_draw_text_outlined, 5) {
  BDL_SCRIPT("bdl_Script_draw_text_outlined", 1);
  const bdl::Ctx c{self, other};
  static const int kOffsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  const RValue& x = bdl::Arg(argc, argv, 0);
  const RValue& y = bdl::Arg(argc, argv, 1);
  const bdl::Value text = c.Call(F::string_hash_to_newline, bdl::Arg(argc, argv, 2));
  c.Call(F::draw_set_colour, bdl::Arg(argc, argv, 4));
  BDL_LINE(2);
  for (const auto& o : kOffsets) c.Call(F::draw_text, bdl::Add(x, double(o[0])), bdl::Add(y, double(o[1])), text);
  BDL_LINE(3);
  c.Call(F::draw_set_colour, bdl::Arg(argc, argv, 3));
  c.Call(F::draw_text, x, y, text);
  BDL_LINE(4);
  c.Call(F::draw_set_colour, bdl::Value(16777215.0));
  return result;
}

GAME_BINDER(draw_text_outlined)
