// The weapon levels all players share: the main attack (`gunlvl`, 1 to 10, paid in money) and the
// pierce of their bullets (`penlvl`, up to 5, paid in gold). Each next level costs the price of the
// current level and needs a player level that rises with it; a card out of reach gives way to a
// level lock, and a maxed card carries the sold-out marker. The gun draws at its own depth; the
// pierce card sits just behind the cursor while hovered.
#include "game/objects/shop/shop_item.h"

using namespace game;

namespace {

using shop::Row;

struct WeaponCard {
  V level, currency;
  double maxlevel, gateFactor;
  const Row* prices;
  size_t priceCount;
};

constexpr Row kGunPrices[] = {{1, 100},  {2, 250},  {3, 500},   {4, 750},   {5, 1500},
                                   {6, 2500}, {7, 5000}, {8, 10000}, {9, 500000}};
constexpr Row kPenPrices[] = {{0, 10}, {1, 10}, {2, 25}, {3, 50}, {4, 100}};

constexpr WeaponCard kGun{V::gunlvl, V::money, 10, 3, kGunPrices, 9};
constexpr WeaponCard kPen{V::penlvl, V::gold, 5, 5, kPenPrices, 5};

void WeaponStep(CInstance* self, CInstance* other, const WeaponCard& card) {
  SetMy(self, V::maxlevel, card.maxlevel);
  const bdl::Value level = GetGlobal(card.level);
  const bdl::Value required = level * card.gateFactor;
  if (GetGlobal(V::playerlvl) < required && level != My(self, V::maxlevel)) shop::LockInPlace(self, other, required);
  if (My(self, V::maxlevel) == level) shop::MarkSoldOut(self, other);
  shop::ByLevel(self, V::price, level, card.prices, card.priceCount);
  shop::RoundPrice(self, other);
  if (!menu::Pressed(self, other)) return;
  const bdl::Value realprice = My(self, V::realprice);
  if (GetGlobal(card.currency) >= realprice && level < My(self, V::maxlevel)) {
    shop::PurchaseSound(self, other);
    SetGlobal(card.level, level + 1.0);
    SetGlobal(card.currency, GetGlobal(card.currency) - realprice);
  }
}

}  // namespace

void bdl_Object_obj_buy_gun_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_gun_Step_0");
  WeaponStep(self, other, kGun);
}

void bdl_Object_obj_buy_gun_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_gun_Draw_0");
  static const bdl::ConstString kDescription("Power Up Your Main Attack!"), kCurrent("  Current Level: "),
      kMax("MAX!  Current Level: ");
  BDL_LINE(1);
  if (!shop::DrawDescribed(self, other, kDescription)) return;
  BDL_LINE(2);
  const bdl::Value level = GetGlobal(V::gunlvl);
  BDL_LINE(3);
  if (level < My(self, V::maxlevel))
    menu::HoverText(self, other,
                    shop::Dollars(self, other, My(self, V::realprice)) + kCurrent + shop::Text(self, other, level),
                    false);
  BDL_LINE(4);
  if (level == 10.0) menu::HoverText(self, other, kMax + shop::Text(self, other, level), false);
}

void bdl_Object_obj_buy_pen_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_pen_Step_0");
  WeaponStep(self, other, kPen);
}

void bdl_Object_obj_buy_pen_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_pen_Draw_0");
  static const bdl::ConstString kDescription("Bullets Pierce Enemies!"), kGold("G"), kCurrent("  Current Level: "),
      kMax("MAX!  Current Level: ");
  BDL_LINE(1);
  if (!shop::DrawDescribed(self, other, kDescription)) return;
  BDL_LINE(2);
  const bdl::Value level = GetGlobal(V::penlvl), maxlevel = My(self, V::maxlevel);
  bdl::Value text;
  if (level < maxlevel)
    text = shop::Text(self, other, My(self, V::realprice)) + kGold + kCurrent + shop::Text(self, other, level);
  else if (level == maxlevel)
    text = kMax + shop::Text(self, other, level);
  BDL_LINE(3);
  SetOwn(self, V::depth, shop::CursorDepth(self, other) + 1.0);
  BDL_LINE(4);
  menu::HoverText(self, other, text, false);
}
