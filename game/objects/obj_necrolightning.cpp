// The Necro Master's lightning bolt: it slides a little along its heading while slowing (and drifts
// back once its speed turns negative), plays its strike once and holds frame 10, fades from its
// 50th step and is gone in its 69th. It carries a collision shape only in the step after a Draw
// in which its life was a multiple of 10; players take its hit in their own event.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

void bdl_Object_obj_necrolightning_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necrolightning_Create_0");
  SetMy(self, V::maxlife, 50.0);
  SetMy(self, V::life, My(self, V::maxlife));
  SetMy(self, V::maxspeed, 2.0);
  SetMy(self, V::color, 8388736.0);
  SetOwn(self, V::image_xscale, 2.0);
  SetOwn(self, V::image_yscale, 2.0);
  SetOwn(self, V::speed, My(self, V::maxspeed));
}

void bdl_Object_obj_necrolightning_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necrolightning_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (Own(self, V::image_index) >= 10.0) {
    SetOwn(self, V::image_index, 10.0);
    SetOwn(self, V::image_speed, 0.0);
  } else {
    SetOwn(self, V::image_speed, 0.5);
  }
  BDL_LINE(2);
  SetOwn(self, V::speed, Own(self, V::speed) - My(self, V::maxspeed) / 60.0);
  BDL_LINE(3);
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.05);
  if (Own(self, V::image_alpha) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(4);
  SetOwn(self, V::image_angle, Own(self, V::direction));
}

void bdl_Object_obj_necrolightning_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necrolightning_Draw_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (bdl::Mod(My(self, V::life), bdl::Value(10.0)) == 0.0)
    SetOwn(self, V::sprite_index, Sprite(boss_asset::kNecroBolt));
  else
    SetOwn(self, V::sprite_index, -1.0);
  BDL_LINE(2);
  c.Call(F::draw_sprite_ext, Sprite(boss_asset::kNecroBolt), Own(self, V::image_index), Own(self, V::x),
         Own(self, V::y), Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle),
         My(self, V::color), Own(self, V::image_alpha));
  BDL_LINE(3);
  constexpr double kAll = -3;
  SetMy(self, V::f, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), bdl::Value(kAll)));
  SetOwn(self, V::depth, Get(self, other, My(self, V::f), V::depth) - 1.0);
  BDL_LINE(4);
  c.Run(bdl_Script_draw_trail, bdl::Value(16.0), bdl::Value(16.0), bdl::Value(8388736.0), Own(self, V::sprite_index),
        Bool(true), bdl::Value(0.5));
}
