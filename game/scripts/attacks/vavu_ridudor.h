// What Vavu & Ridudor's kit and the shots it fires share: the assets they name by index, the
// slot's controls, and the shot made at the shooter.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

namespace game::pirate {

namespace pirate_asset {
constexpr int32_t kMusketBall = 427, kBigBullet = 40, kCannonRain = 86, kCutlassHitbox = 88, kEnemy = 87,
                  kSolid = 26, kPlayerSolid = 373;
constexpr int32_t kStand = 464, kStandUp = 465, kWalkUp = 466, kWalk = 467, kBallSprite = 530, kCutlassSprite = 582;
constexpr int32_t kShotSound = 12, kPistolSound1 = 21, kPistolSound2 = 22, kPistolSound3 = 23, kSwingSound = 28;
}  // namespace pirate_asset

// Key codes and gamepad buttons of the attack input.
namespace pirate_control {
constexpr double kSpace = 32, kCtrl = 17, kZ = 90;
constexpr double kFire = 32769, kSwitch = 32771, kSpecial = 32772;
}  // namespace pirate_control

// A whole number drawn from low to high, both included.
inline bdl::Value PirateRange(CInstance* self, CInstance* other, double low, double high) {
  const bdl::Ctx c{self, other};
  return c.Call(F::irandom_range, bdl::Value(low), bdl::Value(high));
}

// A new instance of the object at the shooter's position (its Create event has run), kept in the
// shooter's `i`.
inline bdl::Value PirateMake(CInstance* self, CInstance* other, const RValue& object) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), object));
  return My(self, V::i);
}

}  // namespace game::pirate
