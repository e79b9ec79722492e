// A charge spark: its script gives it speed, direction, colour and life; it
// flares once, in the step its life reaches 1, and is gone at 0.
#include "game/objects/effects/effects.h"
#include "game/scripts/utilities/utilities.h"

using namespace game;

void bdl_Object_obj_charge_part_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_charge_part_Create_0");
  SetMy(self, V::life, 2.0);
  SetOwn(self, V::direction, 0.0);
  SetMy(self, V::color, double(0xFFFFFF));
  SetOwn(self, V::speed, 0.0);
}
void bdl_Object_obj_charge_part_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_charge_part_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) == 1.0)
    c.Call(F::effect_create_above, bdl::Value(8.0), Own(self, V::x), Own(self, V::y), bdl::Value(0.25),
           My(self, V::color));
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

// The music object starts the track, looping, when made.
void bdl_Object_obj_music_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_music_Create_0");
  bdl::Ctx{self, other}.Run(bdl_Script_action_sound, Sound(effects::snd::kTrack1), bdl::Value(1.0));
}
