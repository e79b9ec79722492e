// The smoke ring: a ring of smoke that drifts off at its creator's speed, slowing by 0.15 a step
// to rest, pulses between half and full size every ten steps, fades out over its last 40 steps
// and is gone in its 120th. It deals nothing itself: enemies, players of another owner in team
// attack, missiles and cars answer it in their own collision events. Its creator sets alarm 1 to
// make it puff black smoke, once the count runs out and every ten steps after; the 0 its Create
// writes there fires nothing. Nothing in the game makes one yet.
#include "game/objects/class_attacks/pulse.h"
#include "game/scripts/scripts.h"

using namespace game;
using namespace game::pulse;

namespace {
constexpr int32_t kRingSound = 12;
constexpr double kRingSmoke = 5, kRingPuffSize = 3, kRingBlack = 0;
}  // namespace

void bdl_Object_obj_smokering_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_smokering_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::life, 60.0);
  PulseStart(self);
  SetMy(self, V::playerid, 0.0);
  c.Call(F::alarm_set, bdl::Value(1.0), bdl::Value(0.0));
  BDL_LINE(2);
  c.Run(bdl_Script_scr_hurtsound, Sound(kRingSound));
}

void bdl_Object_obj_smokering_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_smokering_Step_0");
  const bdl::Ctx c{self, other};
  PulseSize(self);
  BDL_LINE(2);
  SubMy(self, V::life, 0.5);
  SetOwn(self, V::speed, Own(self, V::speed) - 0.15);
  if (Own(self, V::speed) <= 0.0) SetOwn(self, V::speed, 0.0);
  BDL_LINE(3);
  // Destroyed, it still runs the rest of the step.
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  if (My(self, V::life) <= 20.0) SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.025);
  BDL_LINE(4);
  PulseTurn(self);
}

void bdl_Object_obj_smokering_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_smokering_Alarm_0");
  bdl::Ctx{self, other}.Call(F::instance_destroy);
}

void bdl_Object_obj_smokering_Alarm_1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_smokering_Alarm_1");
  const bdl::Ctx c{self, other};
  c.Call(F::effect_create_above, bdl::Value(kRingSmoke), Own(self, V::x), Own(self, V::y), bdl::Value(kRingPuffSize),
         bdl::Value(kRingBlack));
  c.Call(F::alarm_set, bdl::Value(1.0), bdl::Value(10.0));
}
