// What the heavier base defenses share beside defense.h: their assets by index, their shot scripts
// and the few steps that the machine-gun turret, rocket launcher and shockwave turret repeat.
#pragma once
#include "game/scripts/defense/defense.h"

GAME_DIRECT_SCRIPT(scr_machine, 1);
GAME_DIRECT_SCRIPT(scr_machine2, 1);
GAME_DIRECT_SCRIPT(scr_machine3, 1);
GAME_DIRECT_SCRIPT(scr_machine4, 1);
GAME_DIRECT_SCRIPT(scr_machine5, 1);
GAME_DIRECT_SCRIPT(scr_machine6, 1);
GAME_DIRECT_SCRIPT(scr_machine7, 1);
GAME_DIRECT_SCRIPT(scr_turret1, 1);
GAME_DIRECT_SCRIPT(scr_rocket, 1);
GAME_DIRECT_SCRIPT(scr_rocket2, 1);
GAME_DIRECT_SCRIPT(scr_rocket3, 1);
GAME_DIRECT_SCRIPT(scr_rocket4, 1);
GAME_DIRECT_SCRIPT(scr_rocket5, 1);
GAME_DIRECT_SCRIPT(scr_rocket6, 1);
GAME_DIRECT_SCRIPT(scr_rocket7, 1);
GAME_DIRECT_SCRIPT(scr_rocket9, 1);
GAME_DIRECT_SCRIPT(scr_rocket10, 1);
GAME_DIRECT_SCRIPT(scr_shockwave, 1);
GAME_DIRECT_SCRIPT(scr_shock_damage, 1);
GAME_DIRECT_SCRIPT(scr_emp_damage, 1);
GAME_DIRECT_SCRIPT(scr_teleport, 1);

namespace game::defense {

namespace heavy_asset {
constexpr int32_t kPlayerExplosion = 25, kBullet = 30, kEmpWave = 32, kWaveOfShock = 33, kEnemyBullet = 77,
                  kRocket = 79, kMachineBullet = 320, kTeleporter = 388, kTeleport = 439;
constexpr int32_t kLauncherStill = 502, kLauncherWorking = 504, kShockTurret = 505, kMachineTurret = 515,
                  kShockWaveSprite = 516, kEmpWaveSprite = 517, kPlainBullet = 529, kEmpTower = 545;
constexpr int32_t kMachineBulletLook[8] = {553, 553, 553, 554, 554, 555, 555, 556};
}  // namespace heavy_asset

// The rocket script of a launcher level from 1 to 10 (null for any other level).
using ShotScript = RValue& (*)(CInstance*, CInstance*, RValue&, int, RValue**);
ShotScript RocketScriptOfLevel(const RValue& level);

// A projectile's contact with an enemy base: the projectile is gone.
inline void DestroySelf(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

}  // namespace game::defense
