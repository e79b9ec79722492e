// A falling arrow of the arrow rain. It drops by `fallRate` and drifts by
// `sideRate` each step, rolls once for fire, and on reaching its landing line
// leaves a lying arrow (and a fire patch when burning) and goes. Its mask is on
// only within 100 px of the landing line, where a shadow under it shrinks as it
// comes down. The life and fade only bound an arrow that never lands.
#include <cmath>

#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kRainSprite = 568, kRainFlame = 354, kRainShadow = 138, kRainStuck = 421, kRainFire = 46;
constexpr double kRainWhite = 16777215;

bdl::Value RainMakeHere(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  return c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(object));
}
void RainDraw(CInstance* self, CInstance* other, int32_t sprite, const RValue& x, const RValue& y, double scale,
              const RValue& angle, const RValue& alpha) {
  const bdl::Ctx c{self, other};
  const bdl::Value s(scale);
  c.Call(F::draw_sprite_ext, Sprite(sprite), bdl::Value(0.0), x, y, s, s, angle, bdl::Value(kRainWhite), alpha);
}
}  // namespace

void bdl_Object_obj_arrow_rain_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_arrow_rain_Create_0");
  SetMy(self, V::checked, false);
  SetMy(self, V::isfire, false);
  SetMy(self, V::maxlife, 600.0);
  SetMy(self, V::life, My(self, V::maxlife));
  SetMy(self, V::damage, 3.0);
  SetMy(self, V::landingY, 0.0);
  SetOwn(self, V::image_xscale, 0.8);
  SetOwn(self, V::image_yscale, 0.8);
  SetOwn(self, V::sprite_index, Sprite(kRainSprite));
  SetMy(self, V::fallRate, 8.0);
  SetMy(self, V::shadowalpha, 1.0);
  SetMy(self, V::sizedraw, 0.0);
  SetMy(self, V::maxheight, 120.0);
  SetMy(self, V::height, My(self, V::maxheight));
}

void bdl_Object_obj_arrow_rain_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_arrow_rain_Step_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_speed, 0.0);
  if (My(self, V::checked) == Bool(false)) {
    if (c.Call(F::irandom, bdl::Value(100.0)) < GetGlobal(V::fireodds)) SetMy(self, V::isfire, true);
    SetMy(self, V::checked, true);
  }
  if (My(self, V::life) > 30.0)
    SetOwn(self, V::image_alpha, 1.0);
  else
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) - 1.0 / 30.0);
  SetMy(self, V::life, My(self, V::life) - 1.0);
  // Destroying runs the Destroy event at once; the rest of this event still
  // runs.
  if (My(self, V::life) <= 0.0 || Own(self, V::image_alpha) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(2);
  SetOwn(self, V::y, Own(self, V::y) + My(self, V::fallRate));
  SetOwn(self, V::x, Own(self, V::x) + My(self, V::sideRate));
  SetOwn(self, V::image_angle, 270.0 + My(self, V::sideRate));
  if (Own(self, V::y) >= My(self, V::landingY)) {
    const bdl::Value stuck = RainMakeHere(self, other, kRainStuck);
    Set(self, other, stuck, V::image_angle, Own(self, V::image_angle));
    Set(self, other, stuck, V::direction, Own(self, V::direction));
    SetOn(self, other, stuck, V::ontimer, Bool(true));
    SetOn(self, other, stuck, V::spin, c.Call(F::irandom_range, bdl::Value(-2.0), bdl::Value(2.0)));
    if (My(self, V::isfire) == Bool(true)) RainMakeHere(self, other, kRainFire);
    c.Call(F::instance_destroy);
  }
}

void bdl_Object_obj_arrow_rain_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_arrow_rain_Draw_0");
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y), one(1.0);
  if (std::fabs((y - My(self, V::landingY)).AsReal()) < 100)
    SetOwn(self, V::sprite_index, Sprite(kRainSprite));
  else
    SetOwn(self, V::sprite_index, -1.0);
  if (My(self, V::isfire) == Bool(true)) RainDraw(self, other, kRainFlame, x, y, 0.3, bdl::Value(0.0), one);
  RainDraw(self, other, kRainSprite, x, y, 1, Own(self, V::image_angle), one);
  SetMy(self, V::height, y - My(self, V::landingY));
  if (My(self, V::height) < 0.0) {
    const double height = My(self, V::height).AsReal(), top = My(self, V::maxheight).AsReal();
    SetMy(self, V::shadowalpha, std::fabs(top / height) * 0.2);
    SetMy(self, V::sizedraw, std::fabs(height / top * 3));
    const double size = My(self, V::sizedraw).AsReal();
    RainDraw(self, other, kRainShadow, x, My(self, V::landingY), size, Own(self, V::direction),
             My(self, V::shadowalpha));
  }
}
