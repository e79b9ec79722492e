// scr_swordfighter_1() ... scr_swordfighter_4(): S. Ravu's step, one per player
// slot; they differ only in the slot's movement and attack scripts. Counts the
// timers down, keeps his speed and his shield, then either gives control
// (special charge, regeneration of health and shield, movement, the sprite, the
// attack script once the cooldown is below 0, the death check, the health cap,
// facing) or plays out the action that set delay: the swing pose, the spin
// (stamina drain, fast movement, the attack script every step, the sprite
// rotation) until the stamina is spent, or the hit (flip and blink). The
// special runs while it counts down; a hurt player moves slowed and is knocked
// back; in the room after class choice the health is kept full.
// scr_sword_sprite_control() picks the standing or walking sprite.
#include "game/common/access.h"
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kSwordStand = 433, kSwordStandUp = 444, kSwordWalk = 442, kSwordWalkUp = 449, kSwordSwing = 439,
                  kSwordSwingDown = 435, kSwordSwingUp = 446;
constexpr double kSwordRefillRoom = 31;

struct SwordSlot {
  TScriptRoutine movement, attack;
};

void SwordCountDown(CInstance* self, V v) { SetMy(self, v, My(self, v) - 1.0); }

void SwordFlip(CInstance* self, CInstance* other) {
  SetOwn(self, V::image_xscale, bdl::Value(Own(self, V::image_xscale) == 1.0 ? -1.0 : 1.0));
}

void SwordControl(CInstance* self, CInstance* other, const SwordSlot& slot) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_specialRegen, My(self, V::specialRegenLvl));
  c.Run(bdl_Script_scr_regen, GetGlobal(V::regenlvl));
  c.Run(bdl_Script_scr_regenShield, My(self, V::shieldRegenRate));
  c.Run(slot.movement);
  c.Run(bdl_Script_scr_sword_sprite_control);
  if (My(self, V::cooldown) < 0.0) c.Run(slot.attack);
  c.Run(bdl_Script_scr_checkdeath);
  if (My(self, V::hp) > My(self, V::player_maxhp)) SetMy(self, V::hp, My(self, V::player_maxhp));
  FaceMovement(self);
}

void SwordSpin(CInstance* self, CInstance* other, const SwordSlot& slot) {
  const bdl::Ctx c{self, other};
  SwordCountDown(self, V::stam);
  SetMy(self, V::cd, 60.0);
  SetMy(self, V::dfspd, 6.0);
  c.Run(slot.attack);
  c.Run(slot.movement);
  SwordCountDown(self, V::change);
  if (My(self, V::change) == My(self, V::changespeed) / 2.0) SwordFlip(self, other);
  if (My(self, V::cause) == 1.0) FaceMovement(self);
  if (My(self, V::change) <= 0.0) {
    // the rotation 439 -> 435 -> 446 -> 439; any other sprite stops it
    const bdl::Value sprite = Own(self, V::sprite_index);
    int32_t next = -1;
    if (sprite == double(kSwordSwing))
      next = kSwordSwingDown;
    else if (sprite == double(kSwordSwingDown))
      next = kSwordSwingUp;
    else if (sprite == double(kSwordSwingUp))
      next = kSwordSwing;
    if (next >= 0) {
      SetOwn(self, V::sprite_index, Sprite(next));
      SetMy(self, V::change, My(self, V::changespeed));
    }
  }
}

