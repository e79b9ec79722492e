// The L.E.O.'s homing missile: launched at a twentieth of its top speed (7 x the speed
// multiplier), it gains a fifteenth of it a step, turns toward the nearest player by half its
// speed in degrees, blinks a mark on him while young and near, and explodes after 240 steps or on
// touching a player, a solid or a player's shot or blast. Shields and blades turn it back; turned
// back, it hunts the nearest enemy and blows up as a player explosion.
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

// Prepares the flight state that Step uses. The launch sound is left to the first Step, so whoever
// creates the missile can still clear playsound after this event.
void bdl_Object_obj_enemyMissle_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Create_0");
  BDL_LINE(1);
  // With no player the missile marks its own launch point.
  SetMy(self, V::t, NearestPlayer(self, other));
  // The test guards the reads below: the position of t is read only when a player exists.
  const bool found = PlayerExists(self, other);
  const bdl::Value t = My(self, V::t);
  SetMy(self, V::tx, found ? Get(self, other, t, V::x) : Own(self, V::x));
  SetMy(self, V::ty, found ? Get(self, other, t, V::y) : Own(self, V::y));
  BDL_LINE(2);
  SetMy(self, V::cs, 1.0);
  SetMy(self, V::hitcd, 0.0);
  SetMy(self, V::life, 240.0);
  BDL_LINE(3);
  SetMy(self, V::l, 1.0);
  SetMy(self, V::playsound, true);
  SetMy(self, V::checked, false);
  BDL_LINE(4);
  SetMy(self, V::dfSpeed, 7.0 * GetGlobal(V::enemySpeedMultiplier));
  // With a multiplier of 1 the top speed is 7 and the launch speed 0.35. Step adds about 0.47 at a
  // time, so the cap is reached on the 15th step.
  SetOwn(self, V::speed, My(self, V::dfSpeed) / 20.0);
  BDL_LINE(5);
  // While f is false the missile hunts players and passes through enemies; once it is true, Step
  // aims at the nearest enemy and touching one ends the flight.
  SetMy(self, V::f, false);
}

void bdl_Object_obj_enemyMissle_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // Debug mode holds the missile still and freezes life and hitcd, so it does not expire. The
  // steering below still runs, but its rate is half of a zero speed, so the heading stays.
  if (bdl::Truth(GetGlobal(V::debug))) {
    SetOwn(self, V::speed, 0.0);
  } else {
    BDL_LINE(2);
    // checked makes this a one-time step: the sound is decided on the first step outside debug
    // mode, and later changes to playsound have no effect.
    if (!bdl::Truth(My(self, V::checked))) {
      if (bdl::Truth(My(self, V::playsound)))
        c.Call(F::audio_play_sound, Sound(vehicle_asset::kMissileLaunch), bdl::Value(1.0), Bool(false));
      SetMy(self, V::checked, true);
    }
    BDL_LINE(3);
    SubMy(self, V::life, 1.0);
    SubMy(self, V::hitcd, 1.0);
    // instance_destroy does not leave the event, so the lines below still run on this last step.
    if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
    BDL_LINE(4);
    SetOwn(self, V::speed, Own(self, V::speed) + My(self, V::dfSpeed) / 15.0);
    // The cap comes after the gain, so the speed used for steering and movement never exceeds
    // dfSpeed.
    if (Own(self, V::speed) >= My(self, V::dfSpeed)) SetOwn(self, V::speed, My(self, V::dfSpeed));
  }
  BDL_LINE(5);
  // Without a player nothing below runs, whatever f holds: the missile flies straight on its
  // present heading and tx and ty keep their last values.
  if (!PlayerExists(self, other)) return;
  SetMy(self, V::t, NearestPlayer(self, other));
  const bdl::Value t = My(self, V::t);
  SetMy(self, V::tx, Get(self, other, t, V::x));
  SetMy(self, V::ty, Get(self, other, t, V::y));
  // The player is the default target, kept also when f is true but no enemy exists. tx and ty
  // follow the player in either case.
  SetMy(self, V::p, NearestPlayer(self, other));
  if (bdl::Truth(My(self, V::f)) && enemy::Exists(self, other, obj::kEnemy))
    SetMy(self, V::p, enemy::Nearest(self, other, obj::kEnemy));
  // The turn is tied to the speed, so a slow, fresh missile barely steers: 0.5 degrees a step at
  // speed 1, 3.5 at speed 7.
  const bdl::Value rate = Own(self, V::speed) * 0.5, p = My(self, V::p);
  if (BearingOf(self, other, p) - Own(self, V::direction) < 0.0) {
    SetOwn(self, V::direction, Own(self, V::direction) - rate);
    SetOwn(self, V::image_angle, Own(self, V::direction));
  }
  // This test reads the direction the first one may have just changed, so a turn that overshoots
  // is taken back in the same step. With a bearing of 100, a heading of 102 and a rate of 3.5, it
  // goes to 98.5 and back to 102.
  if (BearingOf(self, other, p) - Own(self, V::direction) >= 0.0) {
    SetOwn(self, V::direction, Own(self, V::direction) + rate);
    SetOwn(self, V::image_angle, Own(self, V::direction));
  }
}

