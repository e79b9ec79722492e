// scr_ninjastar(): one throwing star, along the facing spread by a whole number
// of degrees from -10 to 10 (kept in randoms), at 9 px a step, dealing half the
// attack level.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kNinjaStar = 51;
constexpr double kNinjaStarSpeed = 9, kNinjaStarSpread = 10;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_ninjastar, 1) {
  BDL_SCRIPT("bdl_Script_scr_ninjastar", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::bullet, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kNinjaStar)));
  const bdl::Value star = My(self, V::bullet);
  BDL_LINE(2);
  SetMy(self, V::randoms, c.Call(F::irandom_range, bdl::Value(-kNinjaStarSpread), bdl::Value(kNinjaStarSpread)));
  BDL_LINE(3);
  const bdl::Value heading = Own(self, V::direction) + My(self, V::randoms);
  Set(self, other, star, V::direction, heading);
  Set(self, other, star, V::speed, kNinjaStarSpeed);
  SetOn(self, other, star, V::damage, GetGlobal(V::gunlvl) / 2.0);
  Set(self, other, star, V::image_angle, heading);
  return result;
}

GAME_BINDER(scr_ninjastar)
