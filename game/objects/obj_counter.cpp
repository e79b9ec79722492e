// S. Ravu's spin hitbox: sits on the player nearest to where it was made for as
// long as he keeps spinning with stamina left, at most 120 steps, and is
// removed in the first step he does not. It deals nothing itself: enemies,
// enemy missiles and, in team attack, other players answer it in their own
// collision events.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kSpinPlayer = 97;
}  // namespace

void bdl_Object_obj_counter_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_counter_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::home, false);
  SetMy(self, V::crit, false);
  SetMy(self, V::life, 120.0);
  SetMy(self, V::gdamage, 0.005 * GetGlobal(V::gunlvl));
  SetMy(self, V::damage, 1.0);
  SetMy(self, V::playerid, 0.0);
  if (bdl::Truth(c.Call(F::instance_exists, Object(kSpinPlayer))))
    SetMy(self, V::target, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(kSpinPlayer)));
  // the limit is taken now: a life written later by the creator does not change
  // it
  c.Call(F::alarm_set, bdl::Value(0.0), My(self, V::life));
  c.Call(F::alarm_set, bdl::Value(1.0), bdl::Value(0.0));
}

void bdl_Object_obj_counter_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_counter_Step_0");
  const bdl::Ctx c{self, other};
  const bdl::Value target = My(self, V::target);
  if (bdl::Truth(c.Call(F::instance_exists, target)) && GetOn(self, other, target, V::stam) > 0.0 &&
      GetOn(self, other, target, V::cause) == 3.0) {
    SetOwn(self, V::x, Get(self, other, target, V::x));
    SetOwn(self, V::y, Get(self, other, target, V::y));
  } else {
    c.Call(F::instance_destroy);
  }
}

void bdl_Object_obj_counter_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_counter_Alarm_0");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_counter_Alarm_1(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_counter_Alarm_1");
  const bdl::Ctx c{self, other};
  c.Call(F::effect_create_above, bdl::Value(7.0), Own(self, V::x), Own(self, V::y), bdl::Value(3.0),
         bdl::Value(16776960.0));
  c.Call(F::alarm_set, bdl::Value(1.0), bdl::Value(10.0));
}

void bdl_Object_obj_counter_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_counter_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_set_colour, bdl::Value(32896.0));
  c.Call(F::draw_self);
}
