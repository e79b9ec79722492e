// The robot: a foot enemy that only walks at the nearest player, at a capped speed, and takes its
// own simpler hits (fixed tables by the attacker's level, an oil splash and a copy of the hit
// sound, its own death check). Its behaviour scripts and assets.
#pragma once
#include "game/scripts/enemy/enemy.h"

GAME_DIRECT_SCRIPT(scr_enemy_robot_ai, 1);
GAME_DIRECT_SCRIPT(scr_enemy_robot_chase, 1);

namespace game::enemy {

namespace robot_asset {
// Objects.
constexpr int32_t kWaveOfShock = 33, kBigBullet = 40, kBoomerangShieldHitbox = 44, kGoodEnemy = 48, kBoomerang = 57,
                  kExplosionHitbox = 63, kOil = 165, kScraps = 167;
// Sprites: the robot's one sprite is the game's own addition.
constexpr int32_t kRobot = 927;
}  // namespace robot_asset

}  // namespace game::enemy
