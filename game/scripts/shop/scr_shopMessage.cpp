// scr_shopMessage(text = "", description = false, colour = white): the text at the message
// anchor's description place when the flag is true, else at its price place, scaled 1.25 with a
// black outline. An undefined argument counts as a missing one.
#include "game/scripts/shop/shop_scripts.h"

using namespace game;

RValue& bdl_Script_scr_shopMessage(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_shopMessage", 1);
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kEmpty("");
  // A missing or undefined argument takes its default.
  auto given = [&](int n) { return argc > n && bdl::Arg(argc, argv, n).Kind() != VALUE_UNDEFINED; };
  const bdl::Value text = given(0) ? bdl::Value(bdl::Arg(argc, argv, 0)) : bdl::Value(kEmpty);
  const bool description = given(1) && bdl::Truth(bdl::Arg(argc, argv, 1));
  const bdl::Value colour = given(2) ? bdl::Value(bdl::Arg(argc, argv, 2)) : bdl::Value(16777215.0);
  BDL_LINE(2);
  const bdl::Value anchor = Object(shop::kMessageAnchor);
  const bdl::Value x = GetOn(self, other, anchor, description ? V::descriptionLocationX : V::priceLocationX);
  const bdl::Value y = GetOn(self, other, anchor, description ? V::descriptionLocationY : V::priceLocationY);
  BDL_LINE(3);
  c.Run(bdl_Script_scr_outline_text_size_dd, x, y, text, bdl::Value(1.25), bdl::Value(0.0), colour);
  return result;
}

GAME_BINDER(scr_shopMessage)
