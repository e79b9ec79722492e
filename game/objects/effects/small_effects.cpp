// Small effect objects. A guard shard flies off spinning, slows a little and fades out over 18
// drawn frames, pushing enemies aside on the way. A projectile fragment flies on with the
// projectile's sprite, shrinking and fading to nothing over 10 drawn frames. A grass tuft stands
// still until a player touches it. sleepobj is a test object that stops the whole game for ten
// seconds when space is pressed; no room places it.
#include "game/objects/effects/effects.h"
#include "game/scripts/utilities/utilities.h"

using namespace game;

namespace {
constexpr int32_t kFragmentSprite = 627;
}

void bdl_Object_obj_guardBreak_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_guardBreak_Create_0");
  const bdl::Ctx c{self, other};
  const auto between = [&](double a, double b) { return c.Call(F::irandom_range, bdl::Value(a), bdl::Value(b)); };
  SetMy(self, V::drawColor, double(0xFFFFFF));
  SetMy(self, V::dirOffset, between(0, 15) + 45.0);
  SetMy(self, V::mass, 20.0);
  BDL_LINE(2);
  SetOwn(self, V::image_alpha, 0.9);
  SetOwn(self, V::image_xscale, between(1, 4) * 0.5);
  SetOwn(self, V::image_yscale, Own(self, V::image_xscale));
  BDL_LINE(3);
  SetMy(self, V::spin, between(6, 9));
  SetOwn(self, V::speed, between(3, 7));
}
void bdl_Object_obj_guardBreak_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_guardBreak_Collision_obj_enemy");
  bdl::Ctx{self, other}.Run(bdl_Script_scr_BasicCollision);
}
// The shard still turns and draws, at opacity 0, in the frame it is destroyed.
void bdl_Object_obj_guardBreak_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_guardBreak_Draw_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::speed, Own(self, V::speed) - 0.05);
  SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.05);
  if (Own(self, V::image_alpha) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(2);
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + My(self, V::spin));
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle), My(self, V::drawColor),
         Own(self, V::image_alpha));
}

void bdl_Object_obj_proj_disperse_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_proj_disperse_Create_0");
  SetMy(self, V::disperseTimeMax, 10.0);
  SetMy(self, V::disperseTime, My(self, V::disperseTimeMax));
  SetMy(self, V::alpha, 1.0);
  SetOwn(self, V::sprite_index, Sprite(kFragmentSprite));
  SetOwn(self, V::direction, 0.0);
  SetMy(self, V::sizeMax, 1.0);
  SetMy(self, V::size, My(self, V::sizeMax));
}
void bdl_Object_obj_proj_disperse_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_proj_disperse_Draw_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::alpha, bdl::Value(1.0) / My(self, V::disperseTimeMax));
  SubMy(self, V::size, My(self, V::sizeMax) / My(self, V::disperseTimeMax));
  BDL_LINE(2);
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         My(self, V::size), My(self, V::size), Own(self, V::direction), bdl::Value(double(0xFFFFFF)),
         My(self, V::alpha));
  BDL_LINE(3);
  SubMy(self, V::disperseTime, 1.0);
  if (My(self, V::disperseTime) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_grass_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_grass_Create_0");
  SetOwn(self, V::image_speed, 0.0);
}
void bdl_Object_obj_grass_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_grass_Step_0");
  bdl::Ctx{self, other}.Run(bdl_Script_scr_grass_animation);
}

void bdl_Object_sleepobj_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_sleepobj_Draw_0");
  static const bdl::ConstString kText("Press spacebar to sleep 10 seconds");
  bdl::Ctx{self, other}.Run(bdl_Script_action_draw_text, kText, bdl::Value(0.0), bdl::Value(0.0));
}
void bdl_Object_sleepobj_KeyPress_32(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_sleepobj_KeyPress_32");
  bdl::Ctx{self, other}.Run(bdl_Script_sleep, bdl::Value(10000.0));
}
