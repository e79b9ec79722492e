#include "runtime/shell/game_data.h"

#include "runtime/data/load_game.h"
#include "runtime/data/scripts.h"
#include "runtime/objects/cobject.h"
#include "runtime/objects/timelines.h"

void GameData_InstallObjectReaders() {
  LoadGame_SetChunkReader("SCPT", Script_Load);
  LoadGame_SetChunkReader("TMLN", TimeLine_Load);
  LoadGame_SetChunkReader("OBJT", Object_Load);
}

void GameData_ResetObjectRegistries() {
  Script_Init();
  TimeLine_Init();
  Object_CreateRegistry();
}

void GameData_FreeObjectRegistries() {
  Object_FreeEventLists();
  Object_FreeAll();
  TimeLine_Free();
  Script_Free();
}
