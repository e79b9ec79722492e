// scr_ghost_shoot(): the ghost's attack input, from the keyboard only: Space throws one orb;
// otherwise Control, with a bomb left, throws the burst. There is no cooldown of its own: the
// `delay` each attack sets keeps the ghost's whole action block waiting.
#include "game/scripts/player/ghost/ghost.h"

using namespace game;
using namespace game::ghost;

BDL_DIRECT_SCRIPT(bdl_Script_scr_ghost_shoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_ghost_shoot", 1);
  const bdl::Ctx c{self, other};
  const downed::DownedInput in{c};
  const bool fire = in.Key(ghost_key::kFire), bomb = in.Key(ghost_key::kBomb);
  BDL_LINE(2);
  if (fire)
    c.Run(bdl_Script_scr_ghostthrow);
  else if (bomb && My(self, V::grenades) >= 1.0)
    c.Run(bdl_Script_scr_ghostbomb);
  return result;
}

GAME_BINDER(scr_ghost_shoot)
