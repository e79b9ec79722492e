// The builtin variables of the data area (handed to the registry by the shell's start-up).
#pragma once

#include "runtime/code/builtin_variable_table.h"

// debug_mode, game_id, game_display_name, game_project_name.
BuiltinVariableTable GameData_BuiltinVariables();
