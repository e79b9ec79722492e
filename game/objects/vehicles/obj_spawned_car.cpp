// The traffic car (kind 7): it stands for its first 59 steps facing the nearest player while a
// mark blinks on him, then drives at 7 x the speed multiplier, turning toward the nearest player
// by half the difficulty in degrees a step, smoking and laying tire marks, and fades out over its
// last 120 steps. The players' shots, blasts and solids destroy it; their shields and blades turn
// it back, and a car turned back blows up as a player explosion. A player who stays within 20 px
// of it without touching for three steps earns the near-miss feat.
#include "game/scripts/vehicles/vehicles.h"

using namespace game;
using namespace game::vehicle;

namespace {

// t, tx, ty: the nearest player and where he stands; with none the car marks its own position.
void MarkNearestPlayer(CInstance* self, CInstance* other) {
  // Create calls this with or without a player, while Step calls it only when one exists. The
  // fallback to the car's own place therefore matters at creation; once the players are gone, tx
  // and ty keep what Step stored last.
  SetMy(self, V::t, NearestPlayer(self, other));
  const bool found = PlayerExists(self, other);
  const bdl::Value t = My(self, V::t);
  SetMy(self, V::tx, found ? Get(self, other, t, V::x) : Own(self, V::x));
  SetMy(self, V::ty, found ? Get(self, other, t, V::y) : Own(self, V::y));
}

// The near-miss feat: three steps in a row within 20 px of p without touching him.
void NearMiss(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value p = My(self, V::p);
  // Touching him and being more than 20 px away both refill the counter, so the near steps must
  // follow one another: two near steps take it from 3 to 1, and one far step puts it back to 3.
  if (bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), p)) ||
      c.Call(F::distance_to_object, p) > 20.0) {
    SetMy(self, V::playercounter, 3.0);
    return;
  }
  SubMy(self, V::playercounter, 1.0);
  // The third near step brings the counter to 0 and gets past this test. almostcar is global, so
  // once one car has earned the feat no other car awards it while the flag stays set, and sandbox
  // play does not award it.
  if (My(self, V::playercounter) > 0.0 || bdl::Truth(GetGlobal(V::almostcar)) || bdl::Truth(GetGlobal(V::sandbox)))
    return;
  SetGlobal(V::almostcar, true);
  SetGlobal(V::achievement_start, true);
  SetGlobal(V::achievement_rarity, 2.0);
  SetGlobal(V::icon_sprite, Sprite(vehicle_asset::kCar));
  static const bdl::ConstString kFeat("If you can dodge traffic,# you can dodge a car!");
  SetGlobal(V::achievement_text, c.Call(F::string, kFeat));
}

// Throws one piece from the car's place in a random direction. The small kind is shrunk to a fifth
// and spins faster (9 to 16 against 4 to 7); the other kind is frozen on one of the frames 0 to 6.
// Both ends of these random ranges can be drawn. Each call overwrites f with its new piece.
void Debris(CInstance* self, CInstance* other, int32_t sprite, bool small) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::f, enemy::CreateHere(self, other, vehicle_asset::kBodypart));
  const bdl::Value bit = My(self, V::f);
  Set(self, other, bit, V::sprite_index, Sprite(sprite));
  Set(self, other, bit, V::direction, c.Call(F::irandom, bdl::Value(360.0)));
  Set(self, other, bit, V::speed, c.Call(F::irandom_range, bdl::Value(4.0), bdl::Value(12.0)));
  if (small) {
    Set(self, other, bit, V::image_xscale, 0.2);
    Set(self, other, bit, V::image_yscale, 0.2);
    SetOn(self, other, bit, V::spin, c.Call(F::irandom_range, bdl::Value(9.0), bdl::Value(16.0)));
    SetOn(self, other, bit, V::life, 180.0);
    return;
  }
  SetOn(self, other, bit, V::spin, c.Call(F::irandom_range, bdl::Value(4.0), bdl::Value(7.0)));
  SetOn(self, other, bit, V::life, 180.0);
  Set(self, other, bit, V::image_speed, 0.0);
  Set(self, other, bit, V::image_index, c.Call(F::irandom, bdl::Value(6.0)));
}

}  // namespace

