// What the bosses' events and scripts share: their assets by index, the hit rule that bosses and
// heavy vehicles use for the players' attacks (the victim looks up the nearest attacker of the
// overlapping kind and takes its damage, with no knockback, headshot or kill cause), and the
// scripts of the Necro Master and the Zomboss.
#pragma once
#include <optional>

#include "game/scripts/enemy/thrower.h"

GAME_DIRECT_SCRIPT(scr_enemyboss_ai, 1);
GAME_DIRECT_SCRIPT(scr_enemyboss_chase, 1);
GAME_DIRECT_SCRIPT(scr_bossbite, 1);
GAME_DIRECT_SCRIPT(scr_necromaster, 1);
GAME_DIRECT_SCRIPT(scr_necromove, 1);
GAME_DIRECT_SCRIPT(scr_shootnecroskull, 1);
GAME_DIRECT_SCRIPT(scr_necrolightning, 1);
GAME_DIRECT_SCRIPT(scr_necroball, 5);
GAME_DIRECT_SCRIPT(scr_necrofire, 1);
GAME_DIRECT_SCRIPT(scr_spherehealth, 1);
GAME_DIRECT_SCRIPT(scr_draw_boss_health, 2);
GAME_DIRECT_SCRIPT(scr_boss_bomberai, 1);
GAME_DIRECT_SCRIPT(scr_boss_bomber_chase, 1);
GAME_DIRECT_SCRIPT(scr_boss_bomberthrow, 1);
GAME_DIRECT_SCRIPT(scr_sphereboss, 1);
GAME_DIRECT_SCRIPT(scr_spheremove, 1);
GAME_DIRECT_SCRIPT(scr_enemybullet, 1);
GAME_DIRECT_SCRIPT(scr_spike, 1);
GAME_DIRECT_SCRIPT(scr_sphere_proj, 1);
GAME_DIRECT_SCRIPT(scr_sphere_lazer_shoot, 1);

