// The players' blast: it swells by 0.2 a step while its life lasts, then fades
// and is gone 80 steps after. It hurts nothing itself: what it touches looks up
// the nearest blast and takes its damage.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

void bdl_Object_obj_player_explosion_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_explosion_Create_0");
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::damage, 10.0 + (GetGlobal(V::gunlvl) - 1.0));
  SetMy(self, V::pierce, 20.0);
  SetMy(self, V::maxlife, 10.0);
  SetMy(self, V::life, My(self, V::maxlife));
  SetMy(self, V::subimage, 0.0);
  BDL_LINE(4);
  SetOwn(self, V::image_alpha, 1.0);
  SetOwn(self, V::image_xscale, 0.75);
  SetOwn(self, V::image_yscale, 0.75);
  SetOwn(self, V::image_angle, BlIrandom(self, other, 360.0));
  BDL_LINE(5);
  BlHurtSound(self, other, blast_asset::kExplosionSound);
  BDL_LINE(6);
  SetMy(self, V::alpha, 1.0);
  SetMy(self, V::d, 20.0);
  SetMy(self, V::color, 16777215.0);
  SetMy(self, V::a, BlIrandomRange(self, other, 0.0, 2.0));
  BDL_LINE(7);
  SetMy(self, V::wavTimerMax, 20.0);
  SetMy(self, V::wavTimer, My(self, V::wavTimerMax));
  SetMy(self, V::wavSize, Own(self, V::image_xscale));
  SetMy(self, V::imageIndex, 0.0);
}

void bdl_Object_obj_player_explosion_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_player_explosion_Step_0");
  const bdl::Ctx c{self, other};
  AddMy(self, V::life, -1.0);
  BDL_LINE(2);
  if (My(self, V::life) > 0.0) {
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + 0.2);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + 0.2);
  } else {
    AddMy(self, V::d, -1.0);
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) + (-0.05));
    if (My(self, V::d) <= -60.0) c.Call(F::instance_destroy);
  }
}
