// The game-over card: pauses the sound and plays the game-over sound, waits 140 steps, then
// shrinks the card over 60 steps and goes to rm_gameover. Not persistent: it ends with the room
// change it asked for.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kCardSprite = 22;
}  // namespace

void bdl_Object_obj_gameover_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gameover_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // Steps left before the shrink. Step lowers this before testing it, so the 140th step is already
  // the first that shrinks.
  SetMy(self, V::startup, 140.0);
  // Full size follows the room's width: a room 1200 wide gives 60, and Step then takes 1 off per
  // step.
  SetMy(self, V::dfscale, Own(self, V::room_width) / 20.0);
  SetMy(self, V::scale, My(self, V::dfscale));
  SetMy(self, V::fromdeath, true);
  SetOwn(self, V::image_xscale, My(self, V::dfscale));
  SetOwn(self, V::image_yscale, My(self, V::dfscale));
  BDL_LINE(2);
  SetOwn(self, V::depth, -1000000000.0);
  BDL_LINE(3);
  // The pause comes first, because it would otherwise silence the game-over sound as well.
  c.Call(F::audio_pause_all);
  c.Run(bdl_Script_scr_hurtsound, Sound(snd::kGameOver));
}

void bdl_Object_obj_gameover_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gameover_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // Destroying the instance does not leave the event, so the lines below still run.
  if (Own(self, V::room) == RoomRef(room::kShop)) c.Call(F::instance_destroy);
  BDL_LINE(2);
  SetMy(self, V::startup, My(self, V::startup) - 1.0);
  const bdl::Value step = My(self, V::dfscale) / 60.0;
  BDL_LINE(3);
  if (bdl::Truth(My(self, V::fromdeath))) {
    if (My(self, V::startup) <= 0.0) {
      SetMy(self, V::scale, My(self, V::scale) - step);
      if (My(self, V::scale) <= 0.0) {
        // Held at zero, because a negative scale would draw the card mirrored and growing.
        SetMy(self, V::scale, 0.0);
        c.Call(F::room_goto, RoomRef(room::kGameOver));
      }
    }
  }
  BDL_LINE(4);
  // The reverse run does not wait for startup, and ends the card once it is back at full size.
  if (!bdl::Truth(My(self, V::fromdeath))) {
    SetMy(self, V::scale, My(self, V::scale) + step);
    if (My(self, V::scale) >= My(self, V::dfscale)) c.Call(F::instance_destroy);
  }
  BDL_LINE(5);
  SetOwn(self, V::image_xscale, My(self, V::scale));
  SetOwn(self, V::image_yscale, My(self, V::scale));
}

void bdl_Object_obj_gameover_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gameover_Draw_64");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  // Nothing shows during the wait. The first card drawn has already lost a sixtieth: 59 instead of
  // 60 in a room 1200 wide.
  if (!(My(self, V::startup) <= 0.0)) return;
  c.Call(F::draw_sprite_ext, Sprite(kCardSprite), bdl::Value(0.0), c.Call(F::display_get_width) / 4.0,
         c.Call(F::display_get_height) / 4.0, Own(self, V::image_xscale), Own(self, V::image_yscale),
         Own(self, V::image_angle), bdl::Value(16777215.0), Own(self, V::image_alpha));
}
