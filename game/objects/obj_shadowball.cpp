// The shadow ball: it grows to 1.5 in 10 steps, curls along a jittery path while it speeds up to
// its top speed, and fades over the last 20 steps of its life. Its lifetime is the `maxlife` its
// creator leaves it, also when the creator sets it after the Create. Players take its damage in
// their own event, on every step of contact.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

void bdl_Object_obj_shadowball_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shadowball_Create_0");
  SetOwn(self, V::speed, 0.0);
  SetOwn(self, V::image_speed, 0.75);
  SetMy(self, V::speedfactor, 0.25);
  SetMy(self, V::growtimemax, 10.0);
  SetMy(self, V::growtime, My(self, V::growtimemax));
  SetMy(self, V::maxsize, 1.5);
  SetMy(self, V::size, 0.0);
  SetMy(self, V::damage, 10.0 * GetGlobal(V::enemyDamageMultiplier));
  SetMy(self, V::spin, 25.0);
  SetMy(self, V::maxlife, 1500.0);
  SetMy(self, V::life, My(self, V::maxlife));
  SetMy(self, V::lifeset, My(self, V::maxlife));
  SetMy(self, V::maxspeed, 6.0);
}

void bdl_Object_obj_shadowball_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shadowball_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetOwn(self, V::direction,
         Own(self, V::direction) + My(self, V::spin) + c.Call(F::irandom_range, bdl::Value(-30.0), bdl::Value(30.0)));
  BDL_LINE(2);
  SetOwn(self, V::speed, Own(self, V::speed) + My(self, V::speedfactor));
  if (Own(self, V::speed) >= My(self, V::maxspeed)) SetOwn(self, V::speed, My(self, V::maxspeed));
  BDL_LINE(3);
  if (My(self, V::growtime) > 0.0) {
    SubMy(self, V::growtime, 1.0);
    AddMy(self, V::size, My(self, V::maxsize) / My(self, V::growtimemax));
    SetOwn(self, V::image_xscale, My(self, V::size));
    SetOwn(self, V::image_yscale, My(self, V::size));
  }
  BDL_LINE(4);
  // A lifetime handed over after the Create counts from the ball's creation.
  if (My(self, V::maxlife) != My(self, V::lifeset)) {
    AddMy(self, V::life, My(self, V::maxlife) - My(self, V::lifeset));
    SetMy(self, V::lifeset, My(self, V::maxlife));
  }
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
  if (My(self, V::life) <= 20.0) SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 0.05);
}

void bdl_Object_obj_shadowball_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shadowball_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), bdl::Value(0.0), bdl::Value(16777215.0),
         Own(self, V::image_alpha));
}
