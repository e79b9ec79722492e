// rm_gameover's creation code: the grenades to 0 and the pause controller.
#include "game/rooms/room_code.h"

using namespace game;

void bdl_Room_rm_gameover_Create(CInstance* self, CInstance* other) { game::MenuRoomStart(self, other); }

// Its placed instances' creation code, by placement.
void bdl_RoomCC_rm_gameover_1_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_gameover_1_Create");
  BDL_LINE(1);
  InFront(self, other);
}

void bdl_RoomCC_rm_gameover_2_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_gameover_2_Create");
  BDL_LINE(1);
  StartTransition(self);
}
