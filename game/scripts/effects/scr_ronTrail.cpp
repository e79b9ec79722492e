// scr_ronTrail(): Doz's cyan trail, 16 points long, narrowing to nothing and fading from opaque.
#include "game/scripts/effects/trails.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_ronTrail, 1) {
  BDL_SCRIPT("bdl_Script_scr_ronTrail", 1);
  bdl::Ctx{self, other}.Run(bdl_Script_draw_trail, bdl::Value(16.0), bdl::Value(16.0), bdl::Value(16776960.0),
                            bdl::Value(-1.0), Bool(true), bdl::Value(0.5));
  return result;
}

GAME_BINDER(scr_ronTrail)
