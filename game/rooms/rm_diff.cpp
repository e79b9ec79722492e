// rm_diff's placed instances' creation code, by placement (the room has no code of its own).
#include "game/rooms/room_code.h"

using namespace game;

// Depth -1000 puts this instance over everything at a higher depth, since GameMaker draws lower
// depths later.
void bdl_RoomCC_rm_diff_0_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_diff_0_Create");
  BDL_LINE(1);
  InFront(self, other);
}

// The flag true gives x scale 42 and y scale 1. The edge it covers comes from the instance's
// placed position, so placement 12 can share the call.
void bdl_RoomCC_rm_diff_11_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_diff_11_Create");
  BDL_LINE(1);
  MenuWallAlong(self, other, true);
}

void bdl_RoomCC_rm_diff_12_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_diff_12_Create");
  BDL_LINE(1);
  MenuWallAlong(self, other, true);
}

// Here false swaps the stretch, 1 by 24, for an upright wall.
void bdl_RoomCC_rm_diff_13_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_diff_13_Create");
  BDL_LINE(1);
  MenuWallAlong(self, other, false);
}

void bdl_RoomCC_rm_diff_14_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_diff_14_Create");
  BDL_LINE(1);
  MenuWallAlong(self, other, false);
}
