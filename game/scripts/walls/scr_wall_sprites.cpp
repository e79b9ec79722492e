// scr_wall_sprites: draws one wall block of the top-down view and sorts it in front of or behind
// the nearest player. Nothing is drawn while no base wall exists, nor while neither a player nor
// an enemy exists, except in edit mode: there the players are only their start markers and no
// enemy comes, and the walls are what is being arranged. The wall goes behind the nearest player
// when that player's y + 12 lies below its own y, else in front. The material's front sprite is
// drawn under the body only when no base wall stands 32 pixels below, at (x - 16, y + 6); the
// body (whatever sprite_index holds) at (x, y - 10). A sprite_index that is no wall body draws no
// front.
#include "game/scripts/walls/walls.h"

using namespace game;
using namespace game::walls;

BDL_DIRECT_SCRIPT(bdl_Script_scr_wall_sprites, 1) {
  BDL_SCRIPT("bdl_Script_scr_wall_sprites", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value wall = Object(wall_asset::kWallWood), player = Object(obj::kParent);
  if (!bdl::Truth(c.Call(F::instance_exists, wall))) return result;
  BDL_LINE(2);
  if (!bdl::Truth(c.Call(F::instance_exists, player)) && !bdl::Truth(c.Call(F::instance_exists, Object(obj::kEnemy))) &&
      !bdl::Truth(GetGlobal(V::edit)))
    return result;
  BDL_LINE(3);
  c.Run(bdl_Script_scr_sprite_layering, player, bdl::Value(12.0));
  BDL_LINE(4);
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y), sprite = Own(self, V::sprite_index), zero(0.0);
  if (!bdl::Truth(c.Call(F::place_meeting, x, y + 32.0, wall))) {
    for (int32_t row = 0; row < wall_asset::kMaterials; ++row)
      if (sprite == Sprite(wall_asset::kBodyWood + row)) {
        c.Call(F::draw_sprite, Sprite(wall_asset::kFrontWood + row), zero, x - 16.0, y + 6.0);
        break;
      }
  }
  BDL_LINE(5);
  c.Call(F::draw_sprite, sprite, zero, x, y - 10.0);
  return result;
}

GAME_BINDER(scr_wall_sprites)
