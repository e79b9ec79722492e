// scr_hitplayer2(): throws player 2 out of play while `hp` > 0: a flying body towards the room's
// centre (`s` true) or a random nearby point, and obj_player2 deactivated meanwhile.
#include "game/scripts/player/throw_out.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_hitplayer2, 1) {
  BDL_SCRIPT("bdl_Script_scr_hitplayer2", 1);
  ThrowOut(self, other, 2);
  return result;
}

GAME_BINDER(scr_hitplayer2)
