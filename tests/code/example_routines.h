// Game routines written the way the game's own code is: scripts, a binder and an object event.
#pragma once
#include "runtime/code/routine.h"

RValue& bdl_Script_fib(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv);
RValue& bdl_GlobalScript_fib(CInstance* self, CInstance* other, RValue& result, int argc,
                             RValue** argv);
RValue& bdl_Script_apply_hit(CInstance* self, CInstance* other, RValue& result, int argc,
                             RValue** argv);
RValue& bdl_Script_take_damage(CInstance* self, CInstance* other, RValue& result, int argc,
                               RValue** argv);
RValue& bdl_Script_clamp_health(CInstance* self, CInstance* other, RValue& result, int argc,
                                RValue** argv);
RValue& bdl_Script_health_label(CInstance* self, CInstance* other, RValue& result, int argc,
                                RValue** argv);
void bdl_Object_obj_player_Step_0(CInstance* self, CInstance* other);

// What the data loader does at load: resolve the routines' variable and builtin cells.
// The builtins "max" and "string" must be registered first.
bool ExampleRoutines_Resolve();
