// The cannoneer's behaviour: scr_cannoneerai lowers its counters and runs the attack cycle against
// the nearest base wall while any stands (else the nearest player) from under 100 px, with pauses
// of 30 frames; scr_cannoneer_chase walks one step toward that target at 1 x the speed factor,
// turning to -1 or 1 as it goes (toward the nearest player instead when the wall lies at x or y
// 0); scr_cannoneer_throw lobs a volley of three grenades at it and sets the cooldown to 240.
#include "game/scripts/enemy/shooter.h"

using namespace game;
using namespace game::enemy;

namespace {

const ShooterKind kCannoneer = {
    .range = 100, .pause = 30, .shots = 1, .wallsFirst = true, .facing = AimFacing::kNone,
    .spriteOnShot = true, .waitsForBurst = false, .charges = false,
    .attackSprite = shooter_asset::kCannoneerAttack, .standSprite = shooter_asset::kCannoneerAttack,
    .shoot = bdl_Script_scr_cannoneer_throw, .chase = bdl_Script_scr_cannoneer_chase};

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_cannoneerai, 1) {
  BDL_SCRIPT("bdl_Script_scr_cannoneerai", 1);
  SubMy(self, V::cooldown, 1.0);
  SubMy(self, V::loops, 1.0);
  SubMy(self, V::windup, 1.0);
  BDL_LINE(2);
  ShooterCycle(self, other, kCannoneer);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_cannoneer_chase, 1) {
  BDL_SCRIPT("bdl_Script_scr_cannoneer_chase", 1);
  SetMy(self, V::spd, 1.0 * GetGlobal(V::enemySpeedMultiplier));
  SetOwn(self, V::sprite_index, Sprite(shooter_asset::kCannoneerWalk));
  SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
  BDL_LINE(2);
  ChaseWallOrPlayer(self, other, ChaseFacing::kUnit);
  return result;
}

// Run only from an AI step that found a player, so a target (a wall, else that player) exists.
BDL_DIRECT_SCRIPT(bdl_Script_scr_cannoneer_throw, 1) {
  BDL_SCRIPT("bdl_Script_scr_cannoneer_throw", 1);
  SetMy(self, V::target, WallElsePlayer(self, other));
  const bdl::Value target = My(self, V::target);
  BDL_LINE(2);
  for (int grenade = 0; grenade < 3; ++grenade) LobGrenade(self, other, target, 35, true);
  BDL_LINE(3);
  SetMy(self, V::cooldown, 240.0);
  return result;
}

GAME_BINDER(scr_cannoneerai)
GAME_BINDER(scr_cannoneer_chase)
GAME_BINDER(scr_cannoneer_throw)
