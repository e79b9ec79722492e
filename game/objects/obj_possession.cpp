// The ghost player's possession orb: flies as its thrower set it and is removed
// when its life runs out. An enemy that touches it turns in its own collision
// event.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kOrbSprite = 551, kOrbSound = 12;
}  // namespace

void bdl_Object_obj_possession_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_possession_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::home, false);
  SetMy(self, V::life, 60.0);
  SetMy(self, V::pierce, 1.0);
  SetMy(self, V::damage, 3.0);
  SetOwn(self, V::image_xscale, 2.0);
  SetOwn(self, V::image_yscale, 2.0);
  SetOwn(self, V::sprite_index, Sprite(kOrbSprite));
  c.Call(F::audio_play_sound, Sound(kOrbSound), bdl::Value(1.0), Bool(false));
}

void bdl_Object_obj_possession_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_possession_Step_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::life, My(self, V::life) - 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}
