// scr_sparrow_1 .. scr_sparrow_4: Vavu & Ridudor's step, one per player slot; they differ only in
// the slot's movement and attack-input scripts. Counts the timers down (none has a floor, the
// wind-up's `startup` among them), keeps the pair's walking speed and a barrage someone else
// started, then either gives control (special charge, regeneration, movement, the sprite and the
// attack input unless dashing, the death check, the health cap, facing) or holds the pose of what
// set delay: frozen mid-attack, frozen, or blinking while a hit knocks the pair back, which also
// cancels any wind-up for good. In the shop room health is kept full.
// scr_sparrow_sprite_control picks the walking or standing sprite, the up ones when facing up.
#include "game/scripts/attacks/vavu_ridudor.h"
#include "game/scripts/player/player_control.h"

using namespace game;
using namespace game::pirate;

namespace {

struct PirateSlot {
  TScriptRoutine movement, attack;
};

void PirateBusyPose(CInstance* self) {
  const bdl::Value cause = My(self, V::cause);
  if (cause == 1.0) {  // winding up or just fired: frozen in the walk, the up one facing up
    SetOwn(self, V::sprite_index, Sprite(pirate_asset::kWalk));
    SetOwn(self, V::image_speed, 0.0);
    if (Own(self, V::direction) == 90.0) SetOwn(self, V::sprite_index, Sprite(pirate_asset::kWalkUp));
    return;
  }
  if (cause == 2.0) {
    SetOwn(self, V::sprite_index, Sprite(pirate_asset::kWalk));
    SetOwn(self, V::image_speed, 0.0);
  }
  if (cause == 4.0) {
    // a hit: startup never meets 0 again, so the shot being wound up is lost
    SetMy(self, V::startup, -1.0);
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) == 1.0 ? 0.0 : 1.0);
  } else {
    SetOwn(self, V::image_angle, 0.0);
    SetOwn(self, V::image_alpha, 1.0);
  }
}

void PirateStep(CInstance* self, CInstance* other, const PirateSlot& slot) {
  const bdl::Ctx c{self, other};
  for (V timer : {V::delay, V::cooldown, V::inv, V::startup}) SubMy(self, timer, 1.0);
  SetMy(self, V::dfspd, 1.7 * GetGlobal(V::playerspeed));
  if (My(self, V::loops) >= 1.0) c.Run(bdl_Script_scr_sharpspecial0);
  if (My(self, V::delay) <= 0.0)
    KitInControl(self, other, slot.movement, bdl_Script_scr_sparrow_sprite_control, slot.attack);
  else
    PirateBusyPose(self);
  KitStepClose(self, other);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_sparrow_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_1", 1);
  PirateStep(self, other, {bdl_Script_scr_movement, bdl_Script_scr_sparrow_shoot_1});
  return result;
}

GAME_BINDER(scr_sparrow_1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sparrow_2, 1) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_2", 1);
  PirateStep(self, other, {bdl_Script_scr_movement2, bdl_Script_scr_sparrow_shoot_2});
  return result;
}

GAME_BINDER(scr_sparrow_2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sparrow_3, 1) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_3", 1);
  PirateStep(self, other, {bdl_Script_scr_movement3, bdl_Script_scr_sparrow_shoot_3});
  return result;
}

GAME_BINDER(scr_sparrow_3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sparrow_4, 1) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_4", 1);
  PirateStep(self, other, {bdl_Script_scr_movement4, bdl_Script_scr_sparrow_shoot_4});
  return result;
}

GAME_BINDER(scr_sparrow_4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sparrow_sprite_control, 1) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_sprite_control", 1);
  const bool moved = Own(self, V::x) != Own(self, V::xprevious) || Own(self, V::y) != Own(self, V::yprevious);
  const bool up = Own(self, V::direction) == 90.0;
  if (moved) {
    SetOwn(self, V::sprite_index, Sprite(up ? pirate_asset::kWalkUp : pirate_asset::kWalk));
    SetOwn(self, V::image_speed, My(self, V::spd) / 2.0);
  } else {
    SetOwn(self, V::sprite_index, Sprite(up ? pirate_asset::kStandUp : pirate_asset::kStand));
    SetOwn(self, V::image_speed, 0.0);
  }
  return result;
}

GAME_BINDER(scr_sparrow_sprite_control)
