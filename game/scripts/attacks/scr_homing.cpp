// scr_homing(): the calling projectile snaps its heading to the enemy nearest
// by origin when that enemy's box is within 150 pixels of its own. No turn rate
// and no lock: the caller decides when.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kHomingEnemy = 87;
constexpr double kHomingRadius = 150;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_homing, 1) {
  BDL_SCRIPT("bdl_Script_scr_homing", 1);
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(c.Call(F::instance_exists, Object(kHomingEnemy)))) return result;
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  SetMy(self, V::target, c.Call(F::instance_nearest, x, y, Object(kHomingEnemy)));
  const bdl::Value target = My(self, V::target);
  if (c.Call(F::distance_to_object, target) <= kHomingRadius) {
    SetOwn(self, V::direction,
           c.Call(F::point_direction, x, y, Get(self, other, target, V::x), Get(self, other, target, V::y)));
    SetOwn(self, V::image_angle, Own(self, V::direction));
  }
  return result;
}

GAME_BINDER(scr_homing)