// Two clocks set here shape the car's run as Step counts them down: spawntime 60 launches it in
// its 60th step and life 240 ends it in its 240th, unless something destroys it sooner.
void bdl_Object_obj_spawned_car_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // The frame is drawn once and the animation speed is 0, so the car keeps one look; Draw hands
  // this same image_index to DrawFading.
  SetOwn(self, V::image_index, c.Call(F::random, bdl::Value(8.0)));
  SetOwn(self, V::image_speed, 0.0);
  SetMy(self, V::enemy_id, 7.0);
  BDL_LINE(2);
  // Step skips its own marking when there is no player, so this call makes sure tx and ty hold a
  // position before Draw first reads them.
  MarkNearestPlayer(self, other);
  BDL_LINE(3);
  SetMy(self, V::cs, 1.0);
  SetMy(self, V::df_money, 5.0);
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::hitcd, 0.0);
  SetMy(self, V::life, 240.0);
  // The multiplier is read once, at creation: at 1.5 the car gets 45 damage, and a later change of
  // the global does not alter this product.
  SetMy(self, V::damage, 30.0 * GetGlobal(V::enemyDamageMultiplier));
  SetMy(self, V::spawntime, 60.0);
  SetMy(self, V::playercounter, 3.0);
  SetMy(self, V::playsound, true);
  SetMy(self, V::checked, false);
  // Kept apart from the real speed, which stays 0 until launch. Step copies dfSpeed into it then,
  // and Draw takes its slowdown from the same value.
  SetMy(self, V::dfSpeed, 7.0 * GetGlobal(V::enemySpeedMultiplier));
  SetOwn(self, V::speed, 0.0);
  SetMy(self, V::dftracktime, Own(self, V::speed) / 3.0);
  SetMy(self, V::tracktime, My(self, V::dftracktime));
  SetMy(self, V::f, false);
}

// Debug mode stops the car and holds the clocks of the first block (life, hitcd, spawntime and
// cooldown). Aiming, the near-miss count and the tire marks come after that block and run in
// either mode.
void bdl_Object_obj_spawned_car_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (bdl::Truth(GetGlobal(V::debug))) {
    SetOwn(self, V::speed, 0.0);
  } else {
    if (!bdl::Truth(My(self, V::checked))) {
      // The sound waits for the first step outside debug mode instead of playing in Create, so a
      // playsound value changed between creation and that step still counts. checked then keeps it
      // from playing again.
      if (bdl::Truth(My(self, V::playsound)))
        c.Call(F::audio_play_sound, Sound(vehicle_asset::kCarArrival), bdl::Value(1.0), Bool(false));
      SetMy(self, V::checked, true);
    }
    BDL_LINE(2);
    SubMy(self, V::life, 1.0);
    SubMy(self, V::hitcd, 1.0);
    // instance_destroy runs the Destroy event but does not leave this function, so the rest of the
    // step is still carried out for a car whose life has ended.
    if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
    BDL_LINE(3);
    SubMy(self, V::spawntime, 1.0);
    // The test is for exactly 0 so that the speed is given once. With <= 0 every later step would
    // restore the full speed and undo the slowdown that Draw applies while the car fades.
    if (My(self, V::spawntime) == 0.0) SetOwn(self, V::speed, My(self, V::dfSpeed));
    BDL_LINE(4);
    SubMy(self, V::cooldown, 1.0);
    // cooldown starts at 0, so the first step already puffs; the reset to 6 puts the next puffs in
    // steps 7, 13 and so on.
    if (My(self, V::cooldown) <= 0.0) {
      c.Call(F::effect_create_above, bdl::Value(5.0), Own(self, V::x), Own(self, V::y), bdl::Value(3.0),
             bdl::Value(0.0));
      SetMy(self, V::cooldown, 6.0);
    }
  }
  BDL_LINE(5);
  if (PlayerExists(self, other)) {
    MarkNearestPlayer(self, other);
    SetMy(self, V::p, NearestPlayer(self, other));
    const bdl::Value p = My(self, V::p);
    // In the launch step spawntime is already 0, so the last free aim happens one step earlier;
    // from then on the car can only turn by k a step.
    if (My(self, V::spawntime) >= 1.0) {
      SetOwn(self, V::direction, BearingOf(self, other, p));
      SetOwn(self, V::image_angle, Own(self, V::direction));
    }
    BDL_LINE(6);
    // The second test reads the direction the first may have changed. With difficulty 4, k is 2: a
    // car at 91 degrees with the player at 90 goes to 89 and then back to 91 within one step.
    const bdl::Value k = GetGlobal(V::difficulty) / 2.0;
    if (BearingOf(self, other, p) - Own(self, V::direction) < 0.0) {
      SetOwn(self, V::direction, Own(self, V::direction) - k);
      SetOwn(self, V::image_angle, Own(self, V::direction));
    }
    if (BearingOf(self, other, p) - Own(self, V::direction) > 0.0) {
      SetOwn(self, V::direction, Own(self, V::direction) + k);
      SetOwn(self, V::image_angle, Own(self, V::direction));
    }
    BDL_LINE(7);
    // NearMiss reads p, so p has to be set before this call.
    NearMiss(self, other);
  }
  BDL_LINE(8);
  SubMy(self, V::tracktime, 1.0);
  if (My(self, V::tracktime) <= 0.0) {
    SetMy(self, V::tracktime, My(self, V::dftracktime));
    // One mark lies along the body and one is turned half round: at an image_angle of 30 they get
    // 30 and 210.
    for (double turn : {0.0, 180.0}) {
      SetMy(self, V::s, enemy::CreateHere(self, other, vehicle_asset::kTiremarks));
      const bdl::Value mark = My(self, V::s);
      Set(self, other, mark, V::image_angle, Own(self, V::image_angle) + turn);
      SetOn(self, other, mark, V::maxdrawtime, 1200.0);
    }
  }
}

