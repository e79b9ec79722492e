// scr_demo_shoot ... scr_demo_shoot4(): Rez's attack script of each slot. Slot
// one reads the keyboard, or its gamepad with the keys as alternatives; slots
// two to four read only their gamepad. A mine is laid first; then a throw, or,
// without a throw, the special paid with a stored special (it runs in the next
// step).
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

namespace {

struct RezInputs {
  bool thrown, special, mine;
};

void RezAttack(CInstance* self, CInstance* other, const RezInputs& in) {
  const bdl::Ctx c{self, other};
  if (in.mine) c.Run(bdl_Script_scr_place_mine);
  if (in.thrown) {
    c.Run(bdl_Script_scr_demothrow);
  } else if (in.special && My(self, V::grenades) >= 1.0) {
    SetMy(self, V::grenades, My(self, V::grenades) - 1.0);
    SetMy(self, V::loops, 60.0);
  }
}

void RezPadAttack(CInstance* self, CInstance* other, int slot) {
  const V pad = BlSlotPad(slot);
  RezInputs in;
  in.thrown = BlPadHeld(self, other, pad, blast_control::kFace1);
  in.special = BlPadPressed(self, other, pad, blast_control::kFace4);
  in.mine = BlPadHeld(self, other, pad, blast_control::kFace3);
  RezAttack(self, other, in);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_demo_shoot, 1) {
  BDL_SCRIPT("bdl_Script_scr_demo_shoot", 1);
  RezInputs in;
  if (GetGlobal(V::p1keyboard) != 1.0) {
    const V pad = V::p1controller;
    in.thrown = BlPadHeld(self, other, pad, blast_control::kFace1) || BlKeyHeld(self, other, blast_control::kSpace);
    in.special = BlPadPressed(self, other, pad, blast_control::kFace4) || BlKeyHeld(self, other, blast_control::kCtrl);
    in.mine = BlPadHeld(self, other, pad, blast_control::kFace3) || BlKeyHeld(self, other, blast_control::kZ);
  } else {
    in.thrown = BlKeyHeld(self, other, blast_control::kSpace);
    in.special = BlKeyHeld(self, other, blast_control::kCtrl);
    in.mine = BlKeyHeld(self, other, blast_control::kZ);
  }
  BDL_LINE(2);
  RezAttack(self, other, in);
  return result;
}

GAME_BINDER(scr_demo_shoot)

BDL_DIRECT_SCRIPT(bdl_Script_scr_demo_shoot2, 1) {
  BDL_SCRIPT("bdl_Script_scr_demo_shoot2", 1);
  RezPadAttack(self, other, 2);
  return result;
}

GAME_BINDER(scr_demo_shoot2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_demo_shoot3, 1) {
  BDL_SCRIPT("bdl_Script_scr_demo_shoot3", 1);
  RezPadAttack(self, other, 3);
  return result;
}

GAME_BINDER(scr_demo_shoot3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_demo_shoot4, 1) {
  BDL_SCRIPT("bdl_Script_scr_demo_shoot4", 1);
  RezPadAttack(self, other, 4);
  return result;
}

GAME_BINDER(scr_demo_shoot4)
