// scr_grass_animation(): a grass tuft starts rustling once a player stands on it, and keeps
// rustling after the player has left; only a tuft showing sprite 2 goes back to the still grass.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kStillGrass = 86, kRustlingGrass = 87, kPlayers = 97;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_grass_animation, 1) {
  BDL_SCRIPT("bdl_Script_scr_grass_animation", 1);
  const bdl::Ctx c{self, other};
  if (bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), Object(kPlayers)))) {
    SetOwn(self, V::sprite_index, Sprite(kRustlingGrass));
    SetOwn(self, V::image_speed, 0.12);
  }
  BDL_LINE(2);
  if (Own(self, V::sprite_index) == 2.0) SetOwn(self, V::sprite_index, Sprite(kStillGrass));
  return result;
}

GAME_BINDER(scr_grass_animation)
