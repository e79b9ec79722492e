// The rooms' builtin variables (handed to the registry by the shell's start-up).
#pragma once

#include "runtime/code/builtin_variable_table.h"

// room, room_first .. room_persistent, transition_*, instance_count, instance_id, the legacy
// background and view slots, and an instance's depth and layer.
BuiltinVariableTable Room_BuiltinVariables();
