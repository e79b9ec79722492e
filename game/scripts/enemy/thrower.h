// What the foot enemies share: the walking step and the chase's axis moves, the target of the
// wall-breakers, the windup of a shot or throw and its white glow, the flying corpse, the
// first-step replacement by a stronger unit and the death of the archer and the bomber.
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

// How a chase step turns the unit as it decides to walk right or left: not at all, to -1 and 1,
// or to -dfscale and dfscale.
enum class ChaseFacing { kNone, kUnit, kDrawScale };

// The four axis moves of a chase step toward `target`, in the order right, left, down, up. Each
// compares the unit with the target (seeing the moves already made in the step) and may set
// `dir`, then takes one step of spd that way when `dir` says so and no solid is met there. Level
// with the target on an axis, the `dir` left from before still moves the unit.
void WalkToward(CInstance* self, CInstance* other, const bdl::Value& target, ChaseFacing facing);

// A chase step at the nearest player without turning: `spd` = speed, the sprite at spd / 5 frames
// a step, then, while a player exists, `target` = the nearest one and the four axis moves.
void ChaseNearestPlayer(CInstance* self, CInstance* other, const bdl::Value& speed, int32_t sprite);

// The target of the units that break walls: the nearest base wall while any stands, else the
// nearest player.
bdl::Value WallElsePlayer(CInstance* self, CInstance* other);
// The chase's exception: a wall standing at x or y 0 gives way to the nearest player as `target`.
void PlayerInsteadOfEdgeWall(CInstance* self, CInstance* other);
// The walk of a wall-breaker's chase step: `target` = the wall or player above (the step ends,
// false, when there is none), the player instead of a wall at the edge, then the axis moves.
bool ChaseWallOrPlayer(CInstance* self, CInstance* other, ChaseFacing facing);

// The start of a shot or throw: the attack sprite from frame 0, `windup` 4, `delay` = pause and a
// `cooldown` of 240 - round / 2, at least 60.
void StartWindup(CInstance* self, CInstance* other, int32_t sprite, double imageSpeed, double pause = 50);

// The white glow of a pending shot, drawn over the unit while `windup` is above 0: its sprite's
// first frame in flat white at a quarter opacity, 0.05 x `delay` times its size (times its image
// scales when `mirrored`, so it turns with the unit).
void DrawWindupGlow(CInstance* self, CInstance* other, bool mirrored);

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
