// The volume bar: the master volume as a bar filling from the left, green to red, with its
// percentage; each press of Right or Left (read as the bar is drawn) moves the volume a tenth, up
// to 1 and down to 0 within the runtime's tolerance, and hands it to the audio either way.
#include "game/objects/menus/options_screen.h"

using namespace game;

namespace {
constexpr double kGreen = 32768, kRed = 255;
}  // namespace

void bdl_Object_obj_mute_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_mute_Draw_0");
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  BDL_LINE(1);
  c.Call(F::draw_healthbar, x - 20.0, y - 20.0, x + 20.0, y - 30.0, GetGlobal(V::vol) * 100.0, bdl::Value(0.0),
         bdl::Value(kGreen), bdl::Value(kRed), bdl::Value(0.0), Bool(true), Bool(true));
  BDL_LINE(2);
  static const bdl::ConstString kLabel("%  Volume");
  c.Run(bdl_Script_scr_outline_text, x - 45.0, y - 20.0,
        c.Call(F::string, c.Call(F::round, GetGlobal(V::vol) * 100.0)) + kLabel);
  BDL_LINE(3);
  if (bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(options::kRightKey)))) {
    if (GetGlobal(V::vol) < 1.0) SetGlobal(V::vol, GetGlobal(V::vol) + 0.1);
    c.Call(F::audio_master_gain, GetGlobal(V::vol));
  }
  BDL_LINE(4);
  if (bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(options::kLeftKey)))) {
    if (GetGlobal(V::vol) > 0.0) SetGlobal(V::vol, GetGlobal(V::vol) - 0.1);
    c.Call(F::audio_master_gain, GetGlobal(V::vol));
  }
}
