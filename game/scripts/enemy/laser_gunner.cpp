// The laser gunner's behaviour: scr_laserai lowers its counters and runs the attack cycle against
// the nearest player only, from under 175 px, turning to face it on every AI step, with pauses of
// 60 frames; scr_laser_chase walks one step toward the nearest player at 2 x the speed factor
// without turning; scr_laser_shoot, which any enemy may call, fires a fan of fifteen enemy
// bullets at the player nearest to the point 5 px below the shooter (else at the nearest base
// wall, else at the shooter's last target) and sets the shooter's cooldown and a one-frame delay.
#include "game/scripts/enemy/shooter.h"

using namespace game;
using namespace game::enemy;

namespace {

const ShooterKind kLaserGunner = {
    .range = 175, .pause = 60, .shots = 1, .wallsFirst = false, .facing = AimFacing::kDrawScale,
    .spriteOnShot = false, .waitsForBurst = false, .charges = false,
    .attackSprite = shooter_asset::kLaserAim, .standSprite = shooter_asset::kLaserAim,
    .shoot = bdl_Script_scr_laser_shoot, .chase = bdl_Script_scr_laser_chase};

constexpr int kFanBullets = 15;

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_laserai, 1) {
  BDL_SCRIPT("bdl_Script_scr_laserai", 1);
  SubMy(self, V::cooldown, 1.0);
  SubMy(self, V::windup, 1.0);
  SubMy(self, V::loops, 1.0);
  BDL_LINE(2);
  ShooterCycle(self, other, kLaserGunner);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_laser_chase, 1) {
  BDL_SCRIPT("bdl_Script_scr_laser_chase", 1);
  ChaseNearestPlayer(self, other, 2.0 * GetGlobal(V::enemySpeedMultiplier), shooter_asset::kLaserWalk);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_laser_shoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_laser_shoot", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), muzzleY = Own(self, V::y) + 5.0;
  if (Exists(self, other, obj::kParent))
    SetMy(self, V::target, c.Call(F::instance_nearest, x, muzzleY, Object(obj::kParent)));
  else if (Exists(self, other, enemy_asset::kWallWood))
    SetMy(self, V::target, Nearest(self, other, enemy_asset::kWallWood));
  const bdl::Value target = My(self, V::target);
  if (!bdl::Truth(c.Call(F::instance_exists, target))) return result;
  BDL_LINE(2);
  for (int n = 0; n < kFanBullets; ++n) {
    SetMy(self, V::i, c.Run(bdl_Script_instance_create, x, muzzleY, Object(shooter_asset::kEnemyBullet)));
    const bdl::Value bullet = My(self, V::i);
    Set(self, other, bullet, V::speed, 14.0 + c.Call(F::irandom_range, bdl::Value(-2.0), bdl::Value(2.0)));
    SetOn(self, other, bullet, V::damage, 1.0);
    // Aimed from the shooter's own origin, not from the muzzle 5 px lower.
    const bdl::Value line = c.Call(F::point_direction, Own(self, V::x), Own(self, V::y),
                                   Get(self, other, target, V::x), Get(self, other, target, V::y));
    Set(self, other, bullet, V::image_angle, line + c.Call(F::irandom_range, bdl::Value(-12.0), bdl::Value(12.0)));
    Set(self, other, bullet, V::direction, Get(self, other, bullet, V::image_angle));
    SetOn(self, other, bullet, V::life, 20.0);
    SetMy(self, V::cooldown, 300.0 - GetGlobal(V::rnd) / 2.0);
    SetMy(self, V::delay, 1.0);
  }
  return result;
}

GAME_BINDER(scr_laserai)
GAME_BINDER(scr_laser_chase)
GAME_BINDER(scr_laser_shoot)
