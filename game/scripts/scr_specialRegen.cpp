// scr_specialRegen(): turns gathered essence into special charges (grenades), one per step at
// most, at a price that rises with the charges held; at the limit the essence is emptied.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_specialRegen, 1) {
  BDL_SCRIPT("bdl_Script_scr_specialRegen", 1);
  static const double kPrices[6] = {50, 90, 130, 180, 250, 300};
  double price = 50;
  const bdl::Value held = My(self, V::grenades);
  for (int n = 0; n < 6; ++n)
    if (held == double(n)) price = kPrices[n];
  SetMy(self, V::specialEarnNumber, price);
  BDL_LINE(2);
  if (My(self, V::essenceObtained) >= My(self, V::specialEarnNumber)) {
    SetMy(self, V::grenades, My(self, V::grenades) + 1.0);
    const bdl::Value most = GetGlobal(V::specialsMax);
    if (My(self, V::grenades) > most) SetMy(self, V::grenades, most);
    SetMy(self, V::essenceObtained, My(self, V::essenceObtained) - My(self, V::specialEarnNumber));
  }
  BDL_LINE(3);
  if (My(self, V::grenades) == GetGlobal(V::specialsMax)) SetMy(self, V::essenceObtained, 0.0);
  return result;
}

GAME_BINDER(scr_specialRegen)
