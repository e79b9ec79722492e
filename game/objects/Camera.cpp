// The camera object's events (so far the Step event: the difficulty table, every step).
#include "game/names.h"
#include "game/scripts/scripts.h"

void bdl_Object_Camera_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_Camera_Step_0");
  BDL_LINE(1);
  bdl::Value ignored;
  bdl::CallScript(bdl_Script_scr_difficultyStatsApply, self, other, ignored);
}
