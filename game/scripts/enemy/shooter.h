// What the shooters share (the cannoneer, the laser gunner, the alpha bomber and the L.E.O.):
// their assets, the attack cycle of their AI steps, the grenade they lob, their Step, what the
// enemy bullet and the beam segment start with, their rewards on death and the car that runs them
// over.
//
// The attack cycle: an attack starts in range once `cooldown` is 0 or less, with `windup` 4 and a
// pause in `delay`; on the AI step on which `windup` is exactly 0 the burst begins (`loops` = its
// shots) and one shot goes on every AI step while `loops` is above 0; on the step on which
// `loops` comes back to exactly 0 the pause follows. The counters are never reset otherwise, so
// they run below 0 between attacks.
#pragma once
#include "game/scripts/enemy/thrower.h"

GAME_DIRECT_SCRIPT(scr_cannoneerai, 1);
GAME_DIRECT_SCRIPT(scr_cannoneer_chase, 1);
GAME_DIRECT_SCRIPT(scr_cannoneer_throw, 1);
GAME_DIRECT_SCRIPT(scr_laserai, 1);
GAME_DIRECT_SCRIPT(scr_laser_chase, 1);
GAME_DIRECT_SCRIPT(scr_laser_shoot, 1);
GAME_DIRECT_SCRIPT(scr_alpha_bomber_ai, 1);
GAME_DIRECT_SCRIPT(scr_alpha_bomber_chase, 1);
GAME_DIRECT_SCRIPT(scr_alphabomber_shoot, 1);
GAME_DIRECT_SCRIPT(scr_leoai, 1);
GAME_DIRECT_SCRIPT(scr_leo_chase, 1);
GAME_DIRECT_SCRIPT(scr_leo_shoot, 1);
GAME_DIRECT_SCRIPT(scr_noeai, 1);
GAME_DIRECT_SCRIPT(scr_vaz_chase, 1);
GAME_DIRECT_SCRIPT(scr_vaz_shoot, 1);

namespace game::enemy {

namespace shooter_asset {
// Objects.
constexpr int32_t kEnemyMissile = 18, kExplosion = 24, kPlayerExplosion = 25, kMWall = 27, kGrenade = 62,
                  kEnemyBullet = 77, kSwardHitbox = 88, kBlood = 151, kScraps = 167, kGoodBigEnemy = 454;
// Sprites. The alpha bomber's three are the game's own additions (as is the enemy bullet's, which
// only its object names).
constexpr int32_t kLeo = 83, kLaserAim = 533, kLaserWalk = 534, kCannoneerAttack = 535, kCannoneerWalk = 536,
                  kLaserBeam = 557, kAlphaAttack = 897, kAlphaStand = 898, kAlphaWalk = 899;
// Sounds.
constexpr int32_t kShotSound = 12, kHitSound = 13;
// Colours.
constexpr double kRed = 255, kWhite = 16777215;
}  // namespace shooter_asset

// How a shooter turns to its target on each AI step.
enum class AimFacing { kNone, kUnit, kDrawScale };

// One kind's attack cycle.
struct ShooterKind {
  double range;       // px; at this distance to the target or more the unit walks
  double pause;       // `delay` at the attack start and after the burst
  double shots;       // `loops` when the windup reaches 0
  bool wallsFirst;    // the nearest base wall is the target while any stands
  AimFacing facing;   // turning to the target on every AI step
  bool spriteOnShot;  // the attack sprite is shown with every shot
  bool waitsForBurst; // no attack starts while `loops` is above 0.5
  bool charges;       // the charge spark at the attack start
  int32_t attackSprite, standSprite;
  TScriptRoutine shoot, chase;
};

// The rest of an AI step once the kind has lowered its counters: with no player it ends; it
// chooses its target (ending when there is none), turns to it, starts the burst when `windup` is
// exactly 0, fires one shot while `loops` is above 0, pauses when `loops` is exactly 0, then in
// range starts an attack once `cooldown` allows it (or stands) and out of range walks one step.
void ShooterCycle(CInstance* self, CInstance* other, const ShooterKind& kind);

// One lobbed grenade at `target`: `randoms` (-spread to spread) and `lifer` (-10 to 10) drawn
// first, then the grenade at the unit with speed 14 (plus -2 to 2 when `jitterSpeed`) as its top
// speed too, a fuse of 60 + lifer, and its heading at the target's point moved by `randoms` on
// both axes.
void LobGrenade(CInstance* self, CInstance* other, const bdl::Value& target, double spread, bool jitterSpeed);

// A shooter's Step: `delay` falls by 1; in debug mode the unit only stops. Otherwise, while
// `delay` is 0 or less the push is cleared and the behaviour runs, else the knockback; then the
// unit faces the way it moved.
void ShooterStep(CInstance* self, CInstance* other, TScriptRoutine ai, const RValue& facing);
// Facing by the frame's motion: -scale after moving right, scale after moving left.
void FaceMotion(CInstance* self, const RValue& scale);

// What the enemy bullet and the beam segment start with: 60 steps of life, a pierce of 1, 4 x the
// enemy damage factor, not turned (`f`), twice their sprite's size, the shot sound restarted and
// no owning player.
void EnemyShotDefaults(CInstance* self, CInstance* other);

// The rewards of a death, in this order: a kill, the money of `df_money`, the last damage number,
// the experience, the essence (when given), the count of the kind.
void PayDeathRewards(CInstance* self, CInstance* other, bool essence);
// A gold piece of 1 one time in odds + 1, kept in `holder`.
void MaybeGold(CInstance* self, CInstance* other, double odds, V holder);
// Two scrap pieces flying off at 10 + (-2 to 7) px a step, the last kept in `f`.
void ThrowScraps(CInstance* self, CInstance* other);
// A road car over the unit, on every step of contact: the hit sound (restarted, or a copy beside
// the playing ones), the car as `target`, a blood splash and 10 hit points off, ending at 0.
void RunOverByCar(CInstance* self, CInstance* other, bool restartSound);

}  // namespace game::enemy
