// rm_turretshop's placed instances' creation code, by placement (the room has no code of its own).
#include "game/rooms/room_code.h"

using namespace game;

void bdl_RoomCC_rm_turretshop_0_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_turretshop_0_Create");
  BDL_LINE(1);
  Set(self, other, SelfTarget(), V::depth, -1000.0);
}

void bdl_RoomCC_rm_turretshop_1_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_RoomCC_rm_turretshop_1_Create");
  BDL_LINE(1);
  SetMy(self, V::scale, 0.0);
  SetMy(self, V::fadeout, false);
}
