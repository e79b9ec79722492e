// The Vaz's behaviour. scr_noeai, run on every step the boss is not in debug mode: the three
// counters fall; while a player exists the Vaz turns its whole body (image_angle) to the nearest
// one, fires the laser gunner's fan of fifteen bullets on the step its 40-step charge ends, pauses
// on the step after, and charges again once its cooldown has run out (the charge's cooldown, 80 +
// 120 x its share of health left and never below 60, counts only when no burst replaces it); and
// whenever its target is more than 175 px away, or it has never had one, it walks. scr_vaz_chase
// walks one step toward the nearest player at 3 x the speed factor. scr_vaz_shoot, one large
// scattered bullet along the Vaz's heading, has no caller.
#include "game/scripts/enemy/shooter.h"

using namespace game;
using namespace game::enemy;

namespace {

constexpr int32_t kVazSprite = 81;
constexpr double kWalkBeyond = 175, kChargeSteps = 40, kPause = 50;

void ShowVaz(CInstance* self) { SetOwn(self, V::sprite_index, Sprite(kVazSprite)); }

// The charge: the spark, the animation from its start, the burst 40 AI steps on, and a cooldown
// by the health left.
void Charge(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_charge_part);
  ShowVaz(self);
  SetOwn(self, V::image_index, 0.0);
  SetOwn(self, V::image_speed, 1.0);
  SetMy(self, V::windup, kChargeSteps);
  SetMy(self, V::delay, kPause);
  SetMy(self, V::cooldown, c.Call(F::floor, My(self, V::hp) / My(self, V::maxhp) * 120.0) + 80.0);
  if (My(self, V::cooldown) <= 60.0) SetMy(self, V::cooldown, 60.0);
}

// The range test: a target never set (no player seen since the Vaz was made) counts as out of
// range, as a target that no longer exists does.
bool TargetFar(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const bdl::Value target = My(self, V::target);
  if (target.Kind() == VALUE_UNDEFINED) return true;
  return c.Call(F::distance_to_object, target) > kWalkBeyond;
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_noeai, 1) {
  BDL_SCRIPT("bdl_Script_scr_noeai", 1);
  const bdl::Ctx c{self, other};
  SubMy(self, V::cooldown, 1.0);
  SubMy(self, V::windup, 1.0);
  SubMy(self, V::loops, 1.0);
  BDL_LINE(2);
  if (Exists(self, other, obj::kParent)) {
    SetMy(self, V::target, Nearest(self, other, obj::kParent));
    const bdl::Value target = My(self, V::target);
    if (bdl::Truth(c.Call(F::instance_exists, target)))
      SetOwn(self, V::image_angle,
             c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
                    Get(self, other, target, V::y)));
    BDL_LINE(3);
    if (My(self, V::windup) == 0.0) SetMy(self, V::loops, 1.0);
    if (My(self, V::loops) > 0.0) c.Run(bdl_Script_scr_laser_shoot);
    if (My(self, V::loops) == 0.0) SetMy(self, V::delay, kPause);
    BDL_LINE(4);
    if (My(self, V::cooldown) <= 0.0)
      Charge(self, other);
    else
      ShowVaz(self);
  }
  BDL_LINE(5);
  if (TargetFar(self, other)) {
    c.Run(bdl_Script_scr_vaz_chase);
    SetOwn(self, V::speed, 0.0);
  }
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_vaz_chase, 1) {
  BDL_SCRIPT("bdl_Script_scr_vaz_chase", 1);
  ChaseNearestPlayer(self, other, 3.0 * GetGlobal(V::enemySpeedMultiplier), kVazSprite);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_vaz_shoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_vaz_shoot", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::bullet, CreateHere(self, other, shooter_asset::kEnemyBullet));
  const bdl::Value bullet = My(self, V::bullet);
  const bdl::Value spread(15.0), jitter(2.0);
  // Two pairs of draws: the flight and the picture point slightly different ways.
  for (const V angle : {V::direction, V::image_angle}) {
    bdl::Value heading = Own(self, V::image_angle) + c.Call(F::random, spread);
    Set(self, other, bullet, angle, heading - c.Call(F::random, spread));
  }
  bdl::Value speed = c.Call(F::random, jitter) + 12.0;
  Set(self, other, bullet, V::speed, speed - c.Call(F::random, jitter));
  BDL_LINE(2);
  SetOn(self, other, bullet, V::pierce, 1.0);
  SetOn(self, other, bullet, V::damage, 1.0);
  Set(self, other, bullet, V::image_xscale, 6.0);
  Set(self, other, bullet, V::image_yscale, 6.0);
  SetMy(self, V::shoot, 60.0);
  return result;
}

GAME_BINDER(scr_noeai)
GAME_BINDER(scr_vaz_chase)
GAME_BINDER(scr_vaz_shoot)
