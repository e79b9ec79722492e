// The legacy action and texture wrappers: each takes the older call's arguments and makes the
// current engine's call that does the same job. action_kill_object destroys the caller;
// action_sound plays a sound at priority 1, looping as asked; action_draw_text draws a text
// ("#" a line break), offset by the caller's position while the action emulation is relative;
// texture_set_repeat switches texture repetition. (d3d_set_fog is beside them in game/scripts/.)
#include "game/scripts/utilities/utilities.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_action_kill_object, 1) {
  BDL_SCRIPT("bdl_Script_action_kill_object", 1);
  bdl::Ctx{self, other}.Call(F::instance_destroy);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_action_sound, 2) {
  BDL_SCRIPT("bdl_Script_action_sound", 1);
  bdl::Ctx{self, other}.Call(F::audio_play_sound, bdl::Arg(argc, argv, 0), bdl::Value(1.0), bdl::Arg(argc, argv, 1));
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_action_draw_text, 3) {
  BDL_SCRIPT("bdl_Script_action_draw_text", 1);
  const bdl::Ctx c{self, other};
  bdl::Value x = bdl::Arg(argc, argv, 1), y = bdl::Arg(argc, argv, 2);
  BDL_LINE(2);
  if (bdl::Truth(GetGlobal(V::__argument_relative))) {
    x = x + Own(self, V::x);
    y = y + Own(self, V::y);
  }
  BDL_LINE(3);
  c.Call(F::draw_text, x, y, c.Call(F::string_hash_to_newline, bdl::Arg(argc, argv, 0)));
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_texture_set_repeat, 1) {
  BDL_SCRIPT("bdl_Script_texture_set_repeat", 1);
  bdl::Ctx{self, other}.Call(F::gpu_set_texrepeat, bdl::Arg(argc, argv, 0));
  return result;
}

GAME_BINDER(action_kill_object)
GAME_BINDER(action_sound)
GAME_BINDER(action_draw_text)
GAME_BINDER(texture_set_repeat)
