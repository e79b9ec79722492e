// The vehicles' shared routines: tank driving, steering, smoke and turret cycle; the car's and the
// missile's turning back, road markers, fading and blast; the train cars' life and pay; the wrecks'
// bursts and countdown.
#include "game/scripts/vehicles/vehicles.h"

namespace game::vehicle {

using namespace vehicle_asset;

// Both checks write speed and the chase check runs last, so its result stands whenever it applies.
// With delay at 0, a player present and the way free, the tank ends at chaseSpeed even though
// freeSpeed was set a moment earlier. While delay is above 0, or without a player, the first
// check's speed remains.
void TankDrive(CInstance* self, CInstance* other, const bdl::Value& freeSpeed, const bdl::Value& chaseSpeed) {
  const bdl::Ctx c{self, other};
  if (enemy::Exists(self, other, kSolid)) {
    SetMy(self, V::wall, enemy::Nearest(self, other, kSolid));
    if (c.Call(F::distance_to_object, My(self, V::wall)) >= 1.0) {
      SetOwn(self, V::image_angle, Own(self, V::direction));
      SetOwn(self, V::depth, -2.0);
      SetOwn(self, V::speed, freeSpeed);
    } else {
      SetOwn(self, V::speed, 0.0);
    }
  }
  if (My(self, V::delay) <= 0.0 && PlayerExists(self, other)) {
    SetMy(self, V::target, NearestPlayer(self, other));
    // Looked up again because the first check skips its own search when no solid exists, which
    // would leave an older instance in wall.
    SetMy(self, V::wall, enemy::Nearest(self, other, kSolid));
    if (c.Call(F::distance_to_object, My(self, V::wall)) >= 1.0) {
      SetOwn(self, V::image_angle, Own(self, V::direction));
      SetOwn(self, V::speed, chaseSpeed);
    } else {
      SetOwn(self, V::speed, 0.0);
    }
  }
}

void TankSteer(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (!PlayerExists(self, other)) return;
  SetMy(self, V::target, NearestPlayer(self, other));
  if (!Found(self, other, My(self, V::target))) return;
  SetMy(self, V::dir, BearingOf(self, other, My(self, V::target)));
  // The sine gives the turn both its sign and its size, so no wrap at 360 is needed. With spd 3, a
  // player 90 degrees to one side turns the heading by 1 degree per call and one at 270 by -1; the
  // turn shrinks as the heading nears the bearing.
  const bdl::Value turn = c.Call(F::sin, c.Call(F::degtorad, My(self, V::dir) - Own(self, V::direction)));
  SetOwn(self, V::direction, Own(self, V::direction) + turn * My(self, V::spd) / 3.0);
  // Runs after the gradual turn and replaces it, so a distant player is faced at once.
  if (c.Call(F::distance_to_object, Object(obj::kParent)) >= 800.0)
    SetOwn(self, V::direction, BearingOf(self, other, My(self, V::target)));
}

void SmokePuff(CInstance* self, CInstance* other, double every, V counter) {
  const bdl::Ctx c{self, other};
  // Lowered before the test: a counter at 0 becomes -1 and puffs in the first call. Reset to 6, it
  // reads 5, 4, 3, 2, 1, 0 and puffs again on the sixth call.
  SubMy(self, counter, 1.0);
  if (My(self, counter) > 0.0) return;
  c.Call(F::effect_create_above, bdl::Value(5.0), Own(self, V::x), Own(self, V::y), bdl::Value(3.0), bdl::Value(0.0));
  SetMy(self, counter, every);
}

void BossTankOpening(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::delay, 0.0);
  SetMy(self, V::df_gold, 0.0);
  SetMy(self, V::enemy_id, 13.0);
  c.Run(bdl_Script_scr_enemy_ini);
  // Set after scr_enemy_ini has run, so these three values stand whatever the script stores in
  // them.
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::smokecd, 0.0);
  SetMy(self, V::range, 200.0);
}

void TurretSetUp(CInstance* self, const bdl::Value& dfgunscale) {
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::df_cooldown, 240.0);
  SetMy(self, V::windupmax, 40.0);
  // A negative windup means idle. TurretDraw counts a started one down to 0, fires there and puts
  // -1 back.
  SetMy(self, V::windup, -1.0);
  SetMy(self, V::dfgunscale, dfgunscale);
  // gunscale is the working scale that the wind-up swells and shrinks; dfgunscale keeps the rest
  // size it returns to.
  SetMy(self, V::gunscale, My(self, V::dfgunscale));
  SetOwn(self, V::depth, -2.0);
}

