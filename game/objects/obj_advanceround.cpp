// Clearing: once no foot enemy is left, the kill count restarts, the round number rises and the
// countdown to the shop begins.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

void bdl_Object_obj_advanceround_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_advanceround_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (bdl::Truth(c.Call(F::instance_exists, Object(obj::kEnemy)))) return;
  BDL_LINE(2);
  SetGlobal(V::kills, 0.0);
  SetGlobal(V::rnd, GetGlobal(V::rnd) + 1.0);
  BDL_LINE(3);
  bdl::Value countdown = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(obj::kSlowTime));
  SetMy(self, V::f, countdown);
  SetOn(self, other, countdown, V::slowtime, 20.0);
  BDL_LINE(4);
  c.Call(F::instance_destroy);
}
