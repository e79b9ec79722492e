// The Necro Master's fire: it grows to 1.5 in 10 steps, flies straight on at a speed that rises by
// 5 % every step without limit, fades over its last 20 steps and is gone in its 180th.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

// Create fills the counters that Step runs down, and Draw shows the result. Growth and life are
// counted separately from their own maxima, so either can be changed without touching the other.
void bdl_Object_obj_necrofire_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necrofire_Create_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::speed, 0.25);
  SetOwn(self, V::image_speed, 0.75);
  c.Run(bdl_Script_scr_hurtsound, Sound(boss_asset::kFireSound));
  SetMy(self, V::growtimemax, 10.0);
  SetMy(self, V::growtime, My(self, V::growtimemax));
  SetMy(self, V::maxsize, 1.5);
  SetMy(self, V::size, 0.0);
  SetMy(self, V::damage, 5.0);
  SetMy(self, V::maxlife, 180.0);
  SetMy(self, V::life, My(self, V::maxlife));
}

void bdl_Object_obj_necrofire_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necrofire_Step_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::speed, Own(self, V::speed) * 1.05);
  BDL_LINE(2);
  if (My(self, V::growtime) > 0.0) {
    SubMy(self, V::growtime, 1.0);
    // Each step adds 1.5 / 10 = 0.15, so the tenth brings size to 1.5. The division runs only
    // while growtime, which starts as a copy of growtimemax, is above 0.
    AddMy(self, V::size, My(self, V::maxsize) / My(self, V::growtimemax));
    SetOwn(self, V::image_xscale, My(self, V::size));
    SetOwn(self, V::image_yscale, My(self, V::size));
  }
  BDL_LINE(3);
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  // Twenty steps of 0.05 use up an alpha of 1, so this amount and the 20 above belong together.
  if (My(self, V::life) <= 20.0) SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.05);
}

void bdl_Object_obj_necrofire_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_necrofire_Draw_0");
  const bdl::Ctx c{self, other};
  // The heading serves as the drawn angle, so the picture turns while image_angle stays as it was.
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::direction), bdl::Value(16777215.0),
         Own(self, V::image_alpha));
}