void GunAim(CInstance* self, CInstance* other) {
  if (!PlayerExists(self, other)) return;
  SetMy(self, V::target, NearestPlayer(self, other));
  SetOwn(self, V::image_angle, BearingOf(self, other, My(self, V::target)));
}

void GunReloadAndFire(CInstance* self, CInstance* other, TScriptRoutine shoot) {
  const bdl::Ctx c{self, other};
  if (bdl::Truth(GetGlobal(V::debug))) {
    SetOwn(self, V::speed, 0.0);
    return;
  }
  // Reloading goes on without a player and has no upper limit, so a gun that has waited long
  // enough fires in the first step a player comes within range.
  AddMy(self, V::cooldown, 1.0);
  if (!PlayerExists(self, other)) return;
  SetMy(self, V::target, NearestPlayer(self, other));
  const bdl::Value target = My(self, V::target);
  const bdl::Value gap = c.Call(F::point_distance, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
                                Get(self, other, target, V::y));
  // The reload is not restarted here. The shoot script must set cooldown back to 0, as
  // scr_tankshoot does when it fires; otherwise the gun fires again in the next step.
  if (gap <= My(self, V::range) && My(self, V::cooldown) >= My(self, V::df_cooldown)) c.Run(shoot);
}

namespace {

// The orange bar of the steps a wreck has left, with the number beside it.
void CountdownBar(CInstance* self, CInstance* other, bool rounded) {
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y), orange(4235519.0), hp = My(self, V::hp);
  // The bar takes a percentage: hp 90 of maxhp 120 fills it to 75.
  c.Call(F::draw_healthbar, x - 20.0, y - 20.0, x + 20.0, y - 30.0, hp / My(self, V::maxhp) * 100.0, bdl::Value(0.0),
         orange, orange, bdl::Value(0.0), Bool(true), Bool(true));
  c.Run(bdl_Script_scr_outline_text, x - 45.0, y - 30.0, c.Call(F::string, rounded ? c.Call(F::round, hp) : hp),
        bdl::Value(16777215.0));
}

void DrawHealthBar(CInstance* self, CInstance* other, HealthBar bar) {
  // This style only adds reasons to draw nothing; when none applies it falls through to the same
  // small bar as kAlways.
  if (bar == HealthBar::kHurtOutsideArena) {
    const bdl::Value room = Own(self, V::room);
    if (room == double(boss::boss_asset::kTitleRoom) || room == double(kBoss3Room)) return;
    if (My(self, V::hp) == My(self, V::maxhp)) return;
  }
  if (bar != HealthBar::kCountdown) {
    boss::SmallHealthBar(self, other);
    return;
  }
  CountdownBar(self, other, true);
}

}  // namespace

