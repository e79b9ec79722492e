// The class perks, bought with gold one level at a time: Rez's bombs, Rodez's blast, Doz's shield,
// S. Ravu's sword, Rur's healing aura, Zivud's fire arrows and Dodize's homing bullets. Every level
// has its own price and player level; a perk out of reach gives way to a silver level lock, the
// perks of classes not yet unlocked (Doz, S. Ravu, Rur) leave the shop, and a maxed perk carries
// the sold-out marker. Only the fire arrows sell in sandbox mode without the gold.
#include "game/objects/shop/shop_item.h"

using namespace game;

namespace {

using shop::ByLevel, shop::RoundPrice, shop::Row;

// One row of data per perk, so that PerkStep can serve five cards with the same code. The row
// tables are held as plain pointers, which lose the array length, so each count must be kept equal
// to its table's size by hand.
struct PerkCard {
  // Names the global that counts the levels bought; it picks the rows, is compared with the cap
  // and is raised by a purchase.
  V level;
  const V* unlock;  // the class's unlock flag, or none
  double maxlevel;
  const Row* required;
  size_t requiredRows;
  const Row* prices;
  size_t priceRows;
  bool priceBeforeLock;  // the Rodez perk prices itself before it tests the lock
};

// Named constants because PerkCard stores a pointer to the flag, and a constexpr card needs the
// address of an object with static storage.
constexpr V kDozUnlock = V::munlocked, kRavuUnlock = V::sunlocked, kRurUnlock = V::dunlocked;

// The first number of a row is the level already held, the second what the next one asks. With
// bperklvl at 3, the fourth level needs player level 17 here and has a base price of 15 in the
// table below.
constexpr Row kBombLevels[] = {{1, 6}, {2, 11}, {3, 17}, {4, 24}, {5, 30}, {6, 40}};
constexpr Row kBombPrices[] = {{1, 2}, {2, 7}, {3, 15}, {4, 30}, {5, 75}, {6, 250}};
constexpr Row kDroneLevels[] = {{1, 8}, {2, 12}, {3, 18}, {4, 24}, {5, 30}};
constexpr Row kDronePrices[] = {{1, 5}, {2, 10}, {3, 20}, {4, 25}, {5, 50}};
constexpr Row kShieldLevels[] = {{1, 15}, {2, 30}, {3, 45}};
constexpr Row kShieldPrices[] = {{1, 5}, {2, 10}, {3, 20}};
constexpr Row kSwordLevels[] = {{1, 7}, {2, 14}, {3, 22}, {4, 35}};
constexpr Row kSwordPrices[] = {{1, 2}, {2, 5}, {3, 15}, {4, 50}};
// The aura's first level has no price of its own: it costs what the card was made with (1).
constexpr Row kAuraLevels[] = {{0, 7}, {1, 11}, {2, 16}, {3, 22}, {4, 28}};
// One row fewer than the aura's level table, which is why a card carries two separate counts.
constexpr Row kAuraPrices[] = {{1, 3}, {2, 9}, {3, 18}, {4, 40}};
constexpr Row kFireLevels[] = {{0, 6}, {1, 17}, {2, 24}, {3, 32}, {4, 45}};
constexpr Row kFirePrices[] = {{0, 6}, {1, 10}, {2, 20}, {3, 50}, {4, 150}};

// In these cards the cap is one above the last row's level: the bomb's row 6 sells level 7, and
// level 7 has no row because nothing is left to buy. Adding a level means a new row in both
// tables, both counts and the cap.
constexpr PerkCard kBomb{V::bperklvl, nullptr, 7, kBombLevels, 6, kBombPrices, 6, false};
constexpr PerkCard kDrone{V::akbahlvl, nullptr, 6, kDroneLevels, 5, kDronePrices, 5, true};
constexpr PerkCard kShield{V::mperklvl, &kDozUnlock, 4, kShieldLevels, 3, kShieldPrices, 3, false};
// The sword's level is counted in critbonus, so a purchase raises that global itself.
constexpr PerkCard kSword{V::critbonus, &kRavuUnlock, 5, kSwordLevels, 4, kSwordPrices, 4, false};
constexpr PerkCard kAura{V::medlvl, &kRurUnlock, 5, kAuraLevels, 5, kAuraPrices, 4, false};

// Below the required player level the perk gives way to a silver level lock.
void LockBelowRequired(CInstance* self, CInstance* other, const RValue& required) {
  // Exactly the required level passes. Nothing is returned to the caller, so its step runs on
  // after a lock has been placed.
  if (GetGlobal(V::playerlvl) < required) shop::LockInPlace(self, other, required, shop::kSilver);
}

// Gold at least realprice and the perk below its cap: the sound, one level, then the payment.
void BuyLevel(CInstance* self, CInstance* other, V level) {
  if (!menu::Pressed(self, other)) return;
  // Read once, so that the amount tested is the amount paid. With realprice 15, gold 20 and level
  // 3, the press leaves level 4 and gold 5.
  const bdl::Value realprice = My(self, V::realprice);
  // Gold equal to the price is enough and leaves 0. The cap comes from the instance, so PerkStep
  // has to set maxlevel before it calls this.
  if (GetGlobal(V::gold) >= realprice && GetGlobal(level) < My(self, V::maxlevel)) {
    shop::PurchaseSound(self, other);
    SetGlobal(level, GetGlobal(level) + 1.0);
    SetGlobal(V::gold, GetGlobal(V::gold) - realprice);
  }
}

// Runs every step in a fixed order: requirement, price, cap, marker, purchase. The purchase comes
// last, so a new level gets its own requirement and price in the next step.
void PerkStep(CInstance* self, CInstance* other, const PerkCard& perk) {
  const bdl::Ctx c{self, other};
  // The null test comes first because the bomb and drone cards have no flag to dereference.
  // Destroying the instance does not end the running event, so the lines below still execute.
  if (perk.unlock && GetGlobal(*perk.unlock) == Bool(false)) c.Call(F::instance_destroy);
  // Must precede either lock test, since both read reqlvl back from the instance.
  ByLevel(self, V::reqlvl, GetGlobal(perk.level), perk.required, perk.requiredRows);
  if (!perk.priceBeforeLock) LockBelowRequired(self, other, My(self, V::reqlvl));
  // The base price has to be chosen before RoundPrice, and both before BuyLevel, which charges
  // realprice rather than price.
  ByLevel(self, V::price, GetGlobal(perk.level), perk.prices, perk.priceRows);
  RoundPrice(self, other);
  if (perk.priceBeforeLock) LockBelowRequired(self, other, My(self, V::reqlvl));
  SetMy(self, V::maxlevel, perk.maxlevel);
  // Tested before the purchase, so the press that reaches the cap brings the marker one step
  // later.
  if (GetGlobal(perk.level) == My(self, V::maxlevel)) shop::MarkSoldOut(self, other);
  BuyLevel(self, other, perk.level);
}

void PerkDraw(CInstance* self, CInstance* other, V level, const RValue& description) {
  static const bdl::ConstString kEmpty(""), kGold("G"), kCurrent("  Current Level: "), kMax("MAX!  Current Level: ");
  menu::ShadowAndSelf(self, other);
  // A level above the cap matches neither branch below and leaves this starting value in place.
  bdl::Value price = kEmpty;
  if (!menu::Hovered(self, other)) return;
  const bdl::Value value = GetGlobal(level), maxlevel = My(self, V::maxlevel);
  // With realprice 15 and level 3 the line reads "15G  Current Level: 3"; at the cap the price is
  // dropped and "MAX!" leads.
  if (value < maxlevel)
    price = shop::Text(self, other, My(self, V::realprice)) + kGold + kCurrent + shop::Text(self, other, value);
  else if (value == maxlevel)
    price = kMax + shop::Text(self, other, value);
  menu::HoverText(self, other, description, true);
  menu::HoverText(self, other, price, false);
}

}  // namespace

