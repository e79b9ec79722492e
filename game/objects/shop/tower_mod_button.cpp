// The tower mod card: the gunman tower's cannon modification, bought once for 25 gold and from then
// on switched on and off by each left press on the card itself. It needs players' level 10 and a
// gunman tower of level 4; its size shows whether the modification is on.
#include "game/objects/shop/base_shop.h"

using namespace game;

namespace {
constexpr double kModLevel = 10, kModPrice = 25;
}

void bdl_Object_obj_buy_modmen_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_modmen_Step_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kLockText(" Player, And Gunman lvl 4");
  BDL_LINE(1);
  if (!bdl::Truth(GetGlobal(V::modbought))) SetMy(self, V::reqlvl, kModLevel);
  BDL_LINE(2);
  // The lock's text is built from the level 10 itself; the card still runs the rest of this step.
  if (GetGlobal(V::playerlvl) < My(self, V::reqlvl) || GetGlobal(V::gunmanlvl) <= 3.0) {
    const bdl::Value lock = shop::PutLock(self, other, shop::kLockedCard);
    SetOn(self, other, lock, V::reqlvl, c.Call(F::string, bdl::Value(kModLevel)) + c.Call(F::string, kLockText));
    c.Call(F::instance_destroy);
  }
  BDL_LINE(3);
  if (bdl::Truth(GetGlobal(V::modbought))) shop::MarkSoldOut(self, other);
  BDL_LINE(4);
  menu::Look(self, other, GetGlobal(V::towermod) == Bool(true));
}

void bdl_Object_obj_buy_modmen_Mouse_4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_modmen_Mouse_4");
  BDL_LINE(1);
  // The switch comes first, so the press that buys only switches the modification on.
  if (GetGlobal(V::modbought) == Bool(true)) SetGlobal(V::towermod, !(GetGlobal(V::towermod) == Bool(true)));
  BDL_LINE(2);
  if (!(GetGlobal(V::gold) >= kModPrice && GetGlobal(V::modbought) == Bool(false))) return;
  shop::PurchaseSound(self, other);
  SetGlobal(V::towermod, true);
  SetGlobal(V::modbought, true);
  SetGlobal(V::gold, GetGlobal(V::gold) - kModPrice);
}

void bdl_Object_obj_buy_modmen_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_modmen_Draw_0");
  static const bdl::ConstString kDescription("Makes The Gunmen Cannon-Men"), kPrice("25G");
  BDL_LINE(1);
  if (!shop::DrawDescribedBeside(self, other, kDescription)) return;
  BDL_LINE(2);
  if (!bdl::Truth(GetGlobal(V::modbought))) shop::TextBeside(self, other, kPrice, shop::kLineUp);
}
