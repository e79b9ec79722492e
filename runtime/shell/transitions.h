// Game and room transitions: entering the main loop (Run_Start), starting and ending the game,
// switching rooms between frames, and the reset of the loop's counters while the game is
// prepared (Game_Prepare). The world does the room's own end and start (room_change.h):
// persistent rooms kept, persistent instances carried, the placed instances created.
// Main thread only.
#pragma once
#include <cstdint>

void Run_Start();
void Run_StartGame();
void Run_EndGame();
void Run_SwitchRoom(int32_t index);
void Game_Prepare();
