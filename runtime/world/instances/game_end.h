// Ending the game from a script (game_end): the data file's game-end code runs once in the
// program's life, then the room change to the end of the game is requested. Main thread only.
#pragma once
#include <cstdint>

// Runs each code index of the data file's game-end list in order, with the global object as self
// and other (only the first time), then requests room -100 (the end of the game). While the
// game-end code runs Run_GameEnding() is true, and game_end does nothing.
void Run_RequestGameEnd();
bool Run_GameEnding();
// The process exit code game_end sets (0 until one is given).
int32_t& Run_ExitCode();
// Lets the game-end code run again and clears the exit code (tests).
void Run_ResetGameEnd();
