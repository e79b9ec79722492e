// What the vehicles share: their assets by index, the tanks' driving, steering and smoke, the
// turret cycle that the tanks and their wrecks run in their Draw events, the turning back, road
// markers, fading and explosion of the car and the missile, the train cars' life and pay, and the
// smoking and countdown of the drill's and the bus's wrecks.
#pragma once
#include "game/scripts/boss/boss.h"

GAME_DIRECT_SCRIPT(scr_tankshoot, 1);
GAME_DIRECT_SCRIPT(scr_tankshootnormal, 1);
GAME_DIRECT_SCRIPT(scr_spawn_car, 1);
GAME_DIRECT_SCRIPT(scr_train, 1);

namespace game::vehicle {

namespace vehicle_asset {
// Objects.
constexpr int32_t kSolid = 26, kExplosion = 24, kPlayerExplosion = 25, kEnemyBullet = 77, kCannonball = 71,
                  kBigBullet = 40, kDeadTank = 160, kTiremarks = 407, kBodypart = 114,
                  kPlayerShield = 55, kPlayerArrow = 49;
// The railway, the drills and the bus.
constexpr int32_t kTrain1 = 47, kTrain2 = 153, kTrain3 = 154, kTrainMarker = 155, kWallWood = 75, kSwardHitbox = 88,
                  kBlood = 151, kDeadDrill = 161, kDeadBus = 163, kScraps = 167, kDrill = 273;
// Sprites.
constexpr int32_t kCar = 54, kTankTurret = 74, kLockOn = 171, kAimMarker = 627, kCannonballSprite = 530,
                  kBossTurret = 882, kCarWarning = 885, kCarDebris = 886, kSmallDebris = 887, kMissile = 888;
// Sounds.
constexpr int32_t kShotSound = 12, kExplosionSound = 27, kCarArrival = 86, kMissileLaunch = 87;
// Rooms.
constexpr int32_t kBoss3Room = 20;
}  // namespace vehicle_asset

// instance_exists(obj_parent)
inline bool PlayerExists(CInstance* self, CInstance* other) { return enemy::Exists(self, other, obj::kParent); }
// instance_nearest(x, y, obj_parent)
inline bdl::Value NearestPlayer(CInstance* self, CInstance* other) {
  return enemy::Nearest(self, other, obj::kParent);
}
// instance_exists(target): a player brought back (activated) earlier in the step counts as
// existing before the search for the nearest one finds it, so a vehicle aims only at one it found.
inline bool Found(CInstance* self, CInstance* other, const RValue& target) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::instance_exists, target));
}
// point_direction(x, y, target.x, target.y)
inline bdl::Value BearingOf(CInstance* self, CInstance* other, const RValue& target) {
  const bdl::Ctx c{self, other};
  return c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
                Get(self, other, target, V::y));
}

// ---- the tanks ------------------------------------------------------------------------------------

// The two drive checks of a tank's Step: near the nearest solid it halts, otherwise it drives at
// `freeSpeed` with its hull turned to its heading (and back at depth -2); then, while no hit
// pauses it and a player exists, the chase check drives at `chaseSpeed` unless a solid is within
// 1 px (with no solid at all the way counts as free).
void TankDrive(CInstance* self, CInstance* other, const bdl::Value& freeSpeed, const bdl::Value& chaseSpeed);
// Steering toward the nearest player: direction += sin(dir - direction) x spd / 3, and straight at
// the player once the player's box is 800 px or more away.
void TankSteer(CInstance* self, CInstance* other);
// A black smoke puff every `every` steps, the first in the first step, timed by `counter`.
void SmokePuff(CInstance* self, CInstance* other, double every, V counter = V::smokecd);

// The opening of the Boss Tank's and its wreck's Create: the enemy counters at 0, kind 13 set up
// by scr_enemy_ini, no gold of its own yet, 200 px of range.
void BossTankOpening(CInstance* self, CInstance* other);

