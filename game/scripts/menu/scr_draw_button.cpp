// scr_draw_button(style, x, x2, y, y2, outline, colour, label): style 3 lays the bar under the
// label (four bars wide, its height following the caller's `sizemod`); the label is drawn centred
// on (x, y) in the two colours, and the text alignment is put back as it was.
#include "game/scripts/menu/menu_scripts.h"

using namespace game;

namespace {
constexpr int32_t kButtonBar = 176;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_draw_button, 8) {
  BDL_SCRIPT("bdl_Script_scr_draw_button", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value style = bdl::Arg(argc, argv, 0), x = bdl::Arg(argc, argv, 1), y = bdl::Arg(argc, argv, 3);
  const bdl::Value outline = bdl::Arg(argc, argv, 5), colour = bdl::Arg(argc, argv, 6), label = bdl::Arg(argc, argv, 7);
  if (style == 3.0)
    c.Call(F::draw_sprite_ext, Sprite(kButtonBar), bdl::Value(0.0), x, y, bdl::Value(4.0), My(self, V::sizemod) * 0.65,
           bdl::Value(0.0), bdl::Value(16777215.0), Own(self, V::image_alpha));
  BDL_LINE(2);
  const bdl::Value halign = c.Call(F::draw_get_halign), valign = c.Call(F::draw_get_valign);
  c.Call(F::draw_set_halign, bdl::Value(1.0));
  c.Call(F::draw_set_valign, bdl::Value(1.0));
  c.Run(bdl_Script_scr_outline_text_size_dd, x, y, label, My(self, V::sizemod) * 1.75, outline, colour);
  c.Call(F::draw_set_valign, valign);
  c.Call(F::draw_set_halign, halign);
  return result;
}

GAME_BINDER(scr_draw_button)
