// The zombie's behaviour: scr_enemy_ai picks the nearest player and the second reach reference
// (the nearest base wall, else the nearest player) and bites what it reaches or chases the player;
// scr_enemy_chase walks one step toward the nearest player at the capped speed, axis by axis,
// refused where a solid would be met; scr_enemybite starts a bite and its 60-step recovery.
// scr_enemy_ai_wander and scr_enemy_sprite have no caller.
#include "game/scripts/enemy/thrower.h"

using namespace game;
using namespace game::enemy;

namespace {

bool DirIs(CInstance* self, double code) { return My(self, V::dir) == code; }

bool AnyPlayer(CInstance* self, CInstance* other) { return Exists(self, other, obj::kParent); }

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_enemy_ai, 1) {
  BDL_SCRIPT("bdl_Script_scr_enemy_ai", 1);
  const bdl::Ctx c{self, other};
  // The cooldown falls before any return, so it also runs down while there is nothing to bite, and
  // goes below 0 between bites.
  SubMy(self, V::cooldown, 1.0);
  BDL_LINE(2);
  const bool wall = Exists(self, other, enemy_asset::kWallWood);
  const bool player = AnyPlayer(self, other);
  if (wall)
    SetMy(self, V::ww, Nearest(self, other, enemy_asset::kWallWood));
  else if (player)
    SetMy(self, V::ww, Nearest(self, other, obj::kParent));
  else
    SetMy(self, V::ww, 0.0);
  if (!wall && !player) return result;
  BDL_LINE(3);
  // `target` is picked from the players even while a wall stands. `ww` only serves the reach test
  // below, and the chase does not walk toward it.
  SetMy(self, V::target, Nearest(self, other, obj::kParent));
  // Distances run between bounding boxes. With no wall standing `ww` is the player too, so a
  // player 1.5 px away is in reach; while a wall stands the player must be closer than 1 px.
  const bool inReach =
      c.Call(F::distance_to_object, My(self, V::target)) < 1.0 || c.Call(F::distance_to_object, My(self, V::ww)) < 2.0;
  BDL_LINE(4);
  // In reach with the cooldown still running, the zombie neither walks nor bites.
  if (!inReach) {
    c.Run(bdl_Script_scr_enemy_chase);
  } else if (My(self, V::cooldown) <= 0.0) {
    c.Run(bdl_Script_scr_enemybite);
  }
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_enemy_chase, 1) {
  BDL_SCRIPT("bdl_Script_scr_enemy_chase", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value cap = 0.75 * GetGlobal(V::enemySpeedMultiplier);
  // The cap only lowers: at a factor of 1, a `spd` of 1.2 becomes 0.75 and 0.5 stays. The lowered
  // value is stored, so a later rise of the factor does not restore it here.
  if (My(self, V::spd) >= cap) SetMy(self, V::spd, cap);
  BDL_LINE(2);
  // Set before the player test, so a zombie without a player walks on the spot.
  SetOwn(self, V::sprite_index, Sprite(enemy_asset::kWalkSprite));
  SetOwn(self, V::image_speed, 1.0);
  BDL_LINE(3);
  if (!AnyPlayer(self, other)) return result;
  SetMy(self, V::target, Nearest(self, other, obj::kParent));
  const bdl::Value target = My(self, V::target);
  if (!bdl::Truth(c.Call(F::instance_exists, target))) return result;
  BDL_LINE(4);
  WalkToward(self, other, target, ChaseFacing::kDrawScale);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_enemybite, 1) {
  BDL_SCRIPT("bdl_Script_scr_enemybite", 1);
  SetOwn(self, V::sprite_index, Sprite(enemy_asset::kBiteSprite));
  SetOwn(self, V::image_index, 0.0);
  SetOwn(self, V::image_speed, 1.0);
  SetMy(self, V::o, 30.0);
  SetMy(self, V::delay, 60.0);
  // scr_enemy_ai lowers this before testing it, so its 60th run after the bite reaches 0 and may
  // already bite again.
  SetMy(self, V::cooldown, 60.0);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_enemy_ai_wander, 1) {
  BDL_SCRIPT("bdl_Script_scr_enemy_ai_wander", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::spd, 1.0);
  SetOwn(self, V::sprite_index, Sprite(enemy_asset::kWalkSprite));
  SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
  // A heading is held for 20 to 40 runs, because the count drawn is lowered on the same run. The
  // `dir` drawn is 0 to 4, and 0 matches no step below, so the unit stands still for that time.
  if (My(self, V::i) <= 0.0) {
    SetMy(self, V::i, c.Call(F::irandom, bdl::Value(20.0)) + 20.0);
    SetMy(self, V::dir, c.Call(F::irandom, bdl::Value(4.0)));
  }
  SubMy(self, V::i, 1.0);
  BDL_LINE(2);
  // Row `code` - 1 holds the step for right, left, down and up, the same codes as in WalkToward.
  static const double kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int code = 1; code <= 4; ++code)
    if (DirIs(self, code)) {
      // One axis at most is moved per run. Against a solid the unit waits there until a new
      // heading is drawn.
      StepUnlessSolid(self, other, kSteps[code - 1][0], kSteps[code - 1][1]);
      break;
    }
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_enemy_sprite, 1) {
  BDL_SCRIPT("bdl_Script_scr_enemy_sprite", 1);
  // The frame is left alone, so an animation under way is not restarted.
  SetOwn(self, V::sprite_index, Sprite(enemy_asset::kWalkSprite));
  SetOwn(self, V::image_speed, 0.2);
  return result;
}

GAME_BINDER(scr_enemy_ai)
GAME_BINDER(scr_enemy_chase)
GAME_BINDER(scr_enemybite)
GAME_BINDER(scr_enemy_ai_wander)
GAME_BINDER(scr_enemy_sprite)
