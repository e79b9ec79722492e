// The defense cards of the base shop: the gunman tower and the machine-gun, rocket and shockwave
// turrets, sold level by level for money. Each step a card reads its level row, gives way to a
// level lock while the players' level (or, for the turrets, the base level) falls short, marks a
// fully bought defense with flames, and sells the next level on a press it can pay for. A purchase
// only raises the level, owns the defense and takes the price: the placed defenses read the rest.
#include "game/objects/shop/base_shop.h"

using namespace game;

namespace {

constexpr int kMostLevels = 10;

struct DefenseCard {
  V level, owned;
  int levels;
  double baseNeeded;         // 0: no base gate
  bool roundsMoney;          // the gunman card rounds the money before it compares
  double reqlvl[kMostLevels];
  double price[kMostLevels];
};

constexpr DefenseCard kGunmanCard{V::gunmanlvl,
                                  V::gunman,
                                  9,
                                  0,
                                  true,
                                  {4, 7, 10, 12, 14, 17, 20, 23, 27},
                                  {20, 150, 500, 2000, 4000, 10000, 15000, 25000, 50000}};
constexpr DefenseCard kMachineCard{V::machinelvl,
                                   V::machine,
                                   8,
                                   2,
                                   false,
                                   {9, 12, 15, 18, 21, 24, 28, 34},
                                   {500, 1000, 2500, 5000, 10000, 20000, 50000, 70000}};
constexpr DefenseCard kRocketCard{V::rocketlvl,
                                  V::rocket,
                                  10,
                                  3,
                                  false,
                                  {13, 16, 18, 20, 23, 26, 29, 32, 35, 38},
                                  {500, 750, 1500, 2500, 4000, 7500, 15000, 25000, 75000, 100000}};
constexpr DefenseCard kShockwaveCard{V::shocklvl,
                                     V::shockwave,
                                     7,
                                     5,
                                     false,
                                     {20, 22, 24, 27, 30, 34, 39},
                                     {6000, 7500, 10000, 15000, 30000, 50000, 150000}};

// `variable` takes the table's entry for the current level; past the table it keeps its value.
void FromTable(CInstance* self, V variable, const DefenseCard& card, const double* table) {
  const bdl::Value level = GetGlobal(card.level);
  for (int k = 0; k < card.levels; ++k)
    if (level == double(k)) SetMy(self, variable, table[k]);
}

bool Gated(CInstance* self, const DefenseCard& card) {
  if (GetGlobal(V::playerlvl) < My(self, V::reqlvl)) return true;
  return card.baseNeeded > 0 && GetGlobal(V::baselvl) < card.baseNeeded;
}

// The gunman's lock shows its level; a turret's names both the player level and the base it needs.
void GiveWay(CInstance* self, CInstance* other, const DefenseCard& card) {
  static const bdl::ConstString kPlayer(" Player, #Level "), kBase(" Base");
  const bdl::Value reqlvl = My(self, V::reqlvl);
  if (card.baseNeeded <= 0) {
    shop::LockInPlace(self, other, reqlvl);
    return;
  }
  const bdl::Ctx c{self, other};
  const bdl::Value lock = shop::PutLock(self, other, shop::kLockedCard);
  const bdl::Value text =
      c.Call(F::string, reqlvl) + c.Call(F::string, kPlayer + c.Call(F::string, bdl::Value(card.baseNeeded)) + kBase);
  SetOn(self, other, lock, V::reqlvltext, text);
  SetOn(self, other, lock, V::reqlvl, reqlvl);
  SetOn(self, other, lock, V::dispSprite, Own(self, V::sprite_index));
  c.Call(F::instance_destroy);
}

void DefenseStep(CInstance* self, CInstance* other, const DefenseCard& card) {
  const bdl::Ctx c{self, other};
  FromTable(self, V::reqlvl, card, card.reqlvl);
  // A card that gives way still runs the rest of this step.
  if (Gated(self, card)) GiveWay(self, other, card);
  SetMy(self, V::maxlevel, double(card.levels));
  if (My(self, V::maxlevel) == GetGlobal(card.level)) shop::MarkSoldOut(self, other);
  FromTable(self, V::price, card, card.price);
  SetMy(self, V::realprice,
        c.Call(F::round, My(self, V::price) * GetGlobal(V::shopmodifier) * GetGlobal(V::defensePriceMultiplier)));
  if (!menu::Pressed(self, other)) return;
  const bdl::Value money = card.roundsMoney ? c.Call(F::round, GetGlobal(V::money)) : GetGlobal(V::money);
  const bdl::Value realprice = My(self, V::realprice);
  if (!(money >= realprice && GetGlobal(card.level) < My(self, V::maxlevel))) return;
  shop::PurchaseSound(self, other);
  SetGlobal(card.level, GetGlobal(card.level) + 1.0);
  SetGlobal(card.owned, true);
  SetGlobal(V::money, GetGlobal(V::money) - realprice);
}

void DefenseDraw(CInstance* self, CInstance* other, const DefenseCard& card, const RValue& description) {
  if (!shop::DrawDescribed(self, other, description)) return;
  shop::LevelPriceLine(self, other, shop::Dollars(self, other, My(self, V::realprice)), GetGlobal(card.level));
}

}  // namespace

void bdl_Object_obj_buy_gunman_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_gunman_Step_0");
  DefenseStep(self, other, kGunmanCard);
}
void bdl_Object_obj_buy_gunman_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_gunman_Draw_0");
  static const bdl::ConstString kDescription("Medium Range Turret");
  DefenseDraw(self, other, kGunmanCard, kDescription);
}

void bdl_Object_obj_buy_machine_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_machine_Step_0");
  DefenseStep(self, other, kMachineCard);
}
void bdl_Object_obj_buy_machine_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_machine_Draw_0");
  static const bdl::ConstString kDescription("Short Range Machine #Gun Turret(Base 2)");
  DefenseDraw(self, other, kMachineCard, kDescription);
}

void bdl_Object_obj_buy_rocket_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_rocket_Step_0");
  DefenseStep(self, other, kRocketCard);
}
void bdl_Object_obj_buy_rocket_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_rocket_Draw_0");
  static const bdl::ConstString kDescription("Rocket Defense(Base 3)");
  DefenseDraw(self, other, kRocketCard, kDescription);
}

void bdl_Object_obj_buy_shockwave_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_shockwave_Step_0");
  DefenseStep(self, other, kShockwaveCard);
}
void bdl_Object_obj_buy_shockwave_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_shockwave_Draw_0");
  static const bdl::ConstString kDescription("Shocks all nearby enemies(Base 5)");
  DefenseDraw(self, other, kShockwaveCard, kDescription);
}
