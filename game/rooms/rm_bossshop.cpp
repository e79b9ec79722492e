// rm_bossshop's placed instances' creation code, by placement (the room has no code of its own): the
// way back to the shop in front of everything, then the room-entry transition.
#include "game/rooms/room_code.h"

using namespace game;

void bdl_RoomCC_rm_bossshop_1_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_bossshop_1_Create");
  BDL_LINE(1);
  InFront(self, other);
}

void bdl_RoomCC_rm_bossshop_2_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_bossshop_2_Create");
  BDL_LINE(1);
  StartTransition(self);
}