void bdl_Object_obj_enemyMissle_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Draw_0");
  BDL_LINE(1);
  DrawFading(self, other, vehicle_asset::kMissile, Own(self, V::image_index));
  BDL_LINE(3);
  // l is 1 from Create on, and the mark is drawn after the missile. Any other value of l switches
  // the mark off.
  if (My(self, V::l) == 1.0) BlinkMark(self, other);
}

// Every way the missile ends comes through here, whether its life runs out or it touches
// something. That is why the collision events below only call instance_destroy and make no blast
// themselves.
void bdl_Object_obj_enemyMissle_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Destroy_0");
  VehicleBlast(self, other);
}

// ---- what it touches ------------------------------------------------------------------------------

void bdl_Object_obj_enemyMissle_Collision_obj_parent(CInstance* self, CInstance* other) {
  // f is not tested, so a missile that was turned back also bursts on this touch.
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_parent");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_enemyMissle_Collision_obj_solid(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_solid");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_enemyMissle_Collision_obj_bullet(CInstance* self, CInstance* other) {
  // Only the missile is destroyed here; this event leaves the other instance alone. The same holds
  // for the five events that follow.
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_bullet");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_enemyMissle_Collision_obj_boomerang(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_boomerang");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_enemyMissle_Collision_obj_smokering(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_smokering");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_enemyMissle_Collision_obj_explosion_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_explosion_hitbox");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_enemyMissle_Collision_obj_landmine(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_landmine");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_enemyMissle_Collision_obj_waveofshock(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_waveofshock");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

// Without the test of f, a missile launched from or flying past an enemy would burst on its own
// side.
void bdl_Object_obj_enemyMissle_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_enemy");
  const bdl::Ctx c{self, other};
  if (bdl::Truth(My(self, V::f))) c.Call(F::instance_destroy);
}

// The missile lives on after this touch, unlike in the events above. A collision event repeats on
// each step of an overlap, so one touch can call TurnBack several times.
void bdl_Object_obj_enemyMissle_Collision_obj_boomerang_shield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_boomerang_shield");
  TurnBack(self, other);
}

void bdl_Object_obj_enemyMissle_Collision_obj_boomerang_shieldInstant(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_boomerang_shieldInstant");
  TurnBack(self, other);
}

void bdl_Object_obj_enemyMissle_Collision_obj_counter(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_counter");
  TurnBack(self, other);
}

void bdl_Object_obj_enemyMissle_Collision_obj_sward_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_sward_hitbox");
  TurnBack(self, other);
}

// The player's shield has its own helper, so a change to TurnBack's call in the four events above
// does not reach this one.
void bdl_Object_obj_enemyMissle_Collision_obj_playershield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_playershield");
  ShieldTurnBack(self, other);
}

// Directions count counterclockwise from the right, so 270 points down the screen and the 180 of
// the next event points left.
void bdl_Object_obj_enemyMissle_Collision_obj_car_turn_down(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_car_turn_down");
  MarkerTurn(self, 270.0);
}

void bdl_Object_obj_enemyMissle_Collision_obj_car_turn_left(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemyMissle_Collision_obj_car_turn_left");
  MarkerTurn(self, 180.0);
}
