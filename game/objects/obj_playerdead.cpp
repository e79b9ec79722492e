// The downed body of a player (slot `forplayer`). It lies still for its first 59 steps, then its
// owner steers it, fires its weak EMP wave once the charge `sc` is full and revives it for one of
// the shared revives (the slot's scr_dead_N). It joins the camera, jumps to the room's centre when
// it touches water, and shows the revives left and its charge bar above itself.
#include "game/scripts/player/player_control.h"

using namespace game;

namespace {
constexpr int32_t kDownedSprite = 431, kReviveIcon = 168;
}  // namespace

void bdl_Object_obj_playerdead_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdead_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::timer, 60.0);
  SetMy(self, V::forplayer, 1.0);
  SetMy(self, V::sc, 0.0);
  SetMy(self, V::color, 16777215.0);
  SetMy(self, V::maxsc, 240.0);
  SetMy(self, V::respawntier, 0.0);
  BDL_LINE(2);
  SetOwn(self, V::image_speed, 0.06);
  SetOwn(self, V::sprite_index, Sprite(kDownedSprite));
  BDL_LINE(3);
  c.Run(bdl_Script_scr_objectCam);
}

void bdl_Object_obj_playerdead_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdead_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SubMy(self, V::timer, 1.0);
  BDL_LINE(2);
  AddMy(self, V::sc, 1.0);
  BDL_LINE(3);
  if (!(My(self, V::timer) <= 0.0)) return;
  // four separate tests, each reading forplayer anew
  static const TScriptRoutine kSlotSteps[4] = {bdl_Script_scr_dead_1, bdl_Script_scr_dead_2, bdl_Script_scr_dead_3,
                                               bdl_Script_scr_dead_4};
  for (int slot = 1; slot <= 4; ++slot)
    if (My(self, V::forplayer) == double(slot)) c.Run(kSlotSteps[slot - 1]);
}

void bdl_Object_obj_playerdead_Collision_obj_water(CInstance* self, CInstance*) {
  BDL_EVENT("bdl_Object_obj_playerdead_Collision_obj_water");
  SetOwn(self, V::x, Own(self, V::room_width) / 2.0);
  SetOwn(self, V::y, Own(self, V::room_height) / 2.0);
}

void bdl_Object_obj_playerdead_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playerdead_Draw_0");
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  BDL_LINE(1);  // the revives all players share
  if (GetGlobal(V::revives) > 0.0) {
    c.Call(F::draw_sprite_ext, Sprite(kReviveIcon), bdl::Value(1.0), x - 5.0, y - 38.0, bdl::Value(0.5),
           bdl::Value(0.5), bdl::Value(0.0), bdl::Value(16777215.0), bdl::Value(1.0));
    c.Run(bdl_Script_scr_outline_text, x + 3.0, y - 47.0, c.Call(F::string, GetGlobal(V::revives)),
          bdl::Value(16777215.0));
  }
  BDL_LINE(2);  // always the first frame, whatever image_speed has advanced
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), bdl::Value(0.0), x, y, Own(self, V::image_xscale),
         Own(self, V::image_yscale), bdl::Value(0.0), My(self, V::color), Own(self, V::image_alpha));
  BDL_LINE(3);  // the shot's charge, always magenta
  c.Call(F::draw_healthbar, x - 20.0, y - 20.0, x + 20.0, y - 30.0, My(self, V::sc) / My(self, V::maxsc) * 100.0,
         bdl::Value(0.0), bdl::Value(16711935.0), bdl::Value(16711935.0), bdl::Value(0.0), Bool(true), Bool(true));
}
