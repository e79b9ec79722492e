// The least of the game-data area that the builtin variables read: the general-information
// word and the game identity. The loader fills it. (The frame-timer mode is the game clock's,
// runtime/clock/game_clock.h.)
#pragma once
#include <cstdint>

struct GameDataServices {
  uint32_t generalInfoWord0 = 0;  // bit 0: debugger disabled
  double gameId = 0;
  const char* displayName = nullptr;
  const char* projectName = nullptr;
};
GameDataServices& GameData_Services();
