// The mage shock: a small field of electric shock that swells and shrinks three times over its
// 60 steps and is gone. It takes 0.005 x the attack level from every enemy it overlaps in each
// step (and, in team attack, from every player of another owner) through their own collision
// events, which read its `gdamage`; touching it does not use it up. The old lightning shot
// leaves one on the enemy it strikes.
#include "game/objects/class_attacks/pulse.h"
#include "game/scripts/scripts.h"

using namespace game;
using namespace game::pulse;

void bdl_Object_obj_mageshock_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_mageshock_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::life, 60.0);
  SetMy(self, V::gdamage, 0.005 * GetGlobal(V::gunlvl));
  c.Call(F::alarm_set, bdl::Value(0.0), My(self, V::life));
  BDL_LINE(2);
  PulseStart(self);
}

void bdl_Object_obj_mageshock_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_mageshock_Step_0");
  PulseSize(self);
  PulseTurn(self);
}

void bdl_Object_obj_mageshock_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_mageshock_Alarm_0");
  bdl::Ctx{self, other}.Call(F::instance_destroy);
}
