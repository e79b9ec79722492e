// A falling cannonball of Vavu & Ridudor's special. It drops by `fallRate` and drifts by
// `sideRate` each step (its creator sets both; a ball left alone falls straight down), spinning,
// and fades over its last 30 steps until its life is spent; nothing else stops it. Enemies it
// passes over take its damage in every step of contact, in their own collision event.
#include "game/scripts/attacks/vavu_ridudor.h"

using namespace game;
using namespace game::pirate;

void bdl_Object_obj_cannon_rain_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannon_rain_Create_0");
  SetMy(self, V::maxlife, 600.0);
  SetMy(self, V::life, My(self, V::maxlife));
  SetMy(self, V::spin, 10.0);
  SetMy(self, V::damage, 3.0);
  SetOwn(self, V::image_xscale, 0.8);
  SetOwn(self, V::image_yscale, 0.8);
  SetOwn(self, V::sprite_index, Sprite(pirate_asset::kBallSprite));
  SetMy(self, V::fallRate, 8.0);
  // A ball made by anything but the special still has a drift (none) to add in its Step.
  SetMy(self, V::sideRate, 0.0);
}

void bdl_Object_obj_cannon_rain_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannon_rain_Step_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_speed, 0.0);
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + My(self, V::spin));
  if (My(self, V::life) <= 30.0)
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 1.0 / 30.0);
  else
    SetOwn(self, V::image_alpha, 1.0);
  SubMy(self, V::life, 1.0);
  // Destroying does not end the event: the ball still moves this step.
  if (My(self, V::life) <= 0.0 || Own(self, V::image_alpha) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(6);
  SetOwn(self, V::y, Own(self, V::y) + My(self, V::fallRate));
  SetOwn(self, V::x, Own(self, V::x) + My(self, V::sideRate));
}
