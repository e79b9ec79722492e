// Finding, reading and walking the game data file: the FORM container, its two chunk passes and
// the preparation of the loaded game.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/code/code_unit.h"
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

// The generated code installs the function that fills GameInfo; without one GameInfo is empty.
typedef void (*GameInfoFiller)(GameInfo* info);
void GameInfo_SetFiller(GameInfoFiller filler);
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

// ---- Services of other areas the loader calls ------------------------------------------------
// Each is filled in by the area that owns it; an unset service is skipped (its step succeeds).

struct LoadGameServices {
  // Files (bundle and save areas). Defaults: the name as given, read with the C library.
  bool (*fileExists)(const char* name);
  std::string (*resolveBundlePath)(const char* name);
  std::string (*resolveSavePath)(const char* name);
  uint8_t* (*readFile)(const char* path, size_t* outSize, size_t maxSize);  // malloc'd block
  // Open-file dialog; empty text means cancelled.
  std::string (*askForGameFile)();
  void (*messageBox)(const char* text);
  void (*exitProcess)(int code);  // default: std::exit
  // Builtin registration after the general information, and extensions in the pre-pass.
  void (*registerBuiltins)();
  bool (*extensionLoadChunk)(const DataChunk& chunk);
  // Loads the first library of the list (full paths) and calls the named function with the
  // text; false when no library loaded.
  bool (*extensionCallDllFunction)(const std::vector<std::string>& files, const char* function,
                                   const char* argument);
  // Pass 2.
  void (*resetAssetRegistries)();   // sprites .. rooms, in their fixed order
  void (*resetCameras)();           // newer behaviour only
  void (*setupVariables)(const GameInfo* info);  // variable tables and the global object
  void (*linkVariableNames)(const GameInfo* info);
  int32_t (*getOrAddInstanceId)(const char* name, int32_t kindOrId);
  int32_t (*addGlobalName)(const char* name);
  void (*afterChunks)();            // fallback texture group, SDF font shaders
  // TXTR: creates the texture record of one page; returns the engine texture id.
  int32_t (*createTexture)(int index, uint32_t flags, uint32_t mipCount, const uint8_t* data,
                           uint32_t dataSize, uint32_t width, uint32_t height, uint32_t group);
  void (*afterTextures)(const std::vector<int32_t>& textureIds);  // texture-group remapping
  void (*setArrayCopyOnWrite)(bool on);
  void (*setDrawColour)(uint32_t colour);
  // Graphics start.
  bool (*graphicsInit)(int width, int height, uint32_t windowFlags);
  void (*backgroundInitTextures)();
  void (*spriteInitTextures)();
  // PrepareGame steps.
  void (*audioStartup)();  // starts audio and the main bus (skipped with -noaudio)
  void (*gamePrepare)();
  bool (*scriptPrepare)();
  bool (*timelinePrepare)();
  bool (*objectPrepare)();
  bool (*sequencePrepare)();
  void (*assignSoundsToGroups)();
  void (*pushGpuState)();
  // Shutdown.
  void (*freePathsAndTimelines)();
};
LoadGameServices& LoadGame_Services();
// Puts every service back to its default (tests).
void LoadGame_ResetServices();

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

// ---- The steps ---------------------------------------------------------------------------------

bool RunnerLoadGame();
bool LoadGame_PrepassChunks(uint8_t* image, size_t size);
bool LoadGameData();
bool LoadGame_ProcessChunks(uint8_t* image, size_t size);
bool PrepareGame();
bool Runner_InitGraphics();
void LoadGame_Free();
// Takes an image the caller allocated with malloc (tests and tools that build one in memory).
void LoadGame_SetImage(uint8_t* image, size_t size, bool owns);
