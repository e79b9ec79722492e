// scr_custom1(): the free-roam player's step. The lock (`delay`), the item's wait (`cooldown`) and
// `inv` count down, and the base speed is 1.75. A free step (delay run out) regenerates, moves
// (or rides the nearest plane while seated), picks the sprite and, unless dashing, acts with the
// item in hand once its wait is over, then checks for death, caps health and faces the way it
// moved. A busy step shows what the lock is for by `cause`: 1 the standing pose of the direction
// (and nothing else), 3 the sword spin while stamina lasts (ended into 1 without it), 2 the
// throwing pose, 4 a blink every step; any other keeps the player unturned and seen. Knock-back
// runs while a hit's lock lasts and is cleared otherwise; in the shop room health is full.
//
// The spin, each busy step: the five sword tests (no sword in hand ends it), 0.05 of the sword's
// wear, 1 stamina, the stamina pause, speed 3; Space cancels it; the player moves, `change`
// counts down, the side sprite flips at half the period, and at the period's end the spin turns
// a quarter clockwise on screen (right, down, left, up).
//
// scr_custom_sprite_control(): walking (side, or up when facing up, at spd / 5) when the player
// moved since the last step, else standing still by the direction (side, down, up).
#include "game/scripts/player/player_control.h"
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;
namespace fa = game::freeroam::freeroam_asset;

namespace {

// Facing by the last move: the side sprites face left, so moving right turns them round.
void FaceByMotion(CInstance* self) {
  const bdl::Value x = Own(self, V::x), before = Own(self, V::xprevious);
  if (x > before) SetOwn(self, V::image_xscale, -1.0);
  else if (x < before) SetOwn(self, V::image_xscale, 1.0);
}

void SetSprite(CInstance* self, int32_t sprite) { SetOwn(self, V::sprite_index, Sprite(sprite)); }

// The standing pose of the direction: side, down (270) or up (90).
void StandingPose(CInstance* self) {
  SetSprite(self, fa::kStandSide);
  const bdl::Value direction = Own(self, V::direction);
  if (direction == 270.0) SetSprite(self, fa::kStandDown);
  if (direction == 90.0) SetSprite(self, fa::kStandUp);
}

// One quarter of the spin's turn, by the first rule that matches.
void SpinQuarter(CInstance* self) {
  const bdl::Value sprite = Own(self, V::sprite_index), direction = Own(self, V::direction);
  int32_t nextSprite = -1;
  double nextDirection = 0;
  if (sprite == double(fa::kStandSide) && direction == 0.0) {
    nextSprite = fa::kStandDown, nextDirection = 270;
  } else if (direction == 270.0) {
    nextSprite = fa::kStandSide, nextDirection = 180;
  } else if (sprite == double(fa::kStandSide)) {
    nextSprite = fa::kStandUp, nextDirection = 90;
  } else if (sprite == double(fa::kStandUp)) {
    nextSprite = fa::kStandSide, nextDirection = 0;
  }
  SetOwn(self, V::direction, nextDirection);
  if (nextSprite < 0) return;
  SetSprite(self, nextSprite);
  SetMy(self, V::change, My(self, V::changespeed));
}

void SpinStep(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (!SwordInHand(self, other)) {
    SetMy(self, V::cause, 1.0);
    return;
  }
  c.Run(bdl_Script_scr_decrease_durability, bdl::Value(0.05));
  SubMy(self, V::stam, 1.0);
  SetMy(self, V::cd, 60.0);
  SetMy(self, V::dfspd, 3.0);
  if (bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(key::kSpace)))) {
    SetMy(self, V::delay, 0.0);
    SetMy(self, V::cooldown, 0.0);
    SetMy(self, V::cause, 1.0);
  }
  c.Run(bdl_Script_scr_movement);
  SubMy(self, V::change, 1.0);
  if (My(self, V::change) == My(self, V::changespeed) / 2.0)
    SetOwn(self, V::image_xscale, Own(self, V::image_xscale) == 1.0 ? -1.0 : 1.0);
  if (My(self, V::cause) == 1.0) FaceByMotion(self);
  if (My(self, V::change) <= 0.0) SpinQuarter(self);
}

void FreeStep(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_regen, GetGlobal(V::regenlvl));
  if (bdl::Truth(My(self, V::invehicle))) {
    if (bdl::Truth(c.Call(F::instance_exists, Object(fa::kPlane)))) {
      SetMy(self, V::s, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(fa::kPlane)));
      const bdl::Value plane = My(self, V::s);
      SetOwn(self, V::x, Get(self, other, plane, V::x));
      SetOwn(self, V::y, Get(self, other, plane, V::y));
    }
  } else {
    c.Run(bdl_Script_scr_movement);
  }
  if (My(self, V::dashtime) <= 0.0) {
    c.Run(bdl_Script_scr_custom_sprite_control);
    if (My(self, V::cooldown) <= 0.0) c.Run(bdl_Script_scr_customshoot);
  }
  c.Run(bdl_Script_scr_checkdeath);
  if (My(self, V::hp) > My(self, V::player_maxhp)) SetMy(self, V::hp, My(self, V::player_maxhp));
  FaceByMotion(self);
}

void BusyStep(CInstance* self, CInstance* other) {
  if (My(self, V::cause) == 1.0) {
    StandingPose(self);
    return;
  }
  if (My(self, V::cause) == 3.0) {
    if (My(self, V::stam) > 0.0) SpinStep(self, other);
    else SetMy(self, V::cause, 1.0);
  }
  if (My(self, V::cause) == 2.0) {
    SetSprite(self, fa::kThrowPose);
    SetOwn(self, V::image_speed, 0.1);
  }
  if (My(self, V::cause) == 4.0) {
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) == 1.0 ? 0.0 : 1.0);
  } else {
    SetOwn(self, V::image_angle, 0.0);
    SetOwn(self, V::image_alpha, 1.0);
  }
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_custom1, 1) {
  BDL_SCRIPT("bdl_Script_scr_custom1", 1);
  SubMy(self, V::delay, 1.0);
  SubMy(self, V::cooldown, 1.0);
  SubMy(self, V::inv, 1.0);
  SetMy(self, V::dfspd, 1.75);
  BDL_LINE(2);
  if (My(self, V::delay) <= 0.0) FreeStep(self, other);
  else BusyStep(self, other);
  BDL_LINE(3);
  KitStepClose(self, other);  // knock-back while a hit's lock runs, full health in the shop
  return result;
}

GAME_BINDER(scr_custom1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_custom_sprite_control, 1) {
  BDL_SCRIPT("bdl_Script_scr_custom_sprite_control", 1);
  const bool moved = Own(self, V::x) != Own(self, V::xprevious) || Own(self, V::y) != Own(self, V::yprevious);
  if (moved) {
    SetSprite(self, fa::kWalkSide);
    SetOwn(self, V::image_speed, My(self, V::spd) / 5.0);
    if (Own(self, V::direction) == 90.0) SetSprite(self, fa::kWalkUp);
  } else {
    SetOwn(self, V::image_speed, 0.0);
    StandingPose(self);
  }
  return result;
}

GAME_BINDER(scr_custom_sprite_control)
