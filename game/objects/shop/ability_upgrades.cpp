// The players' shared ability levels, one step per purchase up to a cap: the specials a refill
// reaches (`specialsMax`, gold), life regeneration (`regenlvl`, gold, from player level 10), movement
// speed (`playerspeedlevel`, money, each level from its own player level) and attack speed
// (`cooldown_bonus`, gold, always rounded up). Each card has its own order of work; the player and
// class code read the levels as they run.
#include "game/objects/shop/shop_item.h"

using namespace game;

namespace {

using shop::ByLevel, shop::RoundPrice, shop::Row;

// Keyed by the current specialsMax: going from 2 to 3 starts from 30 gold, and the last step, from
// 4 to 5, from 150. Buy stops at 5, so that count has no row.
constexpr Row kSpecialsPrices[] = {{4, 150}, {3, 75}, {2, 30}, {1, 10}, {0, 5}};
// Keyed by the speed level already owned, so going from 3 to 4 asks for player level 21. The row
// for 6, the cap, asks only for level 1, which keeps the level lock away from a finished card.
constexpr Row kSpeedLevels[] = {{1, 7}, {2, 14}, {3, 21}, {4, 28}, {5, 35}, {6, 1}};
// At speed level 3 the next step starts from 25000 money. The 1 in the row for 6 is never charged,
// because Buy refuses at the cap of 6.
constexpr Row kSpeedPrices[] = {{1, 2500}, {2, 10000}, {3, 25000}, {4, 100000}, {5, 250000}, {6, 1}};

// On a press: the currency at least realprice and the level below `cap`; sound, level, then payment.
void Buy(CInstance* self, CInstance* other, V level, V currency, const RValue& cap) {
  if (!menu::Pressed(self, other)) return;
  // Read once, before anything changes, so the test and the payment use the same amount. The
  // card's realprice must be up to date by then, which is why each Step that calls Buy calls it
  // last.
  const bdl::Value realprice = My(self, V::realprice);
  // A balance equal to the price is enough, while a level equal to the cap is refused, whether or
  // not the card was marked sold out. With 42 gold, realprice 30 and level 2, the purchase leaves
  // level 3 and 12 gold.
  if (GetGlobal(currency) >= realprice && GetGlobal(level) < cap) {
    shop::PurchaseSound(self, other);
    SetGlobal(level, GetGlobal(level) + 1.0);
    SetGlobal(currency, GetGlobal(currency) - realprice);
  }
}

// The description, then (when given) the price line.
void Texts(CInstance* self, CInstance* other, const RValue& description, const RValue* line) {
  menu::HoverText(self, other, description, true);
  // A null line leaves the description alone, as the speed card wants above its cap.
  if (line) menu::HoverText(self, other, *line, false);
}

const bdl::ConstString& CurrentLevel() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The two leading spaces set the words off from the price before them.
  static const bdl::ConstString kText("  Current Level: ");
  return kText;
}
const bdl::ConstString& MaxLevel() {
  static const bdl::ConstString kText("MAX!  Current Level: ");
  return kText;
}

// "<price>G  Current Level: <level>"
bdl::Value GoldLine(CInstance* self, CInstance* other, const RValue& level) {
  static const bdl::ConstString kGold("G");
  // With realprice 30 and level 2 this gives "30G  Current Level: 2".
  return shop::Text(self, other, My(self, V::realprice)) + kGold + CurrentLevel() + shop::Text(self, other, level);
}

}  // namespace

void bdl_Object_obj_buy_max_specials_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_max_specials_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetOwn(self, V::image_speed, 0.15);
  SetMy(self, V::reqlvl, 0.0);
  // Step writes 5 over this before it compares anything, so a change of the cap belongs there.
  SetMy(self, V::maxlevel, 1.0);
  SetOwn(self, V::depth, -30.0);
  SetMy(self, V::f, false);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_shopSizeIni);
}

