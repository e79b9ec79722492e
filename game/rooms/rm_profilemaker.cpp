// rm_profilemaker's creation code: every player starts with one grenade.
#include "game/rooms/room_code.h"

using namespace game;

void bdl_Room_rm_profilemaker_Create(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Room_rm_profilemaker_Create");
  BDL_LINE(1);
  for (V grenades : {V::p1grenades, V::p2grenades, V::p3grenades, V::p4grenades}) SetGlobal(grenades, 1.0);
}
