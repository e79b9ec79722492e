// What the ghosts and the allied units share: their assets, the allied ground AI's scripts, the
// allied step and its gunman damage table, the allied status display, the allied death rewards,
// the ghosts' steering and drawing and the hits that only ghosts take (the rare explosion-hitbox
// hit, rockets and rocket grenades).
//
// Allied units fight for the players: a possessed enemy leaves one where it stood. They walk or
// steer toward the nearest enemy, age, and pay into the game's economy when they die; enemies
// lose hit points against them only in their own collision event with the allied zombie.
#pragma once
#include "game/scripts/enemy/enemy.h"

GAME_DIRECT_SCRIPT(scr_good_enemy_ai, 1);
GAME_DIRECT_SCRIPT(scr_good_enemy_chase, 1);

namespace game::enemy {

namespace allied_asset {
// Objects.
constexpr int32_t kGoodEnemy = 48, kGoodBigEnemy = 454, kGoodGhost = 455, kPossession = 41, kTrain = 47,
                  kExplosionHitbox = 63, kRocket = 79, kRocketGrenade = 381, kBlood = 151;
// Sprites: the ghost above three quarters of its health and below. The allied walk sprite is the
// game's own addition.
constexpr int32_t kGhost = 48, kWeakGhost = 50, kAlliedWalk = 912;
// Sounds: the deaths of the ghost and of the big ghost.
constexpr int32_t kGhostDeath = 33, kBigGhostDeath = 32;
}  // namespace allied_asset

// ---- the allied ground units (the allied zombie and the allied giant) -------------------------------

// The Create of an allied ground unit: hp = maxhp = hpFactor x difficulty x attack level, a
// lifetime of lifeBase + 60 x attack level, drawn at `scale`, every counter at its start.
void AlliedGroundCreate(CInstance* self, double hpFactor, double lifeBase, double scale);
// The allied step: the counters, the AI while `delay` allows it (else the knockback), the unit's
// own block (none when null), the lifetime, the gunman damage table and the hit-point test. The
// lifetime, the table and the test run in held steps too.
void AlliedStep(CInstance* self, CInstance* other, void (*ownBlock)(CInstance*, CInstance*));
// The allied status display: the unit, its health bar and hit points and, with `lifetimeBar`,
// its lifetime bar, at fixed offsets whatever the unit's scale.
void AlliedStatus(CInstance* self, CInstance* other, bool lifetimeBar);
// The first part of an allied ground unit's Destroy: a kill, 6 money, 1 experience, and one time
// in 101 a gold piece with its gold.
void AlliedDeathRewards(CInstance* self, CInstance* other);

// Places `made` at the unit's position moved by random(spread) - random(spread) on each axis,
// the two draws for x first.
void ScatterAround(CInstance* self, CInstance* other, const RValue& made, double spread);

// ---- the ghosts ---------------------------------------------------------------------------------------

// The Create of the ghost and of the big ghost: the enemy record of `kind` with its money, drawn
// at `scale`, a contact damage of damageFactor x the damage factor (until the first End Step) and
// a defense-bullet damage of 1 for levels outside the guns' tables.
void GhostCreate(CInstance* self, CInstance* other, double kind, double money, double scale, double damageFactor);
// How a ghost's Step begins: `delay` falls by 1; in debug mode it stops (kDebug); otherwise while
// `delay` is 0 or less its push is cleared and it hunts (kFree), else it is held (kHeld).
enum class GhostPhase { kDebug, kFree, kHeld };
GhostPhase GhostStepStart(CInstance* self, CInstance* other);
// The enemy ghost's hunt: at the nearest player, aimed anew with a scatter of up to 55 px on each
// axis (x drawn first), at 2 x the speed factor - hp / maxhp. Nothing when no player exists.
void GhostHunt(CInstance* self, CInstance* other);
// The enemy ghost's Draw: the sprite by its health, the ghost, then (in every room, or outside the
// menu room only) its health bar and rounded hit points and the turn toward the nearest player,
// which shows from the next frame; the sprite never animates.
void GhostDraw(CInstance* self, CInstance* other, bool everyRoom);
// The allied ghost's steering in a free step: toward the nearest enemy, aimed anew with a scatter
// of up to 55 px on each axis (y drawn first), at 2 - hp / maxhp. With no enemy it keeps its
// course and speed.
void AlliedGhostSteer(CInstance* self, CInstance* other);
// How an allied ghost's Step begins: `delay` falls by 1; in a free step (`delay` 0 or less) its
// push is cleared, `i` falls by 1 and it steers (true), otherwise the knockback runs (false).
bool AlliedGhostStepStart(CInstance* self, CInstance* other);
// The explosion hitbox's rare hit on a ghost (random(5) must come out as 5): while `i` is 0 or
// less, 10 hit points, a kill and 5 money; then the death check.
void RareBlastHit(CInstance* self, CInstance* other);
// A rocket on a ghost: 3 x the rocket level (at least 3, kept in `f`, unless `floored` is kNone),
// with a splash and the hit sound (restarted, or a copy beside the playing ones); then the death
// check.
enum class RocketFloor { kThree, kNone };
void GhostRocketHit(CInstance* self, CInstance* other, bool restartSound, RocketFloor floored = RocketFloor::kThree);
// A rocket grenade on a ghost: 1 hit point, then the death check.
void GhostGrenadeHit(CInstance* self, CInstance* other);

// The rewards of an allied ghost's death: a kill, the money and experience given, and one time in
// 76 a gold piece with its gold.
void AlliedGhostRewards(CInstance* self, CInstance* other, double money, double xp);
// A big ghost's death burst: four passes, each (while a player exists) a `ghost` made where the
// big ghost is, sent at 1 px a step toward the player nearest the big ghost and then placed up to
// 30 px off on each axis (`target` and `i` hold the player and the ghost of the pass).
void GhostBurst(CInstance* self, CInstance* other, int32_t ghost);

}  // namespace game::enemy
