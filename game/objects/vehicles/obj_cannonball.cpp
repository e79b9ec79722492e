// The cannonball of the Boss Tank's gun: fired at 12 px a step, it grows to full size over its
// first steps, spins at twice its speed, loses a thirtieth of its speed a step, rests, fades and
// bursts into an enemy explosion. Players and walls take its damage in their own events; a
// player's cannonball that overlaps it gives it back some life and speed and bounces it.
// Boomerang shields, a sword swing, a player's cannonball and a deflecting guard shield send it
// back as a player's cannonball with that ball's own life and damage (a swing: 20 x its damage);
// a guard shield that only blocks turns it back on every step of the touch, still an enemy ball.
#include "game/scripts/enemy/deflection.h"
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

namespace {
using Back = enemy::ShotBack;
constexpr int32_t kPlayerCannonball = enemy::deflect_asset::kBigBullet;
constexpr Back kBallSentBack{kPlayerCannonball, Back::Once::kAlways, Back::Look::kShotsOwn, Back::Damage::kShotsOwn, 0};
constexpr Back kBallCutBack{kPlayerCannonball, Back::Once::kAlways, Back::Look::kShotsOwn, Back::Damage::kShotTimes,
                            20};
// The shield's test of `f`, which nothing sets, always passes.
constexpr Back kBallGuardBack{kPlayerCannonball, Back::Once::kWhileUnreflected, Back::Look::kShotsOwn,
                              Back::Damage::kShotsOwn, 0};
}  // namespace

void bdl_Object_obj_cannonball_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannonball_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::home, false);
  SetMy(self, V::life, 600.0);
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::life, 600.0);
  SetMy(self, V::spin, 10.0);
  SetMy(self, V::damage, 10.0);
  SetMy(self, V::functionGun, false);
  SetOwn(self, V::sprite_index, Sprite(vehicle_asset::kCannonballSprite));
  BDL_LINE(2);
  SetMy(self, V::dfspeed, 12.0);
  SetOwn(self, V::speed, My(self, V::dfspeed));
  SetMy(self, V::collisiontimer, 0.0);
  BDL_LINE(3);
  c.Run(bdl_Script_scr_hurtsound, Sound(vehicle_asset::kShotSound));
  BDL_LINE(4);
  SetMy(self, V::df_factor, 6.0);
  SetMy(self, V::df_growtime, My(self, V::df_factor));
  SetMy(self, V::grows, true);
  BDL_LINE(5);
  c.Run(bdl_Script_scr_bulletini, My(self, V::damage), My(self, V::life), My(self, V::playerid), My(self, V::home),
        Own(self, V::sprite_index), bdl::Value(1.0), bdl::Value(1.0), bdl::Value(1.0), Bool(false));
  BDL_LINE(6);
  SetMy(self, V::f, false);
  c.Call(F::alarm_set, bdl::Value(0.0), bdl::Value(10.0));
  BDL_LINE(7);
  c.Call(F::effect_create_above, bdl::Value(4.0), Own(self, V::x), Own(self, V::y), bdl::Value(3.0),
         bdl::Value(8421504.0));
}

void bdl_Object_obj_cannonball_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannonball_Alarm_0");
  const bdl::Ctx c{self, other};
  c.Call(F::effect_create_above, bdl::Value(4.0), Own(self, V::x), Own(self, V::y), bdl::Value(3.0),
         bdl::Value(8421504.0));
}

void bdl_Object_obj_cannonball_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannonball_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetOwn(self, V::image_speed, 0.0);
  SetMy(self, V::spin, Own(self, V::speed) * 2.0);
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + My(self, V::spin));
  if (My(self, V::spin) <= 0.0) SetMy(self, V::spin, 0.0);
  BDL_LINE(2);
  if (My(self, V::df_growtime) > 0.0 && bdl::Truth(My(self, V::grows))) {
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + My(self, V::dfxscale) / My(self, V::df_factor));
    SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + My(self, V::dfyscale) / My(self, V::df_factor));
    SubMy(self, V::df_growtime, 1.0);
  }
  BDL_LINE(3);
  if (My(self, V::life) > 30.0)
    SetOwn(self, V::image_alpha, 1.0);
  else
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.0125);
  SubMy(self, V::life, 0.2);
  BDL_LINE(4);
  if (My(self, V::life) <= 0.0 || Own(self, V::image_alpha) <= 0.0) {
    SetMy(self, V::i, enemy::CreateHere(self, other, vehicle_asset::kExplosion));
    c.Call(F::instance_destroy);
  }
  BDL_LINE(5);
  SubMy(self, V::collisiontimer, 1.0);
  if (bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), Object(vehicle_asset::kBigBullet))) &&
      My(self, V::collisiontimer) <= 0.0) {
    SetMy(self, V::life, 60.0);
    if (Own(self, V::speed) <= 3.0) SetOwn(self, V::speed, 3.0);
    c.Call(F::move_bounce_solid, Bool(false));
    SetOwn(self, V::direction, Own(self, V::direction) + c.Call(F::random, bdl::Value(5.0)));
  }
  BDL_LINE(6);
  SetOwn(self, V::speed, Own(self, V::speed) - Own(self, V::speed) / 30.0);
  if (Own(self, V::speed) <= 0.0) {
    SetOwn(self, V::speed, 0.0);
    SubMy(self, V::life, 0.8);
  }
}

void bdl_Object_obj_cannonball_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannonball_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
}

// ---- the guards -----------------------------------------------------------------------------------

void bdl_Object_obj_cannonball_Collision_obj_boomerang_shield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannonball_Collision_obj_boomerang_shield");
  enemy::SendBack(self, other, kBallSentBack);
}

void bdl_Object_obj_cannonball_Collision_obj_boomerang_shieldInstant(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannonball_Collision_obj_boomerang_shieldInstant");
  enemy::SendBack(self, other, kBallSentBack);
}

// The player's ball it meets is left as it is.
void bdl_Object_obj_cannonball_Collision_obj_big_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannonball_Collision_obj_big_bullet");
  enemy::SendBack(self, other, kBallSentBack);
}

void bdl_Object_obj_cannonball_Collision_obj_sward_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannonball_Collision_obj_sward_hitbox");
  enemy::SendBack(self, other, kBallCutBack);
}

void bdl_Object_obj_cannonball_Collision_obj_playershield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_cannonball_Collision_obj_playershield");
  if (enemy::NearestShieldDeflects(self, other))
    enemy::SendBack(self, other, kBallGuardBack);
  else
    enemy::ReflectionTurn(self, other);
}
