// A burning patch: it slides out from where it was made and slows by a
// fifteenth each step, grows to full size over its first seven steps, then
// burns down by 0.01 a step and faster for every enemy standing in it, and is
// gone once it has shrunk to a tenth. Enemies take its damage in their own
// collision event.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

void bdl_Object_obj_molitov_fire_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_molitov_fire_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::damage, 0.1);
  SetMy(self, V::life, 60.0);
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::maxspeed, 14.0);
  SetMy(self, V::hurtsPlayers, false);
  SetOwn(self, V::image_speed, 0.25);
  SetOwn(self, V::image_alpha, 0.5);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_bulletini, My(self, V::damage), My(self, V::life), bdl::Value(0.0), Bool(false),
        Own(self, V::sprite_index), bdl::Value(1.0), bdl::Value(2.0), bdl::Value(2.0), Bool(false));
}

void bdl_Object_obj_molitov_fire_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_molitov_fire_Step_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + (-0.01));
  SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + (-0.01));
  BDL_LINE(2);
  if (My(self, V::df_growtime) > 0.0) {
    const bdl::Value factor = My(self, V::df_factor);
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + My(self, V::dfxscale) / factor);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + My(self, V::dfyscale) / factor);
    AddMy(self, V::df_growtime, -1.0);
  }
  BDL_LINE(3);
  SetOwn(self, V::speed, Own(self, V::speed) - Own(self, V::speed) / 15.0);
  if (Own(self, V::speed) <= 0.0) SetOwn(self, V::speed, 0.0);
  if (Own(self, V::speed) >= My(self, V::maxspeed)) SetOwn(self, V::speed, My(self, V::maxspeed));
  BDL_LINE(6);
  if (Own(self, V::image_xscale) <= 0.1) c.Call(F::instance_destroy);
}

void bdl_Object_obj_molitov_fire_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_molitov_fire_Collision_obj_enemy");
  SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + (-0.01));
  SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + (-0.01));
}
