// The class step scripts of slot one of the classes whose kits have not landed, that the slot-one player objects dispatch
// to. STAND-INS until each class's kit lands: every one runs the part all classes share, in the
// order the kits run it (the action hold, movement while free or knockback while knocked back,
// regeneration, special charge, death check), and no attack or special of its own. Each class's
// own script replaces its line here.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

void SharedClassStep(CInstance* self, CInstance* other) {
  bdl::Value ignored;
  SetMy(self, V::delay, bdl::Sub(My(self, V::delay), 1.0));
  if (bdl::LessEq(My(self, V::delay), 0.0)) {
    SetMy(self, V::xnb, 0.0);
    SetMy(self, V::ynb, 0.0);
    bdl::CallScript(bdl_Script_scr_movement, self, other, ignored);
  } else if (bdl::Equal(My(self, V::cause), 4.0)) {
    bdl::CallScript(bdl_Script_scr_knockback, self, other, ignored);
  }
  bdl::CallScript(bdl_Script_scr_regen, self, other, ignored, GetGlobal(V::regenlvl));
  bdl::CallScript(bdl_Script_scr_specialRegen, self, other, ignored, My(self, V::specialRegenLvl));
  bdl::CallScript(bdl_Script_scr_checkdeath, self, other, ignored);
}

}  // namespace

RValue& bdl_Script_scr_sniper_1(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_sniper_1", 1);
  SharedClassStep(self, other);
  return result;
}

GAME_BINDER(scr_sniper_1)

RValue& bdl_Script_scr_magicboi_1(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_magicboi_1", 1);
  SharedClassStep(self, other);
  return result;
}

GAME_BINDER(scr_magicboi_1)

RValue& bdl_Script_scr_sparrow_1(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_sparrow_1", 1);
  SharedClassStep(self, other);
  return result;
}

GAME_BINDER(scr_sparrow_1)

RValue& bdl_Script_scr_ninja_1(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_ninja_1", 1);
  SharedClassStep(self, other);
  return result;
}

GAME_BINDER(scr_ninja_1)