// One call is one frame of the cycle: reload, wind up, fire, then aim and perhaps start the next
// wind-up, and only then draw the turret. The order lets a shot's reset of cooldown and gunscale
// show in the same frame.
void TurretDraw(CInstance* self, CInstance* other, const TurretLook& look) {
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
  AddMy(self, V::cooldown, 1.0);
  if (My(self, V::windup) < 0.0) {
    // Held at exactly df_cooldown because the start of a wind-up tests for equality. During a
    // wind-up cooldown is left to climb past it (241, 242 and on from 240), which keeps that test
    // from restarting the wind-up in every frame.
    if (My(self, V::cooldown) > My(self, V::df_cooldown)) SetMy(self, V::cooldown, My(self, V::df_cooldown));
  } else {
    if (PlayerExists(self, other)) {
      SetMy(self, V::target, NearestPlayer(self, other));
      const bdl::Value target = My(self, V::target), mark = My(self, V::gunscale) / 1.5;
      c.Call(F::draw_sprite_ext, Sprite(kLockOn), bdl::Value(0.0), Get(self, other, target, V::x),
             Get(self, other, target, V::y), mark, mark, My(self, V::dir), bdl::Value(16777215.0), bdl::Value(0.5));
    }
    const bdl::Value windup = My(self, V::windup);
    // With windupmax 40, windup 19 down to 6 adds a twentieth of the rest scale in each of 14
    // frames, up to 1.7 times. Windup 4 down to 1 then takes off a quarter each time; the last cut
    // is not seen, since the firing below restores the rest scale before the turret is drawn.
    if (windup < My(self, V::windupmax) / 2.0 && windup > 5.0) AddMy(self, V::gunscale, My(self, V::dfgunscale) / 20.0);
    if (windup < 5.0) SubMy(self, V::gunscale, My(self, V::dfgunscale) / 4.0);
    SubMy(self, V::windup, 1.0);
  }
  if (My(self, V::windup) == 0.0) {
    SetMy(self, V::gunscale, My(self, V::dfgunscale));
    SetMy(self, V::windup, -1.0);
    // Without a player the shot is dropped and cooldown stays high; the next frame brings it back
    // to df_cooldown, so a new wind-up can start as soon as a player is in range.
    if (PlayerExists(self, other)) c.Run(look.shoot);
  }
  if (PlayerExists(self, other)) {
    SetMy(self, V::target, NearestPlayer(self, other));
    const bdl::Value target = My(self, V::target);
    // Updated during the wind-up too, so the turret keeps following the player until it fires.
    // With no player it holds its last bearing.
    SetMy(self, V::dir, BearingOf(self, other, target));
    const bdl::Value gap = c.Call(F::point_distance, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
                                  Get(self, other, target, V::y));
    if (gap <= My(self, V::range) && My(self, V::cooldown) == My(self, V::df_cooldown))
      SetMy(self, V::windup, My(self, V::windupmax));
  }
  const bdl::Value gunscale = My(self, V::gunscale);
  c.Call(F::draw_sprite_ext, Sprite(look.turret), bdl::Value(0.0), Own(self, V::x), Own(self, V::y), gunscale, gunscale,
         My(self, V::dir), bdl::Value(16777215.0), bdl::Value(1.0));
  DrawHealthBar(self, other, look.bar);
  if (!PlayerExists(self, other)) return;
  SetMy(self, V::target, NearestPlayer(self, other));
  const bdl::Value target = My(self, V::target), range = My(self, V::range);
  SetMy(self, V::dir, BearingOf(self, other, target));
  bdl::Value mx = Get(self, other, target, V::x), my = Get(self, other, target, V::y);
  // Beyond range the marker stops on the range circle along the bearing: from x 100 with range 200
  // and bearing 0 it is drawn at x 300.
  if (c.Call(F::distance_to_object, target) > range) {
    mx = Own(self, V::x) + c.Call(F::lengthdir_x, range, My(self, V::dir));
    my = Own(self, V::y) + c.Call(F::lengthdir_y, range, My(self, V::dir));
  }
  c.Call(F::draw_sprite_ext, Sprite(kAimMarker), bdl::Value(0.0), mx, my, bdl::Value(0.5), bdl::Value(0.5),
         bdl::Value(0.0), bdl::Value(255.0), bdl::Value(0.25));
}

// ---- the car and the missile ------------------------------------------------------------------

namespace {
// direction += random(20) + 180 - random(20)
void Reverse(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  // The two draws are separate statements because C++ does not fix the order in which operands are
  // evaluated. Draws of 5 and 15 turn the heading by 170 degrees.
  const bdl::Value first = c.Call(F::random, bdl::Value(20.0));
  const bdl::Value second = c.Call(F::random, bdl::Value(20.0));
  SetOwn(self, V::direction, Own(self, V::direction) + (first + 180.0 - second));
}
}  // namespace

void TurnBack(CInstance* self, CInstance* other) {
  // hitcd is tested and set here but not counted down, so the pause ends only when the caller's
  // own steps lower it.
  if (My(self, V::hitcd) > 0.0) return;
  Reverse(self, other);
  SetMy(self, V::hitcd, 30.0);
  // f outlasts the pause: it makes VehicleBlast choose the player's explosion and stops
  // ShieldTurnBack from turning the vehicle again.
  SetMy(self, V::f, true);
}

void ShieldTurnBack(CInstance* self, CInstance* other) {
  SetMy(self, V::a, enemy::Nearest(self, other, kPlayerShield));
  if (!bdl::Truth(GetOn(self, other, My(self, V::a), V::deflects)) || bdl::Truth(My(self, V::f))) return;
  Reverse(self, other);
  SetMy(self, V::f, true);
}

void MarkerTurn(CInstance* self, const double angle) {
  SetOwn(self, V::direction, angle);
  SetOwn(self, V::image_angle, angle);
}

void VehicleBlast(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Call(F::audio_play_sound, Sound(kExplosionSound), bdl::Value(1.0), Bool(false));
  c.Run(bdl_Script_uc_shake);
  const bool turned = bdl::Truth(My(self, V::f));
  SetMy(self, V::i, enemy::CreateHere(self, other, turned ? kPlayerExplosion : kExplosion));
  const bdl::Value blast = My(self, V::i);
  const double scale = turned ? 2.0 : 1.25;
  Set(self, other, blast, V::image_xscale, scale);
  Set(self, other, blast, V::image_yscale, scale);
  // Scales the damage the new blast already carries, so the blast must be created first: a damage
  // of 10 becomes 100 when turned back and 40 otherwise.
  SetOn(self, other, blast, V::damage, GetOn(self, other, blast, V::damage) * (turned ? 10.0 : 4.0));
}

