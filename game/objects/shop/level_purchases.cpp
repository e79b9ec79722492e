// Two cards that sell no stat. The level card sells the rest of the experience the next level
// needs, once a round (8 money a missing point), and plays the level-up parade; a level-up due while
// the players shop happens here too and uses up the round's purchase. The spawn-speed card, there
// only once the game is beaten, switches the enemy spawn speed 1 to 5 and round again for free,
// tinted by the level.
#include "game/objects/shop/shop_item.h"

using namespace game;

namespace {
constexpr int32_t kDigitFont = 2;

struct SpawnLook {
  double level, colour;
};
constexpr SpawnLook kSpawnColours[] = {{1, 32768}, {2, 65535}, {3, 255}, {4, 8388736}, {5, 0}};

// The level-up at the card: the level itself and its floating text.
void LevelUpHere(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  c.Run(bdl_Script_instance_create, x, y, Object(obj::kLevelUp));
  c.Run(bdl_Script_instance_create, x, y, Object(obj::kLevelUpDisplay));
}
}  // namespace

void bdl_Object_obj_buy_xp_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_xp_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::purchased, false);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_shopSizeIni);
}

void bdl_Object_obj_buy_xp_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_xp_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (GetGlobal(V::purchasedOnRound) == GetGlobal(V::rnd) || GetGlobal(V::xp) == GetGlobal(V::maxxp))
    SetMy(self, V::purchased, true);
  BDL_LINE(2);
  const bdl::Value missing = c.Call(F::abs, GetGlobal(V::xp) - GetGlobal(V::maxxp));
  SetMy(self, V::realprice, c.Call(F::round, missing * 8.0 * GetGlobal(V::shopmodifier)));
  BDL_LINE(3);
  if (!menu::Pressed(self, other)) return;
  const bdl::Value realprice = My(self, V::realprice);
  if (!((GetGlobal(V::money) >= realprice && !bdl::Truth(My(self, V::purchased))) || bdl::Truth(GetGlobal(V::sandbox))))
    return;
  BDL_LINE(4);
  SetGlobal(V::xp, GetGlobal(V::maxxp));
  SetGlobal(V::money, GetGlobal(V::money) - realprice);
  SetMy(self, V::purchased, true);
  if (GetGlobal(V::xp) >= GetGlobal(V::maxxp)) {
    SetGlobal(V::purchasedOnRound, GetGlobal(V::rnd));
    LevelUpHere(self, other);
  }
  BDL_LINE(5);
  c.Call(F::room_goto, RoomRef(room::kLvlUp));
}

void bdl_Object_obj_buy_xp_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_xp_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kDescription("Instantly reach the next level! #Can't buy more than once #per round!"),
      kPurchased("#Purchased!  Current Level: "), kPrice("#"), kCurrent("  Current Level: ");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
  BDL_LINE(2);
  if (menu::Hovered(self, other)) {
    menu::HoverText(self, other, kDescription, true);
    const bdl::Value level = shop::Text(self, other, GetGlobal(V::playerlvl));
    if (bdl::Truth(My(self, V::purchased)))
      menu::HoverText(self, other, kPurchased + level, false);
    else
      menu::HoverText(self, other, kPrice + shop::Dollars(self, other, My(self, V::realprice)) + kCurrent + level,
                      false);
  }
  // A level-up due in the shop happens here and counts as the round's purchase.
  BDL_LINE(3);
  if (GetGlobal(V::xp) >= GetGlobal(V::maxxp)) {
    SetGlobal(V::purchasedOnRound, GetGlobal(V::rnd));
    c.Run(bdl_Script_scr_hurtsound, Sound(snd::kLevelUp));
    LevelUpHere(self, other);
  }
}

void bdl_Object_obj_buy_spawnspeed_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_spawnspeed_Create_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kUnknown("?");
  BDL_LINE(1);
  SetOwn(self, V::image_speed, 0.15);
  SetMy(self, V::reqlvl, 0.0);
  SetMy(self, V::maxlevel, 1.0);
  SetOwn(self, V::depth, -30.0);
  SetMy(self, V::reqlvltext, c.Call(F::string, kUnknown));
  SetMy(self, V::buy, false);
  SetMy(self, V::color, shop::kWhite);
  SetMy(self, V::f, false);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_shopSizeIni);
}

void bdl_Object_obj_buy_spawnspeed_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_spawnspeed_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (!bdl::Truth(GetGlobal(V::beatgame))) {
    c.Call(F::instance_destroy);
    return;
  }
  BDL_LINE(2);
  const bdl::Value level = GetGlobal(V::spawnspeed);
  for (const SpawnLook& look : kSpawnColours)
    if (level == look.level) SetMy(self, V::color, look.colour);
  BDL_LINE(3);
  if (!menu::Pressed(self, other)) return;
  // 5 wraps to 1; any level outside 1 to 5 stays, silently.
  for (double from : {5.0, 4.0, 3.0, 2.0, 1.0}) {
    if (!(level == from)) continue;
    SetGlobal(V::spawnspeed, from == 5.0 ? 1.0 : from + 1.0);
    shop::PurchaseSound(self, other);
    return;
  }
}

void bdl_Object_obj_buy_spawnspeed_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_buy_spawnspeed_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kDescription("Enemies Spawn Faster #But So Does Money"), kZero("0"),
      kCurrent("Current: "), kSpawn("X the spawn speed"), kFor(" #for 1."), kMoney("X the money!");
  BDL_LINE(1);
  c.Run(bdl_Script_scr_shop_shadow);
  BDL_LINE(2);
  c.Call(F::draw_sprite_ext, Sprite(shop::spr::kSpawnSpeed), Own(self, V::image_index), Own(self, V::x),
         Own(self, V::y), Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle),
         My(self, V::color), Own(self, V::image_alpha));
  const bdl::Value level = GetGlobal(V::spawnspeed);
  const bdl::Value digits = shop::Text(self, other, level);
  BDL_LINE(3);
  if (menu::Hovered(self, other)) {
    menu::HoverText(self, other, kDescription, true);
    const bdl::Value money = level == 1.0 ? bdl::Value(kZero) : digits;
    menu::HoverText(self, other, kCurrent + digits + kSpawn + kFor + money + kMoney, false);
    SetOwn(self, V::depth, shop::CursorDepth(self, other) + 1.0);
  }
  BDL_LINE(4);
  const double left = level >= 10.0 ? 32 : 16;
  // The digits' font is theirs alone: the one found is given back after them.
  const bdl::Value foundFont = c.Call(F::draw_get_font);
  c.Call(F::draw_set_font, AssetRef(kDigitFont, REFTYPE_FONT));
  c.Call(F::draw_set_colour, bdl::Value(shop::kWhite));
  c.Run(bdl_Script_scr_outline_text_size, Own(self, V::x) - left, Own(self, V::y) - 24.0, digits, bdl::Value(0.0),
        My(self, V::size) * 3.0);
  c.Call(F::draw_set_font, foundFont);
}
