// The downed body's sprite: moving or not (against the position at the start of the step) and the
// last direction of travel pick the sprite and animation speed. scr_dead_sprite_control shows the
// downed sprites, white and opaque; the class copies show the living class's standing or walking
// sprites as a half-transparent grey body (only the Rodez one is called; the Dodize and Zivud
// ones are not).
#include "game/scripts/player/downed/downed.h"

using namespace game;

namespace {

// The sprites of one script: moving and not moving, each as other direction / 270 / 90.
struct DownedLook {
  int32_t moving[3], resting[3];
  double alpha, colour;
};

constexpr DownedLook kGeneric = {{429, 429, 430}, {429, 429, 430}, 1, 16777215};
constexpr DownedLook kRodez = {{398, 399, 402}, {398, 399, 402}, 0.5, 8421504};
constexpr DownedLook kDodize = {{374, 374, 375}, {367, 369, 371}, 0.5, 8421504};
constexpr DownedLook kZivud = {{391, 391, 393}, {391, 391, 393}, 0.5, 8421504};

void ChooseSprite(CInstance* self, const DownedLook& look) {
  if (downed::MovedThisStep(self)) {
    SetMy(self, V::spd, 2.0);
    SetOwn(self, V::sprite_index, Sprite(look.moving[0]));
    SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
    if (Own(self, V::direction) == 270.0) {
      SetOwn(self, V::sprite_index, Sprite(look.moving[1]));
      SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
    }
    if (Own(self, V::direction) == 90.0) {
      SetOwn(self, V::sprite_index, Sprite(look.moving[2]));
      SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
    }
  } else {
    SetOwn(self, V::sprite_index, Sprite(look.resting[0]));
    SetOwn(self, V::image_speed, 0.0);
    if (Own(self, V::direction) == 270.0) SetOwn(self, V::sprite_index, Sprite(look.resting[1]));
    if (Own(self, V::direction) == 90.0) SetOwn(self, V::sprite_index, Sprite(look.resting[2]));
    SetOwn(self, V::image_speed, 0.0);
  }
  SetOwn(self, V::image_alpha, look.alpha);
  SetMy(self, V::color, look.colour);
}

}  // namespace

RValue& bdl_Script_scr_dead_sprite_control(CInstance* self, CInstance*, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_dead_sprite_control", 1);
  ChooseSprite(self, kGeneric);
  return result;
}

RValue& bdl_Script_scr_rodez_dead_sprite_control(CInstance* self, CInstance*, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_rodez_dead_sprite_control", 1);
  ChooseSprite(self, kRodez);
  return result;
}

RValue& bdl_Script_scr_dodize_dead_sprite_control(CInstance* self, CInstance*, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_dodize_dead_sprite_control", 1);
  ChooseSprite(self, kDodize);
  return result;
}

RValue& bdl_Script_scr_zivud_dead_sprite_control(CInstance* self, CInstance*, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_zivud_dead_sprite_control", 1);
  ChooseSprite(self, kZivud);
  return result;
}

GAME_BINDER(scr_dead_sprite_control)
GAME_BINDER(scr_rodez_dead_sprite_control)
GAME_BINDER(scr_dodize_dead_sprite_control)
GAME_BINDER(scr_zivud_dead_sprite_control)
