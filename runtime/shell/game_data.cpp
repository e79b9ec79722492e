#include "runtime/shell/game_data.h"

#include "runtime/audio/core/audio_chunks.h"
#include "runtime/audio/core/audio_groups.h"
#include "runtime/audio/core/sound_tables.h"
#include "runtime/core/memory.h"
#include "runtime/data/load_game.h"
#include "runtime/data/scripts.h"
#include "runtime/objects/cobject.h"
#include "runtime/objects/timelines.h"

void GameData_InstallChunkReaders() {
  GameData_InstallObjectReaders();
  Audio_InstallChunkReaders();
}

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

void GameData_FreeAudioRegistries() {
  Audio_FreeGroups();
  while (uint8_t* block = Audio_PopFreedGroupData()) MemoryManager_Free(block);
  Audio_FreeSounds();
}
