// The builtin variables of the shell area (handed to the registry by the shell's start-up).
#pragma once

#include "runtime/code/builtin_variable_table.h"

// score, lives, health, show_*, caption_*, the folders, fps, fps_real, current_*, delta_time.
BuiltinVariableTable Shell_BuiltinVariables();
