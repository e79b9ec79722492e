// The gamepad builtin family. Registering it also (re)loads the mapping database: the stored
// mappings, "gamecontrollerdb.txt" from the save area or the bundle, then the environment
// variable SDL_GAMECONTROLLERCONFIG.
#pragma once

void Gamepad_RegisterBuiltins();
