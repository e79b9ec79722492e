// The standing counter field: an aqua arc 1.2 times the counter-slash size that stays where it is
// made for 120 steps and is gone in its 120th, with the slash sound at its making. It deals
// nothing and has no contacts of its own: the enemy bullets and beam segments that touch it turn
// back as player bullets in their own collision events. Nothing in the game makes one.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kFieldSprite = 580, kFieldSound = 28;
constexpr double kFieldAqua = 16776960;
}  // namespace

void bdl_Object_obj_counterold_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_counterold_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::life, 120.0);
  SetOwn(self, V::image_xscale, 1.2);
  SetOwn(self, V::image_yscale, 1.2);
  c.Call(F::audio_play_sound, Sound(kFieldSound), bdl::Value(1.0), Bool(false));
  BDL_LINE(2);
  SetMy(self, V::damage, 0.0);
  SetMy(self, V::playerid, 0.0);
  SetMy(self, V::crit, false);
  SetMy(self, V::color, kFieldAqua);
}

void bdl_Object_obj_counterold_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_counterold_Step_0");
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) bdl::Ctx{self, other}.Call(F::instance_destroy);
}

void bdl_Object_obj_counterold_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_counterold_Draw_0");
  bdl::Ctx{self, other}.Call(F::draw_sprite_ext, Sprite(kFieldSprite), Own(self, V::image_index), Own(self, V::x),
                             Own(self, V::y), Own(self, V::image_xscale), Own(self, V::image_yscale),
                             Own(self, V::image_angle), My(self, V::color), Own(self, V::image_alpha));
}
