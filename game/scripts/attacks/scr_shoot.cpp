// scr_shoot(): slot one's Dodize attack input. Fire (Space, or face1 on the slot's gamepad when
// player one is not on the keyboard) resets the charge, sets the cooldown and fires the gun of the
// attack level; special (Ctrl, or face4) spends a stored special and starts the barrage. The
// callers test the cooldown; fire and special are independent, fire first.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr double kSpaceKey = 32, kCtrlKey = 17, kFace1 = 32769, kFace4 = 32772;

bool KeyHeld(CInstance* self, CInstance* other, double key) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::keyboard_check, bdl::Value(key)));
}
bool PadHeld(CInstance* self, CInstance* other, const bdl::Value& device, double button) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::gamepad_button_check, device, bdl::Value(button)));
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_shoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_shoot", 1);
  const bdl::Ctx c{self, other};
  bool fire, special;
  if (bdl::Truth(GetGlobal(V::p1keyboard))) {
    fire = KeyHeld(self, other, kSpaceKey);
    special = KeyHeld(self, other, kCtrlKey);
  } else {
    const bdl::Value pad = GetGlobal(V::p1controller);
    fire = PadHeld(self, other, pad, kFace1) || KeyHeld(self, other, kSpaceKey);
    special = PadHeld(self, other, pad, kFace4) || KeyHeld(self, other, kCtrlKey);
  }
  if (fire) {
    SetMy(self, V::charge, 0.0);
    SetMy(self, V::chargelvl, 1.0);
    SetMy(self, V::cooldown, 11.0 - GetGlobal(V::cooldown_bonus));
    static const TScriptRoutine kGuns[10] = {
        bdl_Script_scr_gun1, bdl_Script_scr_gun2, bdl_Script_scr_gun3, bdl_Script_scr_gun4, bdl_Script_scr_gun5,
        bdl_Script_scr_gun6, bdl_Script_scr_gun7, bdl_Script_scr_gun8, bdl_Script_scr_gun9, bdl_Script_scr_gun10};
    // Ten tests against gunlvl, one after another.
    for (int level = 1; level <= 10; ++level)
      if (GetGlobal(V::gunlvl) == double(level)) c.Run(kGuns[level - 1]);
  }
  if (special && My(self, V::grenades) >= 1.0) {
    SetMy(self, V::loops, 60.0);
    SetMy(self, V::grenades, My(self, V::grenades) - 1.0);
    c.Run(bdl_Script_scr_sharpspecial0);
  }
  return result;
}

GAME_BINDER(scr_shoot)
