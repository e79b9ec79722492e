// Game routines written the way the game's own code is: scripts, a binder and an object event.
#pragma once
#include "runtime/code/routine_direct.h"

// Scripts with a direct entry (their calls among routines pass values in registers) and scripts
// with only the common one.
BDL_DECLARE_DIRECT_SCRIPT(bdl_Script_fib, 1);
RValue& bdl_GlobalScript_fib(CInstance* self, CInstance* other, RValue& result, int argc,
                             RValue** argv);
RValue& bdl_Script_apply_hit(CInstance* self, CInstance* other, RValue& result, int argc,
                             RValue** argv);
BDL_DECLARE_DIRECT_SCRIPT(bdl_Script_take_damage, 1);
BDL_DECLARE_DIRECT_SCRIPT(bdl_Script_clamp_health, 2);
BDL_DECLARE_DIRECT_SCRIPT(bdl_Script_health_label, 1);
BDL_DECLARE_DIRECT_SCRIPT(bdl_Script_swap_label, 1);
void bdl_Object_obj_player_Step_0(CInstance* self, CInstance* other);

// What the data loader does at load: resolve the routines' variable and builtin cells.
// The builtins "max" and "string" must be registered first.
bool ExampleRoutines_Resolve();
