// scr_charge_part(): one blue spark of an attack being charged, thrown 5 px
// below the caller, away from where it faces; it flares once and is gone on its
// second step.
#include "game/scripts/effects/gibs.h"

using namespace game;
using namespace game::gibs;

BDL_DIRECT_SCRIPT(bdl_Script_scr_charge_part, 1) {
  BDL_SCRIPT("bdl_Script_scr_charge_part", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::a,
        c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y) + 5.0, Object(gib::kChargePart)));
  const bdl::Value a = My(self, V::a);
  BDL_LINE(2);
  Set(self, other, a, V::speed, 12.0);
  SetOn(self, other, a, V::color, double(0xFF0000));
  BDL_LINE(3);
  // A scale of neither exactly 1 nor -1 leaves the spark's own direction (0, to
  // the right).
  if (Own(self, V::image_xscale) == 1.0) Set(self, other, a, V::direction, 180.0);
  if (Own(self, V::image_xscale) == -1.0) Set(self, other, a, V::direction, 0.0);
  BDL_LINE(4);
  SetOn(self, other, a, V::life, 2.0);
  return result;
}

GAME_BINDER(scr_charge_part)
