// scr_det ... scr_det4(): Rodez's attack script of each slot. Slot one reads
// the keyboard, or its gamepad with the keys as alternatives; slots two to four
// read only their gamepad. A shot comes first; then the special (only while no
// countdown runs), and only without the special input a drone launch paid with
// a stored special.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

namespace {

struct RodezInputs {
  bool shot, drone, special;
};

void RodezAttack(CInstance* self, CInstance* other, const RodezInputs& in) {
  const bdl::Ctx c{self, other};
  if (in.shot) c.Run(bdl_Script_scr_smokeshoot);
  if (in.special) {
    if (My(self, V::loops) < 0.0) c.Run(bdl_Script_scr_rad_det);
  } else if (in.drone && My(self, V::grenades) >= 1.0) {
    SetMy(self, V::grenades, My(self, V::grenades) - 1.0);
    c.Run(bdl_Script_scr_drone);
  }
}

// Slots two to four: the slot's gamepad only.
void RodezPadAttack(CInstance* self, CInstance* other, int slot) {
  const V pad = BlSlotPad(slot);
  RodezInputs in;
  in.shot = BlPadHeld(self, other, pad, blast_control::kFace1);
  in.special = BlPadPressed(self, other, pad, blast_control::kFace3);
  in.drone = BlPadPressed(self, other, pad, blast_control::kFace4);
  RodezAttack(self, other, in);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_det, 1) {
  BDL_SCRIPT("bdl_Script_scr_det", 1);
  RodezInputs in;
  if (GetGlobal(V::p1keyboard) == 1.0) {
    in.shot = BlKeyHeld(self, other, blast_control::kSpace);
    in.drone = BlKeyHeld(self, other, blast_control::kCtrl);
    in.special = BlKeyHeld(self, other, blast_control::kZ);
  } else {
    const V pad = V::p1controller;
    in.shot = BlPadHeld(self, other, pad, blast_control::kFace1) || BlKeyHeld(self, other, blast_control::kSpace);
    in.drone = BlPadPressed(self, other, pad, blast_control::kFace4) || BlKeyHeld(self, other, blast_control::kCtrl);
    in.special = BlPadPressed(self, other, pad, blast_control::kFace3) || BlKeyHeld(self, other, blast_control::kZ);
  }
  BDL_LINE(2);
  RodezAttack(self, other, in);
  return result;
}

GAME_BINDER(scr_det)

BDL_DIRECT_SCRIPT(bdl_Script_scr_det2, 1) {
  BDL_SCRIPT("bdl_Script_scr_det2", 1);
  RodezPadAttack(self, other, 2);
  return result;
}

GAME_BINDER(scr_det2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_det3, 1) {
  BDL_SCRIPT("bdl_Script_scr_det3", 1);
  RodezPadAttack(self, other, 3);
  return result;
}

GAME_BINDER(scr_det3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_det4, 1) {
  BDL_SCRIPT("bdl_Script_scr_det4", 1);
  RodezPadAttack(self, other, 4);
  return result;
}

GAME_BINDER(scr_det4)
