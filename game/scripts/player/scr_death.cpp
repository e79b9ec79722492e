// scr_death(): leaves a death timer where the player stands and destroys the player, whose
// Destroy event runs at once (the slot objects' Destroy leaves the downed body and the rest).
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_death, 1) {
  BDL_SCRIPT("bdl_Script_scr_death", 1);
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(obj::kDeathTimer));
  BDL_LINE(2);
  c.Call(F::instance_destroy);
  return result;
}

GAME_BINDER(scr_death)
