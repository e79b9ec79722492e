// rm_survival4's creation code: the arena start.
#include "game/rooms/room_code.h"

void bdl_Room_rm_survival4_Create(CInstance* self, CInstance* other) { game::ArenaStart(self, other); }
