// rm_survival6's creation code: the arena start.
#include "game/rooms/room_code.h"

void bdl_Room_rm_survival6_Create(CInstance* self, CInstance* other) { game::ArenaStart(self, other); }
