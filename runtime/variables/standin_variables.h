// The builtin variables of the physics area, kept in this folder over its stand-in services
// until it lands and takes its file with it (<area>/<topic>_variables.cpp).
// (The variables of the world, input, drawing and the shell already sit in those folders.)
#pragma once

#include "runtime/code/builtin_variable_table.h"

// phy_*.
BuiltinVariableTable Physics_BuiltinVariables();
