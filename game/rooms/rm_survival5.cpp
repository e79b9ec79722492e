// rm_survival5's creation code: the arena start.
#include "game/rooms/room_code.h"

void bdl_Room_rm_survival5_Create(CInstance* self, CInstance* other) { game::ArenaStart(self, other); }
