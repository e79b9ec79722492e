// rm_titlePlayers's creation code: the grenades to 0 and the pause controller.
#include "game/rooms/room_code.h"

void bdl_Room_rm_titlePlayers_Create(CInstance* self, CInstance* other) { game::MenuRoomStart(self, other); }