void bdl_Object_obj_buy_max_specials_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_max_specials_Step_0");
  BDL_LINE(1);
  SetMy(self, V::maxlevel, 5.0);
  BDL_LINE(2);
  if (My(self, V::maxlevel) == GetGlobal(V::specialsMax)) shop::MarkSoldOut(self, other);
  BDL_LINE(3);
  // Set before the lookup because kSpecialsPrices has no row for 5 or more; the price then does
  // not rest on finding one.
  SetMy(self, V::price, 1.0);
  ByLevel(self, V::price, GetGlobal(V::specialsMax), kSpecialsPrices);
  BDL_LINE(4);
  // Has to stand between the price lookup and Buy: it works from the price of the current count,
  // and Buy charges realprice.
  RoundPrice(self, other);
  BDL_LINE(5);
  Buy(self, other, V::specialsMax, V::gold, My(self, V::maxlevel));
}

void bdl_Object_obj_buy_max_specials_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_max_specials_Draw_0");
  static const bdl::ConstString kDescription("Increases Max Specials By One!"), kEmpty("");
  BDL_LINE(1);
  if (!shop::DrawDescribed(self, other, kDescription)) return;
  BDL_LINE(2);
  const bdl::Value level = GetGlobal(V::specialsMax), maxlevel = My(self, V::maxlevel);
  // Past the cap (set elsewhere) the price line is there but empty.
  bdl::Value line = kEmpty;
  // With the cap at 5, a count of 4 shows the price, 5 shows the MAX! text and 6 keeps the empty
  // line.
  if (level < maxlevel)
    line = GoldLine(self, other, level);
  else if (level == maxlevel)
    line = MaxLevel() + shop::Text(self, other, level);
  BDL_LINE(3);
  // Reached only when DrawDescribed returned true. GameMaker draws larger depths first, so one
  // more than the cursor's depth puts the card just beneath the cursor.
  SetOwn(self, V::depth, shop::CursorDepth(self, other) + 1.0);
  menu::HoverText(self, other, line, false);
}

void bdl_Object_obj_buy_regen_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_regen_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // Step sets no price of its own, so every regeneration level starts from these same 5 gold.
  SetMy(self, V::price, 5.0);
  SetMy(self, V::realprice, 1.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_shopSizeIni);
}

void bdl_Object_obj_buy_regen_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_regen_Step_0");
  BDL_LINE(1);
  SetMy(self, V::maxlevel, 6.0);
  BDL_LINE(2);
  if (GetGlobal(V::playerlvl) < 10.0) shop::LockInPlace(self, other, bdl::Value(10.0));
  BDL_LINE(3);
  RoundPrice(self, other);
  BDL_LINE(4);
  // Covers levels above 6 as well, where the other cards here test for the exact cap. Draw chooses
  // the MAX! text by the same comparison.
  if (GetGlobal(V::regenlvl) >= My(self, V::maxlevel)) shop::MarkSoldOut(self, other);
  BDL_LINE(5);
  Buy(self, other, V::regenlvl, V::gold, My(self, V::maxlevel));
}

void bdl_Object_obj_buy_regen_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_regen_Draw_0");
  static const bdl::ConstString kDescription("Improve Life Regen");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
  BDL_LINE(2);
  if (!menu::Hovered(self, other)) return;
  const bdl::Value level = GetGlobal(V::regenlvl);
  const bdl::Value line =
      level >= My(self, V::maxlevel) ? MaxLevel() + shop::Text(self, other, level) : GoldLine(self, other, level);
  Texts(self, other, kDescription, &line);
}

