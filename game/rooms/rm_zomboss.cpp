// rm_zomboss's creation code: the boss music; its placed walls' creation code.
#include "game/rooms/boss_room.h"

using namespace game;

void bdl_Room_rm_zomboss_Create(CInstance* self, CInstance* other) { BossMusic(self, other); }

// The arena walls along the top, bottom, left and right edges.
void bdl_RoomCC_rm_zomboss_6_Create(CInstance* self, CInstance* other) { ArenaWall(self, true); }
void bdl_RoomCC_rm_zomboss_7_Create(CInstance* self, CInstance* other) { ArenaWall(self, true); }
void bdl_RoomCC_rm_zomboss_8_Create(CInstance* self, CInstance* other) { ArenaWall(self, false); }
void bdl_RoomCC_rm_zomboss_9_Create(CInstance* self, CInstance* other) { ArenaWall(self, false); }
