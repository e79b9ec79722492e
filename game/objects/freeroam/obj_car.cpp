// A parked car: one of its sheet's 8 frames, drawn still, chosen at random when it is made, and
// its driving figures (turn 3, speed 0, acceleration 0.1, top speed 12), which nothing reads. It
// is not driven until the car check takes it.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;

void bdl_Object_obj_car_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_car_Create_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_speed, 0.0);
  SetOwn(self, V::image_index, c.Call(F::random, bdl::Value(8.0)));
  BDL_LINE(2);
  SetMy(self, V::driving, false);
  SetMy(self, V::turn, 3.0);
  SetMy(self, V::spd, 0.0);
  SetMy(self, V::acceleration, 0.1);
  SetMy(self, V::maxspd, 12.0);
}
