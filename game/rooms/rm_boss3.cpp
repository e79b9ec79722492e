// rm_boss3's creation code: the boss music; its placed walls' and Boss Tank's creation code.
#include "game/rooms/boss_room.h"

using namespace game;

void bdl_Room_rm_boss3_Create(CInstance* self, CInstance* other) { BossMusic(self, other); }

// The arena walls along the top, bottom, left and right edges.
void bdl_RoomCC_rm_boss3_6_Create(CInstance* self, CInstance* other) { ArenaWall(self, true); }
void bdl_RoomCC_rm_boss3_7_Create(CInstance* self, CInstance* other) { ArenaWall(self, true); }
void bdl_RoomCC_rm_boss3_8_Create(CInstance* self, CInstance* other) { ArenaWall(self, false); }
void bdl_RoomCC_rm_boss3_9_Create(CInstance* self, CInstance* other) { ArenaWall(self, false); }

// The arena's Boss Tank leaves 10 gold in its wreck.
void bdl_RoomCC_rm_boss3_10_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_boss3_10_Create");
  BDL_LINE(1);
  SetMy(self, V::df_gold, 10.0);
}
