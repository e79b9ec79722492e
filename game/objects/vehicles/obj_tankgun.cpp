// The tank gun: a turret riding the nearest tank at its creation, one layer above it, turning to
// the nearest player and firing a shell whenever 240 steps have passed and that player is within
// 200 px. It removes itself once it overlaps no tank or its own tank is gone.
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

void bdl_Object_obj_tankgun_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tankgun_Create_0");
  SetMy(self, V::goto_, enemy::Nearest(self, other, obj::kTank));
  SetMy(self, V::range, 200.0);
  SetOwn(self, V::image_xscale, 2.0);
  SetOwn(self, V::image_yscale, 2.0);
  SetMy(self, V::dfscale, 2.0);
  SetMy(self, V::df_cooldown, 240.0);
  SetMy(self, V::cooldown, 0.0);
  SetOwn(self, V::depth, -3.0);
}

void bdl_Object_obj_tankgun_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tankgun_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  GunAim(self, other);
  BDL_LINE(2);
  if (!bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), Object(obj::kTank))))
    c.Call(F::instance_destroy);
  BDL_LINE(3);
  const bdl::Value tank = My(self, V::goto_);
  const bool riding = bdl::Truth(c.Call(F::instance_exists, tank));
  if (riding) {
    SetOwn(self, V::x, Get(self, other, tank, V::x));
    SetOwn(self, V::y, Get(self, other, tank, V::y));
    SetOwn(self, V::depth, Get(self, other, tank, V::depth) - 10.0);
  }
  BDL_LINE(4);
  if (!riding) c.Call(F::instance_destroy);
  BDL_LINE(5);
  GunReloadAndFire(self, other, bdl_Script_scr_tankshootnormal);
}
