// The base card raises the base level for money, behind a players' level and a boss gate, and
// makes the new base the current one; the base selector steps the current base through the open
// ones and shows its picture.
#include "game/objects/shop/base_shop.h"

using namespace game;

namespace {

constexpr double kTopBase = 6;
// By base level 1 to 6: the players' level needed for the next, and its price before the factor.
constexpr shop::Row kBaseNeeded[] = {{1, 8}, {2, 13}, {3, 23}, {4, 28}, {5, 33}, {6, 1}};
constexpr shop::Row kBasePrices[] = {{1, 300}, {2, 2000}, {3, 5000}, {4, 10000}, {5, 25000}, {6, 1}};
// The pictures of bases 1 to 6.
constexpr int32_t kBasePictures[] = {227, 228, 229, 230, 231, 232};

}  // namespace

void bdl_Object_obj_buy_base_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_base_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::event_inherited);
  BDL_LINE(2);
  SetMy(self, V::s, 1.0);
}

void bdl_Object_obj_buy_base_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_base_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::maxlevel, kTopBase);
  BDL_LINE(2);
  if (My(self, V::maxlevel) == GetGlobal(V::baselvl)) shop::MarkSoldOut(self, other);
  BDL_LINE(3);
  shop::ByLevel(self, V::price, GetGlobal(V::baselvl), kBasePrices);
  BDL_LINE(4);
  shop::RoundPrice(self, other);
  BDL_LINE(5);
  shop::ByLevel(self, V::s, GetGlobal(V::baselvl), kBaseNeeded);
  BDL_LINE(6);
  // A card that gives way still runs the rest of this step.
  if (GetGlobal(V::baselvl) < My(self, V::maxlevel)) {
    if (GetGlobal(V::playerlvl) < My(self, V::s)) {
      const bdl::Value lock = shop::PutLock(self, other, shop::kLockedCard);
      SetOn(self, other, lock, V::reqlvl, My(self, V::s));
      c.Call(F::instance_destroy);
    } else if (GetGlobal(V::bossprog) < GetGlobal(V::baselvl) + 1.0) {
      const bdl::Value lock = shop::PutLock(self, other, shop::kBaseLock);
      SetOn(self, other, lock, V::reqlvl, GetGlobal(V::bossprog));
      SetOn(self, other, lock, V::dispSprite, Own(self, V::sprite_index));
      c.Call(F::instance_destroy);
    }
  }
  BDL_LINE(7);
  if (!menu::Pressed(self, other)) return;
  const bdl::Value realprice = My(self, V::realprice);
  if (!(GetGlobal(V::money) >= realprice && GetGlobal(V::baselvl) < My(self, V::maxlevel))) return;
  shop::PurchaseSound(self, other);
  SetGlobal(V::baselvl, GetGlobal(V::baselvl) + 1.0);
  SetGlobal(V::base, GetGlobal(V::baselvl));
  SetGlobal(V::money, GetGlobal(V::money) - realprice);
}

void bdl_Object_obj_buy_base_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_base_Draw_0");
  static const bdl::ConstString kDescription("Upgrades The Base"), kMax("MAX!  Current Level: "),
      kCurrent("  Current Level: ");
  BDL_LINE(1);
  if (!shop::DrawDescribed(self, other, kDescription)) return;
  BDL_LINE(2);
  const bdl::Value level = GetGlobal(V::baselvl), text = shop::Text(self, other, level);
  if (level < My(self, V::maxlevel))
    menu::HoverText(self, other, shop::Dollars(self, other, My(self, V::realprice)) + kCurrent + text, false);
  // The top line tests the top level itself, not the card's maxlevel.
  if (level == kTopBase) menu::HoverText(self, other, kMax + text, false);
}

void bdl_Object_obj_base_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_base_Step_0");
  BDL_LINE(1);
  for (int b = 1; b <= 6; ++b)
    if (GetGlobal(V::base) == double(b)) SetOwn(self, V::sprite_index, Sprite(kBasePictures[b - 1]));
  BDL_LINE(2);
  if (!menu::Pressed(self, other)) return;
  SetGlobal(V::base, GetGlobal(V::base) + 1.0);
  if (GetGlobal(V::base) > GetGlobal(V::baselvl)) SetGlobal(V::base, 1.0);
}

void bdl_Object_obj_base_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_base_Draw_0");
  static const bdl::ConstString kDescription("Select Your Base");
  BDL_LINE(1);
  shop::DrawDescribed(self, other, kDescription);
}