void SwordLocked(CInstance* self, CInstance* other, const SwordSlot& slot) {
  if (My(self, V::cause) == 1.0) {
    SetOwn(self, V::image_speed, bdl::Value(0.0));
    SetOwn(self, V::sprite_index, Sprite(kSwordSwing));
    if (Own(self, V::direction) == 270.0) SetOwn(self, V::sprite_index, Sprite(kSwordSwingDown));
    if (Own(self, V::direction) == 90.0) SetOwn(self, V::sprite_index, Sprite(kSwordSwingUp));
    SwordCountDown(self, V::swingtime);
    if (My(self, V::swingtime) <= 0.0) SetMy(self, V::swingtime, 0.0);
  } else if (My(self, V::cause) == 3.0 && My(self, V::stam) > 0.0) {
    SwordSpin(self, other, slot);
  } else {
    if (My(self, V::cause) == 3.0) {  // the stamina ran out: free on the next step
      SetMy(self, V::cooldown, 0.0);
      SetMy(self, V::delay, 0.0);
      SetMy(self, V::cause, 4.0);
    }
    if (My(self, V::cause) == 4.0) {
      SetOwn(self, V::image_xscale, 0.0 - Own(self, V::image_xscale));
      SetOwn(self, V::image_alpha, bdl::Value(Own(self, V::image_alpha) == 1.0 ? 0.0 : 1.0));
    } else {
      SetOwn(self, V::image_angle, bdl::Value(0.0));
      SetOwn(self, V::image_alpha, bdl::Value(1.0));
    }
  }
}

void SwordStep(CInstance* self, CInstance* other, const SwordSlot& slot) {
  const bdl::Ctx c{self, other};
  for (V timer : {V::delay, V::inv, V::cooldown}) SwordCountDown(self, timer);
  SetMy(self, V::dfspd, 1.5 * GetGlobal(V::playerspeed));
  SetMy(self, V::mdf, 1.5);
  SetMy(self, V::hasShield, true);
  if (My(self, V::delay) <= 0.0)
    SwordControl(self, other, slot);
  else
    SwordLocked(self, other, slot);
  if (My(self, V::cause) == 2.0 && My(self, V::spcountdown) >= 0.0) c.Run(bdl_Script_scr_sward_special);
  if (My(self, V::delay) >= 1.0 && My(self, V::cause) == 4.0) {
    SetMy(self, V::dfspd, My(self, V::dfspd) / My(self, V::mdf));
    c.Run(slot.movement);
    c.Run(bdl_Script_scr_knockback);
  } else {
    SetOwn(self, V::image_alpha, bdl::Value(1.0));
    SetMy(self, V::xnb, 0.0);
    SetMy(self, V::ynb, 0.0);
  }
  if (Own(self, V::room) == kSwordRefillRoom) SetMy(self, V::hp, My(self, V::player_maxhp));
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_swordfighter_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_swordfighter_1", 1);
  SwordStep(self, other, {bdl_Script_scr_movement, bdl_Script_scr_swordfighter_stab});
  return result;
}

GAME_BINDER(scr_swordfighter_1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_swordfighter_2, 1) {
  BDL_SCRIPT("bdl_Script_scr_swordfighter_2", 1);
  SwordStep(self, other, {bdl_Script_scr_movement2, bdl_Script_scr_swordfighter_stab2});
  return result;
}

GAME_BINDER(scr_swordfighter_2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_swordfighter_3, 1) {
  BDL_SCRIPT("bdl_Script_scr_swordfighter_3", 1);
  SwordStep(self, other, {bdl_Script_scr_movement3, bdl_Script_scr_swordfighter_stab3});
  return result;
}

GAME_BINDER(scr_swordfighter_3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_swordfighter_4, 1) {
  BDL_SCRIPT("bdl_Script_scr_swordfighter_4", 1);
  SwordStep(self, other, {bdl_Script_scr_movement4, bdl_Script_scr_swordfighter_stab4});
  return result;
}

GAME_BINDER(scr_swordfighter_4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sword_sprite_control, 1) {
  BDL_SCRIPT("bdl_Script_scr_sword_sprite_control", 1);
  const bool moved = Own(self, V::x) != Own(self, V::xprevious) || Own(self, V::y) != Own(self, V::yprevious);
  const bool up = Own(self, V::direction) == 90.0;
  if (moved) {
    SetOwn(self, V::sprite_index, Sprite(kSwordWalk));
    if (up) SetOwn(self, V::sprite_index, Sprite(kSwordWalkUp));
    SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
  } else {
    SetOwn(self, V::sprite_index, Sprite(kSwordStand));
    if (up) SetOwn(self, V::sprite_index, Sprite(kSwordStandUp));
    SetOwn(self, V::image_speed, bdl::Value(0.0));
  }
  return result;
}

GAME_BINDER(scr_sword_sprite_control)