void bdl_Object_obj_buy_bperk_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_bperk_Step_0");
  PerkStep(self, other, kBomb);
}
void bdl_Object_obj_buy_bperk_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_bperk_Draw_0");
  static const bdl::ConstString kDescription("Bo(m)b's Bombs Get Bigger!");
  // The level variable must be the same one that kBomb names, because the draw event gets no
  // PerkCard. The cap it compares with is the maxlevel left on the instance by the step event.
  PerkDraw(self, other, V::bperklvl, kDescription);
}

void bdl_Object_obj_buy_akbahperk_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_akbahperk_Step_0");
  PerkStep(self, other, kDrone);
}
void bdl_Object_obj_buy_akbahperk_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_akbahperk_Draw_0");
  static const bdl::ConstString kDescription("Rodez Has More Boom!");
  PerkDraw(self, other, V::akbahlvl, kDescription);
}

void bdl_Object_obj_buy_mperk_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_mperk_Step_0");
  PerkStep(self, other, kShield);
}
void bdl_Object_obj_buy_mperk_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_mperk_Draw_0");
  static const bdl::ConstString kDescription("Longer Lasting Protection!");
  PerkDraw(self, other, V::mperklvl, kDescription);
}

void bdl_Object_obj_buy_swardperk_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_swardperk_Step_0");
  PerkStep(self, other, kSword);
}
void bdl_Object_obj_buy_swardperk_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_swardperk_Draw_0");
  static const bdl::ConstString kDescription("Sward's Swing Is Bigger!");
  PerkDraw(self, other, V::critbonus, kDescription);
}

