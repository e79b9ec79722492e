// The simple pause screen: Escape (or Start on the menu pad) pauses, leaving only itself active, and
// resumes, waking every instance. While paused it covers the screen with its key hints and shows the
// volume, which the held arrow keys move by a hundredth a frame; Space (or Select) while paused
// starts the game again, and both shoulder buttons together hand player 1 from the keyboard to the
// gamepad. It removes itself in the room its `htme_rom_menu` names; unset, that names no room.
#include "game/objects/menus/options_screen.h"
#include "game/scripts/profile/profile_files.h"

using namespace game;

void bdl_Object_obj_pausegame_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_pausegame_Create_0");
  BDL_LINE(1);
  SetGlobal(V::pause, false);
}

void bdl_Object_obj_pausegame_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_pausegame_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  const bdl::Value menuRoom = My(self, V::htme_rom_menu);
  if (menuRoom.Kind() != VALUE_UNDEFINED && Own(self, V::room) == menuRoom) {
    c.Call(F::instance_destroy);
    return;
  }
  BDL_LINE(2);
  const bdl::Value pad = GetGlobal(V::incontrol);
  auto key = [&](double code) { return bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(code))); };
  auto button = [&](double code) {
    return bdl::Truth(c.Call(F::gamepad_button_check_pressed, pad, bdl::Value(code)));
  };
  const bool pauseKey = key(options::kEscapeKey) || button(options::kPadStart);
  const bool restartKey = key(options::kSpaceKey) || button(options::kPadSelect);
  const bool shoulders = button(gp::kShoulderL) && button(gp::kShoulderR);
  BDL_LINE(3);
  if (GetGlobal(V::p1keyboard) == Bool(true) && shoulders) SetGlobal(V::p1keyboard, false);
  BDL_LINE(4);
  const bool paused = bdl::Truth(GetGlobal(V::pause));
  if (restartKey && paused) {
    profile::AutoSaveProfile(self, other);  // the run's lifetime counts outlive the restart
    c.Call(F::game_restart);
  }
  BDL_LINE(5);
  if (!pauseKey) return;
  if (paused) {
    SetGlobal(V::pause, false);
    c.Call(F::instance_activate_all);
  } else {
    SetGlobal(V::pause, true);
    c.Call(F::instance_deactivate_all, Bool(true));
  }
}

void bdl_Object_obj_pausegame_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_pausegame_Draw_64");
  const bdl::Ctx c{self, other};
  const bdl::Value black(colour::kBlack), white(colour::kWhite);
  const bdl::Value overlayFont = AssetRef(options::kPauseOverlayFont, REFTYPE_FONT);
  BDL_LINE(1);
  SetOwn(self, V::sprite_index, Sprite(options::kPauseScreenSprite));
  BDL_LINE(2);
  if (!bdl::Truth(GetGlobal(V::pause))) {
    c.Call(F::draw_set_font, AssetRef(options::kPauseLabelFont, REFTYPE_FONT));
    c.Call(F::draw_set_halign, bdl::Value(0.0));
    return;
  }
  static const bdl::ConstString kPaused("Game Paused#  (Press Escape)"), kMainMenu("Main Menu#  (Press Space)");
  const bdl::Value width = Own(self, V::room_width), height = Own(self, V::room_height);
  c.Call(F::draw_set_colour, black);
  c.Call(F::draw_rectangle, bdl::Value(0.0), bdl::Value(0.0), width, height, Bool(false));
  c.Call(F::draw_set_halign, bdl::Value(1.0));
  c.Call(F::draw_set_font, overlayFont);
  c.Call(F::draw_set_colour, white);
  c.Call(F::draw_text, width / 2.0, height / 2.0, c.Call(F::string_hash_to_newline, kPaused));
  c.Call(F::draw_set_colour, black);
  c.Call(F::draw_set_font, overlayFont);
  c.Call(F::draw_set_colour, white);
  c.Call(F::draw_text, width / 2.0, height / 2.0 - 80.0, c.Call(F::string_hash_to_newline, kMainMenu));
  c.Call(F::draw_set_colour, black);
  BDL_LINE(3);
  static const bdl::ConstString kVolume("%  Volume");
  c.Run(bdl_Script_scr_outline_text, Own(self, V::x) + 110.0, Own(self, V::y) - 10.0,
        c.Call(F::string, GetGlobal(V::vol) * 100.0) + kVolume);
  BDL_LINE(4);
  if (bdl::Truth(c.Call(F::keyboard_check, bdl::Value(options::kRightKey)))) {
    if (GetGlobal(V::vol) < 1.0) SetGlobal(V::vol, GetGlobal(V::vol) + 0.01);
    c.Call(F::audio_master_gain, GetGlobal(V::vol));
  }
  BDL_LINE(5);
  if (bdl::Truth(c.Call(F::keyboard_check, bdl::Value(options::kLeftKey)))) {
    if (GetGlobal(V::vol) > 0.0) SetGlobal(V::vol, GetGlobal(V::vol) - 0.01);
    c.Call(F::audio_master_gain, GetGlobal(V::vol));
  }
}
