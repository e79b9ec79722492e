// The trail ribbon both trail variants draw: one triangle strip through the stored points, newest
// first, widest and most opaque at the owner, narrowing by `taper` and fading towards the oldest.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"
#include "game/scripts/utilities/utilities.h"

namespace game::trails {

// One stored point: room position and the path length when it was recorded.
struct Point {
  bdl::Value x, y, length;
};

// Draws the strip through points 0 .. count - 1 of `point` (point count only sets the direction of
// the pair before it). `sprite` >= 0 textures it with the sprite's frame 0, repeated along the path.
template <typename PointAt>
void DrawStrip(const bdl::Ctx& c, int32_t count, PointAt point, const RValue& width, const RValue& colour,
               const RValue& sprite, const RValue& taper, const RValue& alphaScale) {
  const bdl::Value texture =
      bdl::Value(sprite) >= 0.0 ? c.Call(F::sprite_get_texture, sprite, bdl::Value(0.0)) : bdl::Value(-1.0);
  c.Run(bdl_Script_texture_set_repeat, bdl::Value(1.0));
  c.Call(F::draw_primitive_begin_texture, bdl::Value(5.0), texture);
  const bdl::Value w(width);
  const bdl::Value n = bdl::Value(double(count));
  bdl::Value d(0.0);
  Point here = count > 0 ? point(0) : Point{};
  for (int32_t i = 0; i < count; ++i) {
    const Point older = point(i + 1);
    if (here.x != older.x || here.y != older.y) d = c.Call(F::point_direction, here.x, here.y, older.x, older.y);
    const bdl::Value h = w / 2.0 - (bdl::Value(i + 1.0) / n * w / 2.0) * taper;
    const bdl::Value ox = c.Call(F::lengthdir_x, h, d + 90.0), oy = c.Call(F::lengthdir_y, h, d + 90.0);
    const bdl::Value a = (n - double(i)) / (n / 2.0) * alphaScale;
    const bdl::Value u = here.length / w;
    c.Call(F::draw_vertex_texture_colour, here.x + ox, here.y + oy, u, bdl::Value(0.0), colour, a);
    c.Call(F::draw_vertex_texture_colour, here.x - ox, here.y - oy, u, bdl::Value(1.0), colour, a);
    here = older;
  }
  c.Call(F::draw_primitive_end);
}

}  // namespace game::trails
