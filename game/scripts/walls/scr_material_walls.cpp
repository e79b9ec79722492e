// The nine material scripts, scr_wood_walls to scr_diamond_walls: each puts its material's body
// sprite into the caller's sprite_index and, when the caller's hp stands exactly (within the
// comparison epsilon) on a tenth of the full wall health wall_hp, sets `f` to that step's damage
// frame: 0 at full health, one more for each tenth lost, 9 at one tenth. Between the steps, above
// the full health and below one tenth `f` keeps its value. They draw nothing; the walls' Draw
// events work the frame out again by their own ladders afterwards.
#include "game/scripts/walls/walls.h"

using namespace game;
using namespace game::walls;

namespace {

void Material(CInstance* self, int32_t row) {
  SetOwn(self, V::sprite_index, Sprite(wall_asset::kBodyWood + row));
  TenthFrame(self);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_wood_walls, 1) {
  BDL_SCRIPT("bdl_Script_scr_wood_walls", 1);
  Material(self, 0);
  return result;
}

GAME_BINDER(scr_wood_walls)

BDL_DIRECT_SCRIPT(bdl_Script_scr_wood_walls2, 1) {
  BDL_SCRIPT("bdl_Script_scr_wood_walls2", 1);
  Material(self, 1);
  return result;
}

GAME_BINDER(scr_wood_walls2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_stone_walls, 1) {
  BDL_SCRIPT("bdl_Script_scr_stone_walls", 1);
  Material(self, 2);
  return result;
}

GAME_BINDER(scr_stone_walls)

BDL_DIRECT_SCRIPT(bdl_Script_scr_stone_walls2, 1) {
  BDL_SCRIPT("bdl_Script_scr_stone_walls2", 1);
  Material(self, 3);
  return result;
}

GAME_BINDER(scr_stone_walls2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_brick_walls, 1) {
  BDL_SCRIPT("bdl_Script_scr_brick_walls", 1);
  Material(self, 4);
  return result;
}

GAME_BINDER(scr_brick_walls)

BDL_DIRECT_SCRIPT(bdl_Script_scr_iron_walls, 1) {
  BDL_SCRIPT("bdl_Script_scr_iron_walls", 1);
  Material(self, 5);
  return result;
}

GAME_BINDER(scr_iron_walls)

BDL_DIRECT_SCRIPT(bdl_Script_scr_iron_walls2, 1) {
  BDL_SCRIPT("bdl_Script_scr_iron_walls2", 1);
  Material(self, 6);
  return result;
}

GAME_BINDER(scr_iron_walls2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_obi_walls, 1) {
  BDL_SCRIPT("bdl_Script_scr_obi_walls", 1);
  Material(self, 7);
  return result;
}

GAME_BINDER(scr_obi_walls)

BDL_DIRECT_SCRIPT(bdl_Script_scr_diamond_walls, 1) {
  BDL_SCRIPT("bdl_Script_scr_diamond_walls", 1);
  Material(self, 8);
  return result;
}

GAME_BINDER(scr_diamond_walls)
