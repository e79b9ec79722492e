// The music button: a left click on it switches the game music off or on (false becomes true,
// anything else false). What plays goes on playing: the next room that starts music leaves it out
// while muted. A mark over the button shows the music is off.
#include "game/objects/menus/options_screen.h"

using namespace game;

void bdl_Object_obj_togglemusic_Mouse_4(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_togglemusic_Mouse_4");
  BDL_LINE(1);
  SetGlobal(V::mute, GetGlobal(V::mute) == Bool(false));
}

void bdl_Object_obj_togglemusic_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_togglemusic_Draw_0");
  const bdl::Ctx c{self, other};
  static const bdl::ConstString kHint("Toggle Game Music");
  BDL_LINE(1);
  options::HintDraw(self, other, kHint);
  BDL_LINE(2);
  if (bdl::Truth(GetGlobal(V::mute)))
    c.Call(F::draw_sprite, Sprite(options::kMutedMarkSprite), bdl::Value(0.0), Own(self, V::x), Own(self, V::y));
}
