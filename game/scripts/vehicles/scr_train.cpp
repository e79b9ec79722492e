// scr_train(): an engine at the caller's position, with no motion and the sprite's own facing; it
// still expires, pays and counts its kill after 400 steps.
#include "game/scripts/vehicles/vehicles.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_train, 1) {
  BDL_SCRIPT("bdl_Script_scr_train", 1);
  enemy::CreateHere(self, other, game::vehicle::vehicle_asset::kTrain1);
  return result;
}

GAME_BINDER(scr_train)
