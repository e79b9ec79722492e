// The downed body's active step per slot (scr_dead_1 .. scr_dead_4): a Rodez body runs its grey
// sprite, its revive and then its movement; any other body, in slot 1 its sprite, movement and
// revive, in slots 2-4 its movement first, so its sprite sees this step's travel. Then it faces the
// way it went: right -1, left 1.
#include "game/scripts/player/downed/downed.h"

using namespace game;

namespace {

struct DownedSlot {
  V classId;
  TScriptRoutine revive, rodezRevive, movement;
};

void DeadStep(CInstance* self, CInstance* other, const DownedSlot& s, bool movesFirst) {
  const bdl::Ctx c{self, other};
  if (GetGlobal(s.classId) == cls::kRodez) {
    c.Run(bdl_Script_scr_rodez_dead_sprite_control);
    c.Run(s.rodezRevive);
    c.Run(s.movement);
  } else if (movesFirst) {
    c.Run(s.movement);
    c.Run(bdl_Script_scr_dead_sprite_control);
    c.Run(s.revive);
  } else {
    c.Run(bdl_Script_scr_dead_sprite_control);
    c.Run(s.movement);
    c.Run(s.revive);
  }
  FaceMovement(self);
}

}  // namespace

RValue& bdl_Script_scr_dead_1(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_dead_1", 1);
  DeadStep(self, other,
           {V::p1char, bdl_Script_scr_dead_revive, bdl_Script_scr_rodez_dead_revive, bdl_Script_scr_dead_movement},
           false);
  return result;
}

RValue& bdl_Script_scr_dead_2(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_dead_2", 1);
  DeadStep(self, other,
           {V::p2char, bdl_Script_scr_dead_revive2, bdl_Script_scr_rodez_dead_revive2, bdl_Script_scr_dead_movement2},
           true);
  return result;
}

RValue& bdl_Script_scr_dead_3(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_dead_3", 1);
  DeadStep(self, other,
           {V::p3char, bdl_Script_scr_dead_revive3, bdl_Script_scr_rodez_dead_revive3, bdl_Script_scr_dead_movement3},
           true);
  return result;
}

RValue& bdl_Script_scr_dead_4(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_dead_4", 1);
  DeadStep(self, other,
           {V::p4char, bdl_Script_scr_dead_revive4, bdl_Script_scr_rodez_dead_revive4, bdl_Script_scr_dead_movement4},
           true);
  return result;
}

GAME_BINDER(scr_dead_1)
GAME_BINDER(scr_dead_2)
GAME_BINDER(scr_dead_3)
GAME_BINDER(scr_dead_4)
