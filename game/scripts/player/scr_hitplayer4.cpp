// scr_hitplayer4(): throws player 4 out of play while `hp` > 0: a flying body towards the room's
// centre (`s` true) or a random nearby point, and obj_player4 deactivated meanwhile.
#include "game/scripts/player/throw_out.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_hitplayer4, 1) {
  BDL_SCRIPT("bdl_Script_scr_hitplayer4", 1);
  ThrowOut(self, other, 4);
  return result;
}

GAME_BINDER(scr_hitplayer4)
