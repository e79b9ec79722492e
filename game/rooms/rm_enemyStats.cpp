// rm_enemyStats's placed instances' creation code, by placement (the room has no code of its own).
#include "game/rooms/room_code.h"

using namespace game;

// The enemy shown by each entry is chosen only by this number, not by the placement. Placements 1
// to 9 get their placement number plus one, so 1 gives 2 and 9 gives 10. GameMaker runs an
// instance's creation code after its Create event, so the value replaces one set there and is not
// yet available while Create runs.
void bdl_RoomCC_rm_enemyStats_1_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_1_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 2.0);
}

void bdl_RoomCC_rm_enemyStats_2_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_2_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 3.0);
}

void bdl_RoomCC_rm_enemyStats_3_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_3_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 4.0);
}

void bdl_RoomCC_rm_enemyStats_4_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_4_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 5.0);
}

void bdl_RoomCC_rm_enemyStats_5_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_5_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 6.0);
}

void bdl_RoomCC_rm_enemyStats_6_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_6_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 7.0);
}

void bdl_RoomCC_rm_enemyStats_7_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_7_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 8.0);
}

void bdl_RoomCC_rm_enemyStats_8_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_8_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 9.0);
}

// This is the last entry of the first unbroken run, with id 10. The next id, 11, is not given to
// the next placement but to placement 18.
void bdl_RoomCC_rm_enemyStats_9_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_9_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 10.0);
}

// From here to placement 17 the id is the placement number plus two, so 10 gives 12 and 17 gives
// 19. Working an id out from the function's number with the earlier offset of one would be wrong
// here.
void bdl_RoomCC_rm_enemyStats_10_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_10_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 12.0);
}

void bdl_RoomCC_rm_enemyStats_11_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_11_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 13.0);
}

void bdl_RoomCC_rm_enemyStats_12_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_12_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 14.0);
}

void bdl_RoomCC_rm_enemyStats_13_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_13_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 15.0);
}

void bdl_RoomCC_rm_enemyStats_14_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_14_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 16.0);
}

void bdl_RoomCC_rm_enemyStats_15_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_15_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 17.0);
}

void bdl_RoomCC_rm_enemyStats_16_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_16_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 18.0);
}

void bdl_RoomCC_rm_enemyStats_17_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_17_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 19.0);
}

// This entry takes id 11, which the run from placement 9 to 10 steps over. With it the ids 2 to 21
// are each used exactly once in this room, so a changed number would leave one id out or show
// another twice.
void bdl_RoomCC_rm_enemyStats_18_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_18_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 11.0);
}

// The ids go on from placement 17's 19, as if placement 18 were not between them.
void bdl_RoomCC_rm_enemyStats_19_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_19_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 20.0);
}

// This placement is the room-entry transition and takes no id, so the entries are not one unbroken
// row of placements.
void bdl_RoomCC_rm_enemyStats_20_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_20_Create");
  BDL_LINE(1);
  StartTransition(self);
}

// The last entry comes after the transition, and its id equals its placement number, 21.
void bdl_RoomCC_rm_enemyStats_21_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_enemyStats_21_Create");
  BDL_LINE(1);
  SetMy(self, V::enemyId, 21.0);
}
