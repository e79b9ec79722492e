// The game-speed builtins: the target frame rate of the frame timer, read and set in frames per
// second or in microseconds per frame.
#pragma once
#include "runtime/code/builtins.h"

BuiltinTable GameSpeed_Builtins();
void GameSpeed_RegisterBuiltins();
