// scr_hitplayer3(): throws player 3 out of play while `hp` > 0: a flying body towards the room's
// centre (`s` true) or a random nearby point, and obj_player3 deactivated meanwhile.
#include "game/scripts/player/throw_out.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_hitplayer3, 1) {
  BDL_SCRIPT("bdl_Script_scr_hitplayer3", 1);
  ThrowOut(self, other, 3);
  return result;
}

GAME_BINDER(scr_hitplayer3)
