// scr_medic_shoot() ... scr_medic_shoot4(): Rur's attack dispatch, one per
// player slot. The throw (held) throws the healthpack of the attack level and
// blocks the other two; otherwise the bomb (spending a stored special, when one
// is left and the ring is reloaded) and then the shot. Slot one on the keyboard
// holds Space, Ctrl and Z; on a gamepad face 1 is held and faces 4 and 3 are
// pressed, the keys still counting as held; slots two to four read only their
// gamepad.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr double kMedicSpace = 32, kMedicCtrl = 17, kMedicZ = 90, kMedicFace1 = 32769, kMedicFace3 = 32771,
                 kMedicFace4 = 32772;

struct MedicInputs {
  bool thrown, bomb, shot;
};

bool MedicKey(CInstance* self, CInstance* other, double key) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::keyboard_check, bdl::Value(key)));
}
bool MedicPadHeld(CInstance* self, CInstance* other, const bdl::Value& pad, double button) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::gamepad_button_check, pad, bdl::Value(button)));
}
bool MedicPadPressed(CInstance* self, CInstance* other, const bdl::Value& pad, double button) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::gamepad_button_check_pressed, pad, bdl::Value(button)));
}

MedicInputs MedicPad(CInstance* self, CInstance* other, V controller) {
  const bdl::Value pad = GetGlobal(controller);
  return {MedicPadHeld(self, other, pad, kMedicFace1), MedicPadPressed(self, other, pad, kMedicFace4),
          MedicPadPressed(self, other, pad, kMedicFace3)};
}

void MedicDispatch(CInstance* self, CInstance* other, const MedicInputs& in) {
  const bdl::Ctx c{self, other};
  if (in.thrown) {
    static const TScriptRoutine kThrows[10] = {bdl_Script_scr_medic_throw,  bdl_Script_scr_medic_throw2,
                                               bdl_Script_scr_medic_throw3, bdl_Script_scr_medic_throw4,
                                               bdl_Script_scr_medic_throw5, bdl_Script_scr_medic_throw6,
                                               bdl_Script_scr_medic_throw7, bdl_Script_scr_medic_throw8,
                                               bdl_Script_scr_medic_throw9, bdl_Script_scr_medic_throw10};
    // Ten tests against gunlvl, one after another.
    for (int level = 1; level <= 10; ++level)
      if (GetGlobal(V::gunlvl) == double(level)) c.Run(kThrows[level - 1]);
    return;
  }
  if (in.bomb && My(self, V::grenades) >= 1.0 && My(self, V::abilitycooldown) <= 0.0) {
    SetMy(self, V::grenades, My(self, V::grenades) - 1.0);
    c.Run(bdl_Script_scr_medicbomb);
  }
  if (in.shot) c.Run(bdl_Script_scr_medic_shot);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_shoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_shoot", 1);
  MedicInputs in;
  if (GetGlobal(V::p1keyboard) == 1.0) {
    in = {MedicKey(self, other, kMedicSpace), MedicKey(self, other, kMedicCtrl), MedicKey(self, other, kMedicZ)};
  } else {
    in = MedicPad(self, other, V::p1controller);
    in.thrown = in.thrown || MedicKey(self, other, kMedicSpace);
    in.bomb = in.bomb || MedicKey(self, other, kMedicCtrl);
    in.shot = in.shot || MedicKey(self, other, kMedicZ);
  }
  MedicDispatch(self, other, in);
  return result;
}

GAME_BINDER(scr_medic_shoot)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_shoot2, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_shoot2", 1);
  MedicDispatch(self, other, MedicPad(self, other, V::p2controller));
  return result;
}

GAME_BINDER(scr_medic_shoot2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_shoot3, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_shoot3", 1);
  MedicDispatch(self, other, MedicPad(self, other, V::p3controller));
  return result;
}

GAME_BINDER(scr_medic_shoot3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_medic_shoot4, 1) {
  BDL_SCRIPT("bdl_Script_scr_medic_shoot4", 1);
  MedicDispatch(self, other, MedicPad(self, other, V::p4controller));
  return result;
}

GAME_BINDER(scr_medic_shoot4)
