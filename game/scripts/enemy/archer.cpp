// The archer's behaviour: scr_archerai counts its shot down and either shoots at the end of a
// windup, starts a windup in range, stands aiming, or walks; scr_archershoot looses one arrow at
// the nearest player with one aim offset on both axes; scr_archer_chase walks one step toward the
// nearest player, axis by axis, refused where a solid would be met. scr_shieldbot_ai, the variant
// without a windup, has no caller.
#include "game/scripts/enemy/thrower.h"

using namespace game;
using namespace game::enemy;

namespace {

constexpr int32_t kArcherAimSprite = 2, kArcherShootSprite = 3, kArcherWalkSprite = 4, kArrowObject = 59;
constexpr double kArcherRange = 175.0;

bool ArcherAnyPlayer(CInstance* self, CInstance* other) { return Exists(self, other, obj::kParent); }

// Reads `target` as the caller left it, so both AI scripts choose the nearest player before
// asking. The comparison is strict: at exactly 175 px the archer still counts as out of range and
// walks.
bool ArcherInRange(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  return c.Call(F::distance_to_object, My(self, V::target)) < kArcherRange;
}

// One step of the chase; the engine's own motion is stopped, so only the chase moves the archer.
void ArcherWalk(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_archer_chase);
  SetOwn(self, V::speed, 0.0);
}

}  // namespace

