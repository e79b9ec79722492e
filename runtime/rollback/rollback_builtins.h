// The rollback builtins and read-only builtin variables (runtime/rollback/rollback_builtins.cpp,
// runtime/rollback/rollback_variables.cpp).
#pragma once
#include "runtime/code/builtin_variable_table.h"

void Rollback_RegisterBuiltins();
// rollback_current_frame, rollback_confirmed_frame, rollback_event_id, rollback_event_param,
// rollback_game_running and rollback_api_server.
BuiltinVariableTable Rollback_BuiltinVariables();
