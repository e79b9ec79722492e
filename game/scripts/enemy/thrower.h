// What the foot enemies share: the walking step, the windup of a shot or throw, the flying corpse,
// the first-step replacement by a stronger unit and the death of the archer and the bomber.
#pragma once
#include "game/scripts/enemy/enemy.h"

// The enemy parent's Draw, which the archer's Draw runs first.
void bdl_Object_obj_enemy_Draw_0(CInstance* self, CInstance* other);

namespace game::enemy {

// One walking step of spd along (dx, dy), refused when a solid would overlap the unit there.
inline void StepUnlessSolid(CInstance* self, CInstance* other, double dx, double dy) {
  const bdl::Value spd = My(self, V::spd);
  const bdl::Value x = Own(self, V::x) + spd * dx;
  const bdl::Value y = Own(self, V::y) + spd * dy;
  if (MeetsAt(self, other, x, y, Object(enemy_asset::kSolid))) return;
  if (dx != 0) SetOwn(self, V::x, x);
  if (dy != 0) SetOwn(self, V::y, y);
}

// The start of a shot or throw: the attack sprite from frame 0, `windup` 4, `delay` 50 and a
// `cooldown` of 240 - round / 2, at least 60.
void StartWindup(CInstance* self, CInstance* other, int32_t sprite, double imageSpeed);

// The flying corpse of a death by a blade (killedby 2), kept in `f`.
void FlingCorpse(CInstance* self, CInstance* other);

// The first-step test: at difficulty 2 and up, when irandom_range(0, n) gives 0, the unit becomes
// `replacement` and leaves without rewards or remains. `checked` is set in any case.
void ReplaceOnFirstStep(CInstance* self, CInstance* other, double n, int32_t replacement);

// Destroy of a unit that sets `makebody`: kill, money, damage number, experience, essence, death
// count and item, a gold piece one time in goldOdds + 1, then the remains (a corpse half the
// time for an ordinary death, the flying corpse, the unit's own gibs, dust).
void RangedUnitDeath(CInstance* self, CInstance* other, double goldOdds, TScriptRoutine gibs);

}  // namespace game::enemy
