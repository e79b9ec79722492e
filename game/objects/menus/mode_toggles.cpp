// The game-mode buttons: toggles that flip one mode flag each (two of them locked until earned),
// the bonus-modes switch, and the survival and quick-play starts.
#include "game/objects/menus/menu_buttons.h"

using namespace game;

namespace {

constexpr int32_t kModesMenuRoom = 3, kBonusRoom = 5, kFirstArena = 10, kSurvivalSetupRoom = 37;
// The unlocked looks of the two locked toggles (their own sprites are the locked looks).
constexpr int32_t kSandboxSprite = 712, kTeamAttackSprite = 714;
constexpr double kQuickPlaySpaceKey = 32;
constexpr double kToggleWhite = 16777215, kToggleGrey = 8421504;

// Full size while the flag holds its on value; a press flips the flag.
void ModeToggleStep(CInstance* self, CInstance* other, V flag, bool onValue, bool pressable) {
  menu::Look(self, other, GetGlobal(flag) == Bool(onValue));
  if (pressable && menu::Pressed(self, other)) SetGlobal(flag, !bdl::Truth(GetGlobal(flag)));
}

// A toggle that works only once its unlock flag is set; until then it holds its mode off. The look
// is set after the press, so a press shows in the same step.
void LockedToggleStep(CInstance* self, CInstance* other, V flag, V unlock, int32_t unlockedSprite) {
  if (bdl::Truth(GetGlobal(unlock))) {
    SetOwn(self, V::sprite_index, Sprite(unlockedSprite));
    SetMy(self, V::color, kToggleWhite);
    if (menu::Pressed(self, other)) SetGlobal(flag, !bdl::Truth(GetGlobal(flag)));
  } else {
    SetMy(self, V::color, kToggleGrey);
    SetGlobal(flag, false);
  }
  const bool on = bdl::Truth(GetGlobal(flag));
  menu::Look(self, other, on);
  SetOwn(self, V::image_speed, 0.0);
  SetOwn(self, V::image_index, on ? 0.0 : 1.0);
}

// The shadow follows the frame that shows the state; the button itself always shows frame 0, tinted
// white when unlocked and grey when locked.
void LockedToggleDraw(CInstance* self, CInstance* other, V unlock, const RValue& first, const RValue& second,
                      const RValue& locked) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_shop_shadow);
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), bdl::Value(0.0), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), bdl::Value(0.0), My(self, V::color),
         Own(self, V::image_alpha));
  if (!menu::Hovered(self, other)) return;
  if (bdl::Truth(GetGlobal(unlock))) {
    menu::HoverText(self, other, first, true);
    menu::HoverText(self, other, second, false);
  } else {
    menu::HoverText(self, other, locked, true);
  }
}

void GoToRoom(CInstance* self, CInstance* other, int32_t room) {
  const bdl::Ctx c{self, other};
  c.Call(F::room_goto, RoomRef(room));
}

}  // namespace

void bdl_Object_obj_carmode_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_carmode_Step_0");
  ModeToggleStep(self, other, V::carmode, true, true);
}

void bdl_Object_obj_bombfest_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bombfest_Step_0");
  ModeToggleStep(self, other, V::bombermode, true, true);
}

void bdl_Object_obj_bigenemymode_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bigenemymode_Step_0");
  ModeToggleStep(self, other, V::bigenemymode, true, true);
}

// Full size while the walls are off.
void bdl_Object_obj_nowalls_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_nowalls_Step_0");
  ModeToggleStep(self, other, V::walls, false, true);
}
void bdl_Object_obj_nowalls_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_nowalls_Draw_0");
  static const bdl::ConstString kText("Walls? Where we're going# We don't need walls!");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
  BDL_LINE(2);
  if (menu::Hovered(self, other)) menu::HoverText(self, other, kText, true);
}

// Only a left click on the button itself flips mech mode; the cursor and the pad do not.
void bdl_Object_obj_mechmode_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_mechmode_Step_0");
  ModeToggleStep(self, other, V::mechmode, true, false);
}
void bdl_Object_obj_mechmode_Mouse_4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_mechmode_Mouse_4");
  BDL_LINE(1);
  SetGlobal(V::mechmode, !bdl::Truth(GetGlobal(V::mechmode)));
}

void bdl_Object_obj_sandbox_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sandbox_Step_0");
  LockedToggleStep(self, other, V::sandbox, V::beatgame, kSandboxSprite);
}
void bdl_Object_obj_sandbox_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sandbox_Draw_0");
  static const bdl::ConstString kFirst("Unlimited money and gold. #A sandbox experience!");
  static const bdl::ConstString kSecond("Note: achievements and unlocks #will not trigger!");
  static const bdl::ConstString kLocked("Locked! Beat the game to unlock!");
  LockedToggleDraw(self, other, V::beatgame, kFirst, kSecond, kLocked);
}

// Team attack is off whenever its button is created.
void bdl_Object_obj_teamattack_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_teamattack_Create_0");
  BDL_LINE(1);
  SetMy(self, V::color, kToggleWhite);
  SetGlobal(V::teamattack, false);
}
void bdl_Object_obj_teamattack_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_teamattack_Step_0");
  LockedToggleStep(self, other, V::teamattack, V::beatnoeway, kTeamAttackSprite);
}
void bdl_Object_obj_teamattack_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_teamattack_Draw_0");
  static const bdl::ConstString kFirst("Sometimes your biggest enemies #are your friends!");
  static const bdl::ConstString kSecond("Attacks can hit friendlies!");
  static const bdl::ConstString kLocked("Locked! Beat the game on #Vaz Way To Win to unlock!");
  LockedToggleDraw(self, other, V::beatnoeway, kFirst, kSecond, kLocked);
}

// From the main menu to the bonus modes, and from anywhere else back to the main menu.
void bdl_Object_obj_bonus_Mouse_4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bonus_Mouse_4");
  BDL_LINE(1);
  const bool inMenu = Own(self, V::room).AsInt32() == kModesMenuRoom;
  GoToRoom(self, other, inMenu ? kBonusRoom : kModesMenuRoom);
}

void bdl_Object_obj_survival_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_survival_Step_0");
  BDL_LINE(1);
  menu::HoverFrame(self, other);
  BDL_LINE(2);
  if (menu::Pressed(self, other)) GoToRoom(self, other, kSurvivalSetupRoom);
}
void bdl_Object_obj_survival_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_survival_Draw_0");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
}

// Quick play starts a siege game in the first arena. The exploring, dodging and debug variants have
// no rooms in this game: their flags are set and the room stays as it is (asking for a room that
// does not exist would stop the game). With Space held the press therefore stays here; with Shift
// alone the arena request, made last, still counts.
void bdl_Object_obj_quickplay_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_quickplay_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  menu::HoverFrame(self, other);
  BDL_LINE(2);
  if (!menu::Pressed(self, other)) return;
  BDL_LINE(3);
  SetGlobal(V::ZiegeMode, true);
  BDL_LINE(4);
  if (!bdl::Truth(c.Call(F::keyboard_check, bdl::Value(kQuickPlaySpaceKey)))) GoToRoom(self, other, kFirstArena);
}
void bdl_Object_obj_quickplay_Mouse_5(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_quickplay_Mouse_5");
  BDL_LINE(1);
  SetGlobal(V::freeRoamMode, true);
  SetGlobal(V::enemies_drop_items, true);
}
void bdl_Object_obj_quickplay_KeyPress_36(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_quickplay_KeyPress_36");
  BDL_LINE(1);
  SetGlobal(V::debug, true);
}
