// The merchant behind his stand. Every change of money or gold sends a coin flying (from the stand
// when gained, to it when spent) and plays his reaction; between reactions he blinks at random
// intervals and bobs gently. At the difficulty with taxes he is also the tax office: while a debt is
// owed he works out the L.E.O. chance from its size and age, shows a pay button that explains both
// when hovered, and takes the whole debt from money on a click.
#include "game/objects/shop/shop_item.h"

using namespace game;

namespace {

constexpr int32_t kGoldCoin = 301, kMoneyCoin = 328;
constexpr double kGreen = 32768, kYellow = 65535, kOrange = 4235519, kRed = 255, kBlack = 0;
enum AnimState { kIdle = 0, kBlink = 1, kReaction = 2 };

// A coin at (x + dx, y) one step in front of the stand: a gain plays its curve backwards, from the
// far end to the stand; a loss forwards.
void SendCoin(CInstance* self, CInstance* other, int32_t coin, double dx, bool earned) {
  const bdl::Ctx c{self, other};
  const bdl::Value f = c.Run(bdl_Script_instance_create, Own(self, V::x) + dx, Own(self, V::y), Object(coin));
  SetOn(self, other, f, V::isEarned, Bool(earned));
  Set(self, other, f, V::depth, Own(self, V::depth) - 1.0);
  SetOn(self, other, f, V::percent, earned ? 1.0 : 0.0);
}

// A fresh blink interval, 140 to 360 steps.
void NextBlink(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::blinkTime, c.Call(F::irandom_range, My(self, V::blinkTimeMin), My(self, V::blinkTimeMax)));
}

}  // namespace

void bdl_Object_obj_merchantStand_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_merchantStand_Create_0");
  BDL_LINE(1);
  SetOwn(self, V::sprite_index, Sprite(shop::spr::kMerchantIdle));
  SetOwn(self, V::image_index, 0.0);
  SetOwn(self, V::image_speed, 1.0);
  BDL_LINE(2);
  SetMy(self, V::hoverYMax, 2.5);
  SetMy(self, V::hoverY, 0.0);
  SetMy(self, V::hoverTime, 200.0);
  SetMy(self, V::hoverDir, 1.0);
  BDL_LINE(3);
  SetMy(self, V::animPlaying, false);
  SetMy(self, V::blinkTimeMax, 360.0);
  SetMy(self, V::blinkTimeMin, 140.0);
  SetMy(self, V::blinkTime, My(self, V::blinkTimeMax));
  SetMy(self, V::state, double(kIdle));
  BDL_LINE(4);
  SetMy(self, V::prevMoney, GetGlobal(V::money));
  SetMy(self, V::prevGold, GetGlobal(V::gold));
}

void bdl_Object_obj_merchantStand_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_merchantStand_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bdl::Value gold = GetGlobal(V::gold), money = GetGlobal(V::money);
  if (gold > My(self, V::prevGold)) SendCoin(self, other, kGoldCoin, -35, true);
  if (gold < My(self, V::prevGold)) SendCoin(self, other, kGoldCoin, -50, false);
  if (money > My(self, V::prevMoney)) SendCoin(self, other, kMoneyCoin, -35, true);
  if (money < My(self, V::prevMoney)) SendCoin(self, other, kMoneyCoin, -50, false);
  BDL_LINE(2);
  if (Own(self, V::image_index) >= c.Call(F::sprite_get_number, Own(self, V::sprite_index)) - 1.0) {
    SetMy(self, V::animPlaying, false);
    SetMy(self, V::state, double(kIdle));
  }
  BDL_LINE(3);
  SetMy(self, V::blinkTime, My(self, V::blinkTime) - 1.0);
  if (My(self, V::blinkTime) <= 0.0 && My(self, V::state) == double(kIdle)) {
    SetMy(self, V::state, double(kBlink));
    NextBlink(self, other);
  }
  BDL_LINE(4);
  if (gold != My(self, V::prevGold) || money != My(self, V::prevMoney)) {
    SetMy(self, V::state, double(kReaction));
    NextBlink(self, other);
  }
  BDL_LINE(5);
  // A blink or reaction plays to its end; a change meanwhile sends its coin but no second reaction.
  if (!bdl::Truth(My(self, V::animPlaying))) {
    const bdl::Value state = My(self, V::state);
    SetOwn(self, V::image_index, 0.0);
    SetOwn(self, V::image_speed, 1.0);
    if (state == double(kIdle)) {
      SetOwn(self, V::sprite_index, Sprite(shop::spr::kMerchantIdle));
    } else if (state == double(kBlink)) {
      SetOwn(self, V::sprite_index, Sprite(shop::spr::kMerchantBlink));
      SetMy(self, V::animPlaying, true);
    } else if (state == double(kReaction)) {
      SetOwn(self, V::sprite_index, Sprite(shop::spr::kMerchantReaction));
      SetMy(self, V::animPlaying, true);
    }
  }
  BDL_LINE(6);
  // The figure bobs between -hoverYMax and hoverYMax, a full swing every hoverTime steps.
  SetMy(self, V::hoverY,
        My(self, V::hoverY) + My(self, V::hoverDir) * My(self, V::hoverYMax) * 4.0 / My(self, V::hoverTime));
  if (My(self, V::hoverY) == My(self, V::hoverYMax) * My(self, V::hoverDir))
    SetMy(self, V::hoverDir, My(self, V::hoverDir) * -1.0);
  BDL_LINE(7);
  SetMy(self, V::prevMoney, GetGlobal(V::money));
  SetMy(self, V::prevGold, GetGlobal(V::gold));
}

