// rm_controls's placed instances' creation code, by placement (the room has no code of its own).
#include "game/rooms/room_code.h"

using namespace game;

void bdl_RoomCC_rm_controls_0_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_controls_0_Create");
  BDL_LINE(1);
  InFront(self, other);
}

void bdl_RoomCC_rm_controls_2_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_controls_2_Create");
  BDL_LINE(1);
  StartTransition(self);
}
