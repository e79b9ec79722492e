// scr_sniper_1 .. scr_sniper_4: the rifleman's step, one per player slot.
// Counts the timers down and keeps the walking speed; a running special burst
// takes the whole step (one burst bullet); otherwise the player either has
// control (special charge, regeneration, movement, the sprite, the attack input
// once the cooldown is below 0, the death check, the health cap and facing) or
// holds the pose of what set delay: the rifle pose after a shot or a burst, the
// throw pose, the blink of a hit. A hit knocks back; in the shop room health is
// kept full. Slot one also sets the room speed back to 60 outside a burst, and
// refills health in the shop only then; slots 2 to 4 refill it during a burst
// too. scr_sniper_sprite_control picks the walking or standing sprite.
#include "game/common/access.h"
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kSniperStand = 422, kSniperStandUp = 423, kSniperWalk = 424, kSniperWalkUp = 425,
                  kSniperAimSide = 426, kSniperAimUp = 427, kSniperAimDown = 428;
constexpr double kSniperRoomSpeed = 60;

struct SniperSlot {
  TScriptRoutine movement, shoot;
  bool slotOne;
};

void SniperControl(CInstance* self, CInstance* other, const SniperSlot& slot) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_specialRegen, My(self, V::specialRegenLvl));
  c.Run(bdl_Script_scr_regen, GetGlobal(V::regenlvl));
  c.Run(slot.movement);
  c.Run(bdl_Script_scr_sniper_sprite_control);
  if (My(self, V::cooldown) < 0.0) c.Run(slot.shoot);
  KitStepEnd(self, other);
}

void SniperPose(CInstance* self) {
  if (!(My(self, V::cause) == 1.0)) {
    KitHeldPose(self, kSniperWalk);
    return;
  }
  SetOwn(self, V::sprite_index, Sprite(kSniperAimSide));
  const bdl::Value direction = Own(self, V::direction);
  if (direction == 270.0) SetOwn(self, V::sprite_index, Sprite(kSniperAimDown));
  if (direction == 90.0) SetOwn(self, V::sprite_index, Sprite(kSniperAimUp));
}

void SniperStep(CInstance* self, CInstance* other, const SniperSlot& slot) {
  const bdl::Ctx c{self, other};
  for (V timer : {V::delay, V::inv, V::cooldown}) SubMy(self, timer, 1.0);
  SetMy(self, V::dfspd, 1.5 * GetGlobal(V::playerspeed));
  if (My(self, V::loops) >= 1.0) {
    // Neither movement nor the attack input runs during a burst: it cannot turn or restart.
    c.Run(bdl_Script_scr_snipe_special);
    if (!slot.slotOne) KitShopRefill(self);
    return;
  }
  if (slot.slotOne) SetOwn(self, V::room_speed, kSniperRoomSpeed);
  if (My(self, V::delay) <= 0.0)
    SniperControl(self, other, slot);
  else
    SniperPose(self);
  KitKnockback(self, other);
  KitShopRefill(self);
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_sniper_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_sniper_1", 1);
  SniperStep(self, other, {bdl_Script_scr_movement, bdl_Script_scr_sniper_shoot, true});
  return result;
}

GAME_BINDER(scr_sniper_1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sniper_2, 1) {
  BDL_SCRIPT("bdl_Script_scr_sniper_2", 1);
  SniperStep(self, other, {bdl_Script_scr_movement2, bdl_Script_scr_sniper_shoot2, false});
  return result;
}

GAME_BINDER(scr_sniper_2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sniper_3, 1) {
  BDL_SCRIPT("bdl_Script_scr_sniper_3", 1);
  SniperStep(self, other, {bdl_Script_scr_movement3, bdl_Script_scr_sniper_shoot3, false});
  return result;
}

GAME_BINDER(scr_sniper_3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sniper_4, 1) {
  BDL_SCRIPT("bdl_Script_scr_sniper_4", 1);
  SniperStep(self, other, {bdl_Script_scr_movement4, bdl_Script_scr_sniper_shoot4, false});
  return result;
}

GAME_BINDER(scr_sniper_4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sniper_sprite_control, 1) {
  BDL_SCRIPT("bdl_Script_scr_sniper_sprite_control", 1);
  KitSpriteControl(self, {kSniperStand, kSniperStandUp, kSniperWalk, kSniperWalkUp, 5.0});
  return result;
}

GAME_BINDER(scr_sniper_sprite_control)
