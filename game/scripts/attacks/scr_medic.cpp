// scr_medic_1() ... scr_medic_4(): Rur's step, one per player slot; they differ
// only in the slot's movement and attack dispatch. Counts the timers down, sets
// Rur's walking speed, then either gives control (special charge, regeneration
// one level above the bought one, movement, the sprite and the attack dispatch
// unless dashing, the death check, the health cap, facing) or holds the pose of
// the action that set delay. A hurt player is knocked back; in the room after
// class choice the health is kept full. scr_medic_sprite_control() picks the
// standing or walking sprite.
#include "game/common/access.h"
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kMedicStand = 407, kMedicShotDown = 408, kMedicShotSide = 409, kMedicUp = 410, kMedicWalk = 411,
                  kMedicWalkUp = 413;
constexpr double kMedicRefillRoom = 31;

struct MedicSlot {
  TScriptRoutine movement, dispatch;
};

void MedicControl(CInstance* self, CInstance* other, const MedicSlot& slot) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_specialRegen, My(self, V::specialRegenLvl));
  c.Run(bdl_Script_scr_regen, GetGlobal(V::regenlvl) + 1.0);
  c.Run(slot.movement);
  if (My(self, V::dashtime) <= 0.0) {
    c.Run(bdl_Script_scr_medic_sprite_control);
    if (My(self, V::cooldown) <= 0.0) c.Run(slot.dispatch);
  }
  KitStepEnd(self, other);
}

void MedicPose(CInstance* self, CInstance* other) {
  const bdl::Value cause = My(self, V::cause);
  if (cause == 1.0) {
    SetOwn(self, V::sprite_index, Sprite(kMedicShotSide));
    if (Own(self, V::direction) == 270.0) SetOwn(self, V::sprite_index, Sprite(kMedicShotDown));
    if (Own(self, V::direction) == 90.0) SetOwn(self, V::sprite_index, Sprite(kMedicUp));
    return;
  }
  if (cause == 2.0) {
    SetOwn(self, V::sprite_index, Sprite(kMedicWalk));
    SetOwn(self, V::image_speed, bdl::Value(0.1));
  }
  if (cause == 4.0) {  // blinking while hurt
    SetOwn(self, V::image_alpha, bdl::Value(Own(self, V::image_alpha) == 1.0 ? 0.0 : 1.0));
  } else {
    SetOwn(self, V::image_angle, bdl::Value(0.0));
    SetOwn(self, V::image_alpha, bdl::Value(1.0));
  }
}

void MedicStep(CInstance* self, CInstance* other, const MedicSlot& slot) {
  const bdl::Ctx c{self, other};
  for (V timer : {V::delay, V::cooldown, V::inv}) SetMy(self, timer, My(self, timer) - 1.0);
  SetMy(self, V::dfspd, 1.75 * GetGlobal(V::playerspeed));
  if (My(self, V::delay) <= 0.0)
    MedicControl(self, other, slot);
  else
    MedicPose(self, other);
  if (My(self, V::delay) >= 1.0 && My(self, V::cause) == 4.0) {
    c.Run(bdl_Script_scr_knockback);
  } else {
    SetOwn(self, V::image_alpha, bdl::Value(1.0));
    SetMy(self, V::xnb, 0.0);
    SetMy(self, V::ynb, 0.0);
  }
  if (Own(self, V::room) == kMedicRefillRoom) SetMy(self, V::hp, My(self, V::player_maxhp));
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_1", 1);
  MedicStep(self, other, {bdl_Script_scr_movement, bdl_Script_scr_medic_shoot});
  return result;
}

GAME_BINDER(scr_medic_1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_2, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_2", 1);
  MedicStep(self, other, {bdl_Script_scr_movement2, bdl_Script_scr_medic_shoot2});
  return result;
}

GAME_BINDER(scr_medic_2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_3, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_3", 1);
  MedicStep(self, other, {bdl_Script_scr_movement3, bdl_Script_scr_medic_shoot3});
  return result;
}

GAME_BINDER(scr_medic_3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_4, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_4", 1);
  MedicStep(self, other, {bdl_Script_scr_movement4, bdl_Script_scr_medic_shoot4});
  return result;
}

GAME_BINDER(scr_medic_4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_sprite_control, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_sprite_control", 1);
  const bdl::Value x = Own(self, V::x), xprevious = Own(self, V::xprevious);
  const bdl::Value y = Own(self, V::y), yprevious = Own(self, V::yprevious);
  const bool moving = x > xprevious || x < xprevious || y > yprevious || y < yprevious;
  if (moving) {
    const bdl::Value speed = My(self, V::spd) / 1.6;
    SetOwn(self, V::sprite_index, Sprite(kMedicWalk));
    SetOwn(self, V::image_speed, speed);
    if (Own(self, V::direction) == 270.0) {
      SetOwn(self, V::sprite_index, Sprite(kMedicWalk));
      SetOwn(self, V::image_speed, speed);
    }
    if (Own(self, V::direction) == 90.0) {
      SetOwn(self, V::sprite_index, Sprite(kMedicWalkUp));
      SetOwn(self, V::image_speed, speed);
    }
  } else {
    SetOwn(self, V::sprite_index, Sprite(kMedicStand));
    SetOwn(self, V::image_speed, bdl::Value(0.0));
    if (Own(self, V::direction) == 270.0) SetOwn(self, V::sprite_index, Sprite(kMedicStand));
    if (Own(self, V::direction) == 90.0) SetOwn(self, V::sprite_index, Sprite(kMedicUp));
    SetOwn(self, V::image_speed, bdl::Value(0.0));
  }
  return result;
}

GAME_BINDER(scr_medic_sprite_control)
