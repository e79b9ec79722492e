// scr_menucontrols(): moves the selected entry `menunumber` with Up and Down (or the menu pad's
// d-pad) and returns 1 in the step Enter or face button 1 goes down; only without a choice is the
// selection wrapped into 1..maxmenunumber, so a choice acts on the moved number as it is.
#include "game/scripts/menu/menu_scripts.h"

using namespace game;

namespace {
constexpr double kUpKey = 38, kDownKey = 40, kEnterKey = 13;
using gp::kFace1, gp::kPadDown, gp::kPadUp;
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_menucontrols, 1) {
  BDL_SCRIPT("bdl_Script_scr_menucontrols", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value pad = GetGlobal(V::incontrol);
  auto pressed = [&](double key, double button) {
    return bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(key))) ||
           bdl::Truth(c.Call(F::gamepad_button_check_pressed, pad, bdl::Value(button)));
  };
  const bool up = pressed(kUpKey, kPadUp);
  const bool down = pressed(kDownKey, kPadDown);
  const bool choose = pressed(kEnterKey, kFace1);
  BDL_LINE(2);
  if (up) SetGlobal(V::menunumber, GetGlobal(V::menunumber) - 1.0);
  BDL_LINE(3);
  if (down) SetGlobal(V::menunumber, GetGlobal(V::menunumber) + 1.0);
  BDL_LINE(4);
  if (choose) return bdl::Return(result, 1.0);
  BDL_LINE(5);
  if (GetGlobal(V::menunumber) > GetGlobal(V::maxmenunumber)) SetGlobal(V::menunumber, 1.0);
  BDL_LINE(6);
  if (GetGlobal(V::menunumber) < 1.0) SetGlobal(V::menunumber, GetGlobal(V::maxmenunumber));
  return result;
}

GAME_BINDER(scr_menucontrols)
