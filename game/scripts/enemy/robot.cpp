// The robot's behaviour: scr_enemy_robot_ai walks it at the nearest player while one exists, and
// stands it otherwise; scr_enemy_robot_chase is one step of that walk. The walking speed is capped
// by comparing with 1.1 itself and setting 1.1 x the speed factor, so a factor below 1 lowers a
// fast robot once and a factor above 1 sets the higher speed again on every step. The robot
// neither turns nor mirrors, and one sprite serves it for everything.
#include "game/scripts/enemy/robot.h"
#include "game/scripts/enemy/thrower.h"

using namespace game;
using namespace game::enemy;

namespace {
void ShowWalking(CInstance* self) {
  SetOwn(self, V::sprite_index, Sprite(robot_asset::kRobot));
  SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_enemy_robot_ai, 1) {
  BDL_SCRIPT("bdl_Script_scr_enemy_robot_ai", 1);
  const bdl::Ctx c{self, other};
  if (!Exists(self, other, obj::kParent)) return result;
  SetMy(self, V::target, Nearest(self, other, obj::kParent));
  c.Run(bdl_Script_scr_enemy_robot_chase);
  BDL_LINE(3);
  ShowWalking(self);
  return result;
}

// Called only while a player exists, but it still walks only at one it can find.
BDL_DIRECT_SCRIPT(bdl_Script_scr_enemy_robot_chase, 1) {
  BDL_SCRIPT("bdl_Script_scr_enemy_robot_chase", 1);
  const bdl::Ctx c{self, other};
  if (My(self, V::spd) >= 1.1) SetMy(self, V::spd, 1.1 * GetGlobal(V::enemySpeedMultiplier));
  BDL_LINE(2);
  ShowWalking(self);
  BDL_LINE(3);
  SetMy(self, V::target, Nearest(self, other, obj::kParent));
  // A player brought back (activated) earlier in the step counts as existing while the search for
  // the nearest one does not find it yet: then there is nobody to walk at this step, and reading
  // the place of no instance would end the game.
  if (!bdl::Truth(c.Call(F::instance_exists, My(self, V::target)))) return result;
  WalkToward(self, other, My(self, V::target), ChaseFacing::kNone);
  return result;
}

GAME_BINDER(scr_enemy_robot_ai)
GAME_BINDER(scr_enemy_robot_chase)
