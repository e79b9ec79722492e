// The wall cards of the base shop: the wall level bought for money, wall fire bought for gold from
// base level 4 on, both shut (the walls-off picture, no texts, no sales) while the game is played
// without walls; and the keyboard button, which switches player 1 between keyboard and gamepad and,
// while the mouse is near it, says so at the shop's description place and which of the two player 1
// now plays with at its price place (its hover once gave the wall card's title and price, which
// describe another card).
#include "game/objects/shop/base_shop.h"

using namespace game;

namespace {

constexpr int32_t kWallsOffPicture = 209;
constexpr double kTopWall = 9, kTopFire = 6, kFireBase = 4;
// By wall level: the players' level needed (none at 8 and 9) and the price before the factor.
constexpr shop::Row kWallNeeded[] = {{1, 3}, {2, 6}, {3, 9}, {4, 13}, {5, 18}, {6, 22}, {7, 28}};
constexpr shop::Row kWallPrices[] = {{1, 50},    {2, 200},   {3, 800},     {4, 2000}, {5, 7500},
                                     {6, 15000}, {7, 50000}, {8, 500000}, {9, 1}};
// By wall-fire level, tested from the top down; level 0 has no price of its own.
constexpr shop::Row kWallFirePrices[] = {{5, 120}, {4, 75}, {3, 50}, {2, 25}, {1, 10}};

void ShutWithoutWalls(CInstance* self) {
  if (!bdl::Truth(GetGlobal(V::walls))) SetOwn(self, V::sprite_index, Sprite(kWallsOffPicture));
}

}  // namespace

void bdl_Object_obj_buy_wall_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_wall_Step_0");
  const bdl::Value level = GetGlobal(V::wall_level);
  BDL_LINE(1);
  shop::ByLevel(self, V::reqlvl, level, kWallNeeded);
  BDL_LINE(2);
  shop::ByLevel(self, V::price, level, kWallPrices);
  BDL_LINE(3);
  shop::RoundPrice(self, other);
  BDL_LINE(4);
  // A card that gives way still runs the rest of this step.
  if (GetGlobal(V::playerlvl) < My(self, V::reqlvl)) shop::LockInPlace(self, other, My(self, V::reqlvl));
  BDL_LINE(5);
  SetMy(self, V::maxlevel, kTopWall);
  BDL_LINE(6);
  if (My(self, V::maxlevel) == GetGlobal(V::wall_level)) shop::MarkSoldOut(self, other);
  BDL_LINE(7);
  ShutWithoutWalls(self);
  BDL_LINE(8);
  if (!menu::Pressed(self, other)) return;
  const bdl::Value realprice = My(self, V::realprice);
  if (!(bdl::Truth(GetGlobal(V::walls)) && GetGlobal(V::money) >= realprice &&
        GetGlobal(V::wall_level) < My(self, V::maxlevel)))
    return;
  shop::PurchaseSound(self, other);
  SetGlobal(V::wall_level, GetGlobal(V::wall_level) + 1.0);
  SetGlobal(V::money, GetGlobal(V::money) - realprice);
}

void bdl_Object_obj_buy_wall_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_wall_Draw_0");
  static const bdl::ConstString kDescription("Upgrades Walls");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
  BDL_LINE(2);
  if (!(bdl::Truth(GetGlobal(V::walls)) && menu::Hovered(self, other))) return;
  menu::HoverText(self, other, kDescription, true);
  shop::LevelPriceLine(self, other, shop::Dollars(self, other, My(self, V::realprice)), GetGlobal(V::wall_level));
}

void bdl_Object_obj_buy_wallfire_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_wallfire_Step_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kFourBase("4 Base");
  BDL_LINE(1);
  ShutWithoutWalls(self);
  BDL_LINE(2);
  // A card that gives way still runs the rest of this step.
  if (GetGlobal(V::baselvl) <= 3.0) {
    const bdl::Value lock = shop::PutLock(self, other, shop::kLockedCard);
    SetOn(self, other, lock, V::reqlvltext, kFourBase);
    SetOn(self, other, lock, V::reqlvl, kFireBase);
    SetOn(self, other, lock, V::dispSprite, Own(self, V::sprite_index));
    c.Call(F::instance_destroy);
  }
  BDL_LINE(3);
  shop::ByLevel(self, V::price, GetGlobal(V::wallfirelvl), kWallFirePrices);
  BDL_LINE(4);
  shop::RoundPrice(self, other);
  BDL_LINE(5);
  SetMy(self, V::maxlevel, kTopFire);
  BDL_LINE(6);
  if (My(self, V::maxlevel) == GetGlobal(V::wallfirelvl)) shop::MarkSoldOut(self, other);
  BDL_LINE(7);
  if (!menu::Pressed(self, other)) return;
  const bdl::Value realprice = My(self, V::realprice);
  if (!(bdl::Truth(GetGlobal(V::walls)) && GetGlobal(V::gold) >= realprice &&
        GetGlobal(V::wallfirelvl) < My(self, V::maxlevel)))
    return;
  shop::PurchaseSound(self, other);
  SetGlobal(V::wallfirelvl, GetGlobal(V::wallfirelvl) + 1.0);
  SetGlobal(V::wallfire, true);
  SetGlobal(V::gold, GetGlobal(V::gold) - realprice);
}

void bdl_Object_obj_buy_wallfire_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_wallfire_Draw_0");
  static const bdl::ConstString kDescription("Fire Protects Your Walls");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
  BDL_LINE(2);
  if (!(bdl::Truth(GetGlobal(V::walls)) && menu::Hovered(self, other))) return;
  // The price line comes before the description.
  shop::GoldPriceLine(self, other, GetGlobal(V::wallfirelvl));
  menu::HoverText(self, other, kDescription, true);
}

void bdl_Object_obj_keyboard_Mouse_4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_keyboard_Mouse_4");
  BDL_LINE(1);
  SetGlobal(V::p1keyboard, !bdl::Truth(GetGlobal(V::p1keyboard)));
}

void bdl_Object_obj_keyboard_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_keyboard_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kTitle("Switches Player 1 Between Keyboard And Gamepad"),
      kKeyboard("Now: Keyboard And Mouse"), kGamepad("Now: Gamepad");
  BDL_LINE(1);
  c.Call(F::draw_self);
  BDL_LINE(2);
  if (!(c.Call(F::distance_to_point, Own(self, V::mouse_x), Own(self, V::mouse_y)) < 5.0)) return;
  menu::HoverText(self, other, kTitle, true);
  menu::HoverText(self, other, bdl::Truth(GetGlobal(V::p1keyboard)) ? kKeyboard : kGamepad, false);
}
