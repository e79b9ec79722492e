// Money and gold traded at fixed rates, the same on every difficulty: one gold bought for $1,000
// (from player level 10) and one sold for $750 (from level 5), or ten at once while Shift or the
// menu pad's second face button is held. A tenfold trade goes through whole or not at all; sandbox
// mode waives the funds and lets the currency paid go below zero.
#include "game/objects/shop/shop_item.h"

using namespace game;

namespace {

struct Trade {
  double requiredLevel;
  V paid, got;
  double pay, get;  // one trade; the tenfold trade is ten times both
  bool goldSound;   // buying gold sounds like a gold pickup
};

constexpr Trade kBuyGold{10, V::money, V::gold, 1000, 1, true};
constexpr Trade kSellGold{5, V::gold, V::money, 1, 750, false};

void TradeStep(CInstance* self, CInstance* other, const Trade& trade) {
  const bdl::Ctx c{self, other};
  if (GetGlobal(V::playerlvl) < trade.requiredLevel) shop::LockInPlace(self, other, bdl::Value(trade.requiredLevel));
  if (!menu::Pressed(self, other)) return;
  const double times = bdl::Truth(My(self, V::morebuy)) ? 10 : 1;
  if (!(GetGlobal(trade.paid) >= trade.pay * times || bdl::Truth(GetGlobal(V::sandbox)))) return;
  // Either way the gold changes first, then the sound plays, then the money changes.
  if (trade.goldSound) {
    SetGlobal(V::gold, GetGlobal(V::gold) + trade.get * times);
    c.Call(F::audio_play_sound, Sound(snd::kGoldPickup), bdl::Value(1.0), Bool(false));
    SetGlobal(V::money, GetGlobal(V::money) - trade.pay * times);
  } else {
    SetGlobal(V::gold, GetGlobal(V::gold) - trade.pay * times);
    shop::PurchaseSound(self, other);
    SetGlobal(V::money, GetGlobal(V::money) + trade.get * times);
  }
}

// The tenfold texts put the price first, the single ones the description first.
void TradeTexts(CInstance* self, CInstance* other, const RValue& single, const RValue& singlePrice,
                const RValue& tenfold, const RValue& tenfoldPrice) {
  menu::ShadowAndSelf(self, other);
  if (!menu::Hovered(self, other)) return;
  // The same input test the card input makes for `morebuy`, made again for the texts.
  if (shop::BulkKeyHeld(self, other)) {
    menu::HoverText(self, other, tenfoldPrice, false);
    menu::HoverText(self, other, tenfold, true);
  } else {
    menu::HoverText(self, other, single, true);
    menu::HoverText(self, other, singlePrice, false);
  }
}

}  // namespace

void bdl_Object_obj_buy_gold_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_gold_Step_0");
  TradeStep(self, other, kBuyGold);
}

void bdl_Object_obj_buy_gold_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_gold_Draw_0");
  static const bdl::ConstString kOne("Buy 1 Gold"), kTen("Buy 10 Gold");
  BDL_LINE(1);
  TradeTexts(self, other, kOne, shop::Dollars(self, other, bdl::Value(1000.0)), kTen,
             shop::Dollars(self, other, bdl::Value(10000.0)));
}

void bdl_Object_obj_buy_money_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_money_Step_0");
  TradeStep(self, other, kSellGold);
}

void bdl_Object_obj_buy_money_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_money_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kOne("Trade one gold for $750"), kTen("Trade 10 gold for $7,500"), kGold("G"),
      kLabel("$750");
  BDL_LINE(1);
  TradeTexts(self, other, kOne, shop::Text(self, other, bdl::Value(1.0)) + kGold, kTen,
             shop::Text(self, other, bdl::Value(10.0)) + kGold);
  // The card's own label, drawn hovered or not and growing with the card.
  BDL_LINE(2);
  c.Run(bdl_Script_scr_outline_text_size, Own(self, V::x) - 30.0, Own(self, V::y) - 16.0, kLabel, bdl::Value(0.0),
        My(self, V::size) * 1.3);
}
