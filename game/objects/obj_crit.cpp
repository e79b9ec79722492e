// The critical-hit pop-up: grows for 10 steps, spins, drifts up and fades out within 30 steps.
// White is the ordinary variant; red has its own sound and, the first time outside sandbox, the
// "Ouch!" achievement. Every pop-up made outside sandbox counts a critical hit.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kWhitePopSound = 19, kRedPopSound = 25, kOuchIcon = 568;
void CritSound(CInstance* self, CInstance* other, int32_t sound) {
  const bdl::Ctx c{self, other};
  // The last argument of audio_sound_gain is in milliseconds, so gain 10 is reached almost at
  // once.
  c.Call(F::audio_sound_gain, Sound(sound), bdl::Value(10.0), bdl::Value(0.15));
  c.Run(bdl_Script_scr_hurtsound, Sound(sound));
}
}  // namespace

void bdl_Object_obj_crit_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_crit_Create_0");
  SetMy(self, V::maxlife, 30.0);
  // A copy: changing maxlife later leaves the remaining life at 30 and alters only the animation
  // speed.
  SetMy(self, V::life, My(self, V::maxlife));
  SetMy(self, V::color, 16777215.0);
  SetMy(self, V::sizetimer, 10.0);
  SetMy(self, V::played, false);
  SetOwn(self, V::image_alpha, 1.0);
  SetOwn(self, V::image_xscale, 0.0);
  SetOwn(self, V::image_yscale, 0.0);
  // Lower depths draw later, which puts the pop-up over instances of higher depth.
  SetOwn(self, V::depth, -100000.0);
  BDL_LINE(2);
  // Counted before a creator can write `color`, so white and red pop-ups both add one.
  if (!bdl::Truth(GetGlobal(V::sandbox))) SetGlobal(V::headshots, GetGlobal(V::headshots) + 1.0);
}

void bdl_Object_obj_crit_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_crit_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetOwn(self, V::y, Own(self, V::y) - 0.5);
  SetMy(self, V::life, My(self, V::life) - 1.0);
  // Fading starts in step 10, when life reaches 20, and takes alpha from 1 to about 0 by life 1,
  // one step before the end.
  if (My(self, V::life) <= 20.0) SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.05);
  BDL_LINE(4);
  if (My(self, V::sizetimer) > 0.0) {
    SetMy(self, V::sizetimer, My(self, V::sizetimer) - 1.0);
    // Ten additions of 0.125 bring the scale from 0 to 1.25, and growth ends in the step the fade
    // begins.
    for (V scale : {V::image_xscale, V::image_yscale}) SetOwn(self, scale, Own(self, scale) + 0.125);
  }
  BDL_LINE(5);
  // The sound waits for the first Step because `color` is still white in Create; a creator can set
  // it in between. Other colours stay silent, yet still set `played`.
  if (!bdl::Truth(My(self, V::played))) {
    const bdl::Value colour = My(self, V::color);
    if (colour == 16777215.0) CritSound(self, other, kWhitePopSound);
    if (colour == 255.0) {
      CritSound(self, other, kRedPopSound);
      // `nutarrow` is global, so later red pop-ups skip the award.
      if (!bdl::Truth(GetGlobal(V::nutarrow)) && !bdl::Truth(GetGlobal(V::sandbox))) {
        SetGlobal(V::nutarrow, true);
        SetGlobal(V::achievement_start, true);
        SetGlobal(V::achievement_rarity, 1.0);
        SetGlobal(V::icon_sprite, Sprite(kOuchIcon));
        static const bdl::ConstString kOuch("Ouch!# That's gotta hurt!");
        SetGlobal(V::achievement_text, c.Call(F::string, kOuch));
      }
    }
    SetMy(self, V::played, true);
  }
  BDL_LINE(6);
  SetOwn(self, V::image_speed, 16.0 / My(self, V::maxlife));
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_crit_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_crit_Draw_0");
  const bdl::Ctx c{self, other};
  // Turns 9 to 14 degrees per Draw, not per Step.
  const bdl::Value spin = c.Call(F::irandom_range, bdl::Value(1.0), bdl::Value(6.0)) + 8.0;
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + spin);
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), My(self, V::color),
         Own(self, V::image_alpha));
}
