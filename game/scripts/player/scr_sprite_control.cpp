// scr_sprite_control(): the Dodize player's walking or standing sprite by facing and whether it
// moved this step, with the held pose of action state 5, which ends (becomes 4) once `delay` has
// run out. Other classes keep their sprite; the end of state 5 applies to them too.
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kStandSide = 367, kStandHeld = 368, kStandDown = 369, kStandUp = 371, kWalk = 374, kWalkUp = 375;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_sprite_control, 1) {
  BDL_SCRIPT("bdl_Script_scr_sprite_control", 1);
  auto show = [&](int32_t sprite, const RValue& speed) {
    SetOwn(self, V::sprite_index, Sprite(sprite));
    SetOwn(self, V::image_speed, speed);
  };
  if (My(self, V::character) == cls::kDodize) {
    BDL_LINE(2);
    const bool moved = Own(self, V::x) > Own(self, V::xprevious) || Own(self, V::x) < Own(self, V::xprevious) ||
                       Own(self, V::y) > Own(self, V::yprevious) || Own(self, V::y) < Own(self, V::yprevious);
    const bdl::Value direction = Own(self, V::direction);
    if (moved) {
      BDL_LINE(3);
      const bdl::Value walking = My(self, V::spd) / 5.0;
      show(direction == 90.0 ? kWalkUp : kWalk, walking);
    } else {
      BDL_LINE(4);
      const int32_t stand = direction == 90.0 ? kStandUp : direction == 270.0 ? kStandDown : kStandSide;
      show(stand, bdl::Value(0.0));
      if (My(self, V::cause) == 5.0) show(kStandHeld, bdl::Value(0.35));
    }
  }
  BDL_LINE(5);
  if (My(self, V::delay) <= 0.0 && My(self, V::cause) == 5.0) SetMy(self, V::cause, 4.0);
  return result;
}

GAME_BINDER(scr_sprite_control)
