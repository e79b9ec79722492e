// scr_ninja_throw(): the ninja's inputs, both held tests: a held throw input
// throws a star in every step it is read (there is no cooldown to wait for), and
// then a held special input with a stored charge starts the special: one burst
// of Dodize's barrage now, Rez's bomb shower in the next step. The keyboard
// answers in either mode; in pad mode the pad's face 1 and face 4 buttons too.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr double kNinjaThrowKey = 32, kNinjaSpecialKey = 17, kNinjaSpecialLoops = 60;

bool NinjaInput(CInstance* self, CInstance* other, double key, double button) {
  const bdl::Ctx c{self, other};
  if (!(GetGlobal(V::p1keyboard) == 1.0) &&
      bdl::Truth(c.Call(F::gamepad_button_check, GetGlobal(V::p1controller), bdl::Value(button))))
    return true;
  return bdl::Truth(c.Call(F::keyboard_check, bdl::Value(key)));
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_ninja_throw, 1) {
  BDL_SCRIPT("bdl_Script_scr_ninja_throw", 1);
  const bdl::Ctx c{self, other};
  const bool toss = NinjaInput(self, other, kNinjaThrowKey, gp::kFace1);
  const bool special = NinjaInput(self, other, kNinjaSpecialKey, gp::kFace4);
  BDL_LINE(2);
  if (toss) {
    SetMy(self, V::charge, 0.0);
    SetMy(self, V::chargelvl, 1.0);
    SetMy(self, V::cooldown, 3.0);
    c.Run(bdl_Script_scr_ninjastar);
  }
  BDL_LINE(3);
  if (special && My(self, V::grenades) >= 1.0) {
    SetMy(self, V::loops, kNinjaSpecialLoops);
    SubMy(self, V::grenades, 1.0);
    c.Run(bdl_Script_scr_sharpspecial0);
  }
  return result;
}

GAME_BINDER(scr_ninja_throw)