bool DrawFading(CInstance* self, CInstance* other, int32_t sprite, const bdl::Value& frame) {
  const bdl::Ctx c{self, other};
  bdl::Value ox(0.0), oy(0.0);
  const bool fading = My(self, V::life) <= 120.0;
  if (fading) {
    // The shake is added only to the drawn position; x and y keep their values, so the path is not
    // disturbed. The alpha, in contrast, is stored on the instance: a draw of 40 gives 0.4.
    ox = c.Call(F::irandom_range, bdl::Value(-5.0), bdl::Value(5.0));
    oy = c.Call(F::irandom_range, bdl::Value(-5.0), bdl::Value(5.0));
    SetOwn(self, V::image_alpha, c.Call(F::irandom_range, bdl::Value(25.0), bdl::Value(100.0)) * 0.01);
  }
  c.Call(F::draw_sprite_ext, Sprite(sprite), frame, Own(self, V::x) + ox, Own(self, V::y) + oy,
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::direction), bdl::Value(16777215.0),
         Own(self, V::image_alpha));
  return fading;
}

bool BlinkMark(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (My(self, V::life) < 120.0 || !PlayerExists(self, other)) return false;
  if (c.Call(F::distance_to_point, My(self, V::tx), My(self, V::ty)) > 600.0) return false;
  // Flips between frames 0 and 1 on each call that gets this far; an early return leaves cs as it
  // was.
  SetMy(self, V::cs, My(self, V::cs) == 1.0 ? 0.0 : 1.0);
  c.Call(F::draw_sprite, Sprite(kCarWarning), My(self, V::cs), My(self, V::tx), My(self, V::ty));
  return true;
}

// ---- the train cars ----------------------------------------------------------------------------------

void TrainCarCreate(CInstance* self) {
  SetMy(self, V::trainside, 1.0);
  SetOwn(self, V::image_speed, 0.0);
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::life, 400.0);
  SetOwn(self, V::image_yscale, 1.5);
}

void TrainCarStep(CInstance* self, CInstance* other, bool smokes) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  if (smokes)
    SmokePuff(self, other, 6.0, V::cooldown);
  else
    SubMy(self, V::cooldown, 1.0);
  // Rewritten in every step, so a spawner must turn a car through trainside; an image_xscale set
  // directly would be lost.
  SetOwn(self, V::image_xscale, My(self, V::trainside) == 1.0 ? 1.0 : -1.0);
}

void TrainCarPays(CInstance* self, CInstance* other, const CarPay& pay) {
  const bdl::Ctx c{self, other};
  if (pay.kills != 0) SetGlobal(V::kills, GetGlobal(V::kills) + pay.kills);
  if (pay.money != 0) SetGlobal(V::money, GetGlobal(V::money) + pay.money);
  if (pay.xp != 0) SetGlobal(V::xp, GetGlobal(V::xp) + pay.xp);
  // irandom includes both ends, so 0 to 100 gives 101 equally likely results. The coin appears on
  // a hit even if pay.gold is 0.
  if (c.Call(F::irandom, bdl::Value(100.0)) == 100.0) {
    SetGlobal(V::gold, GetGlobal(V::gold) + pay.gold);
    enemy::CreateHere(self, other, obj::kGoldGet);
  }
}

// ---- the wrecks of the drill and the bus -------------------------------------------------------------

void WreckStep(CInstance* self, CInstance* other, V counter, const WreckBurst& burst) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::hp, 1.0);
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
  SetOwn(self, V::depth, -10.0);
  SubMy(self, counter, 1.0);
  if (My(self, counter) > 0.0) return;
  const bdl::Value spread(burst.spread);
  for (int n = 0; n < burst.pairs; ++n) {
    const bdl::Value plus = c.Call(F::random, spread);
    // The same d serves both axes, so the sparks lie on one line through the wreck. Draws of 30
    // and 10 give d 20, and with yShare 0.5 the spark is at (x + 20, y + 10).
    SetMy(self, V::d, plus - c.Call(F::random, spread));
    const bdl::Value d = My(self, V::d);
    c.Call(F::effect_create_above, bdl::Value(7.0), Own(self, V::x) + d, Own(self, V::y) + d * burst.yShare,
           bdl::Value(burst.sparkSize), bdl::Value(colour::kYellow));
    c.Call(F::effect_create_above, bdl::Value(5.0), Own(self, V::x), Own(self, V::y), bdl::Value(3.0),
           bdl::Value(colour::kBlack));
  }
  SetMy(self, counter, 30.0);
}

void WreckDraw(CInstance* self, CInstance* other, bool rounded) {
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
  if (My(self, V::hp) >= 1.0) CountdownBar(self, other, rounded);
}

}  // namespace game::vehicle
