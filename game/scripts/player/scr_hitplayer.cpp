// scr_hitplayer(): throws player 1 out of play while `hp` > 0 or `s` is true: a flying body towards the room's
// centre (`s` true) or a random nearby point, and obj_player deactivated meanwhile.
#include "game/scripts/player/throw_out.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_hitplayer, 1) {
  BDL_SCRIPT("bdl_Script_scr_hitplayer", 1);
  ThrowOut(self, other, 1);
  return result;
}

GAME_BINDER(scr_hitplayer)
