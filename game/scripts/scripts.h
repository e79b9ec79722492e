// The game's scripts, called directly from other routines.
#pragma once
#include "runtime/code/routine.h"

#define GAME_SCRIPT(name) \
  RValue& bdl_Script_##name(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv)

GAME_SCRIPT(instance_create);
GAME_SCRIPT(object_get_depth);
GAME_SCRIPT(__global_object_depths);
GAME_SCRIPT(__init_action);
GAME_SCRIPT(__init_global);
GAME_SCRIPT(scr_difficultyStatsApply);
