// Finding, reading and walking the game data file: the FORM container, its two chunk passes and
// the preparation of the loaded game.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/code/code_unit.h"
#include "runtime/data/data_hooks.h"
#include "runtime/data/data_image.h"

class CInstance;
struct StackTraceFrame;

// ---- What the generated game code supplies -------------------------------------------------

struct GameInfoVariable {  // variable-name record
  const char* name;
  int32_t id;
};
struct GameInfoFunction {  // function-name record
  const char* name;
  int32_t id;
};
// A routine of the game's generated code, bound to a data-file code index. The table entries
// themselves are the code units' GeneratedFunction records {name, routine, id record}.
typedef void (*TGeneratedRoutine)(CInstance* self, CInstance* other);

struct GameInfo {
  uint8_t* embeddedImage;          // null: the image is read from a file
  uint32_t embeddedImageSize;
  int32_t globalVariableCount;
  int32_t instanceVariableCount;
  int32_t generatedFunctionCount;  // entries of generatedFunctions (the routine table)
  GameInfoVariable** variableNames;  // null-terminated
  GameInfoFunction** functionNames;  // null-terminated
  GeneratedFunction* generatedFunctions;  // indexed by code index
  StackTraceFrame** stackTraceSlot;  // the generated side's stack-trace top, or null
};

// Fills the record through Data_Hooks().fillGameInfo (the game's generated code); without it
// the record is empty.
void GameInfo_Init(GameInfo* info);
const GameInfo* GameInfo_Get();  // null before RunnerLoadGame

// ---- Runner settings the loader reads and options.ini may set --------------------------------

struct RunnerStartupFlags {
  std::string gamePath;  // -game, or "data.win" beside the executable
  std::string exePath;   // the executable's full path
  bool headless = false;
  bool inAWindow = false;
  bool multiVB = false;
  bool noVB = false;
  bool manualVSyncOption = false;  // -manualvsync given
  bool sleepMarginOption = false;  // -sleepmargin given
  bool debugOption = false;
  bool traceOption = false;
  bool steam = false;
  bool noAudio = false;
  bool liveWallpaper = false;
  // Settings owned by the shell that options.ini and OPTN may change.
  int sleepMargin = 10;     // frame sleep margin, milliseconds
  bool manualVSync = false;
  int vertexBufferMethod = 0;  // 0 default, 1 as -multivb, 2 as -novb
  bool debugMode = false;
  bool trace = false;
};
RunnerStartupFlags& Runner_StartupFlags();

// Chunk readers of other areas (SPRT, ROOM, OBJT ...), dispatched in pass 2 by tag.
typedef bool (*LoadGameChunkReader)(const DataChunk& chunk);
void LoadGame_SetChunkReader(const char tag[4], LoadGameChunkReader reader);

// ---- Load-time state -------------------------------------------------------------------------

struct LoadGameState {
  uint8_t* image = nullptr;
  uint32_t size = 0;
  bool ownsImage = false;
  std::string currentGameFile;
  std::string workingDirectory;
  uint32_t gen8 = 0;        // payload offset of the general information
  uint32_t gen8Length = 0;
  uint32_t tpag = 0;        // TPAG payload offset, 0 none
  uint32_t tpagLength = 0;
  uint32_t stringCount = 0;
  uint32_t stringList = 0;  // offset of STRG's offset list
  std::vector<int32_t> globalInitCode;  // GLOB code indices
  std::vector<int32_t> gameEndCode;     // BdEN code indices
  std::vector<const char*> features;    // FEAT
  std::vector<int32_t> textureIds;      // TXTR index -> engine texture id
  uint32_t variableChunk = 0;
  uint32_t variableWords = 0;
  bool codePresent = false;
  bool prepassDone = false;  // the pre-pass read the whole container
  // Debug-information file.
  std::vector<uint8_t> debugFile;
  std::vector<int32_t> debugCodeToSource;
  std::vector<uint32_t> debugSources;
  std::vector<uint32_t> debugScriptTexts;
  std::vector<uint32_t> debugInstances;
};
LoadGameState& LoadGame_State();

// The last load failure (chunk named), for the start-up and for tests. Empty when none.
const std::string& LoadGame_LastError();
// Records a failure of a later start-up step (PrepareGame) as the load failure.
void LoadGame_SetLastError(const char* text);

// ---- The steps ---------------------------------------------------------------------------------

// The loader's part of the start-up sequence (the shell's Startup_LoadGame runs them in order):
// find and read the file, the chunk pre-pass, then every chunk.
bool RunnerLoadGame();
bool LoadGame_PrepassChunks(uint8_t* image, size_t size);
bool LoadGameData();
bool LoadGame_ProcessChunks(uint8_t* image, size_t size);
void LoadGame_Free();
// Puts every data hook back to its default and forgets the chunk readers (tests).
void LoadGame_ResetHooks();
// Takes an image the caller allocated with malloc (tests and tools that build one in memory).
void LoadGame_SetImage(uint8_t* image, size_t size, bool owns);
