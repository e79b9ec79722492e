// scr_bullettrailcreate(): a particle system and a fading particle type for bullet trails on the
// caller: the caller's sprite, a random frame, full size, 20 steps, fading from 0.5 to 0.1, green.
// Each call makes another system and type.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_bullettrailcreate, 1) {
  BDL_SCRIPT("bdl_Script_scr_bullettrailcreate", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::particleSystem2, c.Call(F::part_system_create));
  SetMy(self, V::particleType_bullet_fade, c.Call(F::part_type_create));
  const bdl::Value type = My(self, V::particleType_bullet_fade);
  BDL_LINE(3);
  c.Call(F::part_type_sprite, type, Own(self, V::sprite_index), bdl::Value(0.0), bdl::Value(0.0), bdl::Value(1.0));
  c.Call(F::part_type_size, type, bdl::Value(1.0), bdl::Value(1.0), bdl::Value(0.0), bdl::Value(0.0));
  c.Call(F::part_type_life, type, bdl::Value(20.0), bdl::Value(20.0));
  c.Call(F::part_type_alpha3, type, bdl::Value(0.5), bdl::Value(0.3), bdl::Value(0.1));
  c.Call(F::part_type_color1, type, bdl::Value(32768.0));
  return result;
}

GAME_BINDER(scr_bullettrailcreate)
