// The builtin variables of the input area, over the keyboard and mouse state
// (handed to the registry by the shell's start-up).
#pragma once

#include "runtime/code/builtin_variable_table.h"

// mouse_button, mouse_lastbutton, keyboard_*, cursor_sprite.
BuiltinVariableTable Input_BuiltinVariables();
