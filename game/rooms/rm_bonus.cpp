// rm_bonus's placed instances' creation code, by placement (the room has no code of its own).
#include "game/rooms/room_code.h"

using namespace game;

// In GameMaker, an instance's creation code runs after its object's Create event, so whatever is
// set here on self overrides that event's value for this one placement.
void bdl_RoomCC_rm_bonus_0_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_bonus_0_Create");
  BDL_LINE(1);
  ShowsBack(self, kBackFace);
}

void bdl_RoomCC_rm_bonus_10_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_bonus_10_Create");
  BDL_LINE(1);
  // Placements 10 and 11 pass true, 12 and 13 false; the flag is all that differs between the two
  // pairs.
  MenuWallAlong(self, other, true);
}

void bdl_RoomCC_rm_bonus_11_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_bonus_11_Create");
  BDL_LINE(1);
  MenuWallAlong(self, other, true);
}

void bdl_RoomCC_rm_bonus_12_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_bonus_12_Create");
  BDL_LINE(1);
  MenuWallAlong(self, other, false);
}

void bdl_RoomCC_rm_bonus_13_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_bonus_13_Create");
  BDL_LINE(1);
  MenuWallAlong(self, other, false);
}
