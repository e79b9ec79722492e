// What the enemy scripts and the enemy parent's events share: the generic instance helpers of the
// player events (builtins of self, lookups by position, hit sounds), the enemy assets by index and
// the per-kind statistics table.
#pragma once
#include "game/objects/player_events.h"

namespace game::enemy {

using player::CreateHere;
using player::Exists;
using player::HurtSound;
using player::HurtSoundCopy;
using player::Nearest;

namespace enemy_asset {
constexpr int32_t kSolid = 26, kWallWood = 75, kEnemyHurtbox = 74, kPlayerShield = 55, kDeathAnimation2 = 115,
                  kCrit = 441, kDamageDisplay = 442;
constexpr int32_t kWalkSprite = 33, kBiteSprite = 34, kFlameSprite = 354;
constexpr int32_t kHitSound = 13;
constexpr int32_t kMenuRoom = 3;
}  // namespace enemy_asset

// The instance itself as a value (for place_meeting against one instance).
inline bdl::Value IdOf(CInstance* self, CInstance* other, const RValue& target) {
  return Get(self, other, target, V::id);
}
// x and y of self at an offset, tested against the object (true when it would overlap).
inline bool MeetsAt(CInstance* self, CInstance* other, const RValue& x, const RValue& y, const RValue& what) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::place_meeting, x, y, what));
}
// Death check of the hit events: at hp <= 0 the enemy is destroyed at once (Destroy runs inside).
inline void DieIfSpent(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
}

// The damage of a base gun's bullet: fdamage = the factor of the gun's level (levels 1 to 9; at
// any other level fdamage keeps its value) x `scale`, then gdamage = fdamage plus `bonus` x
// fdamage per level of a living damage generator.
constexpr double kMachineGunFactors[9] = {0.75, 1.25, 1.5, 2, 2.75, 3, 4, 5, 7};
constexpr double kGunmanFactors[9] = {1, 1.5, 2, 2.5, 3, 3.5, 4, 5, 10};
inline void DefenseBulletDamage(CInstance* self, V level, const double (&factors)[9], const bdl::Value& scale,
                                double bonus) {
  for (int n = 1; n <= 9; ++n)
    if (GetGlobal(level) == double(n)) SetMy(self, V::fdamage, factors[n - 1] * scale);
  const bdl::Value f = My(self, V::fdamage);
  if (GetGlobal(V::gentype) == 2.0 && bdl::Truth(GetGlobal(V::genalive)))
    SetMy(self, V::gdamage, f + GetGlobal(V::genlvl) * f * bonus);
  else
    SetMy(self, V::gdamage, f);
}

}  // namespace game::enemy
