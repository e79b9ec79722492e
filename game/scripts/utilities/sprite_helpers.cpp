// The sprite helpers. Both draw silhouettes with fog: under fog over 0 to 1 every sprite pixel takes
// the fog colour and keeps its alpha, so a sprite comes out flat in that colour.
// draw_sprite_outlined draws four silhouettes in the outline colour one source pixel out (xscale
// room pixels left and right, yscale up and down, along the room's axes whatever the rotation;
// no diagonals), then the sprite on top blended with its colour. draw_sprite_shadow draws the
// caller's current frame as one silhouette offset by a distance along a direction, at one scale
// for both axes; the caller draws itself. Both leave fog off.
#include "game/scripts/utilities/utilities.h"

using namespace game;

namespace {

void SilhouetteFogOn(const bdl::Ctx& c, const RValue& colour) {
  c.Run(bdl_Script_d3d_set_fog, Bool(true), colour, bdl::Value(0.0), bdl::Value(1.0));
}
void SilhouetteFogOff(const bdl::Ctx& c) {
  c.Run(bdl_Script_d3d_set_fog, Bool(false), bdl::Value(0.0), bdl::Value(0.0), bdl::Value(0.0));
}

}  // namespace

RValue& bdl_Script_draw_sprite_outlined(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_draw_sprite_outlined", 1);
  const bdl::Ctx c{self, other};
  const RValue& sprite = bdl::Arg(argc, argv, 0);
  const RValue& frame = bdl::Arg(argc, argv, 1);
  const bdl::Value x = bdl::Arg(argc, argv, 2), y = bdl::Arg(argc, argv, 3);
  const bdl::Value xscale = bdl::Arg(argc, argv, 4), yscale = bdl::Arg(argc, argv, 5);
  const RValue& rotation = bdl::Arg(argc, argv, 6);
  const auto draw = [&](const RValue& at_x, const RValue& at_y, const RValue& blend) {
    c.Call(F::draw_sprite_ext, sprite, frame, at_x, at_y, xscale, yscale, rotation, blend, bdl::Value(1.0));
  };
  SilhouetteFogOn(c, bdl::Arg(argc, argv, 8));
  BDL_LINE(2);
  const bdl::Value white(colour::kWhite);
  draw(x - xscale, y, white);
  draw(x + xscale, y, white);
  draw(x, y - yscale, white);
  draw(x, y + yscale, white);
  BDL_LINE(3);
  SilhouetteFogOff(c);
  BDL_LINE(4);
  draw(x, y, bdl::Arg(argc, argv, 7));
  return result;
}

RValue& bdl_Script_draw_sprite_shadow(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_draw_sprite_shadow", 1);
  const bdl::Ctx c{self, other};
  const RValue& direction = bdl::Arg(argc, argv, 0);
  const RValue& distance = bdl::Arg(argc, argv, 1);
  const RValue& scale = bdl::Arg(argc, argv, 2);
  const bdl::Value sx = Own(self, V::x) + c.Call(F::lengthdir_x, distance, direction);
  const bdl::Value sy = Own(self, V::y) + c.Call(F::lengthdir_y, distance, direction);
  BDL_LINE(2);
  SilhouetteFogOn(c, bdl::Arg(argc, argv, 3));
  BDL_LINE(3);
  c.Call(F::draw_sprite_ext, Own(self, V::sprite_index), Own(self, V::image_index), sx, sy, scale, scale,
         Own(self, V::image_angle), bdl::Value(colour::kWhite), bdl::Arg(argc, argv, 4));
  BDL_LINE(4);
  SilhouetteFogOff(c);
  return result;
}

GAME_BINDER(draw_sprite_outlined)
GAME_BINDER(draw_sprite_shadow)