void bdl_Object_obj_medicperk_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_medicperk_Step_0");
  PerkStep(self, other, kAura);
}
void bdl_Object_obj_medicperk_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_medicperk_Draw_0");
  static const bdl::ConstString kDescription("Players Around Rur #Gain Health!");
  PerkDraw(self, other, V::medlvl, kDescription);
}

// Dodize's homing: one step, at player level 50.
void bdl_Object_obj_buy_homing_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_homing_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  LockBelowRequired(self, other, bdl::Value(50.0));
  BDL_LINE(2);
  SetMy(self, V::maxlevel, 1.0);
  BDL_LINE(3);
  if (GetGlobal(V::homing) == Bool(true)) shop::MarkSoldOut(self, other);
  BDL_LINE(4);
  SetMy(self, V::price, 500.0);
  // Recomputed each step from the fixed base, so a changed shopmodifier takes effect at once and
  // never compounds: a modifier of 0.5 gives 250, and 1 gives 500.
  SetMy(self, V::realprice, c.Call(F::round, bdl::Value(500.0) * GetGlobal(V::shopmodifier)));
  BDL_LINE(5);
  if (!menu::Pressed(self, other)) return;
  const bdl::Value realprice = My(self, V::realprice);
  // The flag test does the work of the level cap: once homing is true, further presses cost
  // nothing.
  if (GetGlobal(V::gold) >= realprice && GetGlobal(V::homing) == Bool(false)) {
    shop::PurchaseSound(self, other);
    SetGlobal(V::homing, true);
    SetGlobal(V::gold, GetGlobal(V::gold) - realprice);
  }
}

void bdl_Object_obj_buy_homing_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_homing_Draw_0");
  static const bdl::ConstString kDescription("Dodize's Bullets Home-In"), kGold("G"), kMax("MAX!");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
  BDL_LINE(2);
  if (!menu::Hovered(self, other)) return;
  // Chosen by the flag, so the price disappears as soon as homing is owned.
  if (GetGlobal(V::homing) == Bool(false))
    menu::HoverText(self, other, shop::Text(self, other, My(self, V::realprice)) + kGold, false);
  else
    menu::HoverText(self, other, kMax, false);
  menu::HoverText(self, other, kDescription, true);
}

