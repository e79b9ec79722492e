// scr_det_countdown(): Rodez's self-detonation countdown. loops falls every
// step; from 119 down to 0 a puff position is drawn each step and every fourth
// step puffs rising smoke (white and faster feet above 80, grey above 40, black
// below); in the last steps the player stands at full height; at 0 the blast
// goes off and the player dies. A player at no health detonates at once.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

namespace {
constexpr double kPuffWhite = 16777215, kPuffGrey = 8421504, kPuffBlack = 0;
constexpr double kRisingSmoke = 5;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_det_countdown, 1) {
  BDL_SCRIPT("bdl_Script_scr_det_countdown", 1);
  const bdl::Ctx c{self, other};
  if (My(self, V::hp) <= 0.0) SetMy(self, V::loops, 1.0);
  BDL_LINE(2);
  SetMy(self, V::loops, My(self, V::loops) - 1.0);
  BDL_LINE(3);
  const bdl::Value loops = My(self, V::loops);
  if (loops >= 0.0 && loops < 120.0) {
    const bdl::Value puffX = Own(self, V::x) + BlIrandomRange(self, other, -10.0, 10.0);
    const bdl::Value puffY = Own(self, V::y) + BlIrandomRange(self, other, -10.0, 10.0);
    if (loops % bdl::Value(4.0) == 0.0) {
      double colour = kPuffBlack;
      if (loops > 80.0) {
        AddMy(self, V::dfspd, 0.25);
        colour = kPuffWhite;
      } else if (loops > 40.0) {
        colour = kPuffGrey;
      }
      c.Call(F::effect_create_above, bdl::Value(kRisingSmoke), puffX, puffY, bdl::Value(0.025), bdl::Value(colour));
    }
    if (loops < 7.0) SetOwn(self, V::image_yscale, My(self, V::playerSize));
  }
  BDL_LINE(4);
  if (My(self, V::loops) == 0.0) {
    c.Run(bdl_Script_scr_akbahboom);
    c.Run(bdl_Script_scr_death);
  }
  return result;
}

GAME_BINDER(scr_det_countdown)
