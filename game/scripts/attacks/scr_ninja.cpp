// scr_ninja_1: the ninja's step (player one only; the other slots have none).
// Counts the lock and hit immunity down and keeps the walking speed at 3; the
// second stage of a started special (Rez's bomb shower, which pauses the player
// for 60 steps) runs first; then, while not locked, the throw input, health
// regeneration, movement, the sprite and the death check. The health cap, the
// facing (this kit faces right at image_xscale 1) and the shop room's refill
// run in every step; the kit has no pose or knockback of its own.
// scr_ninja_sprite_control picks the walking or standing sprite.
#include "game/common/access.h"
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kNinjaStand = 474, kNinjaStandUp = 475, kNinjaWalk = 476, kNinjaWalkUp = 477;
constexpr double kNinjaSpeed = 3;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_ninja_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_ninja_1", 1);
  const bdl::Ctx c{self, other};
  SubMy(self, V::delay, 1.0);
  SubMy(self, V::inv, 1.0);
  SetMy(self, V::dfspd, kNinjaSpeed);
  BDL_LINE(2);
  if (My(self, V::loops) >= 1.0) c.Run(bdl_Script_scr_demo_special);
  BDL_LINE(3);
  if (My(self, V::delay) <= 0.0) {
    c.Run(bdl_Script_scr_ninja_throw);
    c.Run(bdl_Script_scr_regen, GetGlobal(V::regenlvl));
    c.Run(bdl_Script_scr_movement);
    c.Run(bdl_Script_scr_ninja_sprite_control);
    c.Run(bdl_Script_scr_checkdeath);
  }
  BDL_LINE(4);
  if (My(self, V::hp) > My(self, V::player_maxhp)) SetMy(self, V::hp, My(self, V::player_maxhp));
  const bdl::Value x = Own(self, V::x), previous = Own(self, V::xprevious);
  if (x > previous)
    SetOwn(self, V::image_xscale, 1.0);
  else if (x < previous)
    SetOwn(self, V::image_xscale, -1.0);
  BDL_LINE(6);
  KitShopRefill(self);
  return result;
}

GAME_BINDER(scr_ninja_1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_ninja_sprite_control, 1) {
  BDL_SCRIPT("bdl_Script_scr_ninja_sprite_control", 1);
  KitSpriteControl(self, {kNinjaStand, kNinjaStandUp, kNinjaWalk, kNinjaWalkUp, 2.0});
  return result;
}

GAME_BINDER(scr_ninja_sprite_control)