void bdl_Object_obj_spawned_car_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // Each fading draw takes off 1/120 of the launch speed, about 0.058 when dfSpeed is 7, so 120
  // such draws use up the full speed.
  if (DrawFading(self, other, vehicle_asset::kCar, Own(self, V::image_index)))
    SetOwn(self, V::speed, Own(self, V::speed) - My(self, V::dfSpeed) / 120.0);
  BDL_LINE(3);
  // Without a blink this draws the mark at tx and ty, the place stored by the last marking, not
  // one looked up during the draw.
  if (!BlinkMark(self, other))
    c.Call(F::draw_sprite, Sprite(vehicle_asset::kCarWarning), bdl::Value(1.0), My(self, V::tx), My(self, V::ty));
}

// All the pay is here, so a car whose life runs out counts a kill and pays just like one that was
// shot.
void bdl_Object_obj_spawned_car_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Destroy_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetGlobal(V::kills, GetGlobal(V::kills) + 1.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_xpfromenemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_essenceFromEnemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_money_drop, My(self, V::df_money));
  BDL_LINE(3);
  VehicleBlast(self, other);
  BDL_LINE(5);
  // irandom includes its upper bound, so there are 111 possible results and the coin comes one
  // time in 111.
  if (c.Call(F::irandom, bdl::Value(110.0)) == 110.0) {
    SetMy(self, V::g, enemy::CreateHere(self, other, obj::kGoldGet));
    SetOn(self, other, My(self, V::g), V::amount, 1.0);
  }
  BDL_LINE(6);
  if (bdl::Truth(GetGlobal(V::Option_showbodyparts))) {
    // Each count is drawn once, before its loop, so the limit stays fixed while the pieces are
    // made: a draw of 3 gives n = 0, 1 and 2. The small pieces may number none.
    const bdl::Value big = c.Call(F::irandom_range, bdl::Value(2.0), bdl::Value(4.0));
    for (int n = 0; bdl::Value(double(n)) < big; ++n) Debris(self, other, vehicle_asset::kCarDebris, false);
    const bdl::Value small = c.Call(F::irandom_range, bdl::Value(0.0), bdl::Value(2.0));
    for (int n = 0; bdl::Value(double(n)) < small; ++n) Debris(self, other, vehicle_asset::kSmallDebris, true);
  }
  BDL_LINE(7);
  c.Run(bdl_Script_scr_addEnemyDeathCount);
}

// ---- what it touches ------------------------------------------------------------------------------

void bdl_Object_obj_spawned_car_Collision_obj_explosion_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Collision_obj_explosion_hitbox");
  const bdl::Ctx c{self, other};
  // Destroying the car is the whole reaction; the kill, the drops and the blast follow from its
  // Destroy event. The other handlers that call instance_destroy rely on this too.
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_spawned_car_Collision_obj_waveofshock(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Collision_obj_waveofshock");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_spawned_car_Collision_obj_smokering(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Collision_obj_smokering");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_spawned_car_Collision_obj_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Collision_obj_bullet");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_spawned_car_Collision_obj_boomerang(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Collision_obj_boomerang");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_spawned_car_Collision_obj_solid(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Collision_obj_solid");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_spawned_car_Collision_obj_landmine(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Collision_obj_landmine");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

// This handler and the next three do not destroy the car themselves but hand it to the shared
// TurnBack, so a change there reaches all four.
void bdl_Object_obj_spawned_car_Collision_obj_boomerang_shield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Collision_obj_boomerang_shield");
  TurnBack(self, other);
}

void bdl_Object_obj_spawned_car_Collision_obj_boomerang_shieldInstant(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Collision_obj_boomerang_shieldInstant");
  TurnBack(self, other);
}

void bdl_Object_obj_spawned_car_Collision_obj_counter(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Collision_obj_counter");
  TurnBack(self, other);
}

void bdl_Object_obj_spawned_car_Collision_obj_sward_hitbox(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Collision_obj_sward_hitbox");
  TurnBack(self, other);
}

void bdl_Object_obj_spawned_car_Collision_obj_playershield(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Collision_obj_playershield");
  ShieldTurnBack(self, other);
}

// Directions run counterclockwise from the right in degrees, so 270 is down the screen and the 180
// of the next handler is left.
void bdl_Object_obj_spawned_car_Collision_obj_car_turn_down(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Collision_obj_car_turn_down");
  MarkerTurn(self, 270.0);
}

void bdl_Object_obj_spawned_car_Collision_obj_car_turn_left(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_spawned_car_Collision_obj_car_turn_left");
  MarkerTurn(self, 180.0);
}
