// rm_titlePlayers's creation code: the grenades to 0 and the pause controller.
#include "game/rooms/room_code.h"

using namespace game;

// A pause controller that is already there when the room starts is kept, and no second one is
// created. The grenade counts are cleared on each entry either way.
void bdl_Room_rm_titlePlayers_Create(CInstance* self, CInstance* other) { game::MenuRoomStart(self, other); }

// Its placed instances' creation code, by placement.
void bdl_RoomCC_rm_titlePlayers_0_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_titlePlayers_0_Create");
  BDL_LINE(1);
  InFront(self, other);
}

// Placements 7 and 8 are the flat pair, 42 by 1, and differ only in where they were placed.
void bdl_RoomCC_rm_titlePlayers_7_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_titlePlayers_7_Create");
  BDL_LINE(1);
  MenuWallAlong(self, other, true);
}

void bdl_RoomCC_rm_titlePlayers_8_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_titlePlayers_8_Create");
  BDL_LINE(1);
  MenuWallAlong(self, other, true);
}

// Placements 9 and 10 are the upright pair, 1 by 24. Passing true here would lay the wall flat and
// leave its side open.
void bdl_RoomCC_rm_titlePlayers_9_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_titlePlayers_9_Create");
  BDL_LINE(1);
  MenuWallAlong(self, other, false);
}

void bdl_RoomCC_rm_titlePlayers_10_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_titlePlayers_10_Create");
  BDL_LINE(1);
  MenuWallAlong(self, other, false);
}
