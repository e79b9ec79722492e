// rm_profilemaker's creation code: every player starts with one grenade.
#include "game/rooms/room_code.h"

using namespace game;

// This runs after the creation code of the instances placed in the room, which is GameMaker's
// order, so that code still sees the grenade counts from before.
void bdl_Room_rm_profilemaker_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Room_rm_profilemaker_Create");
  BDL_LINE(1);
  // These are globals, so the counts outlast this room. MenuRoomStart sets the same four back to 0
  // whenever the title, player-count or game-over room is entered.
  for (V grenades : {V::p1grenades, V::p2grenades, V::p3grenades, V::p4grenades}) SetGlobal(grenades, 1.0);
}

// Its placed instances' creation code, by placement.
void bdl_RoomCC_rm_profilemaker_0_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_profilemaker_0_Create");
  BDL_LINE(1);
  InFront(self, other);
}

// Two placements share each profile number from 1 to 6, and this one pairs with placement 4. The
// number is stored on the instance itself and does not change the global globalprofile.
void bdl_RoomCC_rm_profilemaker_1_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_profilemaker_1_Create");
  BDL_LINE(1);
  SetMy(self, V::profile, 1.0);
}

void bdl_RoomCC_rm_profilemaker_2_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_profilemaker_2_Create");
  BDL_LINE(1);
  SetMy(self, V::profile, 2.0);
}

void bdl_RoomCC_rm_profilemaker_3_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_profilemaker_3_Create");
  BDL_LINE(1);
  SetMy(self, V::profile, 3.0);
}

// Second instance for profile 1. Placements 4 to 6 repeat the numbers of 1 to 3 in the same order,
// so a change to one number has to be made in its partner too.
void bdl_RoomCC_rm_profilemaker_4_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_profilemaker_4_Create");
  BDL_LINE(1);
  SetMy(self, V::profile, 1.0);
}

void bdl_RoomCC_rm_profilemaker_5_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_profilemaker_5_Create");
  BDL_LINE(1);
  SetMy(self, V::profile, 2.0);
}

void bdl_RoomCC_rm_profilemaker_6_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_profilemaker_6_Create");
  BDL_LINE(1);
  SetMy(self, V::profile, 3.0);
}

// Profiles 4 and 5 are paired at a distance of two: placements 7 and 9 share 4, and placements 8
// and 10 share 5.
void bdl_RoomCC_rm_profilemaker_7_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_profilemaker_7_Create");
  BDL_LINE(1);
  SetMy(self, V::profile, 4.0);
}

void bdl_RoomCC_rm_profilemaker_8_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_profilemaker_8_Create");
  BDL_LINE(1);
  SetMy(self, V::profile, 5.0);
}

void bdl_RoomCC_rm_profilemaker_9_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_profilemaker_9_Create");
  BDL_LINE(1);
  SetMy(self, V::profile, 4.0);
}

void bdl_RoomCC_rm_profilemaker_10_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_profilemaker_10_Create");
  BDL_LINE(1);
  SetMy(self, V::profile, 5.0);
}

// Profile 6 has its pair side by side, in placements 11 and 12.
void bdl_RoomCC_rm_profilemaker_11_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_profilemaker_11_Create");
  BDL_LINE(1);
  SetMy(self, V::profile, 6.0);
}

void bdl_RoomCC_rm_profilemaker_12_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_profilemaker_12_Create");
  BDL_LINE(1);
  SetMy(self, V::profile, 6.0);
}