void bdl_Object_obj_buy_speed_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_speed_Step_0");
  BDL_LINE(1);
  // Looked up before the lock test below, which compares against it and hands it to the lock: at
  // speed level 3 and player level 20 the lock is given 21.
  ByLevel(self, V::reqlvl, GetGlobal(V::playerspeedlevel), kSpeedLevels);
  BDL_LINE(2);
  if (GetGlobal(V::playerlvl) < My(self, V::reqlvl)) shop::LockInPlace(self, other, My(self, V::reqlvl));
  BDL_LINE(3);
  SetMy(self, V::maxlevel, 6.0);
  BDL_LINE(4);
  if (My(self, V::maxlevel) == GetGlobal(V::playerspeedlevel)) shop::MarkSoldOut(self, other);
  BDL_LINE(5);
  ByLevel(self, V::price, GetGlobal(V::playerspeedlevel), kSpeedPrices);
  BDL_LINE(6);
  RoundPrice(self, other);
  BDL_LINE(7);
  Buy(self, other, V::playerspeedlevel, V::money, My(self, V::maxlevel));
}

void bdl_Object_obj_buy_speed_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_speed_Draw_0");
  static const bdl::ConstString kDescription("Upgrades Player Max Speed #by 5%"), kCurrent("  Current: "), kPlus("+"),
      kPercent("%"), kMax("MAX!  Current: +");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
  BDL_LINE(2);
  if (!menu::Hovered(self, other)) return;
  const bdl::Value level = GetGlobal(V::playerspeedlevel), maxlevel = My(self, V::maxlevel);
  // Level 1 is the unimproved speed, hence the minus one: level 1 shows +0%, level 4 shows +15%
  // and the top level 6 shows +25%.
  const bdl::Value bonus = shop::Text(self, other, (level - 1.0) * 5.0);
  // Past the cap (set elsewhere) only the description shows.
  if (level < maxlevel) {
    const bdl::Value line = shop::Dollars(self, other, My(self, V::realprice)) + kCurrent + kPlus + bonus + kPercent;
    Texts(self, other, kDescription, &line);
  } else if (level == maxlevel) {
    const bdl::Value line = kMax + bonus + kPercent;
    Texts(self, other, kDescription, &line);
  } else {
    Texts(self, other, kDescription, nullptr);
  }
}

void bdl_Object_obj_buy_cooldown_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_cooldown_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::maxlevel, 6.0);
  BDL_LINE(2);
  SetMy(self, V::price, 10.0);
  BDL_LINE(3);
  // Worked out afresh each step, so a changed shopmodifier reaches the price at the next one. A
  // modifier of 0.75 makes 7.5 of the 10 gold, charged as 8; a modifier of 1 leaves 10.
  SetMy(self, V::realprice, c.Call(F::ceil, My(self, V::price) * GetGlobal(V::shopmodifier)));
  BDL_LINE(4);
  if (My(self, V::maxlevel) == GetGlobal(V::cooldown_bonus)) shop::MarkSoldOut(self, other);
  BDL_LINE(5);
  // Sold while below 6 whatever the cap says; paid before the level rises.
  if (!menu::Pressed(self, other)) return;
  const bdl::Value realprice = My(self, V::realprice);
  // The same two conditions as in Buy, written out here because this card pays first and has a
  // fixed limit. Changing maxlevel alone moves the sold-out mark but not this limit or the one in
  // Draw.
  if (GetGlobal(V::gold) >= realprice && GetGlobal(V::cooldown_bonus) < 6.0) {
    shop::PurchaseSound(self, other);
    SetGlobal(V::gold, GetGlobal(V::gold) - realprice);
    SetGlobal(V::cooldown_bonus, GetGlobal(V::cooldown_bonus) + 1.0);
  }
}

void bdl_Object_obj_buy_cooldown_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_cooldown_Draw_0");
  static const bdl::ConstString kDescription("Attack Faster");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
  BDL_LINE(2);
  if (!menu::Hovered(self, other)) return;
  const bdl::Value level = GetGlobal(V::cooldown_bonus);
  // Compares with the same fixed 6 as the purchase, so the MAX! text appears exactly when no
  // further level can be bought.
  const bdl::Value line = level >= 6.0 ? MaxLevel() + shop::Text(self, other, level) : GoldLine(self, other, level);
  Texts(self, other, kDescription, &line);
}
