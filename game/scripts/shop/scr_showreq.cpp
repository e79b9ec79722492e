// scr_showreq(level): the required level as a large white number with a black outline over the
// calling lock card, in the number font; a two-digit level starts further left. The font the
// number found is given back after it, so that the texts drawn later (the cards' hover texts, the
// HUD of the next round) keep their own.
#include "game/scripts/shop/shop_scripts.h"

using namespace game;

namespace {
constexpr int32_t kNumberFont = 2;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_showreq, 1) {
  BDL_SCRIPT("bdl_Script_scr_showreq", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value level(bdl::Arg(argc, argv, 0));
  const bdl::Value foundFont = c.Call(F::draw_get_font);
  c.Call(F::draw_set_font, AssetRef(kNumberFont, REFTYPE_FONT));
  c.Call(F::draw_set_colour, bdl::Value(16777215.0));
  BDL_LINE(2);
  const double left = level < 10.0 ? 16 : 32;
  const bdl::Value x = Own(self, V::x) - left;
  const bdl::Value y = Own(self, V::y) - 24.0;
  c.Run(bdl_Script_scr_outline_text_size, x, y, c.Call(F::string, level), bdl::Value(0.0), bdl::Value(3.0));
  c.Call(F::draw_set_font, foundFont);
  return result;
}

GAME_BINDER(scr_showreq)
