// The game-speed builtins: the target frame rate of the frame timer, read and set in frames per
// second or in microseconds per frame.
#pragma once
#include "runtime/language/builtin_table.h"

BuiltinTable GameSpeed_Builtins();
void GameSpeed_RegisterBuiltins();
