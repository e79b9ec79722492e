// scr_tower_sprites(): turns a tower's look toward the instance in its `target`: flipped to face
// it (a target straight above or below counts as on the left), the side view while the target is
// within 40 pixels of the tower's height, else the view from above or below, and `direction`
// pointing at it. Nothing in the game calls it.
#include "game/scripts/defense/defense.h"

using namespace game;
using namespace game::defense;

BDL_DIRECT_SCRIPT(bdl_Script_scr_tower_sprites, 1) {
  BDL_SCRIPT("bdl_Script_scr_tower_sprites", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value target = My(self, V::target);
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  SetOwn(self, V::image_xscale, Get(self, other, target, V::x) > x ? 1.0 : -1.0);
  BDL_LINE(2);
  const bdl::Value ty = Get(self, other, target, V::y);
  if (ty >= y - 40.0 && ty <= y + 40.0) {
    SetOwn(self, V::sprite_index, Sprite(def_asset::kTowerSide));
  } else {
    if (ty > y + 20.0) SetOwn(self, V::sprite_index, Sprite(def_asset::kTowerDown));
    if (ty < y - 20.0) SetOwn(self, V::sprite_index, Sprite(def_asset::kTowerUp));
  }
  BDL_LINE(3);
  SetOwn(self, V::direction, c.Call(F::point_direction, x, y, Get(self, other, target, V::x), ty));
  return result;
}

GAME_BINDER(scr_tower_sprites)
