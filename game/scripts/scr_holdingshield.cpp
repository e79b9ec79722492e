// scr_holdingshield(): a carried shield as the held item (nothing calls it); facing up it is
// drawn here, behind the body.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kHeldShieldSprite = 169;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_holdingshield, 1) {
  BDL_SCRIPT("bdl_Script_scr_holdingshield", 1);
  const bdl::Ctx c{self, other};
  if (bdl::Truth(My(self, V::hasShield))) {
    SetMy(self, V::heldsprite, Sprite(kHeldShieldSprite));
    SetMy(self, V::subimage, 0.0);
    SetMy(self, V::size, 0.75);
    SetMy(self, V::tilt, 90.0);
  }
  BDL_LINE(2);
  if (Own(self, V::direction) == 90.0) {
    const bdl::Value size = My(self, V::size);
    c.Run(bdl_Script_scr_draw_gun_in_hand, My(self, V::heldsprite), My(self, V::subimage), bdl::Value(0.0),
          bdl::Value(0.0), size, size, My(self, V::tilt));
  }
  return result;
}

GAME_BINDER(scr_holdingshield)
