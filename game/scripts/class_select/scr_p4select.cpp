// scr_p4select(): player 4's class choice for one step on the pad in
// global.p4controller: step the class (left/right by one, up/down by five),
// refuse a locked class, confirm or withdraw with the class's voice and the
// ready marker under the player's card.
#include "game/scripts/class_select/class_select.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_p4select, 1) {
  BDL_SCRIPT("bdl_Script_scr_p4select", 1);
  classsel::SelectClass(self, other, 4);
  return result;
}

GAME_BINDER(scr_p4select)
