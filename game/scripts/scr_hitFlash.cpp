// scr_hitFlash(): counts the caller's invulnerability down by one and, on every fourth remaining
// step, draws the caller once more in solid white (white fog over the depth range 0 to 1, which
// turns every drawn pixel into the fog colour).
#include <cmath>

#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_hitFlash, 1) {
  BDL_SCRIPT("bdl_Script_scr_hitFlash", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::invulnTime, My(self, V::invulnTime) - 1.0);
  BDL_LINE(2);
  const bdl::Value left = My(self, V::invulnTime);
  if (!(left > 0.0) || left.Kind() != VALUE_REAL) return result;
  const double rest = std::fmod(left.val, 4.0);
  if (rest > 1e-5 && rest < 4.0 - 1e-5) return result;
  c.Run(bdl_Script_d3d_set_fog, Bool(true), bdl::Value(16777215.0), bdl::Value(0.0), bdl::Value(1.0));
  c.Call(F::draw_self);
  c.Run(bdl_Script_d3d_set_fog, Bool(false), bdl::Value(0.0), bdl::Value(0.0), bdl::Value(0.0));
  return result;
}

GAME_BINDER(scr_hitFlash)
