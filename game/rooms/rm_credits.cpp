// rm_credits's placed instances' creation code, by placement (the room has no code of its own).
#include "game/rooms/room_code.h"

using namespace game;

void bdl_RoomCC_rm_credits_1_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_credits_1_Create");
  BDL_LINE(1);
  ShowsBack(self, kBackFaceWithHover);
}

void bdl_RoomCC_rm_credits_3_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_credits_3_Create");
  BDL_LINE(1);
  StartTransition(self);
}
