// rm_sphere's creation code: the boss music.
#include "game/rooms/room_code.h"

void bdl_Room_rm_sphere_Create(CInstance* self, CInstance* other) { game::BossMusic(self, other); }
