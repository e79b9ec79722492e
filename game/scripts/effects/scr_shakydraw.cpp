// scr_shakydraw(sprite, subimage, shake, maximum, scale): the frame drawn as four copies at the
// diagonal corners `shake` px from the caller, fainter by 1/80 a pixel of shake (divided by
// `maximum`), for a blurred, trembling look. The corners and the alpha stay set on the caller.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_shakydraw, 5) {
  BDL_SCRIPT("bdl_Script_scr_shakydraw", 1);
  const bdl::Ctx c{self, other};
  const RValue& sprite = bdl::Arg(argc, argv, 0);
  const RValue& subimage = bdl::Arg(argc, argv, 1);
  const bdl::Value shake = bdl::Arg(argc, argv, 2);
  const RValue& maximum = bdl::Arg(argc, argv, 3);
  const RValue& scale = bdl::Arg(argc, argv, 4);
  SetMy(self, V::dx1, Own(self, V::x) + shake);
  SetMy(self, V::dx2, Own(self, V::x) - shake);
  SetMy(self, V::dy1, Own(self, V::y) + shake);
  SetMy(self, V::dy2, Own(self, V::y) - shake);
  BDL_LINE(2);
  SetOwn(self, V::image_alpha, bdl::Value(1.0) - shake / 80.0 / maximum);
  BDL_LINE(3);
  const V corners[4][2] = {{V::dx1, V::dy1}, {V::dx1, V::dy2}, {V::dx2, V::dy1}, {V::dx2, V::dy2}};
  for (const auto& corner : corners)
    c.Call(F::draw_sprite_ext, sprite, subimage, My(self, corner[0]), My(self, corner[1]), scale, scale,
           bdl::Value(0.0), bdl::Value(double(0xFFFFFF)), Own(self, V::image_alpha));
  return result;
}

GAME_BINDER(scr_shakydraw)