void bdl_Object_obj_merchantStand_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_merchantStand_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kLabel("Pay  Your#   Taxes"), kOwed("Pay Taxes?#Current Taxes Owed: $"), kComma(","),
      kRounds("Rounds Since Paying: "), kRound(" Round"), kPlural("s"), kBreak("# "), kChance(" - U.R.S. Chance: "),
      kPercent("%");
  const double x = Own(self, V::x).AsReal(), y = Own(self, V::y).AsReal();
  const bdl::Value alpha = Own(self, V::image_alpha);
  BDL_LINE(1);
  c.Run(bdl_Script_scr_shop_shadow);
  BDL_LINE(2);
  SetOwn(self, V::image_speed, 1.0);
  BDL_LINE(3);
  SetOwn(self, V::image_xscale, 2.0 + My(self, V::hoverY) * 0.085);
  SetOwn(self, V::image_yscale, 2.0);
  BDL_LINE(4);
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), Own(self, V::image_index), bdl::Value(x + 15),
         bdl::Value(y - 18) + My(self, V::hoverY), bdl::Value(1.5), bdl::Value(1.5), bdl::Value(0.0),
         bdl::Value(shop::kWhite), alpha);
  BDL_LINE(5);
  c.Call(F::draw_sprite_ext, Sprite(shop::spr::kMerchantStand), bdl::Value(0.0), bdl::Value(x), bdl::Value(y),
         bdl::Value(0.5), bdl::Value(0.5), bdl::Value(0.0), bdl::Value(shop::kWhite), alpha);
  BDL_LINE(6);
  if (!(bdl::Truth(GetGlobal(V::isTaxOn)) && GetGlobal(V::owedTax) > 0.0)) return;
  const bdl::Value rounds = GetGlobal(V::rnd) - GetGlobal(V::lastRoundPayedTaxes);
  SetGlobal(V::leoChance, GetGlobal(V::owedTax) * 0.0000001 + rounds * 0.005);
  const bool hovered =
      bdl::Truth(c.Call(F::place_meeting, bdl::Value(x - 75), bdl::Value(y - 40), Object(shop::kCursor)));
  c.Call(F::draw_sprite_ext, Sprite(shop::spr::kPayButton), bdl::Value(0.0), bdl::Value(x - 35), bdl::Value(y - 5),
         bdl::Value(1.0), bdl::Value(0.5), bdl::Value(0.0), bdl::Value(shop::kWhite), alpha);
  c.Run(bdl_Script_scr_outline_text_size_dd, bdl::Value(x - 60), bdl::Value(y - 18), kLabel, bdl::Value(0.7),
        bdl::Value(kBlack), bdl::Value(hovered ? kYellow : shop::kWhite));
  if (!hovered) return;
  BDL_LINE(7);
  const bdl::Value owed = c.Run(bdl_Script_scr_addcommas, GetGlobal(V::owedTax), kComma, bdl::Value(3.0));
  menu::HoverText(self, other, kOwed + owed, true);
  bdl::Value word = kRound;
  double colour = shop::kWhite;
  if (rounds >= 1.0 && GetGlobal(V::leoChance) > 1.0) SetGlobal(V::leoChance, 1.0);
  if (rounds > 1.0) colour = kGreen;
  if (rounds > 2.0) colour = kYellow;
  if (rounds > 3.0) colour = kOrange;
  if (rounds > 4.0) colour = kRed;
  if (rounds > 1.0) word = word + kPlural;
  menu::HoverText(self, other, kRounds, false);
  bdl::Value text = kBreak + c.Run(bdl_Script_scr_addcommas, rounds, kComma, bdl::Value(3.0)) + word;
  if (GetGlobal(V::leoChance) > 0.0)
    text = text + kChance + shop::Text(self, other, GetGlobal(V::leoChance) * 100.0) + kPercent;
  c.Run(bdl_Script_scr_shopMessage, text, bdl::Value(0.0), bdl::Value(colour));
  BDL_LINE(8);
  c.Run(bdl_Script_scr_shopbuttons);
  if (bdl::Truth(My(self, V::buy)) && GetGlobal(V::money) >= GetGlobal(V::owedTax)) {
    SetGlobal(V::money, GetGlobal(V::money) - GetGlobal(V::owedTax));
    SetGlobal(V::owedTax, 0.0);
    SetGlobal(V::lastRoundPayedTaxes, GetGlobal(V::rnd));
  }
}
