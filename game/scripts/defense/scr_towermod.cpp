// scr_towermod(): the cannon-man tower's shot: a big bullet from the tower along its `direction`
// at speed 8, damage 5 and full scale, kept in the tower's `bullet`. The cannonball flies and
// hits by its own rules.
#include "game/scripts/defense/defense.h"

using namespace game;
using namespace game::defense;

BDL_DIRECT_SCRIPT(bdl_Script_scr_towermod, 1) {
  BDL_SCRIPT("bdl_Script_scr_towermod", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::bullet,
        c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(def_asset::kBigBullet)));
  const bdl::Value bullet = My(self, V::bullet);
  BDL_LINE(2);
  Set(self, other, bullet, V::direction, Own(self, V::direction));
  Set(self, other, bullet, V::speed, 8.0);
  SetOn(self, other, bullet, V::damage, 5.0);
  Set(self, other, bullet, V::image_xscale, 1.0);
  Set(self, other, bullet, V::image_yscale, 1.0);
  return result;
}

GAME_BINDER(scr_towermod)
