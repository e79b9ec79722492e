// scr_polter_1(): the Polter's step, which plays slot one as a downed body: it moves, looks and
// revives (or fires the body's shot) with the downed body's own scripts, then faces its motion.
#include "game/scripts/player/ghost/ghost.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_polter_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_polter_1", 1);
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_dead_movement);
  c.Run(bdl_Script_scr_dead_sprite_control);
  c.Run(bdl_Script_scr_dead_revive);
  BDL_LINE(4);
  FaceMovement(self);
  return result;
}

GAME_BINDER(scr_polter_1)
