// rm_gunshop's placed instances' creation code, by placement after the camera (the room has no code
// of its own): the button back to the shop in front, then the room-entry transition.
#include "game/rooms/room_code.h"

using namespace game;

void bdl_RoomCC_rm_gunshop_1_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_gunshop_1_Create");
  BDL_LINE(1);
  InFront(self, other);
}

void bdl_RoomCC_rm_gunshop_2_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_gunshop_2_Create");
  BDL_LINE(1);
  StartTransition(self);
}
