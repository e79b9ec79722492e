// The teleport effect, which marks a teleporter going off: the shot sound once as it appears,
// then for 30 steps one large cyan spark a step, moved off its spot by the same random amount
// (-15 to 15) on both axes, so that the sparks scatter along the diagonal through it; then it is
// gone. It does nothing to anyone.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kTeleportSound = 12;
constexpr double kTeleportSpark = 7, kTeleportLarge = 2, kTeleportCyan = 16776960;
}  // namespace

void bdl_Object_obj_teleport_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_teleport_Create_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_xscale, 1.25);
  SetOwn(self, V::image_yscale, 1.25);
  c.Call(F::audio_play_sound, Sound(kTeleportSound), bdl::Value(1.0), Bool(false));
  c.Call(F::alarm_set, bdl::Value(0.0), bdl::Value(30.0));
}

void bdl_Object_obj_teleport_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_teleport_Step_0");
  const bdl::Ctx c{self, other};
  const bdl::Value first = c.Call(F::random, bdl::Value(15.0));
  SetMy(self, V::randoms, first - c.Call(F::random, bdl::Value(15.0)));
  BDL_LINE(2);
  const bdl::Value r = My(self, V::randoms);
  c.Call(F::effect_create_above, bdl::Value(kTeleportSpark), Own(self, V::x) + r, Own(self, V::y) + r, bdl::Value(kTeleportLarge),
         bdl::Value(kTeleportCyan));
}

void bdl_Object_obj_teleport_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_teleport_Alarm_0");
  bdl::Ctx{self, other}.Call(F::instance_destroy);
}
