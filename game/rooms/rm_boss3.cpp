// rm_boss3's creation code: the boss music.
#include "game/rooms/room_code.h"

using namespace game;

void bdl_Room_rm_boss3_Create(CInstance* self, CInstance* other) { game::BossMusic(self, other); }

// Its placed instances' creation code, by placement.
void bdl_RoomCC_rm_boss3_0_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_boss3_0_Create");
  BDL_LINE(1);
  SetMy(self, V::df_gold, 10.0);
}