// Zivud's fire arrows: the chance of the current level shows on the card at all times.
void bdl_Object_obj_buy_archyperk_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_archyperk_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // The step event reads this flag, so it has to exist before the first step.
  SetMy(self, V::created, false);
  BDL_LINE(2);
  c.Call(F::event_inherited);
}

// Follows the order of PerkStep but keeps its own code for the marker flag, the odds script and
// the sandbox rule.
void bdl_Object_obj_buy_archyperk_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_archyperk_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::maxlevel, 5.0);
  BDL_LINE(2);
  // The flag, not a collision test, keeps the marker to one.
  if (My(self, V::maxlevel) == GetGlobal(V::firechance) && !bdl::Truth(My(self, V::created))) {
    // Set along with the marker's creation; without it, every step at level 5 would create another
    // one.
    SetMy(self, V::created, true);
    c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(shop::kMaxFlames));
  }
  BDL_LINE(3);
  // These rows start at 0, so the first purchase needs player level 6 and has a base price of 6.
  // The last row, 4, sells level 5.
  ByLevel(self, V::reqlvl, GetGlobal(V::firechance), kFireLevels);
  BDL_LINE(4);
  ByLevel(self, V::price, GetGlobal(V::firechance), kFirePrices);
  BDL_LINE(5);
  RoundPrice(self, other);
  BDL_LINE(6);
  // Runs ahead of the purchase, so a level bought in this step is first seen by the script in the
  // next one.
  c.Run(bdl_Script_scr_calcFireOdds);
  BDL_LINE(7);
  LockBelowRequired(self, other, My(self, V::reqlvl));
  BDL_LINE(8);
  if (!menu::Pressed(self, other)) return;
  const bdl::Value realprice = My(self, V::realprice);
  // Sandbox mode replaces only the gold test; the cap still holds.
  if (GetGlobal(V::firechance) < My(self, V::maxlevel) &&
      (GetGlobal(V::gold) >= realprice || bdl::Truth(GetGlobal(V::sandbox)))) {
    SetGlobal(V::firechance, GetGlobal(V::firechance) + 1.0);
    // The price is taken in sandbox mode too, so gold can go negative: 0 gold and a realprice of 6
    // leave -6.
    SetGlobal(V::gold, GetGlobal(V::gold) - realprice);
    shop::PurchaseSound(self, other);
  }
}

void bdl_Object_obj_buy_archyperk_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_archyperk_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kDescription("Zivud's Arrows Get Hot"), kGold("G"), kCurrent("  Current Chance: "),
      kMax("MAX!  Current Chance: "), kPercent("%");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
  // Built before the hover test because the label at the end needs it even when the card is not
  // hovered.
  const bdl::Value odds = shop::Text(self, other, GetGlobal(V::fireodds));
  BDL_LINE(2);
  if (menu::Hovered(self, other)) {
    menu::HoverText(self, other, kDescription, true);
    // Unlike PerkDraw, anything not below the cap shows the "MAX!" text, so there is no level
    // without a line.
    if (GetGlobal(V::firechance) < My(self, V::maxlevel))
      menu::HoverText(self, other, shop::Text(self, other, My(self, V::realprice)) + kGold + kCurrent + odds + kPercent,
                      false);
    else
      menu::HoverText(self, other, kMax + odds + kPercent, false);
  }
  BDL_LINE(3);
  // The text scale follows the card, 1.5 at size 1 and 3 at size 2, while the offset of 26 left
  // and 24 up stays fixed.
  c.Run(bdl_Script_scr_outline_text_size, Own(self, V::x) - 26.0, Own(self, V::y) - 24.0, odds + kPercent,
        bdl::Value(0.0), My(self, V::size) * 1.5);
}