// Both counters fall before the player test, so they keep running while no player exists. The shot
// comes before the range test, so a finished windup looses its arrow even if the target has since
// moved out of range.
BDL_DIRECT_SCRIPT(bdl_Script_scr_archerai, 1) {
  BDL_SCRIPT("bdl_Script_scr_archerai", 1);
  const bdl::Ctx c{self, other};
  SubMy(self, V::cooldown, 1.0);
  SubMy(self, V::windup, 1.0);
  BDL_LINE(2);
  if (!ArcherAnyPlayer(self, other)) return result;
  SetMy(self, V::target, Nearest(self, other, obj::kParent));
  BDL_LINE(3);
  // Equality gives one shot per windup: a counter of 1 falls to 0 and shoots, and the next step
  // makes it -1. If no player exists on the step that reaches 0, the return above skips the shot
  // and it is lost. The script sets `cooldown` to 120, so the chain below cannot start another
  // windup in this step.
  if (My(self, V::windup) == 0.0) c.Run(bdl_Script_scr_archershoot);
  BDL_LINE(4);
  if (!ArcherInRange(self, other)) {
    ArcherWalk(self, other);
  } else if (My(self, V::cooldown) <= 0.0) {
    StartWindup(self, other, kArcherShootSprite, 1.0);
  } else {
    SetOwn(self, V::sprite_index, Sprite(kArcherAimSprite));
  }
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_archershoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_archershoot", 1);
  const bdl::Ctx c{self, other};
  if (ArcherAnyPlayer(self, other)) SetMy(self, V::target, Nearest(self, other, obj::kParent));
  BDL_LINE(2);
  // Each draw is a whole number from 0 to 5, so the offset runs from -5 to 10. Draws of 4, 3 and 1
  // give 6, and a target at (100, 40) is aimed at as (106, 46). Separate locals fix the order of
  // the draws.
  const bdl::Value a = c.Call(F::irandom, bdl::Value(5.0));
  const bdl::Value b = c.Call(F::irandom, bdl::Value(5.0));
  const bdl::Value third = c.Call(F::irandom, bdl::Value(5.0));
  SetMy(self, V::randoms, a + b - third);
  BDL_LINE(3);
  SetMy(self, V::i, CreateHere(self, other, kArrowObject));
  const bdl::Value arrow = My(self, V::i);
  Set(self, other, arrow, V::speed, 10.0);
  const bdl::Value target = My(self, V::target);
  const bdl::Value offset = My(self, V::randoms);
  // Both calls use the one stored offset, so the arrow's drawn angle and its flight direction
  // agree.
  const auto aim = [&] {
    return c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x) + offset,
                  Get(self, other, target, V::y) + offset);
  };
  Set(self, other, arrow, V::image_angle, aim());
  Set(self, other, arrow, V::direction, aim());
  BDL_LINE(4);
  SetMy(self, V::stall, 60.0);
  // The AI lowers this by 1 a step, so it reaches 0 on the 120th AI step after the shot.
  SetMy(self, V::cooldown, 120.0);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_archer_chase, 1) {
  BDL_SCRIPT("bdl_Script_scr_archer_chase", 1);
  const bdl::Ctx c{self, other};
  // Set before the animation speed, which derives from it: a speed factor of 1 gives 2.5 here and
  // 0.5 there.
  SetMy(self, V::spd, 2.5 * GetGlobal(V::enemySpeedMultiplier));
  BDL_LINE(2);
  SetOwn(self, V::sprite_index, Sprite(kArcherWalkSprite));
  SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
  BDL_LINE(3);
  if (!ArcherAnyPlayer(self, other)) return result;
  SetMy(self, V::target, Nearest(self, other, obj::kParent));
  const bdl::Value target = My(self, V::target);
  if (!bdl::Truth(c.Call(F::instance_exists, target))) return result;
  BDL_LINE(4);
  const auto dirIs = [&](double code) { return My(self, V::dir) == code; };
  // When both positions are equal on this axis, neither branch runs and the facing stays as it
  // was.
  if (Get(self, other, target, V::x) > Own(self, V::x)) {
    SetMy(self, V::dir, 1.0);
    SetOwn(self, V::direction, 0.0);
    SetOwn(self, V::image_xscale, -1.0);
  }
  if (dirIs(1)) StepUnlessSolid(self, other, 1, 0);
  // The archer's x is read again after the move right, so a step that carries it past the target
  // is answered by one to the left in the same call.
  if (Get(self, other, target, V::x) < Own(self, V::x)) {
    SetMy(self, V::dir, 2.0);
    SetOwn(self, V::direction, 180.0);
    SetOwn(self, V::image_xscale, 1.0);
  }
  if (dirIs(2)) StepUnlessSolid(self, other, -1, 0);
  BDL_LINE(5);
  // y grows downward, so a target below means direction 270. This pair runs after the horizontal
  // one, so a target off on both axes gets a move on each, and `dir` ends as 3 or 4.
  if (Get(self, other, target, V::y) > Own(self, V::y)) {
    SetOwn(self, V::direction, 270.0);
    SetMy(self, V::dir, 3.0);
  }
  if (dirIs(3)) StepUnlessSolid(self, other, 0, 1);
  if (Get(self, other, target, V::y) < Own(self, V::y)) {
    SetMy(self, V::dir, 4.0);
    SetOwn(self, V::direction, 90.0);
  }
  if (dirIs(4)) StepUnlessSolid(self, other, 0, -1);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_shieldbot_ai, 1) {
  BDL_SCRIPT("bdl_Script_scr_shieldbot_ai", 1);
  const bdl::Ctx c{self, other};
  SubMy(self, V::cooldown, 1.0);
  BDL_LINE(2);
  if (!ArcherAnyPlayer(self, other)) return result;
  SetMy(self, V::target, Nearest(self, other, obj::kParent));
  BDL_LINE(3);
  if (!ArcherInRange(self, other)) {
    ArcherWalk(self, other);
  } else if (My(self, V::cooldown) <= 0.0) {
    // The shot follows at once when the cooldown runs out in range. The walk sprite set after it
    // is animated at the `spd` left by the last chase.
    c.Run(bdl_Script_scr_archershoot);
    SetOwn(self, V::sprite_index, Sprite(kArcherWalkSprite));
    SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
  } else {
    SetOwn(self, V::sprite_index, Sprite(kArcherAimSprite));
  }
  return result;
}

GAME_BINDER(scr_archerai)
GAME_BINDER(scr_archershoot)
GAME_BINDER(scr_archer_chase)
GAME_BINDER(scr_shieldbot_ai)
