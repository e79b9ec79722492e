// What the three warnings of the Necro Master share: their set-up and their drawing, which is also
// their clock (a warning that is not drawn never launches its attack).
#include "game/scripts/boss/boss.h"

namespace game::boss {

void WarningCreate(CInstance* self, double queuetimemax) {
  SetMy(self, V::queuetimemax, queuetimemax);
  SetMy(self, V::queuetime, My(self, V::queuetimemax));
  SetMy(self, V::targetx, 0.0);
  SetMy(self, V::targety, 0.0);
  SetMy(self, V::scale, 1.0);
  for (V corner : {V::dx1, V::dx2, V::dy1, V::dy2}) SetMy(self, corner, 0.0);
}

void WarningDraw(CInstance* self, CInstance* other, double spread, double alphaDivisor, int32_t marker, bool spinning) {
  const bdl::Ctx c{self, other};
  const bdl::Value t = My(self, V::queuetime) / My(self, V::queuetimemax);
  SetMy(self, V::dx1, My(self, V::targetx) + t * spread);
  SetMy(self, V::dx2, My(self, V::targetx) - t * spread);
  SetMy(self, V::dy1, My(self, V::targety) + t * spread);
  SetMy(self, V::dy2, My(self, V::targety) - t * spread);
  SetOwn(self, V::image_alpha, 1.0 - t / alphaDivisor);
  const bdl::Value angle = spinning ? c.Call(F::irandom, bdl::Value(360.0)) : bdl::Value(0.0);
  const bdl::Value scale = My(self, V::scale);
  for (auto [vx, vy] : {std::pair{V::dx1, V::dy1}, {V::dx1, V::dy2}, {V::dx2, V::dy1}, {V::dx2, V::dy2}})
    c.Call(F::draw_sprite_ext, Sprite(marker), Own(self, V::image_index), My(self, vx), My(self, vy), scale, scale,
           angle, bdl::Value(16777215.0), Own(self, V::image_alpha));
  if (My(self, V::queuetime) <= 0.0)
    c.Call(F::instance_destroy);
  else
    SubMy(self, V::queuetime, 1.0);
}

}  // namespace game::boss
