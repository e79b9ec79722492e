// scr_enemyCatMove(): player one steps the menu-room walker by presses, one whole `spd` a press:
// left while x is above `lowbounds` (facing 180), then right while x is below `highbounds`
// (facing 0). A bound is tested before the step, so a step may end past it. On the keyboard the
// arrows count; otherwise the arrows or the shoulders of the menu pad (`incontrol`).
#include "game/scripts/player/player_control.h"

using namespace game;

namespace {
constexpr double kWalkerLeftKey = 37, kWalkerRightKey = 39;

bool WalkerPressed(CInstance* self, CInstance* other, double key, double shoulder) {
  const bdl::Ctx c{self, other};
  const bool arrow = bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(key)));
  if (bdl::Truth(GetGlobal(V::p1keyboard))) return arrow;
  return arrow ||
         bdl::Truth(c.Call(F::gamepad_button_check_pressed, GetGlobal(V::incontrol), bdl::Value(shoulder)));
}
}  // namespace

RValue& bdl_Script_scr_enemyCatMove(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_enemyCatMove", 1);
  const bool left = WalkerPressed(self, other, kWalkerLeftKey, gp::kShoulderL);
  const bool right = WalkerPressed(self, other, kWalkerRightKey, gp::kShoulderR);
  BDL_LINE(2);
  if (left && Own(self, V::x) > My(self, V::lowbounds)) {
    SetOwn(self, V::direction, 180.0);
    SetOwn(self, V::x, Own(self, V::x) - My(self, V::spd));
  }
  BDL_LINE(3);
  if (right && Own(self, V::x) < My(self, V::highbounds)) {
    SetOwn(self, V::direction, 0.0);
    SetOwn(self, V::x, Own(self, V::x) + My(self, V::spd));
  }
  return result;
}
GAME_BINDER(scr_enemyCatMove)
