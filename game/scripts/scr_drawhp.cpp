// scr_drawhp(): a plain health strip under the calling instance: black from x -
// 75 to x + 300, red from x - 75 to x + 300 x hp / maxhp (measured from x and
// not clamped).
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

RValue& bdl_Script_scr_drawhp(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_drawhp", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  auto strip = [&](const bdl::Value& right, double colour) {
    const bdl::Value fill(colour);
    c.Call(F::draw_rectangle_color, x - 75.0, bdl::Add(y, 50.0), right, bdl::Add(y, 60.0), fill, fill, fill, fill,
           Bool(false));
  };
  strip(x + 300.0, 0);
  BDL_LINE(2);
  strip(x + 300.0 * (My(self, V::hp) / My(self, V::maxhp)), 255);
  return result;
}

GAME_BINDER(scr_drawhp)
