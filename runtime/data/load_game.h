// Walking the game data file: the FORM container, its two chunk passes with the readers other
// areas register by tag, and the state of the loaded game. (The shell's start-up finds and reads
// the file and runs the passes.)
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

// The record of the game being loaded (LoadGame_Begin's copy); null before the first load.
const GameInfo* GameInfo_Get();

// ---- Runner settings the loader reads and options.ini may set --------------------------------

struct RunnerStartupFlags {
  std::string gamePath;  // -game, or "data.win" beside the executable (made absolute by the runner)
  // The game file's path as it was first given, before the runner made it absolute: the game's
  // working_directory is its folder. Empty when only gamePath was set (the tests' boots).
  std::string gamePathAsGiven;
  bool gameOption = false;  // -game given (with or without a file name)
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
  // The frame sleep margin as given, in milliseconds (the most of a wait that is spun); whoever
  // sets it also puts it in force in the game clock (Timing_SetSleepMargin).
  int sleepMargin = 10;
  bool manualVSync = false;
  int vertexBufferMethod = 0;  // 0 default, 1 as -multivb, 2 as -novb
  bool debugMode = false;
  bool trace = false;
};
RunnerStartupFlags& Runner_StartupFlags();

// ---- Chunk readers ---------------------------------------------------------------------------

// The areas that own an asset read its chunk (SPRT, ROOM, TXTR ...): a reader is registered by
// tag and called for every non-empty chunk with that tag, in file order, in the pass it names.
// The main pass calls readers of the chunks it knows (an unknown tag fails the load); the
// pre-pass calls readers of chunks needed before the window exists (EXTN). A reader returns
// false to fail the load; when it recorded no error itself, the loader records one naming the
// chunk. Registering a tag again replaces the reader.
typedef bool (*LoadGameChunkReader)(const DataChunk& chunk);
enum class LoadPass { Prepass, Main };
void LoadGame_SetChunkReader(const char tag[4], LoadGameChunkReader reader, LoadPass pass = LoadPass::Main);

// ---- Load-time state -------------------------------------------------------------------------

struct LoadGameState {
  uint8_t* image = nullptr;
  uint32_t size = 0;
  bool ownsImage = false;
  // No image, because the start-up's check of the file's header refused it: the loader's message,
  // which the pre-pass reports as it reports a container it was given.
  std::string refusedContainer;
  uint32_t gen8 = 0;        // payload offset of the general information
  uint32_t gen8Length = 0;
  uint32_t tpag = 0;        // TPAG payload offset, 0 none
  uint32_t tpagLength = 0;
  uint32_t stringCount = 0;
  uint32_t stringList = 0;  // offset of STRG's offset list
  std::vector<int32_t> globalInitCode;  // GLOB code indices
  std::vector<int32_t> gameEndCode;     // BdEN code indices
  std::vector<const char*> features;    // FEAT
  uint32_t variableChunk = 0;
  uint32_t variableWords = 0;
  bool codePresent = false;
  bool prepassDone = false;  // the pre-pass read the whole container
  // The debug-information file (LoadGame_ReadDebugFile).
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
// Non-zero when the load failed in a way the process does not survive: the game names a
// variable or function this runtime does not have ("Error on load\nUnable to find ..."). The
// exit code the start-up ends the process with; 0 otherwise.
int LoadGame_FatalExitCode();

// ---- The steps ---------------------------------------------------------------------------------

// A load is a sequence the shell's start-up runs (Startup_LoadGame): LoadGame_Begin, the image
// (LoadGame_SetImage), the pre-pass, and after the window and graphics, the main pass. Finding
// and reading the files, options.ini, registering the builtins and ending the process on a
// failure are the start-up's.
//
// Starts a load: forgets the last failure and keeps a copy of the game's record, binding the
// code units to its routine table and the stack trace to its slot.
void LoadGame_Begin(const GameInfo& info);
// Takes an image the caller allocated with malloc (owns) or that outlives the load.
void LoadGame_SetImage(uint8_t* image, size_t size, bool owns);
// No image: the file's header was refused (message from LoadGame_ContainerError); the pre-pass
// reports that message for its null image.
void LoadGame_RefuseImage(const std::string& message);

// The pre-pass: checks the container and reads what the window and the builtins need before the
// rest (the general information, strings, code, variables, the pre-pass readers). It stops
// right after each general-information chunk (GeneralInfoRead), so that the start-up can
// register the builtins against it; LoadGame_ContinuePrepass goes on from there. A bad container
// or chunk records why and raises it (Error_Report), unless the failure ends the process
// (LoadGame_FatalExitCode), which is not raised.
enum class PrepassResult { Failed, Finished, GeneralInfoRead };
// Whether a container's first headBytes bytes (its FORM tag and length word, 8 bytes, are all
// that is read) declare a file of fileSize bytes that the passes can take (32-bit sizes): empty
// when they do, else the loader's "unexpected size" message. The start-up checks a game file's
// header with it before reading the rest.
std::string LoadGame_ContainerError(const uint8_t* head, size_t headBytes, uint64_t fileSize);
// What the start-up checks of a container file after its header and before it reads the rest
// into memory: every chunk header, reached by skipping payloads through `read` (which reads
// `bytes` bytes at `offset`, false when it cannot), has a tag of four printable characters and a
// payload inside the file; for a game file, a general-information chunk is there and comes
// before the variable names. Empty when they hold, else the loader's message for the first that
// does not (the same the passes give). A file that cannot be a game is refused having read its
// headers at most, and only up to the first that does not hold. fileSize is the container's,
// already checked by LoadGame_ContainerError.
typedef bool (*LoadGameReadAt)(void* user, uint64_t offset, void* out, size_t bytes);
std::string LoadGame_ChunkHeadersError(LoadGameReadAt read, void* user, uint64_t fileSize, bool gameFile);
PrepassResult LoadGame_StartPrepass(uint8_t* image, size_t size);
PrepassResult LoadGame_ContinuePrepass();
// The whole pre-pass without stopping (tools and tests that register what they need first).
bool LoadGame_PrepassChunks(uint8_t* image, size_t size);

// The main pass over the loaded image ("LoadGameData()"): every chunk, by its reader, then the
// names of the game's record linked to the builtins. False when the pre-pass did not finish,
// a chunk is bad or unknown, or there is no general information with a room order.
bool LoadGameData();
bool LoadGame_ProcessChunks(uint8_t* image, size_t size);

// Reads a debug-information file (a FORM container of DBGI, SCPT and INST chunks) into the load
// state. A container or chunk that does not hold leaves no debug information and is no load
// failure.
void LoadGame_ReadDebugFile(const uint8_t* data, size_t size);

void LoadGame_Free();
// Puts every data hook back to its default and forgets the chunk readers (tests).
void LoadGame_ResetHooks();
