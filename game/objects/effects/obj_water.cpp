// The water around the play area: one large animated sprite centred on the instance, stretched
// to 1.25 room widths and turning slowly. The runtime draws it in its own deep layer; Draw End
// draws it again over the finished room. It stays invisible while the players keep to the middle
// and grows more opaque, 0.1 at a time up to 0.5, as the player furthest from the room's centre
// nears the edge of the drawn water.
#include "game/objects/effects/effects.h"

using namespace game;

namespace {
constexpr double kSpriteWidth = 32;
}

void bdl_Object_obj_water_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_water_Create_0");
  SetOwn(self, V::depth, 1000000.0);
  SetMy(self, V::pulseTimeMax, 120.0);
  SetMy(self, V::pulseTime, 0.0);
  SetMy(self, V::pulseDif, 1.1);
}

// pulseTime only falls, so the water's drawing over the room is always the shrunk one; its
// growing phase never comes and is left out.
void bdl_Object_obj_water_Draw_73(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_water_Draw_73");
  const bdl::Ctx c{self, other};
  if (!bdl::Truth(c.Call(F::instance_exists, Object(effects::kPlayerParent)))) return;
  BDL_LINE(2);
  const bdl::Value cx = Own(self, V::room_width) / 2.0, cy = Own(self, V::room_height) / 2.0;
  SetMy(self, V::f, c.Call(F::instance_furthest, cx, cy, Object(effects::kPlayerParent)));
  const bdl::Value size = Own(self, V::room_width) * 1.25;
  bdl::Value scale = size / kSpriteWidth;
  SetOwn(self, V::image_xscale, scale);
  SetOwn(self, V::image_yscale, scale);
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + 0.25);
  SetOwn(self, V::image_speed, 0.1);
  BDL_LINE(3);
  double n = 0;
  const bdl::Value f = My(self, V::f);
  for (double margin : {70.0, 50.0, 30.0, 10.0, 0.0})
    if (c.Call(F::point_distance, cx, cy, Get(self, other, f, V::x), Get(self, other, f, V::y)) >= size / 2.0 - margin)
      n += 1;
  SetOwn(self, V::image_alpha, n * 0.1);
  BDL_LINE(4);
  SubMy(self, V::pulseTime, 1.0);
  if (My(self, V::pulseTime) < 0.0) scale = scale - scale * My(self, V::pulseDif) / My(self, V::pulseTimeMax);
  BDL_LINE(5);
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), Own(self, V::image_index), Own(self, V::x), Own(self, V::y),
         scale, scale, Own(self, V::image_angle), bdl::Value(double(0xFFFFFF)), Own(self, V::image_alpha));
}
