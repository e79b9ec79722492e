// The money bonus: a factor on the money enemies drop, raised by 0.1 a purchase from 1 to 5 for
// gold (8 gold per whole factor, times the shop's factor). Sold from player level 15, at the cap
// too. Forty steps of 0.1 fall a hair short of 5 and still count as the cap, within the runtime's
// comparison epsilon.
#include "game/objects/shop/shop_item.h"

using namespace game;

void bdl_Object_obj_buy_moneybonus_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_moneybonus_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetOwn(self, V::depth, 10.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_shopSizeIni);
}

void bdl_Object_obj_buy_moneybonus_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_moneybonus_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::maxlevel, 5.0);
  BDL_LINE(2);
  if (GetGlobal(V::playerlvl) < 15.0) shop::LockInPlace(self, other, bdl::Value(15.0));
  BDL_LINE(3);
  if (My(self, V::maxlevel) <= GetGlobal(V::moneybonus)) shop::MarkSoldOut(self, other);
  BDL_LINE(4);
  SetMy(self, V::bonusprice, c.Call(F::round, GetGlobal(V::moneybonus) * 10.0 * 0.8 * GetGlobal(V::shopmodifier)));
  BDL_LINE(5);
  if (!menu::Pressed(self, other)) return;
  const bdl::Value price = My(self, V::bonusprice);
  if (GetGlobal(V::gold) >= price && GetGlobal(V::moneybonus) < My(self, V::maxlevel)) {
    shop::PurchaseSound(self, other);
    SetGlobal(V::gold, GetGlobal(V::gold) - price);
    SetGlobal(V::moneybonus, GetGlobal(V::moneybonus) + 0.1);
  }
}

void bdl_Object_obj_buy_moneybonus_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_moneybonus_Draw_0");
  static const bdl::ConstString kDescription("Enemies Give More Money"), kMax("MAX!  Current Bonus: X"), kGold("G"),
      kCurrent("  Current Bonus: "), kTimes("X");
  BDL_LINE(1);
  if (!shop::DrawDescribed(self, other, kDescription)) return;
  BDL_LINE(2);
  const bdl::Value bonus = shop::Text(self, other, GetGlobal(V::moneybonus));
  if (GetGlobal(V::moneybonus) >= My(self, V::maxlevel))
    menu::HoverText(self, other, kMax + bonus, false);
  else
    menu::HoverText(self, other, shop::Text(self, other, My(self, V::bonusprice)) + kGold + kCurrent + kTimes + bonus,
                    false);
}
