// Vavu & Ridudor's flintlock and cutlass, fired when their wind-up runs out.
// scr_flintlock(): one musket ball from the pair's position, up to 3 degrees to the right of the
// facing (the drawn angle stays on the facing), homing, stronger with the attack level; one of
// three pistol shots, restarted if it is still sounding; the pair freeze for half the cooldown.
// scr_cutlass(): the swing sound and an undrawn slash 32 pixels ahead on the four main facings
// (on the pair for any other heading), whose damage the enemies work out; the pair freeze for the
// whole cooldown, the swing timers for half of it.
#include "game/scripts/attacks/vavu_ridudor.h"

using namespace game;
using namespace game::pirate;

namespace {
constexpr double kCutlassReach = 32;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_flintlock, 1) {
  BDL_SCRIPT("bdl_Script_scr_flintlock", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value ball = PirateMake(self, other, Object(pirate_asset::kMusketBall));
  Set(self, other, ball, V::speed, 9.0);
  SetOn(self, other, ball, V::life, 40.0);
  SetOn(self, other, ball, V::damage, 7.0 + 3.5 * (GetGlobal(V::gunlvl) - 1.0));
  SetOn(self, other, ball, V::home, Bool(true));
  SetOn(self, other, ball, V::playerid, My(self, V::playerid));
  const bdl::Value facing = Own(self, V::direction);
  Set(self, other, ball, V::direction, facing + PirateRange(self, other, -3, 0));
  Set(self, other, ball, V::image_angle, facing);
  SetMy(self, V::cause, 1.0);
  SetMy(self, V::cooldown, 70.0 - 2.0 * GetGlobal(V::cooldown_bonus));
  SetMy(self, V::delay, My(self, V::cooldown) / 2.0);
  BDL_LINE(5);
  SetMy(self, V::s, PirateRange(self, other, 1, 3));
  SetMy(self, V::snd, Sound(pirate_asset::kPistolSound1));
  static const int32_t kPistolSounds[3] = {pirate_asset::kPistolSound1, pirate_asset::kPistolSound2,
                                           pirate_asset::kPistolSound3};
  for (int n = 1; n <= 3; ++n)
    if (My(self, V::s) == double(n)) SetMy(self, V::snd, Sound(kPistolSounds[n - 1]));
  c.Run(bdl_Script_scr_hurtsound, My(self, V::snd));
  return result;
}

GAME_BINDER(scr_flintlock)

BDL_DIRECT_SCRIPT(bdl_Script_scr_cutlass, 1) {
  BDL_SCRIPT("bdl_Script_scr_cutlass", 1);
  const bdl::Ctx c{self, other};
  c.Call(F::audio_play_sound, Sound(pirate_asset::kSwingSound), bdl::Value(10.0), Bool(false));
  const bdl::Value slash = PirateMake(self, other, Object(pirate_asset::kCutlassHitbox));
  Set(self, other, slash, V::sprite_index, Sprite(pirate_asset::kCutlassSprite));
  Set(self, other, slash, V::speed, 0.0);
  SetOn(self, other, slash, V::life, 1.0);
  SetOn(self, other, slash, V::playerid, My(self, V::playerid));
  SetOn(self, other, slash, V::crit, Bool(false));
  const bdl::Value facing = Own(self, V::direction);
  Set(self, other, slash, V::direction, facing);
  Set(self, other, slash, V::image_angle, facing);
  BDL_LINE(5);  // ahead on the four main facings only, each tested on its own
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  if (facing == 0.0) Set(self, other, slash, V::x, x + kCutlassReach);
  if (facing == 180.0) Set(self, other, slash, V::x, x - kCutlassReach);
  if (facing == 90.0) Set(self, other, slash, V::y, y - kCutlassReach);
  if (facing == 270.0) Set(self, other, slash, V::y, y + kCutlassReach);
  Set(self, other, slash, V::image_xscale, -2.8);
  Set(self, other, slash, V::image_yscale, 2.45);
  Set(self, other, slash, V::visible, Bool(false));
  SetMy(self, V::cause, 1.0);
  SetMy(self, V::cooldown, 40.0 - 4.0 * GetGlobal(V::cooldown_bonus));
  SetMy(self, V::delay, 40.0 - 4.0 * GetGlobal(V::cooldown_bonus));
  SetMy(self, V::maxswingtime, My(self, V::delay) / 2.0);
  SetMy(self, V::swingtime, My(self, V::delay) / 2.0);
  return result;
}

GAME_BINDER(scr_cutlass)
