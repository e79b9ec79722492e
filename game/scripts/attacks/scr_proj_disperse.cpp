// scr_proj_disperse(): the projectile's burst as it goes, four fragments
// leaving along a cross turned by a random angle, at speed 5, showing the
// projectile's sprite sized by its image_xscale.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kFragment = 14;
constexpr double kFragments = 4, kFragmentSpeed = 5;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_proj_disperse, 1) {
  BDL_SCRIPT("bdl_Script_scr_proj_disperse", 1);
  const bdl::Ctx c{self, other};
  const double step = 360 / kFragments;
  bdl::Value angle = c.Call(F::irandom, bdl::Value(360.0));
  for (int n = 0; n < int(kFragments); ++n) {
    bdl::Value made = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kFragment));
    SetMy(self, V::f, made);
    const bdl::Value f = My(self, V::f);
    Set(self, other, f, V::direction, angle);
    Set(self, other, f, V::speed, kFragmentSpeed);
    Set(self, other, f, V::sprite_index, Own(self, V::sprite_index));
    Set(self, other, f, V::image_speed, 0.0);
    SetOn(self, other, f, V::sizeMax, Own(self, V::image_xscale));
    SetOn(self, other, f, V::size, GetOn(self, other, f, V::sizeMax));
    angle = angle + step;
  }
  return result;
}

GAME_BINDER(scr_proj_disperse)
