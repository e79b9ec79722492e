// The player-count buttons (one per count, each showing at full size while its count is the current
// one), the exit button and the left-over normal-game button.
#include "game/objects/menus/menu_buttons.h"

using namespace game;

namespace {

// The look follows `players` as it stood at the start of the step; a press shows in the next.
void PlayerCountStep(CInstance* self, CInstance* other, double count) {
  menu::Look(self, other, GetGlobal(V::players) == count);
  if (menu::Pressed(self, other)) SetGlobal(V::players, count);
}

void PlayerCountDraw(CInstance* self, CInstance* other, const RValue& text) {
  menu::ShadowAndSelf(self, other);
  if (menu::Hovered(self, other)) menu::HoverText(self, other, text, true);
}

}  // namespace

void bdl_Object_obj_1player_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_1player_Step_0");
  PlayerCountStep(self, other, 1);
}
void bdl_Object_obj_1player_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_1player_Draw_0");
  static const bdl::ConstString kText("One Player For One Fun Time!");
  PlayerCountDraw(self, other, kText);
}

void bdl_Object_obj_2player_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_2player_Step_0");
  PlayerCountStep(self, other, 2);
}
void bdl_Object_obj_2player_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_2player_Draw_0");
  static const bdl::ConstString kText("Two Players, It's Double Time!");
  PlayerCountDraw(self, other, kText);
}

void bdl_Object_obj_3player_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_3player_Step_0");
  PlayerCountStep(self, other, 3);
}
void bdl_Object_obj_3player_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_3player_Draw_0");
  static const bdl::ConstString kText("Three Players, Trio Power!");
  PlayerCountDraw(self, other, kText);
}

void bdl_Object_obj_4player_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_4player_Step_0");
  PlayerCountStep(self, other, 4);
}
void bdl_Object_obj_4player_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_4player_Draw_0");
  static const bdl::ConstString kText("Four Players# Trouble On Every Front!");
  PlayerCountDraw(self, other, kText);
}

void bdl_Object_obj_exit_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_exit_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  menu::HoverFrame(self, other);
  BDL_LINE(2);
  if (menu::Pressed(self, other)) c.Call(F::game_end);
}
// A left click on the button itself ends the game wherever the menu cursor stands.
void bdl_Object_obj_exit_Mouse_4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_exit_Mouse_4");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::game_end);
}
void bdl_Object_obj_exit_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_exit_Draw_0");
  BDL_LINE(1);
  menu::ShadowAndSelf(self, other);
}

// The normal-game button has no room of its own to open: a click on it changes nothing (asking for
// a room that does not exist would stop the game).
void bdl_Object_obj_normal_Mouse_4(CInstance* self, CInstance* other) { BDL_EVENT("bdl_Object_obj_normal_Mouse_4"); }
