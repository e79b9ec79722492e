// A wavering sword beam: swells and shrinks in turns of 5 to 45 steps, throwing
// purple sparks at a fixed offset, homes with the homing perk and bursts into
// four fragments when its life (set by whoever makes one) runs out.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kBeamShotSound = 12;
bdl::Value BeamDraw(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  return c.Call(F::irandom, bdl::Value(20.0));
}
void BeamPhase(CInstance* self, CInstance* other, double by) {
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + by);
  SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + by);
  const bdl::Value randoms = My(self, V::randoms);
  c.Call(F::effect_create_above, bdl::Value(7.0), Own(self, V::x) + randoms, Own(self, V::y) + randoms, bdl::Value(2.0),
         bdl::Value(8388736.0));
}
}  // namespace

void bdl_Object_obj_swordbeam_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_swordbeam_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::home, false);
  SetMy(self, V::pierce, GetGlobal(V::penlvl) * 5.0);
  SetMy(self, V::damage, 3.0);
  SetMy(self, V::phase, 1.0);
  const bdl::Value less = BeamDraw(self, other);  // the first draw is taken off, the second added
  const bdl::Value more = BeamDraw(self, other);
  SetMy(self, V::inc, 25.0 - less + more);
  SetOwn(self, V::image_xscale, 1.0);
  SetOwn(self, V::image_yscale, 1.0);
  SetMy(self, V::functionGun, false);
  const bdl::Value first = BeamDraw(self, other);
  const bdl::Value second = BeamDraw(self, other);
  SetMy(self, V::randoms, first - second);
  SetMy(self, V::f, My(self, V::inc));
  c.Call(F::audio_play_sound, Sound(kBeamShotSound), bdl::Value(1.0), Bool(false));
  SetMy(self, V::playerid, 0.0);
}

void bdl_Object_obj_swordbeam_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_swordbeam_Step_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::f, My(self, V::f) - 1.0);
  if (My(self, V::phase) == 1.0) BeamPhase(self, other, 0.05);
  if (My(self, V::phase) == 2.0) BeamPhase(self, other, -0.05);
  if (My(self, V::f) <= 0.0) {
    SetMy(self, V::phase, My(self, V::phase) + 1.0);
    SetMy(self, V::f, My(self, V::inc));
    if (My(self, V::phase) > 2.0) SetMy(self, V::phase, 1.0);
  }
  if (bdl::Truth(GetGlobal(V::homing))) c.Run(bdl_Script_scr_homing);
  SetMy(self, V::life, My(self, V::life) - 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_swordbeam_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_swordbeam_Destroy_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_proj_disperse);
}
