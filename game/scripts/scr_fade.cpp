// scr_fade(x, y, frames): one frame of the screen transition shape. It shrinks (fadeout true) or
// grows by dfscale / frames per frame, the instance ends once the shape is gone or full, and the
// shape is drawn at (x, y) in that frame too.
#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

namespace {
constexpr int32_t kTransitionSprite = 632;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_fade, 3) {
  BDL_SCRIPT("bdl_Script_scr_fade", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value rate = My(self, V::dfscale) / bdl::Arg(argc, argv, 2);
  if (bdl::Truth(My(self, V::fadeout))) {
    SetMy(self, V::scale, My(self, V::scale) - rate);
    if (My(self, V::scale) <= 0.0) c.Call(F::instance_destroy);
  } else {
    SetMy(self, V::scale, My(self, V::scale) + rate);
    if (My(self, V::scale) >= My(self, V::dfscale)) c.Call(F::instance_destroy);
  }
  BDL_LINE(2);
  SetOwn(self, V::image_xscale, My(self, V::scale));
  SetOwn(self, V::image_yscale, My(self, V::scale));
  c.Call(F::draw_sprite_ext, Sprite(kTransitionSprite), bdl::Value(0.0), bdl::Arg(argc, argv, 0),
         bdl::Arg(argc, argv, 1), Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle),
         bdl::Value(16777215.0), Own(self, V::image_alpha));
  return result;
}

GAME_BINDER(scr_fade)
