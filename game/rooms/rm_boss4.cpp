// rm_boss4's creation code: the boss music; its placed walls' creation code.
#include "game/rooms/boss_room.h"

using namespace game;

void bdl_Room_rm_boss4_Create(CInstance* self, CInstance* other) { BossMusic(self, other); }

// The arena walls along the top, bottom, left and right edges.
void bdl_RoomCC_rm_boss4_6_Create(CInstance* self, CInstance* other) { ArenaWall(self, true); }
void bdl_RoomCC_rm_boss4_7_Create(CInstance* self, CInstance* other) { ArenaWall(self, true); }
void bdl_RoomCC_rm_boss4_8_Create(CInstance* self, CInstance* other) { ArenaWall(self, false); }
void bdl_RoomCC_rm_boss4_9_Create(CInstance* self, CInstance* other) { ArenaWall(self, false); }
