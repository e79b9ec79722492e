// scr_checkdeath(): a player at 0 health or less dies (scr_death).
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_checkdeath, 1) {
  BDL_SCRIPT("bdl_Script_scr_checkdeath", 1);
  const bdl::Ctx c{self, other};
  if (!(My(self, V::hp) <= 0.0)) return result;
  c.Run(bdl_Script_scr_death);
  return result;
}

GAME_BINDER(scr_checkdeath)
