// scr_tapdashing(): a second tap of a direction key while the double-tap window is open, with the
// caller moving that key's way, raises `dash`; any other tap opens the window afresh. The window
// (`doubletaptimer`, opened to `dfdoubletaptimer` steps) is shared by the four keys and counts down
// once per call, past 0 as well.
#include "game/scripts/menu/menu_scripts.h"

using namespace game;

BDL_DIRECT_SCRIPT(bdl_Script_scr_tapdashing, 1) {
  BDL_SCRIPT("bdl_Script_scr_tapdashing", 1);
  SubMy(self, V::doubletaptimer, 1.0);
  BDL_LINE(2);
  struct Tap {
    V flag;
    double angle;
  } constexpr kTaps[] = {{V::uptap, 90}, {V::downtap, 270}, {V::righttap, 0}, {V::lefttap, 180}};
  for (const Tap& tap : kTaps) {
    if (!bdl::Truth(My(self, tap.flag))) continue;
    if (My(self, V::doubletaptimer) > 0.0 && Own(self, V::direction) == tap.angle)
      SetMy(self, V::dash, true);
    else
      SetMy(self, V::doubletaptimer, My(self, V::dfdoubletaptimer));
  }
  return result;
}

GAME_BINDER(scr_tapdashing)
