// scr_controls(): does nothing; the controls are listed by the controls button itself.
#include "game/scripts/menu/menu_scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_controls, 1) {
  BDL_SCRIPT("bdl_Script_scr_controls", 1);
  return result;
}

GAME_BINDER(scr_controls)
