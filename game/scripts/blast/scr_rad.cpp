// scr_rad_1 ... scr_rad_4(): Rodez's step, one per player slot (they differ
// only in the movement and attack scripts they call). The detonation countdown
// runs first and may blow the player up; the death script and the rest of the
// step still run in that call. Then the timers fall; a free player earns
// specials, regenerates, moves, picks a sprite and attacks (not while dashing,
// and only off cooldown); a locked one holds the pose its cause names.
// Knockback runs only for a hit that still holds at least a whole step; in the
// shop the health is kept full.
#include "game/scripts/blast/blast.h"
#include "game/scripts/player/player_control.h"

using namespace game;
using namespace game::blast;

namespace {
constexpr int32_t kRadStand = 398, kRadStandDown = 399, kRadFaceUp = 402, kRadThrowPose = 403;

void RadCountDown(CInstance* self, V v) { SetMy(self, v, My(self, v) - 1.0); }

void RadFree(CInstance* self, CInstance* other, TScriptRoutine movement, TScriptRoutine attack) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_specialRegen, My(self, V::specialRegenLvl));
  c.Run(bdl_Script_scr_regen, GetGlobal(V::regenlvl));
  c.Run(movement);
  if (My(self, V::dashtime) <= 0.0) {
    c.Run(bdl_Script_scr_rad_sprite_control);
    if (My(self, V::cooldown) <= 0.0) c.Run(attack);
  }
  if (My(self, V::hp) > My(self, V::player_maxhp)) SetMy(self, V::hp, My(self, V::player_maxhp));
  const bdl::Value x = Own(self, V::x), previous = Own(self, V::xprevious);
  if (x > previous)
    SetOwn(self, V::image_xscale, 0.0 - My(self, V::playerSize));
  else if (x < previous)
    SetOwn(self, V::image_xscale, My(self, V::playerSize));
}

void RadPose(CInstance* self) {
  const bdl::Value cause = My(self, V::cause);
  if (cause == 1.0) {
    SetOwn(self, V::sprite_index, Sprite(kRadStand));
    const bdl::Value direction = Own(self, V::direction);
    if (direction == 270.0) SetOwn(self, V::sprite_index, Sprite(kRadStandDown));
    if (direction == 90.0) SetOwn(self, V::sprite_index, Sprite(kRadFaceUp));
    return;
  }
  KitHeldPose(self, kRadThrowPose);
}

void RadStep(CInstance* self, CInstance* other, TScriptRoutine movement, TScriptRoutine attack) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_det_countdown);
  if (My(self, V::hp) <= 0.0) c.Run(bdl_Script_scr_death);
  for (V timer : {V::delay, V::inv, V::cooldown}) RadCountDown(self, timer);
  if (My(self, V::delay) <= 0.0)
    RadFree(self, other, movement, attack);
  else
    RadPose(self);
  KitStepClose(self, other);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_rad_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_rad_1", 1);
  RadStep(self, other, bdl_Script_scr_movement, bdl_Script_scr_det);
  return result;
}

GAME_BINDER(scr_rad_1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_rad_2, 1) {
  BDL_SCRIPT("bdl_Script_scr_rad_2", 1);
  RadStep(self, other, bdl_Script_scr_movement2, bdl_Script_scr_det2);
  return result;
}

GAME_BINDER(scr_rad_2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_rad_3, 1) {
  BDL_SCRIPT("bdl_Script_scr_rad_3", 1);
  RadStep(self, other, bdl_Script_scr_movement3, bdl_Script_scr_det3);
  return result;
}

GAME_BINDER(scr_rad_3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_rad_4, 1) {
  BDL_SCRIPT("bdl_Script_scr_rad_4", 1);
  RadStep(self, other, bdl_Script_scr_movement4, bdl_Script_scr_det4);
  return result;
}

GAME_BINDER(scr_rad_4)
