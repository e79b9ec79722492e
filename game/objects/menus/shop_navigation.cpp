// The buttons that link the shop rooms and the new-game set-up rooms: on to the next fight, the
// gun, defense and class shops, back to the main shop, the players and difficulty, the perk shop,
// and the set-up's next step. Each acts on a fresh press while the cursor is over it; the gun and
// defense shops stand as level locks below their player level. Each button's sprite carries its
// word beside the "go on" chevrons ("Fight", "Guns", "Turrets", "Shop", "Class", "Setup",
// "Perks", "Next", "Parade"), so that the buttons tell themselves apart without a hover, and its
// lighter second frame is the face of the hover: each shows it exactly while the cursor is over it.
#include "game/objects/shop/shop_item.h"

using namespace game;

namespace {
constexpr int32_t kBoss4Room = 21, kGunShopRoom = 26, kTurretShopRoom = 27, kClassShopRoom = 9,
                  kTitlePlayersRoom = 37, kDiffRoom = 7, kEditSetupRoom = kTitlePlayersRoom, kTitleClassShopRoom = 8,
                  kVazRoom = 16, kPerkShopRoom = 30;
constexpr double kSpaceKey = 32, kBackspaceKey = 8;
constexpr int32_t kNextFace = 947, kParadeFace = 948;

// Below the required level the button gives way to a lock card that shows the level and its sprite.
bool LockedBelow(CInstance* self, CInstance* other, double level) {
  if (!(GetGlobal(V::playerlvl) < level)) return false;
  shop::LockInPlace(self, other, bdl::Value(level));
  return true;
}

void GoTo(CInstance* self, CInstance* other, int32_t room) {
  const bdl::Ctx c{self, other};
  c.Call(F::room_goto, RoomRef(room));
}

// The shadow, then the own sprite with its hover face (frame 1) while the cursor is over the
// button, by the hover test of its press, and frame 0 otherwise; true when hovered.
bool DrawFace(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_shop_shadow);
  const bool hovered = menu::HoverFrame(self, other);
  if (Own(self, V::sprite_index) >= 0.0) c.Call(F::draw_self);
  return hovered;
}

// The face and, on hover, the button's text at the description place.
void DrawWithText(CInstance* self, CInstance* other, const RValue& text) {
  if (DrawFace(self, other)) menu::HoverText(self, other, text, true);
}

int32_t CurrentRoom(CInstance* self, CInstance* other) { return Own(self, V::room).AsInt32(); }
}  // namespace

void bdl_Object_obj_exitshop_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_exitshop_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (!menu::Pressed(self, other)) return;
  BDL_LINE(2);
  SetGlobal(V::edit, false);
  SetGlobal(V::runLeftShop, true);  // the shop's autosave saves this run from now on
  SetGlobal(V::menuNoticeTime, 0.0);  // what the notice line said was about this shop visit
  if (bdl::Truth(c.Call(F::keyboard_check, bdl::Value(kSpaceKey)))) {
    GoTo(self, other, kBoss4Room);
  } else {
    c.Run(bdl_Script_scr_survivalroom);
  }
}
void bdl_Object_obj_exitshop_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_exitshop_Draw_0");
  static const bdl::ConstString kText("Go On To Fight #The Next Round!");
  DrawWithText(self, other, kText);
}

void bdl_Object_obj_gunshop_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gunshop_Step_0");
  BDL_LINE(1);
  if (LockedBelow(self, other, 3)) return;
  if (menu::Pressed(self, other)) GoTo(self, other, kGunShopRoom);
}
void bdl_Object_obj_gunshop_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gunshop_Draw_0");
  static const bdl::ConstString kText("Upgrade Attacks!");
  DrawWithText(self, other, kText);
}

void bdl_Object_obj_turretshop_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_turretshop_Step_0");
  BDL_LINE(1);
  if (LockedBelow(self, other, 2)) return;
  if (menu::Pressed(self, other)) GoTo(self, other, kTurretShopRoom);
}
void bdl_Object_obj_turretshop_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_turretshop_Draw_0");
  static const bdl::ConstString kText("Buy Defenses");
  DrawWithText(self, other, kText);
}

void bdl_Object_obj_shop_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shop_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(kBackspaceKey)))) GoTo(self, other, room::kShop);
  BDL_LINE(2);
  const int32_t here = CurrentRoom(self, other);
  const bool battle = here == room::kSurvival || here == room::kSurvival2 || here == room::kSurvival3 ||
                      here == room::kSurvival4 || here == room::kSurvival5 || here == room::kSurvival6 ||
                      here == kVazRoom;
  if (battle && !bdl::Truth(GetGlobal(V::edit))) {
    c.Call(F::instance_destroy);
    return;
  }
  BDL_LINE(3);
  if (menu::Pressed(self, other)) GoTo(self, other, room::kShop);
}
void bdl_Object_obj_shop_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shop_Draw_0");
  static const bdl::ConstString kText("Return To The Shop");
  DrawWithText(self, other, kText);
}

void bdl_Object_obj_classshop_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_classshop_Step_0");
  BDL_LINE(1);
  if (menu::Pressed(self, other)) GoTo(self, other, kClassShopRoom);
}
void bdl_Object_obj_classshop_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_classshop_Draw_0");
  static const bdl::ConstString kText("Switch Your Class");
  DrawWithText(self, other, kText);
  SetOwn(self, V::depth, 11.0);
}

void bdl_Object_obj_next_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_next_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (!menu::Pressed(self, other)) return;
  // Each test reads the room the step began in; a change asked for takes effect at its end.
  const int32_t here = CurrentRoom(self, other);
  BDL_LINE(2);
  if (here == room::kShop) {
    SetGlobal(V::ZiegeMode, true);
    c.Call(F::room_goto_next);
  }
  BDL_LINE(3);
  if (here == kTitlePlayersRoom) GoTo(self, other, kDiffRoom);
  BDL_LINE(4);
  if (here == kDiffRoom) GoTo(self, other, kTitleClassShopRoom);
}
// In the set-up rooms the button reads "Next"; in the shop, where it shows the level-up parade (the
// room after the shop in the room order, which comes back to the shop), "Parade".
void bdl_Object_obj_next_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_next_Draw_0");
  BDL_LINE(1);
  SetOwn(self, V::sprite_index, Sprite(CurrentRoom(self, other) == room::kShop ? kParadeFace : kNextFace));
  DrawFace(self, other);
}

// Players and difficulty are edited on the set-up screens of a new game, from the player count on.
void bdl_Object_obj_options_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_options_Step_0");
  BDL_LINE(1);
  if (menu::Pressed(self, other)) GoTo(self, other, kEditSetupRoom);
}
void bdl_Object_obj_options_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_options_Draw_0");
  static const bdl::ConstString kText("Edit Players/Difficulty");
  DrawWithText(self, other, kText);
}

// The perk shop holds the class perks.
void bdl_Object_obj_perkshop_Mouse_4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_perkshop_Mouse_4");
  BDL_LINE(1);
  GoTo(self, other, kPerkShopRoom);
}
void bdl_Object_obj_perkshop_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_perkshop_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kText("Apply Level Up");
  BDL_LINE(1);
  const bool hovered = DrawFace(self, other);
  BDL_LINE(2);
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  if (hovered) c.Run(bdl_Script_scr_outline_text, x - 60.0, bdl::Sub(y, 65.0), kText);
}
