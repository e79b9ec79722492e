// The guard shield: a short-lived image over a guarding player that enemy projectiles read
// (`deflects`) in their own collision events. It counts its `life` down and goes at 0, and is
// drawn in its blend colour (black while it deflects a parry).
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_playershield_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playershield_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::life, 120.0);
  SetOwn(self, V::image_xscale, 1.2);
  SetOwn(self, V::image_yscale, 1.2);
  SetOwn(self, V::sprite_index, Sprite(spr::kShield));
  SetOwn(self, V::image_index, c.Call(F::irandom, bdl::Value(2.0)));
  SetMy(self, V::reduction, 0.0);
  SetMy(self, V::damage, 0.0);
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::sprite, Sprite(spr::kShield));
  SetMy(self, V::crit, false);
  SetMy(self, V::deflects, false);
  SetMy(self, V::color, 16776960.0);  // cyan
  SetMy(self, V::mass, 20.0);
}

void bdl_Object_obj_playershield_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playershield_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::life, My(self, V::life) - 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_playershield_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_playershield_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  c.Call(F::draw_sprite_ext, My(self, V::sprite), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), My(self, V::color),
         Own(self, V::image_alpha));
}
