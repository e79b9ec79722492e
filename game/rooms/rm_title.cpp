// rm_title's creation code: the grenades to 0 and the pause controller.
#include "game/rooms/room_code.h"

using namespace game;

// GameMaker runs this after the placed instances' creation code, so the check for an existing
// pause controller also counts one placed in the room.
void bdl_Room_rm_title_Create(CInstance* self, CInstance* other) { game::MenuRoomStart(self, other); }

// Its placed instances' creation code, by placement.
void bdl_RoomCC_rm_title_0_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_title_0_Create");
  BDL_LINE(1);
  InFront(self, other);
}

// Only the scale is set here, 42 by 1. The position stays as placed, which is what tells this wall
// from placement 12.
void bdl_RoomCC_rm_title_11_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_title_11_Create");
  BDL_LINE(1);
  MenuWallAlong(self, other, true);
}

void bdl_RoomCC_rm_title_12_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_title_12_Create");
  BDL_LINE(1);
  MenuWallAlong(self, other, true);
}

// An upright wall, 1 by 24. Scaling the instance stretches its collision mask along with its
// picture.
void bdl_RoomCC_rm_title_13_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_title_13_Create");
  BDL_LINE(1);
  MenuWallAlong(self, other, false);
}

void bdl_RoomCC_rm_title_14_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_title_14_Create");
  BDL_LINE(1);
  MenuWallAlong(self, other, false);
}
