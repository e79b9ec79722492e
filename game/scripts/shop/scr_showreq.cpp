// scr_showreq(level): what the calling lock card requires, white with a black outline in the number
// font, inside the card (152 x 32 around its origin 48 from the left) just right of its padlock
// and in the middle of its height. A level is a number of one or two digits, at up to one and a
// half times the font's size and clear of the caption that the card's picture carries past its
// pixel 96. A requirement that is a text (a level and what else it needs, "10 Player, And Gunman
// lvl 4") stands on two lines, broken after its first comma, over the rest of the card, at the
// size that fits there. The font the number found is given back after it, so that the texts drawn
// later (the cards' hover texts, the HUD of the next round) keep their own.
#include <algorithm>

#include "game/scripts/shop/shop_scripts.h"

using namespace game;

namespace {
constexpr int32_t kNumberFont = 2;
// Room pixels from the card's origin: the first pixel right of the padlock, the last before the
// caption (a level) or before the card's right edge (a text), and the height a text may take with
// its one-pixel outline inside the card's 32.
constexpr double kLeft = -17, kLevelRight = 47, kTextRight = 100, kHeight = 28;
constexpr double kLevelScale = 1.5;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_showreq, 1) {
  BDL_SCRIPT("bdl_Script_scr_showreq", 1);
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kComma(", "), kBrokenComma(",#");
  const bdl::Value level(bdl::Arg(argc, argv, 0));
  const bdl::Value foundFont = c.Call(F::draw_get_font);
  c.Call(F::draw_set_font, AssetRef(kNumberFont, REFTYPE_FONT));
  c.Call(F::draw_set_colour, bdl::Value(16777215.0));
  BDL_LINE(2);
  const bool isText = level.Kind() == VALUE_STRING;
  const bdl::Value text =
      isText ? c.Call(F::string_replace, level, kComma, kBrokenComma) : c.Call(F::string, level);
  const bdl::Value shown = c.Call(F::string_hash_to_newline, text);
  const double width = std::max(1.0, c.Call(F::string_width, shown).AsReal()),
               height = std::max(1.0, c.Call(F::string_height, shown).AsReal());
  const double room = (isText ? kTextRight : kLevelRight) - kLeft;
  const double scale = std::min({kLevelScale, room / width, kHeight / height});
  const bdl::Value x = Own(self, V::x) + kLeft;
  const bdl::Value y = Own(self, V::y) - height * scale / 2;
  c.Run(bdl_Script_scr_outline_text_size, x, y, text, bdl::Value(0.0), bdl::Value(scale));
  c.Call(F::draw_set_font, foundFont);
  return result;
}

GAME_BINDER(scr_showreq)
