// The builtin variables of the rooms and physics areas, kept in this folder over those areas'
// stand-in services until each lands and takes its file with it (<area>/<topic>_variables.cpp).
// (The stand-in variables of input, drawing and the shell already sit in those folders.)
#pragma once

#include "runtime/code/builtin_variable_table.h"

// room, room_first .. room_persistent, transition_*, instance_count, instance_id, the legacy
// background and view slots, and an instance's depth and layer.
BuiltinVariableTable Room_BuiltinVariables();
// phy_*.
BuiltinVariableTable Physics_BuiltinVariables();
