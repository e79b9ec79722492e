// What the data area needs of the areas above it while it reads a game, as one table: only the
// calls it makes in the middle of its own work. (Chunks of other areas are read by readers they
// register by tag, LoadGame_SetChunkReader; the files, options.ini, registration and the process
// are the start-up's.) Only the shell's start-up fills it (tests may replace entries and put the
// defaults back with LoadGame_ResetHooks). Every entry starts null: the loader then skips the
// step or uses the fallback written beside it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GameInfo;

struct DataHooks {
  // ---- the main pass ----
  // Before the chunks: every registry of loaded assets emptied (sprites .. rooms, in their fixed
  // order), then the variable tables and the global object made.
  void (*resetAssetRegistries)() = nullptr;
  void (*setupVariables)(const GameInfo* info) = nullptr;
  // After the chunks: the fallback texture and the distance-field font shaders found.
  void (*afterChunks)() = nullptr;

  // ---- variable references (VARI, in the pre-pass) ----
  // The id of an instance variable name (newer layout), added when new; negative when it cannot
  // be had. Null: the runtime's own (Variable_GetOrAddInstanceId). Names of the older layout are
  // always global names (Variable_AddGlobalName).
  int32_t (*getOrAddInstanceId)(const char* name, int32_t kindOrId) = nullptr;

  // ---- options (OPTN and options.ini) ----
  void (*setDrawColour)(uint32_t colour) = nullptr;  // the options' "@@DrawColour"
  // Loads the first library of the list (full paths) and calls the named function with the
  // text; false when no library loaded.
  bool (*extensionCallDllFunction)(const std::vector<std::string>& files, const char* function,
                                   const char* argument) = nullptr;

  // ---- the game's global init code (Script_Prepare) ----
  // Whether a game end has been requested (a pending room change to the end). Null: never.
  bool (*gameEndRequested)() = nullptr;
};
DataHooks& Data_Hooks();
