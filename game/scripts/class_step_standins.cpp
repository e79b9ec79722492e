// The class step scripts of the classes whose kits have not landed, for slot one (which the slot-one
// player objects dispatch to) and for slots 2 to 4 (which obj_player2, obj_player3 and obj_player4
// dispatch to). STAND-INS until each class's kit lands: every one runs the part all classes share,
// in the order the kits run it (the action hold, the slot's movement while free or knockback while
// knocked back, regeneration, special charge, death check), and no attack or special of its own.
// Each class's scripts go when its own kit lands.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

void SharedClassStep(CInstance* self, CInstance* other, TScriptRoutine movement) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::delay, My(self, V::delay) - 1.0);
  if (My(self, V::delay) <= 0.0) {
    SetMy(self, V::xnb, 0.0);
    SetMy(self, V::ynb, 0.0);
    c.Run(movement);
  } else if (My(self, V::cause) == 4.0) {
    c.Run(bdl_Script_scr_knockback);
  }
  c.Run(bdl_Script_scr_regen, GetGlobal(V::regenlvl));
  c.Run(bdl_Script_scr_specialRegen, My(self, V::specialRegenLvl));
  c.Run(bdl_Script_scr_checkdeath);
}

}  // namespace

RValue& bdl_Script_scr_sparrow_1(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_1", 1);
  SharedClassStep(self, other, bdl_Script_scr_movement);
  return result;
}

GAME_BINDER(scr_sparrow_1)

// Slots 2 to 4

// Vavu & Ridudor (class 9)
RValue& bdl_Script_scr_sparrow_2(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_2", 1);
  SharedClassStep(self, other, bdl_Script_scr_movement2);
  return result;
}
GAME_BINDER(scr_sparrow_2)
RValue& bdl_Script_scr_sparrow_3(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_3", 1);
  SharedClassStep(self, other, bdl_Script_scr_movement3);
  return result;
}
GAME_BINDER(scr_sparrow_3)
RValue& bdl_Script_scr_sparrow_4(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_4", 1);
  SharedClassStep(self, other, bdl_Script_scr_movement4);
  return result;
}
GAME_BINDER(scr_sparrow_4)
