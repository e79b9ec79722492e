// scr_robot_spawnenemy(): from round 4 - players on, one time in six a mecha bomber, then always a
// robot carrying a bomb, each made at the caller and moved up to 30 px on each axis (random(30) -
// random(30), so nearer the caller more often). The caller's `i` ends as the robot.
#include "game/scripts/spawners/spawners.h"

using namespace game;

namespace {

// i = instance_create(x, y, object), then i.x and i.y jittered around the caller.
void CreateJittered(CInstance* self, CInstance* other, int32_t object, bool bomb) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(object)));
  const bdl::Value made = My(self, V::i);
  if (bomb) SetOn(self, other, made, V::bomb, Bool(true));
  for (V axis : {V::x, V::y}) {
    const bdl::Value plus = Own(self, axis) + c.Call(F::random, bdl::Value(30.0));
    Set(self, other, made, axis, plus - c.Call(F::random, bdl::Value(30.0)));
  }
}

}  // namespace

RValue& bdl_Script_scr_robot_spawnenemy(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_robot_spawnenemy", 1);
  const bdl::Ctx c{self, other};
  if (GetGlobal(V::rnd) >= 4.0 - GetGlobal(V::players) && c.Call(F::irandom, bdl::Value(5.0)) == 5.0)
    CreateJittered(self, other, spawner_asset::kCannoneer, false);
  BDL_LINE(2);
  CreateJittered(self, other, spawner_asset::kEnemyRobot, true);
  return result;
}

GAME_BINDER(scr_robot_spawnenemy)
