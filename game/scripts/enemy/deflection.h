// How the players' guards answer enemy projectiles. A guard (a boomerang shield, a sword swing,
// the old counter, a guard shield, a player's cannonball) that overlaps an enemy projectile runs
// the projectile's own event for the guard's object on every step of the overlap; the guard
// itself is never changed. The projectile then either turns back and is replaced by a player
// shot flying the new way at its speed, turns back and stays what it is, or simply goes.
//
// A guard shield (`obj_playershield`) asks first: the shield nearest the projectile, which need not
// be the one it touches, decides whether it sends the projectile back (`deflects`) or only
// blocks it.
#pragma once
#include "game/scripts/enemy/enemy.h"

namespace game::enemy {

namespace deflect_asset {
// Objects.
constexpr int32_t kExplosion = 24, kBullet = 30, kBigBullet = 40, kPlayerShield = 55;
// Sprites: the look of an arrow sent back as a player shot.
constexpr int32_t kPlayerArrow = 568;
}  // namespace deflect_asset

// The turn back: direction += random(20) + 180 - random(20), the two draws in that order, so the
// turn is always more than 160 and less than 200 degrees, most often near 180.
void ReflectionTurn(CInstance* self, CInstance* other);

// The guard shield's question: `a` = the guard shield nearest the projectile; true when that one
// deflects, false when it only blocks.
bool NearestShieldDeflects(CInstance* self, CInstance* other);

// One way of sending a projectile back as a player shot.
struct ShotBack {
  // How the reflected flag `f` guards the conversion: not at all; only while false, setting it
  // right after the turn; or only while false, leaving it as it is.
  enum class Once { kAlways, kUntilReflected, kWhileUnreflected };
  // The shot's sprite and scale: its own, the player arrow's at 1 x 1, or the projectile's.
  enum class Look { kShotsOwn, kPlayerArrow, kProjectiles };
  // The shot's damage: its own, a fixed amount, or a factor of the projectile's or of its own.
  enum class Damage { kShotsOwn, kFixed, kProjectileTimes, kShotTimes };
  int32_t shot;  // the player shot's object: a bullet lives 180 steps, a cannonball its own life
  Once once;
  Look look;
  Damage damage;
  double amount;  // the fixed damage or the factor
};

// The conversion, unless `f` forbids it: the turn, the shot at the projectile's place (kept in
// `i`, its own Create already run) given the turned direction, the projectile's speed and the
// look, life and damage `how` gives, and the projectile destroyed.
void SendBack(CInstance* self, CInstance* other, const ShotBack& how);
// At a guard shield: sent back as `how` says while the nearest shield deflects, else simply ended.
void SendBackOrEnd(CInstance* self, CInstance* other, const ShotBack& how);

}  // namespace game::enemy
