// S. Ravu's sword storm and the stand-alone spin. scr_sward_special(): one step
// of the storm; the countdown falls by 2 a call. While it is between 60 and 120
// he whirls (flipping, a fire spiral, the sprite rotation and a fresh large
// spin hitbox every step); from 60 down he plays the eleven-frame finishing
// pose; at 10 one stored special is spent and an EMP wave of 100 x the attack
// level leaves along his facing. scr_swardspin_fire(angle step): five fire
// projectiles on one line that turns with the countdown. scr_swordspin(): a
// spin like the counter's, with a smaller hitbox and a longer lock.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kStormCounter = 68, kStormFire = 46, kStormHitboxSprite = 580, kStormFinish = 456,
                  kStormSpinPose = 359, kStormSound = 28, kStormSwing = 439, kStormSwingDown = 435, kStormSwingUp = 446;

bdl::Value StormCreate(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  return c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(object));
}
bdl::Value StormLife() { return 120.0 - 3.5 * GetGlobal(V::cooldown_bonus); }

void StormWhirl(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::change, My(self, V::change) - 1.0);
  if (My(self, V::change) <= My(self, V::changespeed) / 2.0)
    SetOwn(self, V::image_xscale, bdl::Value(Own(self, V::image_xscale) == 1.0 ? -1.0 : 1.0));
  c.Run(bdl_Script_scr_swardspin_fire, bdl::Value(7.5));
  if (My(self, V::change) <= 0.0) {
    const bdl::Value sprite = Own(self, V::sprite_index);
    int32_t next = -1;
    if (sprite == double(kStormSwing))
      next = kStormSwingDown;
    else if (sprite == double(kStormSwingDown))
      next = kStormSwingUp;
    else if (sprite == double(kStormSwingUp))
      next = kStormSwing;
    if (next >= 0) {
      SetOwn(self, V::sprite_index, Sprite(next));
      SetMy(self, V::change, My(self, V::changespeed));
    }
  }
  // a fresh hitbox every whirl step; it goes at its first step, as the player
  // is not spinning
  SetMy(self, V::i, StormCreate(self, other, kStormCounter));
  const bdl::Value hitbox = My(self, V::i);
  Set(self, other, hitbox, V::sprite_index, Sprite(kStormHitboxSprite));
  Set(self, other, hitbox, V::speed, 0.0);
  SetOn(self, other, hitbox, V::playerid, My(self, V::playerid));
  SetOn(self, other, hitbox, V::damage, 0.5);
  SetOn(self, other, hitbox, V::life, StormLife());
  Set(self, other, hitbox, V::image_xscale, 4.0);
  Set(self, other, hitbox, V::image_yscale, 4.0);
  const bdl::Value facing = Own(self, V::direction);
  Set(self, other, hitbox, V::direction, facing);
  Set(self, other, hitbox, V::image_angle, facing);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_sward_special, 1) {
  BDL_SCRIPT("bdl_Script_scr_sward_special", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value countdown = My(self, V::spcountdown);
  if (countdown > 60.0 && countdown < 120.0) StormWhirl(self, other);
  BDL_LINE(2);  // the finishing pose: the last test that holds picks the frame
  const bdl::Value n = c.Call(F::round, My(self, V::spcountdown));
  struct Frame {
    bool holds;
    double index;
  };
  const Frame kFrames[] = {
      {n == 60.0, 0}, {n == 56.0, 1},  {n == 52.0, 2},
      {n == 48.0, 3}, {n == 44.0, 4},  {n < 40.0 && My(self, V::spcountdown) > 20.0, 5},
      {n <= 18.0, 6}, {n <= 16.0, 7},  {n <= 14.0, 8},
      {n <= 12.0, 9}, {n <= 10.0, 10},
  };
  for (const Frame& frame : kFrames) {
    if (!frame.holds) continue;
    SetOwn(self, V::sprite_index, Sprite(kStormFinish));
    SetOwn(self, V::image_speed, bdl::Value(0.0));
    SetOwn(self, V::image_index, bdl::Value(frame.index));
  }
  BDL_LINE(3);
  if (n == 10.0) {
    SetMy(self, V::grenades, My(self, V::grenades) - 1.0);
    c.Run(bdl_Script_scr_emp, 100.0 * GetGlobal(V::gunlvl));
  }
  SetMy(self, V::spcountdown, My(self, V::spcountdown) - 2.0);
  return result;
}

GAME_BINDER(scr_sward_special)

BDL_DIRECT_SCRIPT(bdl_Script_scr_swardspin_fire, 1) {
  BDL_SCRIPT("bdl_Script_scr_swardspin_fire", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value step(bdl::Arg(argc, argv, 0));
  for (int n = 0; n < 5; ++n) {
    SetMy(self, V::bullet, StormCreate(self, other, kStormFire));
    const bdl::Value fire = My(self, V::bullet);
    Set(self, other, fire, V::direction, My(self, V::spcountdown) * step);
    Set(self, other, fire, V::speed, 6.0 + c.Call(F::irandom_range, bdl::Value(-1.0), bdl::Value(3.0)));
    SetOn(self, other, fire, V::pierce, 120.0);
    SetOn(self, other, fire, V::damage, 0.25);
    SetOn(self, other, fire, V::playerid, My(self, V::playerid));
  }
  return result;
}

GAME_BINDER(scr_swardspin_fire)

BDL_DIRECT_SCRIPT(bdl_Script_scr_swordspin, 1) {
  BDL_SCRIPT("bdl_Script_scr_swordspin", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::audio_play_sound, Sound(kStormSound), bdl::Value(10.0), Bool(false));
  SetMy(self, V::i, StormCreate(self, other, kStormCounter));
  const bdl::Value hitbox = My(self, V::i);
  Set(self, other, hitbox, V::sprite_index, Sprite(kStormHitboxSprite));
  Set(self, other, hitbox, V::speed, 0.0);
  SetOn(self, other, hitbox, V::life, StormLife());
  Set(self, other, hitbox, V::image_xscale, 1.5);
  Set(self, other, hitbox, V::image_yscale, 1.5);
  const bdl::Value facing = Own(self, V::direction);
  Set(self, other, hitbox, V::direction, facing);
  Set(self, other, hitbox, V::image_angle, facing);
  SetOn(self, other, hitbox, V::playerid, My(self, V::playerid));
  SetOwn(self, V::sprite_index, Sprite(kStormSpinPose));
  SetMy(self, V::cause, 3.0);
  SetMy(self, V::change, My(self, V::changespeed));
  SetMy(self, V::cooldown, StormLife());
  SetMy(self, V::delay, StormLife());
  return result;
}

GAME_BINDER(scr_swordspin)
