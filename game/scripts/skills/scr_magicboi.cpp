// scr_magicboi_1 .. scr_magicboi_4: the caster's step, one per player slot.
// Counts the timers down (the lock, the bolt's cooldown, hit immunity and the
// special's cooldown) and keeps the walking speed; then either the player has
// control (the slot's attack input, special charge, regeneration, movement, the
// sprite unless dashing, the death check, the health cap and facing) or holds
// the pose of what set delay: the casting pose after a bolt, the throw pose, the
// blink of a hit. A hit knocks back; in the shop room health is kept full. The
// slots differ only in their attack and movement scripts.
// scr_magic_sprite_control picks the walking or standing sprite.
#include "game/common/access.h"
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kMagicStand = 458, kMagicStandUp = 459, kMagicWalk = 460, kMagicWalkUp = 461, kMagicCast = 462;

struct MagicSlot {
  TScriptRoutine attack, movement;
};

void MagicControl(CInstance* self, CInstance* other, const MagicSlot& slot) {
  const bdl::Ctx c{self, other};
  // The attack may set delay, cause and cooldown; the rest still runs this step.
  c.Run(slot.attack);
  c.Run(bdl_Script_scr_specialRegen, My(self, V::specialRegenLvl));
  c.Run(bdl_Script_scr_regen, GetGlobal(V::regenlvl));
  c.Run(slot.movement);
  if (My(self, V::dashtime) <= 0.0) c.Run(bdl_Script_scr_magic_sprite_control);
  KitStepEnd(self, other);
}

void MagicStep(CInstance* self, CInstance* other, const MagicSlot& slot) {
  for (V timer : {V::delay, V::cooldown, V::inv, V::perkcd}) SubMy(self, timer, 1.0);
  SetMy(self, V::dfspd, 4.0 * GetGlobal(V::playerspeed));
  if (My(self, V::delay) <= 0.0)
    MagicControl(self, other, slot);
  else if (My(self, V::cause) == 1.0)
    SetOwn(self, V::sprite_index, Sprite(kMagicCast));  // image_speed stays as the last free step left it
  else
    KitHeldPose(self, kMagicWalk);
  KitKnockback(self, other);
  KitShopRefill(self);
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_magicboi_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_magicboi_1", 1);
  MagicStep(self, other, {bdl_Script_scr_mage_shoot_1, bdl_Script_scr_movement});
  return result;
}

GAME_BINDER(scr_magicboi_1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_magicboi_2, 1) {
  BDL_SCRIPT("bdl_Script_scr_magicboi_2", 1);
  MagicStep(self, other, {bdl_Script_scr_mage_shoot_2, bdl_Script_scr_movement2});
  return result;
}

GAME_BINDER(scr_magicboi_2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_magicboi_3, 1) {
  BDL_SCRIPT("bdl_Script_scr_magicboi_3", 1);
  MagicStep(self, other, {bdl_Script_scr_mage_shoot_3, bdl_Script_scr_movement3});
  return result;
}

GAME_BINDER(scr_magicboi_3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_magicboi_4, 1) {
  BDL_SCRIPT("bdl_Script_scr_magicboi_4", 1);
  MagicStep(self, other, {bdl_Script_scr_mage_shoot_4, bdl_Script_scr_movement4});
  return result;
}

GAME_BINDER(scr_magicboi_4)

BDL_DIRECT_SCRIPT(bdl_Script_scr_magic_sprite_control, 1) {
  BDL_SCRIPT("bdl_Script_scr_magic_sprite_control", 1);
  KitSpriteControl(self, {kMagicStand, kMagicStandUp, kMagicWalk, kMagicWalkUp, 5.0});
  return result;
}

GAME_BINDER(scr_magic_sprite_control)
