// scr_knockback(): one step of a struck instance's knockback. The velocity (xnb, ynb) is clamped
// to 8 pixels per step, fades by 1 toward 0, and then moves the instance on each axis unless a
// solid lies within three times the velocity that way; a blocked axis stays put for the step.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

constexpr int32_t kSolidObject = 26;
constexpr double kKnockbackLimit = 8;

void ClampAndFade(CInstance* self, V v) {
  if (My(self, v) >= kKnockbackLimit) SetMy(self, v, kKnockbackLimit);
  if (My(self, v) <= -kKnockbackLimit) SetMy(self, v, -kKnockbackLimit);
}
// Both tests run on the updated value: a fraction between -1 and 0 comes back unchanged.
void Fade(CInstance* self, V v) {
  if (My(self, v) < 0.0) SetMy(self, v, My(self, v) + 1.0);
  if (My(self, v) > 0.0) SetMy(self, v, My(self, v) - 1.0);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_knockback, 1) {
  BDL_SCRIPT("bdl_Script_scr_knockback", 1);
  const bdl::Ctx c{self, other};
  ClampAndFade(self, V::xnb);
  ClampAndFade(self, V::ynb);
  BDL_LINE(2);
  Fade(self, V::xnb);
  Fade(self, V::ynb);
  BDL_LINE(3);
  const bdl::Value solid = Object(kSolidObject);
  const bdl::Value xnb = My(self, V::xnb);
  if (!bdl::Truth(c.Call(F::place_meeting, Own(self, V::x) + xnb * 3.0, Own(self, V::y), solid)))
    SetOwn(self, V::x, Own(self, V::x) + xnb);
  BDL_LINE(4);
  const bdl::Value ynb = My(self, V::ynb);
  if (!bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y) + ynb * 3.0, solid)))
    SetOwn(self, V::y, Own(self, V::y) + ynb);
  return result;
}

GAME_BINDER(scr_knockback)
