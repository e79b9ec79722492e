// A fixed obstacle of the rooms' layouts: player and enemy shots end on it by their own
// collision events. It only sets its depth.
#include "game/scripts/walls/walls.h"

using namespace game;

void bdl_Object_obj_mwall_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_mwall_Create_0");
  SetOwn(self, V::depth, 1.0);
}
