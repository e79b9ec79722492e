// The players' heavy cannonball (the cannon's shot, a tower upgrade's, a turned-back enemy ball).
// It smokes as it leaves and once more ten steps later, grows to full size over its first seven
// steps, spins with its speed and loses a twentieth of it every step until it rests, bounces off
// walls and, while its collision timer is out, off other cannonballs (which also gives it a new
// life and at least speed 3), homes while the homing perk is owned, and fades out over its last
// 80 steps once its life falls to 30. It loses 0.2 life a step while rolling and 1 at rest. It
// hurts nothing itself: enemies weigh its damage by its speed in their own collisions.
#include "game/scripts/attacks/vavu_ridudor.h"

using namespace game;
using namespace game::pirate;

namespace {
constexpr double kCannonSmoke = 4, kCannonSmokeSize = 3, kCannonSmokeGrey = 8421504;

void CannonSmoke(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Call(F::effect_create_above, bdl::Value(kCannonSmoke), Own(self, V::x), Own(self, V::y),
         bdl::Value(kCannonSmokeSize), bdl::Value(kCannonSmokeGrey));
}
void CannonBounce(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Call(F::move_bounce_solid, Bool(false));
}
}  // namespace

void bdl_Object_obj_big_bullet_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_big_bullet_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::home, false);
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::life, 600.0);
  SetMy(self, V::spin, 10.0);
  SetMy(self, V::damage, 3.0);
  SetOwn(self, V::sprite_index, Sprite(pirate_asset::kBallSprite));
  SetMy(self, V::dfspeed, 12.0);
  SetOwn(self, V::speed, My(self, V::dfspeed));
  SetMy(self, V::collisiontimer, 0.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_hurtsound, Sound(pirate_asset::kShotSound));
  SetMy(self, V::grows, true);
  c.Run(bdl_Script_scr_bulletini, My(self, V::damage), My(self, V::life), My(self, V::playerid), My(self, V::home),
        Own(self, V::sprite_index), bdl::Value(1.0), bdl::Value(1.0), bdl::Value(1.0), Bool(false));
  BDL_LINE(5);
  c.Call(F::alarm_set, bdl::Value(0.0), bdl::Value(10.0));
  CannonSmoke(self, other);
}

void bdl_Object_obj_big_bullet_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_big_bullet_Alarm_0");
  CannonSmoke(self, other);
}

void bdl_Object_obj_big_bullet_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_big_bullet_Step_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_speed, 0.0);
  SetMy(self, V::spin, Own(self, V::speed) * 2.0);
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + My(self, V::spin));
  if (My(self, V::spin) <= 0.0) SetMy(self, V::spin, 0.0);
  BDL_LINE(5);
  if (My(self, V::life) <= 30.0)
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.0125);
  else
    SetOwn(self, V::image_alpha, 1.0);
  SubMy(self, V::life, 0.2);
  // Destroying does not end the event: the rest still runs for this instance.
  if (My(self, V::life) <= 0.0 || Own(self, V::image_alpha) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(8);
  if (My(self, V::df_growtime) > 0.0 && My(self, V::grows) == Bool(true)) {
    const bdl::Value factor = My(self, V::df_factor);
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + My(self, V::dfxscale) / factor);
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + My(self, V::dfyscale) / factor);
    SubMy(self, V::df_growtime, 1.0);
  }
  BDL_LINE(9);
  SubMy(self, V::collisiontimer, 1.0);
  if (bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), Object(pirate_asset::kBigBullet))) &&
      My(self, V::collisiontimer) <= 0.0) {
    SetMy(self, V::life, 60.0);
    if (Own(self, V::speed) <= 3.0) SetOwn(self, V::speed, 3.0);
    CannonBounce(self, other);
    SetOwn(self, V::direction, Own(self, V::direction) + c.Call(F::random, bdl::Value(5.0)));
  }
  BDL_LINE(11);
  if (GetGlobal(V::homing) == 1.0) c.Run(bdl_Script_scr_homing);
  SetOwn(self, V::speed, Own(self, V::speed) - Own(self, V::speed) / 20.0);
  if (Own(self, V::speed) <= 0.0) {
    SetOwn(self, V::speed, 0.0);
    SubMy(self, V::life, 0.8);
  }
}

void bdl_Object_obj_big_bullet_Collision_obj_solid(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_big_bullet_Collision_obj_solid");
  CannonBounce(self, other);
}

void bdl_Object_obj_big_bullet_Collision_obj_playersolid(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_big_bullet_Collision_obj_playersolid");
  CannonBounce(self, other);
}
