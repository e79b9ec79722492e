// scr_demo_sprite_control(): Rez's walking or standing sprite for this step's
// motion (facing up has its own), the walk animated at a fifth of the current
// speed.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

namespace {
constexpr int32_t kRezSpriteStand = 386, kRezSpriteWalk = 387, kRezSpriteWalkUp = 388, kRezSpriteStandUp = 389;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_demo_sprite_control, 1) {
  BDL_SCRIPT("bdl_Script_scr_demo_sprite_control", 1);
  const bool moving = Own(self, V::x) > Own(self, V::xprevious) || Own(self, V::x) < Own(self, V::xprevious) ||
                      Own(self, V::y) > Own(self, V::yprevious) || Own(self, V::y) < Own(self, V::yprevious);
  const bool up = Own(self, V::direction) == 90.0;
  BDL_LINE(2);
  if (moving) {
    SetOwn(self, V::sprite_index, Sprite(up ? kRezSpriteWalkUp : kRezSpriteWalk));
    SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
  } else {
    SetOwn(self, V::sprite_index, Sprite(up ? kRezSpriteStandUp : kRezSpriteStand));
    SetOwn(self, V::image_speed, 0.0);
  }
  return result;
}

GAME_BINDER(scr_demo_sprite_control)
