// rm_vaz's creation code: the boss music.
#include "game/rooms/room_code.h"

void bdl_Room_rm_vaz_Create(CInstance* self, CInstance* other) { game::BossMusic(self, other); }
