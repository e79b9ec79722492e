// The runner process: its entry and outer loop (one pass per game, a restart pass for -exit),
// the message pump, the executable, bundle and save folders, the moves of `@`-named files, the
// block shared with a runner started by game_change, and the crash report of -minidump.
//
// A pass: default game file, command line, crash handler, pre-initialisation, start-up, the
// main loop (one frame, then the pump, while the game runs; none with -headless), the end of the
// game, shutdown, the restart decision and the exit clean-up. Main thread only, except where said.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RunnerState {
  int32_t exitCode = 0;
  bool restart = false;         // cleared at the top of each pass; set by Runner_PrepareRestart
  bool running = false;         // the main loop runs while set
  bool quitRequested = false;   // a quit message was taken
  bool waitingForDebugger = false;
  bool drawEnabled = true;      // frames are drawn and presented
};
RunnerState& Runner_State();

// The whole process: passes until one ends without a restart. Returns the exit code (0 when
// pre-initialisation fails).
int Runner_Main(int argc, char** argv);

// Pumps the window's pending messages; nothing on any thread but the main one. (There is no
// window yet, so there is nothing to pump.)
void Runner_ProcessMessages();
// An error that aborts ends the game: the room request that ends it, and the quit message.
void Runner_AbortGame();
// Ends the process with `code` where the shutdown will not run (an unhandled script error, the
// interpreter's fatal error, a rollback halt): the run's temporary folder goes first, then the
// process exits as std::exit does (open streams flushed).
[[noreturn]] void Runner_ExitProcess(int code);
// Whether the calling thread entered the runner.
bool Runner_IsMainThread();

// The executable's full path (cached).
const std::string& Runner_GetExePath();
// The game file's folder with a trailing '/' ("./" for a game path without a folder), cached until
// the pass's exit clean-up.
const std::string& Runner_GetBundleDirectory();
// The save area of the game ("<data home>/<game name>/"), cached; empty while the game has no name.
const std::string& Runner_GetSaveDirectory();

// Moves every plain file of `directory` whose name holds '@' into the folders the name spells
// ("fonts@ui@title" becomes fonts/ui/title, the folders made first). Skipped: hidden, read-only
// and non-regular entries, names of 2,048 bytes or more, names with an empty, "." or ".."
// component or a '\' (a separator of the names' home system), moves through anything but a real
// folder, and moves onto an existing file. Failures change nothing and stop nothing.
void Runner_MoveAtNamedFiles(const std::string& directory);

// After a pass's shutdown: with an -exit game, the next pass's command line is
// `-game <that game>` (without -exit) and the restart flag is set; the cached save directory and
// the game's name are forgotten.
void Runner_PrepareRestart();
// The words the next pass parses (the process's own on the first pass).
const std::vector<std::string>& Runner_CommandLine();
void Runner_SetCommandLine(std::vector<std::string> words);
// Frees what a pass kept (captions, game file, working directory, bundle folder, game id), then
// a full collection and the collector's recycled objects.
void Runner_ExitCleanup();

// ---- the block shared with a runner started by game_change (56 bytes, little-endian) ----------
struct SharedRunnerBlock {
  int32_t width, height, windowWidth, windowHeight;
  int32_t minWidth, maxWidth, minHeight, maxHeight;
  uint8_t hasFocus, fullscreen, fullscreenModeActive, reserved0[5];
  uint64_t window;
  uint32_t gameThreadId;
  uint8_t reserved1[4];
};
static_assert(sizeof(SharedRunnerBlock) == 56, "the shared block is 56 bytes");

// The environment variable that hands the block's descriptor to a child runner ("%llX").
constexpr const char* kRunnerBlockVariable = "BRINDLE_RUNNER_BLOCK_HANDLE";

// Inherits the block named by the environment (only a sealed 56-byte memfd of ours is accepted;
// anything else prints "Unable to map inherited SharedRunnerBlock (error %u)!" and ends the
// process with code 1), or creates one (a failure keeps a process-local block and says
// "game_change() will be unavailable").
void SharedRunnerBlock_Init();
SharedRunnerBlock* SharedRunnerBlock_Get();
bool SharedRunnerBlock_IsShared();
bool SharedRunnerBlock_OwnsWindow();
// Makes the block's descriptor inheritable and names it in the environment, just before a child
// runner is started; ClearHandle takes both back when the start failed.
void SharedRunnerBlock_PublishHandle();
void SharedRunnerBlock_ClearHandle();
// Unmaps and closes the block (the process keeps a local one).
void SharedRunnerBlock_Release();

// ---- crash reports ------------------------------------------------------------------------------
// Installs the handler of fatal signals (segmentation and bus faults, illegal instructions,
// arithmetic faults, aborts), which writes the report lines and a crash file named by a fresh
// UUID ("<uuid>.dmp") in `folder` with async-signal-safe calls only, then ends the process with
// code 1. Called again, it takes the new folder (and a new name).
void Runner_InstallCrashHandler(const std::string& folder, bool full);
// The crash file's path the handler would write now (tests).
const char* Runner_CrashFilePath();
