// The allied ground AI: scr_good_enemy_ai walks the unit toward the nearest enemy while any player
// is in the room (with no player it stands as it is); scr_good_enemy_chase caps its speed at 1,
// shows the allied walk sprite and takes the zombie's four axis moves toward the nearest enemy,
// without ever turning the unit.
#include "game/scripts/enemy/allied.h"
#include "game/scripts/enemy/thrower.h"

using namespace game;
using namespace game::enemy;

namespace {

void ShowAlliedWalk(CInstance* self) {
  SetOwn(self, V::sprite_index, Sprite(allied_asset::kAlliedWalk));
  SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_good_enemy_ai, 1) {
  BDL_SCRIPT("bdl_Script_scr_good_enemy_ai", 1);
  const bdl::Ctx c{self, other};
  if (!Exists(self, other, obj::kParent)) return result;
  c.Run(bdl_Script_scr_good_enemy_chase);
  ShowAlliedWalk(self);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_good_enemy_chase, 1) {
  BDL_SCRIPT("bdl_Script_scr_good_enemy_chase", 1);
  const bdl::Ctx c{self, other};
  if (My(self, V::spd) >= 1.0) SetMy(self, V::spd, 1.0);
  ShowAlliedWalk(self);
  BDL_LINE(2);
  SetMy(self, V::target, Nearest(self, other, obj::kEnemy));
  if (!bdl::Truth(c.Call(F::instance_exists, My(self, V::target)))) return result;
  BDL_LINE(3);
  WalkToward(self, other, My(self, V::target), ChaseFacing::kNone);
  return result;
}

GAME_BINDER(scr_good_enemy_ai)
GAME_BINDER(scr_good_enemy_chase)
