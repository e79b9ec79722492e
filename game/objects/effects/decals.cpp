// Ground decals and short flashes. Blood removes itself in its own Create (it
// shows nothing); oil lies at a random angle for 240 steps; a flash plays from
// frame 0 at half speed for 60 steps; the border pieces show a fixed frame; a
// tire mark lies 1200 drawn frames, fading over its last 61, and goes at the
// next Step when tire marks are hidden.
#include "game/objects/effects/effects.h"

using namespace game;

namespace {
// life -= 1; gone at 0.
void LiveOut(CInstance* self, CInstance* other) {
  SubMy(self, V::life, 1.0);
  if (My(self, V::life) <= 0.0) bdl::Ctx{self, other}.Call(F::instance_destroy);
}
void RandomAngleFor240(CInstance* self, CInstance* other) {
  SetOwn(self, V::image_angle, bdl::Ctx{self, other}.Call(F::irandom, bdl::Value(360.0)));
  SetMy(self, V::life, 240.0);
}
void StillFrame(CInstance* self, double frame) {
  SetOwn(self, V::image_index, frame);
  SetOwn(self, V::image_speed, 0.0);
}
}  // namespace

void bdl_Object_obj_blood_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_blood_Create_0");
  RandomAngleFor240(self, other);
  BDL_LINE(2);
  bdl::Ctx{self, other}.Call(F::instance_destroy);
}
void bdl_Object_obj_blood_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_blood_Step_0");
  LiveOut(self, other);
}

void bdl_Object_obj_oil_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_oil_Create_0");
  RandomAngleFor240(self, other);
}
void bdl_Object_obj_oil_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_oil_Step_0");
  LiveOut(self, other);
}

void bdl_Object_obj_flash_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_flash_Create_0");
  SetOwn(self, V::image_index, 0.0);
  SetOwn(self, V::image_speed, 0.5);
  SetMy(self, V::life, 60.0);
}
void bdl_Object_obj_flash_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_flash_Step_0");
  LiveOut(self, other);
}

void bdl_Object_obj_border_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_border_Create_0");
  StillFrame(self, 1.0);
}
void bdl_Object_obj_border1_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_border1_Create_0");
  StillFrame(self, 0.0);
}

void bdl_Object_obj_tiremarks_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tiremarks_Create_0");
  SetMy(self, V::maxdrawtime, 1200.0);
  SetMy(self, V::drawtime, My(self, V::maxdrawtime));
  SetOwn(self, V::image_xscale, 2.0);
  SetMy(self, V::dies, true);
  SetOwn(self, V::depth, 10000.0);
}
void bdl_Object_obj_tiremarks_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tiremarks_Step_0");
  if (!bdl::Truth(GetGlobal(V::Option_showtiremarks))) bdl::Ctx{self, other}.Call(F::instance_destroy);
}
// The mark still draws in the frame it is destroyed, its alpha just below 0 by
// then.
void bdl_Object_obj_tiremarks_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tiremarks_Draw_0");
  const bdl::Ctx c{self, other};
  if (bdl::Truth(My(self, V::dies))) SubMy(self, V::drawtime, 1.0);
  if (My(self, V::drawtime) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(2);
  if (My(self, V::drawtime) <= 60.0) SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 1.0 / 60.0);
  BDL_LINE(3);
  c.Call(F::draw_sprite_ext, Sprite(effects::spr::kTireMarks), bdl::Value(0.0), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle),
         bdl::Value(double(0xFFFFFF)), Own(self, V::image_alpha));
}
