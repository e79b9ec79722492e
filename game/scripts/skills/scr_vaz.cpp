// scr_vaz(): one shot of the playable Vaz: a boomerang in Vaz's shot sprite along the caller's
// heading at speed 20 with damage 10 (its owner and hit spacing stay the boomerang's own), and a
// hold of 1 on the caller.
#include "game/scripts/skills/vaz.h"

using namespace game;
using namespace game::vaz;

BDL_DIRECT_SCRIPT(bdl_Script_scr_vaz, 1) {
  BDL_SCRIPT("bdl_Script_scr_vaz", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::bullet, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kBoomerang)));
  const bdl::Value shot = My(self, V::bullet);
  BDL_LINE(2);
  Set(self, other, shot, V::sprite_index, Sprite(kVazShotSprite));
  Set(self, other, shot, V::direction, Own(self, V::direction));
  Set(self, other, shot, V::speed, 20.0);
  SetOn(self, other, shot, V::damage, 10.0);
  Set(self, other, shot, V::image_angle, Own(self, V::direction));
  BDL_LINE(3);
  SetMy(self, V::delay, 1.0);
  return result;
}

GAME_BINDER(scr_vaz)
