// The alpha bomber's behaviour: scr_alpha_bomber_ai lowers its counters, enrages (for 180 AI
// steps, no sooner than 360 AI steps after the last rage ended or after its first AI step) once
// it is down to half its health, and runs the attack cycle against the nearest base wall while
// any stands (else the nearest player) from under 100 px: a burst of thirty grenades, with pauses
// of 30 frames and no new attack while a burst runs. Enraged it is tinted red and its cooldown
// and pauses run out faster. scr_alpha_bomber_chase walks one step toward the target at half the
// speed factor (two and a half times it enraged) and then faces it; scr_alphabomber_shoot lobs
// one grenade of the burst.
#include "game/scripts/enemy/shooter.h"

using namespace game;
using namespace game::enemy;

namespace {

const ShooterKind kAlphaBomber = {
    .range = 100, .pause = 30, .shots = 30, .wallsFirst = true, .facing = AimFacing::kNone,
    .spriteOnShot = false, .waitsForBurst = true, .charges = false,
    .attackSprite = shooter_asset::kAlphaAttack, .standSprite = shooter_asset::kAlphaStand,
    .shoot = bdl_Script_scr_alphabomber_shoot, .chase = bdl_Script_scr_alpha_bomber_chase};

bool AlphaEnraged(CInstance* self) { return My(self, V::spdbuff) > 0.0; }

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_alpha_bomber_ai, 1) {
  BDL_SCRIPT("bdl_Script_scr_alpha_bomber_ai", 1);
  SubMy(self, V::cooldown, 1.0);
  SubMy(self, V::spdbuff, 1.0);
  SubMy(self, V::loops, 1.0);
  SubMy(self, V::windup, 1.0);
  BDL_LINE(2);
  if (My(self, V::spdbuff) <= -360.0 && My(self, V::hp) <= My(self, V::maxhp) / 2.0) SetMy(self, V::spdbuff, 180.0);
  BDL_LINE(3);
  if (AlphaEnraged(self)) {
    SubMy(self, V::cooldown, 10.0);
    SubMy(self, V::delay, 4.0);
    SetOwn(self, V::image_blend, shooter_asset::kRed);
  } else {
    SetOwn(self, V::image_blend, shooter_asset::kWhite);
  }
  BDL_LINE(4);
  ShooterCycle(self, other, kAlphaBomber);
  return result;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_alpha_bomber_chase, 1) {
  BDL_SCRIPT("bdl_Script_scr_alpha_bomber_chase", 1);
  const bool enraged = AlphaEnraged(self);
  SetMy(self, V::spd, (enraged ? 2.5 : 0.5) * GetGlobal(V::enemySpeedMultiplier));
  SetOwn(self, V::image_blend, enraged ? shooter_asset::kRed : shooter_asset::kWhite);
  BDL_LINE(2);
  SetOwn(self, V::sprite_index, Sprite(shooter_asset::kAlphaWalk));
  SetOwn(self, V::image_speed, My(self, V::spd) / 3.0);
  BDL_LINE(3);
  if (!ChaseWallOrPlayer(self, other, ChaseFacing::kNone)) return result;
  BDL_LINE(4);
  SetOwn(self, V::image_xscale, Get(self, other, My(self, V::target), V::x) > Own(self, V::x) ? -1.0 : 1.0);
  return result;
}

// Run only from an AI step that found a player, so a target (a wall, else that player) exists.
BDL_DIRECT_SCRIPT(bdl_Script_scr_alphabomber_shoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_alphabomber_shoot", 1);
  SetMy(self, V::target, WallElsePlayer(self, other));
  BDL_LINE(2);
  LobGrenade(self, other, My(self, V::target), 70, false);
  BDL_LINE(3);
  SetMy(self, V::cooldown, 240.0);
  return result;
}

GAME_BINDER(scr_alpha_bomber_ai)
GAME_BINDER(scr_alpha_bomber_chase)
GAME_BINDER(scr_alphabomber_shoot)
