/*
 * Connects the script, timeline and object registries to the loader and the error reporter by
 * handing over their functions, and resets or frees the three registries together.
 */
#include "runtime/data/game_data.h"

#include "runtime/code/error.h"
#include "runtime/data/load_game.h"
#include "runtime/data/scripts.h"
#include "runtime/data/timelines.h"
#include "runtime/objects/cobject.h"

void GameData_InstallObjectReaders() {
  LoadGame_SetChunkReader("SCPT", Script_Load);
  LoadGame_SetChunkReader("TMLN", TimeLine_Load);
  LoadGame_SetChunkReader("OBJT", Object_Load);
  LoadGameServices& s = LoadGame_Services();
  s.scriptPrepare = Script_Prepare;
  s.timelinePrepare = TimeLine_Prepare;
  s.objectPrepare = Object_Prepare;
  ErrorHooks& h = Error_Hooks();
  h.objectName = Object_GetName;
  h.eventName = Event_GetName;
  h.timelineName = TimeLine_GetName;
}

void GameData_ResetObjectRegistries() {
  Script_Init();
  TimeLine_Init();
  Object_CreateRegistry();
}

void GameData_FreeObjectRegistries() {
  // Teardown runs opposite to the reset order, with the event lists going before the objects.
  Object_FreeEventLists();
  Object_FreeAll();
  TimeLine_Free();
  Script_Free();
}