namespace game::boss {

namespace boss_asset {
// Objects.
constexpr int32_t kBullet = 30, kBullet4 = 50, kPlayerExplosion = 25, kSwardHitbox = 88, kPossession = 41,
                  kBigEnemy = 112, kGoodBigEnemy = 454, kBlood = 151, kNecroSkull = 66, kShadowBall = 96,
                  kQueueBall = 145, kQueueFire = 374, kQueueLightning = 375, kNecroFire = 331,
                  kNecroLightning = 332, kMWall = 27, kZuvudoBody = 175, kZuvudoHead = 172,
                  kDamageDisplay = 442;
constexpr int32_t kSolid = 26, kWallWood = 75, kGrenade = 62, kBomber = 135, kBossBomber = 139, kSpike = 56,
                  kEnemyBullet = 77, kEnemyLazer = 95, kSphereBoss = 398, kSphereProj = 399, kBigBullet = 40,
                  kPlayerShield = 55;
// Sprites.
constexpr int32_t kZombieWalk = 33, kZombieBite = 34;
// (The summoning ring, the fire and the shadow ball draw their objects' own sprites, 766, 774, 775.)
constexpr int32_t kNecroBody = 764, kNecroActive = 765, kSkull = 767, kSkullUnder = 768, kSkullDeath = 769,
                  kLightningMark = 770, kBallMark = 771, kFireMark = 772, kNecroBolt = 773;
// The Boss Bomber's, the Sphere Boss's and the spike's, added after the game's own sprites: the
// sphere's body (frame 0 fighting, frame 1 paused) is what its Draw shows and its health bar
// carries; its active look is also the orb's.
constexpr int32_t kBossBomberWalk = 919, kBossBomberThrow = 920, kSphereBody = 921, kSphereActive = 922,
                  kSphereStunned = 923;
// Sounds.
constexpr int32_t kHitSound = 13, kFireSound = 76, kPhaseSound = 77, kSkullBurstSound = 78, kShotSound = 12;
// The orb's launch, added after the game's own sounds.
constexpr int32_t kOrbLaunchSound = 88;
// Animation curves.
constexpr int32_t kRingCurve = 4, kBlinkCurve = 5;
// Rooms.
constexpr int32_t kTitleRoom = 3, kBoss1Room = 17, kZombossRoom = 18, kSphereRoom = 22;
}  // namespace boss_asset

// ---- the shared hit rule ----------------------------------------------------------------------

// The hit sound restarted (scr_hurtsound: every playing copy stops first) or played beside them.
void RestartHitSound(CInstance* self, CInstance* other);
void PlayHitSound(CInstance* self, CInstance* other);
// The members' last step: the victim is destroyed (its Destroy runs at once) when hp <= 0, or,
// with `roundedToo`, also when hp rounds to 0.
void VictimDeathTest(CInstance* self, CInstance* other, bool roundedToo = false);

// How a member treats a room without any instance of its attacker's object.
enum class AttackerGuard {
  kNone,        // no test: the overlapping attacker is always found
  kWholeHit,    // nothing at all happens
  kDamageOnly,  // the damage is skipped; the sound and the death test still run
};
// A shot (bullet, arrow): `holder` = the nearest attacker; hp -= its damage; the hit sound is
// restarted; `delay` is set when given; then the death test.
void ShotIntake(CInstance* self, CInstance* other, int32_t attacker, V holder, AttackerGuard guard,
                std::optional<bdl::Value> delay);
// A player explosion: i = the nearest; hp -= its damage / divisor; the hit sound is restarted;
// with `cooldown` given, cooldown = it and delay = 60; then the death test.
void ExplosionIntake(CInstance* self, CInstance* other, double divisor, std::optional<double> cooldown);
// S. Ravu's sword: (gunlvl - 1) + gunlvl x `factor` x penlvl x c, c = 4 x critbonus on a critical
// swing of the nearest sword hitbox (when `crits`), else 1; delay 20; death also when hp rounds to 0.
void SwordIntake(CInstance* self, CInstance* other, double factor, bool crits);

// ---- set-up and rewards ---------------------------------------------------------------------------

// The enemy model's fields that the players' attacks and the enemy parent's events read, as a
// boss of the enemy family starts with them.
void EnemyModelDefaults(CInstance* self);
// What a boss's death pays, in this order: a kill, the money, the kind's experience and essence,
// the number of the killing blow, the count of the kind; then a gold piece of `gold` where it fell,
// kept in `g`.
void PayBossRewards(CInstance* self, CInstance* other, double money, double gold);

// ---- health of bosses ---------------------------------------------------------------------------

// The small health bar over a hurt boss and its health as outlined text, rounded unless the
// caller shows it as it stands.
void SmallHealthBar(CInstance* self, CInstance* other, bool rounded = true);
// The hit points lost since Begin Step as one floating number, never a critical one.
void DamageNumber(CInstance* self, CInstance* other);
// The phase changes of the bosses fought in four phases (the Necro Master, the Sphere Boss), once
// their opening is over: phase 1 at once, then 2, 3 and 4 at 75, 50 and 25 % of maxhp, each tested
// in turn; each step up to 2, 3 or 4 makes the boss inactive for `pause` steps.
void AdvancePhases(CInstance* self, const bdl::Value& pause);
// End Step of the Necro Master and its skulls: hp rounding to 0 becomes 0; hp <= 0 destroys; the
// shock and poison timers fall; poison still running costs (2 + gunlvl) / 100.
void DeathAndPoison(CInstance* self, CInstance* other);

}  // namespace game::boss

namespace game::boss {

// ---- the warnings --------------------------------------------------------------------------------

// Create of a warning: `queuetimemax` frames to go, target (0, 0), markers at scale 1.
void WarningCreate(CInstance* self, double queuetimemax);
// Draw of a warning: four copies of the marker close in on the target from `spread` px out on each
// axis, growing opaque (alpha 1 - t / `alphaDivisor`); `spinning` turns all four by one angle rolled
// for the frame. When the time is used up the warning is destroyed (its Destroy launches the
// attack); otherwise one frame is counted.
void WarningDraw(CInstance* self, CInstance* other, double spread, double alphaDivisor, int32_t marker, bool spinning);

}  // namespace game::boss
