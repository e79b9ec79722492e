// The plasma ring of the cannoneer's orb: it grows faster every step while walls that touch it
// wear down in their own events; it is drawn only until its first Step takes its alpha below 0,
// and goes when its `life` runs out.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_plasmaring_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_plasmaring_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::damage, 4.0);
  SetMy(self, V::life, 2.0);
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::grow, 0.1);
  BDL_LINE(2);
  c.Call(F::audio_play_sound, Sound(snd::kPlasmaRing), bdl::Value(1.0), Bool(false));
  BDL_LINE(3);
  SetOwn(self, V::image_xscale, 1.0);
  SetOwn(self, V::image_yscale, 1.0);
}

void bdl_Object_obj_plasmaring_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_plasmaring_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::life, My(self, V::life) - 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(3);
  const bdl::Value grow = My(self, V::grow);
  SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + grow);
  SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + grow);
  SetMy(self, V::grow, grow + 0.005);
  // 5, not 0.05: the ring is invisible from its first Step on.
  SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 5.0);
}
