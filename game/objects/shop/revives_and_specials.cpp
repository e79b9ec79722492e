// Stock bought with gold, one unit or a pack at a time and without a cap: revives (one or three,
// dearer with every revive held, from player level 12) and specials for all four players (one or
// ten, at fixed prices). Shift, or the second face button of the menu pad, switches the texts to
// the pack; sandbox mode waives the gold test but still takes the price. Specials are bought with
// the left mouse button on the card, whatever the cursor does.
#include "game/objects/shop/shop_item.h"

using namespace game;

namespace {

bool Affords(const RValue& price) { return GetGlobal(V::gold) >= price || bdl::Truth(GetGlobal(V::sandbox)); }

// Three revives cost three times the single price plus three.
bdl::Value PackOfRevives(CInstance* self) { return 3.0 * (My(self, V::realprice) + 3.0); }

// The specials of all four players rise together.
void AddSpecials(double amount) {
  for (V stock : {V::p1grenades, V::p2grenades, V::p3grenades, V::p4grenades})
    SetGlobal(stock, GetGlobal(stock) + amount);
}

}  // namespace

void bdl_Object_obj_buy_revives_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_revives_Step_0");
  BDL_LINE(1);
  SetMy(self, V::price, 5.0 + 5.0 * GetGlobal(V::revives));
  BDL_LINE(2);
  if (GetGlobal(V::playerlvl) < 12.0) shop::LockInPlace(self, other, bdl::Value(12.0));
  BDL_LINE(3);
  if (My(self, V::price) == 0.0) SetMy(self, V::price, 5.0);
  BDL_LINE(4);
  shop::RoundPrice(self, other);
  BDL_LINE(5);
  if (!menu::Pressed(self, other)) return;
  if (bdl::Truth(My(self, V::morebuy))) {
    const bdl::Value pack = PackOfRevives(self);
    if (!Affords(pack)) return;
    shop::PurchaseSound(self, other);
    SetGlobal(V::revives, GetGlobal(V::revives) + 3.0);
    SetGlobal(V::gold, GetGlobal(V::gold) - pack);
    return;
  }
  const bdl::Value realprice = My(self, V::realprice);
  if (!Affords(realprice)) return;
  SetGlobal(V::revives, GetGlobal(V::revives) + 1.0);
  SetGlobal(V::gold, GetGlobal(V::gold) - realprice);
  shop::PurchaseSound(self, other);
}

void bdl_Object_obj_buy_revives_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_revives_Draw_0");
  static const bdl::ConstString kOne("One Revive"), kThree("Three Revives"), kGold("G"), kCurrent("  Current: ");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
  BDL_LINE(2);
  if (!menu::Hovered(self, other)) return;
  const bdl::Value held = shop::Text(self, other, GetGlobal(V::revives));
  if (!shop::BulkKeyHeld(self, other)) {
    menu::HoverText(self, other, kOne, true);
    menu::HoverText(self, other, shop::Text(self, other, My(self, V::realprice)) + kGold + kCurrent + held, false);
  } else {
    menu::HoverText(self, other, shop::Text(self, other, PackOfRevives(self)) + kGold + kCurrent + held, false);
    menu::HoverText(self, other, kThree, true);
  }
  BDL_LINE(3);
  SetOwn(self, V::depth, shop::CursorDepth(self, other) + 1.0);
}

void bdl_Object_obj_buy_grenades_Mouse_4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_grenades_Mouse_4");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const double amount = bdl::Truth(c.Call(F::keyboard_check, bdl::Value(shop::kShiftKey))) ? 10 : 1;
  if (!Affords(bdl::Value(amount))) return;
  BDL_LINE(2);
  shop::PurchaseSound(self, other);
  AddSpecials(amount);
  SetGlobal(V::gold, GetGlobal(V::gold) - amount);
}

void bdl_Object_obj_buy_grenades_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_grenades_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kOne("One Special"), kTen("Ten Specials"), kOnePrice("1G  Current: "),
      kTenPrice("10G  Current: ");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
  BDL_LINE(2);
  if (!menu::Hovered(self, other)) return;
  const bdl::Value x = Own(self, V::x) - 25.0, y = Own(self, V::y);
  const bdl::Value title = y - 65.0, price = y - 47.0;
  const bdl::Value held = shop::Text(self, other, GetGlobal(V::p1grenades));
  if (!shop::BulkKeyHeld(self, other)) {
    c.Run(bdl_Script_scr_outline_text, x, title, kOne);
    c.Run(bdl_Script_scr_outline_text, x, price, kOnePrice + held);
  } else {
    c.Run(bdl_Script_scr_outline_text, x, price, kTenPrice + held);
    c.Run(bdl_Script_scr_outline_text, x, title, kTen);
  }
  BDL_LINE(3);
  SetOwn(self, V::depth, shop::CursorDepth(self, other) + 1.0);
}
