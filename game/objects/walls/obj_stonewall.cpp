// The stone wall piece: 120 hit points, never burns, makes its shadow at once as it is made, takes
// players' explosions doubled and leaves a stone rubble piece. Its object's parent is the wooden
// piece, whose Step (breaking when spent, dragging), mouse and other collision events it shares;
// so the wooden Step's own shadow is made in its first Step as well, a second one at the same place.
#include "game/scripts/walls/walls.h"

using namespace game;
using namespace game::walls;

void bdl_Object_obj_stonewall_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_stonewall_Create_0");
  StartPiece(self, other, false, 120.0);
  BDL_LINE(8);
  MakeShadow(self, other);
}

void bdl_Object_obj_stonewall_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_stonewall_Destroy_0");
  LeaveRubble(self, other, wall_asset::kStonePart);
}

void bdl_Object_obj_stonewall_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_stonewall_Collision_obj_player_explosion");
  HitByNearest(self, other, V::l, wall_asset::kPlayerExplosion, 2.0);
}

void bdl_Object_obj_stonewall_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_stonewall_Draw_0");
  DrawPiece(self, other, bdl_Script_scr_stone_walls);
}
