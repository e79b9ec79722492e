// scr_mage_shoot_1 .. scr_mage_shoot_4: the caster's attack input for slots 1
// to 4. Both inputs are read every time; a held bolt input with the cooldown run
// out casts a bolt (scr_shoot_bolt) and ends the script, even when the bolt
// finds no stamina; otherwise the special input, with a stored charge and the
// special's cooldown run out, spends the charge on the bubble shield. Slot one
// answers its keys (Space, Ctrl held) and its pad (face 1 held, face 4
// pressed) whatever p1keyboard says; slots 2 to 4 read only their pads.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr double kMageBoltKey = 32, kMageSpecialKey = 17;

struct MageInputs {
  bool bolt, special;
};

MageInputs MagePadInputs(CInstance* self, CInstance* other, V controller) {
  const bdl::Ctx c{self, other};
  const bdl::Value pad = GetGlobal(controller);
  return {bdl::Truth(c.Call(F::gamepad_button_check, pad, bdl::Value(gp::kFace1))),
          bdl::Truth(c.Call(F::gamepad_button_check_pressed, pad, bdl::Value(gp::kFace4)))};
}

MageInputs MageSlotOneInputs(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const MageInputs pad = MagePadInputs(self, other, V::p1controller);
  const bool boltKey = bdl::Truth(c.Call(F::keyboard_check, bdl::Value(kMageBoltKey)));
  const bool specialKey = bdl::Truth(c.Call(F::keyboard_check, bdl::Value(kMageSpecialKey)));
  return {boltKey || pad.bolt, specialKey || pad.special};
}

void MageAct(CInstance* self, CInstance* other, const MageInputs& in) {
  const bdl::Ctx c{self, other};
  if (in.bolt && My(self, V::cooldown) <= 0.0) {
    c.Run(bdl_Script_scr_shoot_bolt);
    return;
  }
  if (in.special && My(self, V::grenades) >= 1.0 && My(self, V::perkcd) <= 0.0) {
    SubMy(self, V::grenades, 1.0);
    c.Run(bdl_Script_scr_mage_special);
  }
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_mage_shoot_1, 1) {
  BDL_SCRIPT("bdl_Script_scr_mage_shoot_1", 1);
  MageAct(self, other, MageSlotOneInputs(self, other));
  return result;
}

GAME_BINDER(scr_mage_shoot_1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_mage_shoot_2, 1) {
  BDL_SCRIPT("bdl_Script_scr_mage_shoot_2", 1);
  MageAct(self, other, MagePadInputs(self, other, V::p2controller));
  return result;
}

GAME_BINDER(scr_mage_shoot_2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_mage_shoot_3, 1) {
  BDL_SCRIPT("bdl_Script_scr_mage_shoot_3", 1);
  MageAct(self, other, MagePadInputs(self, other, V::p3controller));
  return result;
}

GAME_BINDER(scr_mage_shoot_3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_mage_shoot_4, 1) {
  BDL_SCRIPT("bdl_Script_scr_mage_shoot_4", 1);
  MageAct(self, other, MagePadInputs(self, other, V::p4controller));
  return result;
}

GAME_BINDER(scr_mage_shoot_4)
