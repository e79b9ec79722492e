// scr_rad_sprite_control(): Rodez's standing or walking sprite for this step's
// motion (facing down and up have their own), the walk animated at a fifth of
// the current speed.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

namespace {
constexpr int32_t kRadSpriteStand = 398, kRadSpriteStandDown = 399, kRadSpriteWalkDown = 401, kRadSpriteUp = 402,
                  kRadSpriteWalk = 403;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_rad_sprite_control, 1) {
  BDL_SCRIPT("bdl_Script_scr_rad_sprite_control", 1);
  const bool still = Own(self, V::x) == Own(self, V::xprevious) && Own(self, V::y) == Own(self, V::yprevious);
  const bdl::Value direction = Own(self, V::direction);
  SetOwn(self, V::sprite_index, Sprite(still ? kRadSpriteStand : kRadSpriteWalk));
  if (direction == 270.0) SetOwn(self, V::sprite_index, Sprite(still ? kRadSpriteStandDown : kRadSpriteWalkDown));
  if (direction == 90.0) SetOwn(self, V::sprite_index, Sprite(kRadSpriteUp));
  BDL_LINE(2);
  SetOwn(self, V::image_speed, still ? bdl::Value(0.0) : My(self, V::spd) / 5.0);
  return result;
}

GAME_BINDER(scr_rad_sprite_control)
