// scr_ghost_sprite_control(): the ghost's sprite: moving this step, the moving ghost animated at a
// fifth of its speed (0.4 walking, 0.8 sprinting); otherwise the standing ghost, still. The way it
// faces never changes the choice.
#include "game/scripts/player/ghost/ghost.h"

using namespace game;
using namespace game::ghost;

BDL_DIRECT_SCRIPT(bdl_Script_scr_ghost_sprite_control, 1) {
  BDL_SCRIPT("bdl_Script_scr_ghost_sprite_control", 1);
  if (downed::MovedThisStep(self)) {
    SetOwn(self, V::sprite_index, Sprite(ghost_asset::kGhostMoving));
    SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
  } else {
    SetOwn(self, V::sprite_index, Sprite(ghost_asset::kGhostStanding));
    SetOwn(self, V::image_speed, 0.0);
  }
  return result;
}

GAME_BINDER(scr_ghost_sprite_control)
