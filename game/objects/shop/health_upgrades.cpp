// The players' shared maximum health (+1, +10 and +100, never past 1000) and maximum stamina (+5
// up to 250), bought with money at a price that grows with the stat itself. The players take the
// new maximums when they are next set up. Each card works through the same stages, in an order of
// its own; the stamina card keeps its price in the global `stam_price`.
#include "game/objects/shop/shop_item.h"

using namespace game;

namespace {

enum class Stage { kGate, kPrice, kCap, kPurchase, kMarker, kClamp };

struct HealthCard {
  V stat;
  double step, cap;
  double factor, multiplier;  // price: round(stat x factor x shopmodifier x multiplier), left to right
  double requiredLevel;
  bool stamina;  // its price lives in the global stam_price, and an overshoot is cut to maxlevel
  Stage order[6];
  int stages;
};

constexpr HealthCard kHp{V::global_maxhp,
                         1,
                         1000,
                         2,
                         1,
                         0,
                         false,
                         {Stage::kPrice, Stage::kCap, Stage::kPurchase, Stage::kMarker, Stage::kClamp},
                         5};
constexpr HealthCard kHp10{V::global_maxhp,
                           10,
                           991,
                           2,
                           10,
                           10,
                           false,
                           {Stage::kPrice, Stage::kCap, Stage::kGate, Stage::kPurchase, Stage::kMarker},
                           5};
constexpr HealthCard kHp100{V::global_maxhp,
                            100,
                            901,
                            2,
                            100,
                            25,
                            false,
                            {Stage::kGate, Stage::kPrice, Stage::kCap, Stage::kMarker, Stage::kPurchase},
                            5};
constexpr HealthCard kStam{V::global_maxstam,
                           5,
                           250,
                           15,
                           1,
                           4,
                           true,
                           {Stage::kPrice, Stage::kCap, Stage::kPurchase, Stage::kGate, Stage::kMarker, Stage::kClamp},
                           6};

// The card's current price: realprice for health, the global stam_price for stamina.
bdl::Value Price(CInstance* self, const HealthCard& card) {
  return card.stamina ? GetGlobal(V::stam_price) : My(self, V::realprice);
}

void RunStage(CInstance* self, CInstance* other, const HealthCard& card, Stage stage) {
  const bdl::Ctx c{self, other};
  const bdl::Value value = GetGlobal(card.stat);
  switch (stage) {
    case Stage::kGate:
      if (GetGlobal(V::playerlvl) < card.requiredLevel) shop::LockInPlace(self, other, bdl::Value(card.requiredLevel));
      break;
    case Stage::kPrice: {
      // Formed left to right, as the price rule reads.
      const bdl::Value price = value * card.factor * GetGlobal(V::shopmodifier) * card.multiplier;
      if (card.stamina)
        SetGlobal(V::stam_price, c.Call(F::round, price));
      else
        SetMy(self, V::realprice, c.Call(F::round, price));
      break;
    }
    case Stage::kCap:
      SetMy(self, V::maxlevel, card.cap);
      break;
    case Stage::kPurchase: {
      if (!menu::Pressed(self, other)) break;
      const bdl::Value price = Price(self, card);
      const bool below = value < My(self, V::maxlevel);
      if ((GetGlobal(V::money) >= price && below) || (bdl::Truth(GetGlobal(V::sandbox)) && below)) {
        SetGlobal(card.stat, value + card.step);
        SetGlobal(V::money, GetGlobal(V::money) - price);
        shop::PurchaseSound(self, other);
      }
      break;
    }
    case Stage::kMarker:
      if (My(self, V::maxlevel) <= value) shop::MarkSoldOut(self, other);
      break;
    case Stage::kClamp:
      if (value > card.cap) SetGlobal(card.stat, card.stamina ? My(self, V::maxlevel) : bdl::Value(card.cap));
      break;
  }
}

void HealthStep(CInstance* self, CInstance* other, const HealthCard& card) {
  for (int k = 0; k < card.stages; ++k) RunStage(self, other, card, card.order[k]);
}

// The description, then the price with the current value, or the sold-out text with it.
void HealthDraw(CInstance* self, CInstance* other, const HealthCard& card, const RValue& description) {
  static const bdl::ConstString kHpNow("  Current HP: "), kHpMax("MAX!  Current HP: "), kNow("  Current: "),
      kMax("MAX!  Current: ");
  menu::ShadowAndSelf(self, other);
  if (!menu::Hovered(self, other)) return;
  const RValue& current = card.stamina ? kNow : kHpNow;
  const RValue& soldOut = card.stamina ? kMax : kHpMax;
  menu::HoverText(self, other, description, true);
  const bdl::Value value = GetGlobal(card.stat);
  if (value < My(self, V::maxlevel))
    menu::HoverText(self, other,
                    shop::Dollars(self, other, Price(self, card)) + current + shop::Text(self, other, value), false);
  else
    menu::HoverText(self, other, soldOut + shop::Text(self, other, value), false);
}

}  // namespace

void bdl_Object_obj_buy_hp_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_hp_Step_0");
  HealthStep(self, other, kHp);
}
void bdl_Object_obj_buy_hp_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_hp_Draw_0");
  static const bdl::ConstString kDescription("Upgrades Player Max Health By 1");
  HealthDraw(self, other, kHp, kDescription);
}

void bdl_Object_obj_buy_hp10_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_hp10_Step_0");
  HealthStep(self, other, kHp10);
}
void bdl_Object_obj_buy_hp10_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_hp10_Draw_0");
  static const bdl::ConstString kDescription("Upgrades Player Max Health By 10");
  HealthDraw(self, other, kHp10, kDescription);
}

void bdl_Object_obj_buy_hp_100_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_hp_100_Step_0");
  HealthStep(self, other, kHp100);
}
void bdl_Object_obj_buy_hp_100_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_hp_100_Draw_0");
  static const bdl::ConstString kDescription("Upgrades Player Max Health By 100");
  HealthDraw(self, other, kHp100, kDescription);
}

void bdl_Object_obj_buy_stam_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_stam_Step_0");
  HealthStep(self, other, kStam);
}
void bdl_Object_obj_buy_stam_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_stam_Draw_0");
  static const bdl::ConstString kDescription("Upgrades Player Max Stamina By 5");
  HealthDraw(self, other, kStam, kDescription);
}
