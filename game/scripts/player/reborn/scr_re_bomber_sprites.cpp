// scr_re_bomber_sprites(): the bomber standing still when it did not move this step, otherwise
// walking, animated at a fifth of its speed. The facing comes from image_xscale alone.
#include "game/scripts/player/reborn/reborn.h"

using namespace game;
using namespace game::reborn;

BDL_DIRECT_SCRIPT(bdl_Script_scr_re_bomber_sprites, 1) {
  BDL_SCRIPT("bdl_Script_scr_re_bomber_sprites", 1);
  if (!downed::MovedThisStep(self)) {
    SetOwn(self, V::sprite_index, Sprite(reborn_asset::kBomberStanding));
    SetOwn(self, V::image_speed, 0.0);
  } else {
    SetOwn(self, V::sprite_index, Sprite(reborn_asset::kBomberWalking));
    SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
  }
  return result;
}

GAME_BINDER(scr_re_bomber_sprites)
