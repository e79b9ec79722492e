// scr_shopbuttons(): this step's activation of the calling card. `buy` is a fresh press of the left
// mouse button or of the first face button of the pad in slot `incontrol`; `morebuy` is Shift or
// that pad's second face button held.
#include "game/scripts/shop/shop_scripts.h"

using namespace game;

namespace {
constexpr double kLeftButton = 1, kShiftKey = 16, kFirstFace = 32769, kSecondFace = 32770;
}

BDL_DIRECT_SCRIPT(bdl_Script_scr_shopbuttons, 1) {
  BDL_SCRIPT("bdl_Script_scr_shopbuttons", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::buy, false);
  SetMy(self, V::morebuy, false);
  BDL_LINE(2);
  const bdl::Value pad = GetGlobal(V::incontrol);
  const bool buy = bdl::Truth(c.Call(F::mouse_check_button_pressed, bdl::Value(kLeftButton))) ||
                   bdl::Truth(c.Call(F::gamepad_button_check_pressed, pad, bdl::Value(kFirstFace)));
  SetMy(self, V::buy, buy);
  BDL_LINE(3);
  const bool more = bdl::Truth(c.Call(F::keyboard_check, bdl::Value(kShiftKey))) ||
                    bdl::Truth(c.Call(F::gamepad_button_check, pad, bdl::Value(kSecondFace)));
  SetMy(self, V::morebuy, more);
  return result;
}

GAME_BINDER(scr_shopbuttons)
