// The least of the game-data area that the builtin variables read: the general-information
// word, the frame-timer mode, and the game identity. The loader fills it.
#pragma once
#include <cstdint>

struct GameDataServices {
  uint32_t generalInfoWord0 = 0;  // bit 0: debugger disabled
  bool frameTimerMode = false;    // the game runs on the frame timer
  double gameId = 0;
  const char* displayName = nullptr;
  const char* projectName = nullptr;
};
GameDataServices& GameData_Services();
