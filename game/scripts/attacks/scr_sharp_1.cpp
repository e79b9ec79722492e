// scr_sharp_1(): slot one's Dodize step. Counts the timers down, keeps the gunman's speed and a
// running barrage going, then either gives control (special charge, regeneration, movement, the
// sprite and the shooting script unless dashing, the death check, facing) or holds the pose of the
// action that set delay. A hurt player is slowed and knocked back; in the room after class choice
// its health is kept full.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
// The side shot and the throw share sprite 367, so on screen causes 1 (facing sideways) and 2
// differ only in that cause 2 also sets the animation speed to 0.1.
constexpr int32_t kShotSide = 367, kShotDown = 369, kShotUp = 371, kThrowPose = 367, kPose5 = 368;
constexpr double kRefillRoom = 31;

bdl::Value Gunman(CInstance* self, CInstance* other, V v) { return Get(self, other, SelfTarget(), v); }
void SetGunman(CInstance* self, CInstance* other, V v, const RValue& value) {
  Set(self, other, SelfTarget(), v, value);
}
void GunmanRun(TScriptRoutine routine, CInstance* self, CInstance* other) {
  bdl::Value ignored;
  bdl::CallScript(routine, self, other, ignored);
}
// There is no floor: timers keep falling below 0, which is why readers compare with <= 0 rather
// than test for exactly 0.
void CountDown(CInstance* self, V v) { SetMy(self, v, bdl::Sub(My(self, v), 1.0)); }

void GunmanControl(CInstance* self, CInstance* other) {
  GunmanRun(bdl_Script_scr_specialRegen, self, other);
  bdl::Value ignored;
  bdl::CallScript(bdl_Script_scr_regen, self, other, ignored, GetGlobal(V::regenlvl));
  GunmanRun(bdl_Script_scr_movement, self, other);
  if (bdl::LessEq(My(self, V::dashtime), 0.0)) {
    GunmanRun(bdl_Script_scr_sprite_control, self, other);
    // This gate covers the whole input script, so the special waits for the cooldown as well as
    // the gun.
    if (bdl::LessEq(My(self, V::cooldown), 0.0)) GunmanRun(bdl_Script_scr_shoot, self, other);
  }
  GunmanRun(bdl_Script_scr_checkdeath, self, other);
  if (bdl::Greater(My(self, V::hp), My(self, V::player_maxhp))) SetMy(self, V::hp, My(self, V::player_maxhp));
  // An unchanged x matches neither test, so standing still or moving straight up or down keeps the
  // last facing.
  const bdl::Value x = Gunman(self, other, V::x), previous = Gunman(self, other, V::xprevious);
  if (bdl::Greater(x, previous))
    SetGunman(self, other, V::image_xscale, bdl::Value(-1.0));
  else if (bdl::Less(x, previous))
    SetGunman(self, other, V::image_xscale, bdl::Value(1.0));
}

void GunmanPose(CInstance* self, CInstance* other) {
  const bdl::Value cause = My(self, V::cause);
  if (bdl::Equal(cause, 1.0)) {
    SetGunman(self, other, V::sprite_index, Sprite(kShotSide));
    // Only exactly 270 or 90 replaces the side sprite; any other angle keeps it.
    const bdl::Value direction = Gunman(self, other, V::direction);
    if (bdl::Equal(direction, 270.0)) SetGunman(self, other, V::sprite_index, Sprite(kShotDown));
    if (bdl::Equal(direction, 90.0)) SetGunman(self, other, V::sprite_index, Sprite(kShotUp));
  }
  if (bdl::Equal(cause, 2.0)) {
    SetGunman(self, other, V::sprite_index, Sprite(kThrowPose));
    SetGunman(self, other, V::image_speed, bdl::Value(0.1));
  }
  if (bdl::Equal(cause, 5.0)) {
    SetGunman(self, other, V::sprite_index, Sprite(kPose5));
    SetGunman(self, other, V::image_speed, bdl::Value(0.0));
  }
  // Alpha flips between 1 and 0 on each step of a hit, which makes the blink.
  if (bdl::Equal(cause, 4.0)) {
    SetGunman(self, other, V::image_alpha,
              bdl::Value(bdl::Equal(Gunman(self, other, V::image_alpha), 1.0) ? 0.0 : 1.0));
  } else {
    SetGunman(self, other, V::image_angle, bdl::Value(0.0));
    SetGunman(self, other, V::image_alpha, bdl::Value(1.0));
  }
}

}  // namespace

RValue& bdl_Script_scr_sharp_1(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_sharp_1", 1);
  for (V timer : {V::delay, V::cooldown, V::inv, V::startup}) CountDown(self, timer);
  // Set afresh each step, so the division by mdf below never compounds: a hurt step moves at 1.85
  // / 2.5 = 0.74 x playerspeed.
  SetMy(self, V::dfspd, bdl::Mul(1.85, GetGlobal(V::playerspeed)));
  SetMy(self, V::mdf, 2.5);
  // Must precede the delay test: a burst sets delay to 4 and cause to 1, so this same step already
  // holds the shot pose, and a cause of 4 is overwritten. After the last burst delay reads 3, 2,
  // 1, then 0 returns control.
  if (bdl::GreaterEq(My(self, V::loops), 1.0)) GunmanRun(bdl_Script_scr_sharpspecial0, self, other);
  if (bdl::LessEq(My(self, V::delay), 0.0))
    GunmanControl(self, other);
  else
    GunmanPose(self, other);
  if (bdl::GreaterEq(My(self, V::delay), 1.0) && bdl::Equal(My(self, V::cause), 4.0)) {
    SetMy(self, V::dfspd, bdl::Div(My(self, V::dfspd), My(self, V::mdf)));
    GunmanRun(bdl_Script_scr_movement, self, other);
    GunmanRun(bdl_Script_scr_knockback, self, other);
  } else {
    // A blink can end on alpha 0, and the pose code no longer runs once delay is 0, so without
    // this reset the gunman could stay invisible.
    SetGunman(self, other, V::image_alpha, bdl::Value(1.0));
    SetMy(self, V::xnb, 0.0);
    SetMy(self, V::ynb, 0.0);
  }
  if (bdl::Equal(Gunman(self, other, V::room), kRefillRoom)) SetMy(self, V::hp, My(self, V::player_maxhp));
  return result;
}

GAME_BINDER(scr_sharp_1)
