/*
 * Puts locks in the place of cards and draws the texts of cards sold in levels. The price lines
 * compare the level they are given with the card's own maxlevel, so the card must have set it, and
 * realprice too for the gold line, before drawing. The texts beside a card use a fixed offset from
 * its position, while the price lines go through the menus' hover text.
 */
#include "game/objects/shop/base_shop.h"

namespace game::shop {

namespace {
const RValue& CurrentText() {
  static const bdl::ConstString kCurrent("  Current Level: ");
  return kCurrent;
}
const RValue& MaxText() {
  static const bdl::ConstString kMax("MAX!  Current Level: ");
  return kMax;
}
}  // namespace

bdl::Value PutLock(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  const bdl::Value lock = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(object));
  // Holds only the latest lock: a boss contract short of both levels puts two in one step, so
  // callers set each lock's variables through the returned value.
  SetMy(self, V::i, lock);
  return lock;
}

void LevelPriceLine(CInstance* self, CInstance* other, const RValue& price, const RValue& level) {
  const bdl::Value text = Text(self, other, level);
  if (bdl::Value(level) < My(self, V::maxlevel))
    menu::HoverText(self, other, bdl::Value(price) + CurrentText() + text, false);
  if (bdl::Value(level) == My(self, V::maxlevel)) menu::HoverText(self, other, MaxText() + text, false);
}

void GoldPriceLine(CInstance* self, CInstance* other, const RValue& level) {
  static const bdl::ConstString kEmpty(""), kGold("G");
  bdl::Value line = kEmpty;
  const bdl::Value text = Text(self, other, level);
  if (bdl::Value(level) < My(self, V::maxlevel))
    line = Text(self, other, My(self, V::realprice)) + kGold + CurrentText() + text;
  else if (bdl::Value(level) == My(self, V::maxlevel))
    line = MaxText() + text;
  menu::HoverText(self, other, line, false);
}

void TextBeside(CInstance* self, CInstance* other, const RValue& text, double up) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_outline_text, Own(self, V::x) - 25.0, Own(self, V::y) - up, text);
}

bool DrawDescribedBeside(CInstance* self, CInstance* other, const RValue& description) {
  menu::ShadowAndSelf(self, other);
  if (!menu::Hovered(self, other)) return false;
  TextBeside(self, other, description, kDescriptionUp);
  return true;
}

}  // namespace game::shop
