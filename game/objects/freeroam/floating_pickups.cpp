// The key and the spread-up pickup: the same floating pickup in two looks. Each rises a pixel a
// step, then sinks, the phase (`i`: 1 rising, 2 sinking) flipping every 15 steps on alarm 0, which
// re-arms itself; the first rise is a step shorter (alarms count before the Step), so it swings
// between 14 pixels above and 1 below where it was made. A player object (obj_player or one
// derived from it) touching it takes it away; what that player gains is its own collision's.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

namespace {

void FloatStart(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Call(F::alarm_set, bdl::Value(0.0), bdl::Value(15.0));
  SetMy(self, V::i, 1.0);
}

void FlipFloat(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, My(self, V::i) == 1.0 ? 2.0 : 1.0);
  c.Call(F::alarm_set, bdl::Value(0.0), bdl::Value(15.0));
}

void Float(CInstance* self) { SetOwn(self, V::y, Own(self, V::y) + (My(self, V::i) == 1.0 ? -1.0 : 1.0)); }

void TakenAway(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

}  // namespace

void bdl_Object_obj_key_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_key_Create_0");
  FloatStart(self, other);
}
void bdl_Object_obj_key_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_key_Alarm_0");
  FlipFloat(self, other);
}
void bdl_Object_obj_key_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_key_Step_0");
  Float(self);
}
void bdl_Object_obj_key_Collision_obj_player(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_key_Collision_obj_player");
  TakenAway(self, other);
}

void bdl_Object_obj_spread_up_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spread_up_Create_0");
  FloatStart(self, other);
}
void bdl_Object_obj_spread_up_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spread_up_Alarm_0");
  FlipFloat(self, other);
}
void bdl_Object_obj_spread_up_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spread_up_Step_0");
  Float(self);
}
void bdl_Object_obj_spread_up_Collision_obj_player(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spread_up_Collision_obj_player");
  TakenAway(self, other);
}