// The firing cycle at rest: reloading from 0 toward 240, no wind-up (40 frames when it starts),
// the turret at its rest scale; the hull at depth -2.
void TurretSetUp(CInstance* self, const bdl::Value& dfgunscale);

// A riding gun's aim: image_angle toward the nearest player, when there is one.
void GunAim(CInstance* self, CInstance* other);
// A riding gun's reload and shot, by steps (none in debug mode): `shoot` fires once `df_cooldown`
// steps have passed and the nearest player is within `range`.
void GunReloadAndFire(CInstance* self, CInstance* other, TScriptRoutine shoot);

// How a tank or wreck draws its turret cycle.
enum class HealthBar {
  kAlways,           // green to red, in every frame
  kHurtOutsideArena, // green to red, only when hurt and outside the title room and the Boss Tank's arena
  kCountdown,        // orange at every fill: the steps left before the wreck explodes
};
struct TurretLook {
  TScriptRoutine shoot;  // the firing script
  int32_t turret;        // the turret sprite
  HealthBar bar;
};
// The Draw of a tank or wreck: hull, reload and wind-up (firing at its end), turret, health bar
// and aim marker; the cycle advances only in frames in which the instance is drawn.
void TurretDraw(CInstance* self, CInstance* other, const TurretLook& look);

// ---- the car and the missile ------------------------------------------------------------------

// A boomerang shield, counter or sword turns the vehicle back (within 20 degrees) once per 30 steps.
void TurnBack(CInstance* self, CInstance* other);
// A deflecting guard shield turns it back once only.
void ShieldTurnBack(CInstance* self, CInstance* other);
// A road marker: heading and hull to `angle`.
void MarkerTurn(CInstance* self, const double angle);
// Explosion sound and camera shake, then a player explosion (scale 2, damage x 10) when the
// vehicle was turned back, an enemy explosion (scale 1.25, damage x 4) otherwise; kept in `i`.
void VehicleBlast(CInstance* self, CInstance* other);
// The vehicle's own sprite, shaking and flickering over its last 120 steps; true when it fades.
bool DrawFading(CInstance* self, CInstance* other, int32_t sprite, const bdl::Value& frame);
// The blinking target mark at (tx, ty) while the vehicle is young and within 600 px of it.
bool BlinkMark(CInstance* self, CInstance* other);

// ---- the train cars ----------------------------------------------------------------------------------

// The Create of the engine and of every car: facing its sprite's own way until the spawner says
// otherwise, its first frame only, a smoke timer at 0, 400 steps of life, one and a half times as tall.
void TrainCarCreate(CInstance* self);
// A car's Step: one step of life (spent, it is destroyed and the step runs on), the smoke timer
// (puffing every 6 steps when `smokes`), and the facing: mirrored unless `trainside` is 1.
void TrainCarStep(CInstance* self, CInstance* other, bool smokes);
// What a car pays when its life is spent: kills, money and experience, then one time in 101 the
// `gold` and a gold coin.
struct CarPay {
  double kills, money, xp, gold;
};
void TrainCarPays(CInstance* self, CInstance* other, const CarPay& pay);

// ---- the wrecks of the drill and the bus -------------------------------------------------------------

// A wreck's burst of sparks and smoke: `pairs` times a yellow spark (kind 7, `sparkSize`) at
// (x + d, y + d x `yShare`), d = random(spread) - random(spread), and black smoke at the wreck.
struct WreckBurst {
  int pairs;
  double spread, yShare, sparkSize;
};
// A wreck's Step: hp counts its life down (spent, it is destroyed), it stands at depth -10, and
// every 30 steps, the first in the first step, `counter` times a burst.
void WreckStep(CInstance* self, CInstance* other, V counter, const WreckBurst& burst);
// A wreck's Draw: its sprite, and while hp is 1 or more the orange countdown bar with hp beside it
// (`rounded` or as it stands).
void WreckDraw(CInstance* self, CInstance* other, bool rounded);

}  // namespace game::vehicle
