// The one composition root of the runtime (startup.cpp, hooks.cpp, registration.cpp).
// Everything that ties the areas together happens here, in one readable order: the start-up sequence, the filling of every area's hook table,
// every area's registration (builtin families, builtin variables, chunk readers) and the steps
// of preparing a loaded game. main.cpp calls Startup_Main; tests call the pieces.
//
// A new area plugs in here: its hook entries in Startup_InstallHooks, its registration in
// Startup_RegisterBuiltins (or its chunk readers in Startup_InitRuntime), its preparation step
// in Startup_Steps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/code/builtin_variable_table.h"
#include "runtime/code/code_unit.h"

class IniFile;
struct GameInfo;

// Fills every hook table (core, code, data, graphics, objects, variables) with what the areas
// above provide; entries no area provides keep their defaults. Safe to call again: tests
// put the product's wiring back with it. (hooks.cpp)
void Startup_InstallHooks();

// Registers every builtin family and every builtin variable, in id order (the registries are
// emptied first). The start-up calls it when the loader's pre-pass has read the general
// information. (registration.cpp)
void Startup_RegisterBuiltins();
// Every area's builtin-variable table, as Startup_RegisterBuiltins hands them to the registry.
const BuiltinVariableTable* Startup_BuiltinVariableTables(int32_t* count);

// The runtime before any game: the main-thread mark, the memory manager and its pools, the hook
// tables and the graphics back end (the recording one with -headless), the job manager's
// workers, the collector's thread (not with -headless), the object model, the bytecode
// interpreter and the game-data chunk readers (sprites, backgrounds, objects, scripts, timelines,
// texture-page entries, embedded images, sounds and audio groups).
void Startup_InitRuntime();

// Before any game data is read: the command-line words that scripts read and the run's
// temporary folder (named "Brindle.<n>", the game's name not being known yet).
void Startup_PreInit(int argc, const char* const* argv);

// Stops the job workers, deletes the temporary folder, writes the binary files scripts left open
// for writing, frees every buffer, stops the collector's thread and frees every data structure.
void Startup_ShutdownRuntime();

// The game's compiled routines, handed over by the program before Startup_Main (main.cpp): the
// routine table, whose positions are the code indices the packer wrote into the data file, and
// the resolution of the names the routines use (variables and builtins), run on every load
// right before the scripts are prepared. Builtins it could not resolve are listed on the debug
// console ("The game calls builtins this runtime does not register: ..."); calling one raises a
// runtime error. Without game code the loaded file's code indices bind to nothing.
struct GameCode {
  std::vector<GeneratedFunction> routines;
  bool (*resolveNames)(const char** missing) = nullptr;
};
void Startup_SetGameCode(GameCode code);
const GameCode& Startup_GameCode();
// Fills the game's record the loader is started with: the routine table (the product's
// StartupLoadWiring::fillGameInfo).
void Startup_FillGameInfo(GameInfo* info);
// The data hook that makes the game's global object (the holder of every global variable) when
// none exists; the game's unload lets it go.
void Startup_SetupVariables(const GameInfo* info);
// The script preparation step: the game's names resolved, then Script_Prepare.
bool Startup_PrepareScripts();

// The steps of PrepareGame and of Runner_InitGraphics that areas provide; null where none is
// installed, as a test may leave one out (the step is then skipped, its console line still
// printed).
struct StartupSteps {
  void (*audioStartup)();  // starts audio and the main bus (skipped with -noaudio)
  void (*gamePrepare)();
  bool (*scriptPrepare)();
  bool (*timelinePrepare)();
  bool (*objectPrepare)();
  bool (*sequencePrepare)();
  void (*assignSoundsToGroups)();
  void (*pushGpuState)();
  bool (*graphicsInit)(int width, int height, uint32_t windowFlags);
  void (*backgroundInitTextures)();
  void (*spriteInitTextures)();
};
StartupSteps& Startup_Steps();
// Puts the product's steps back (tests).
void Startup_ResetSteps();

// Prepares the loaded game: audio, game, scripts, timelines, objects, rooms, sequences. A
// failing step shows its message, becomes the load failure and stops the preparation.
bool PrepareGame();
bool Runner_InitGraphics();

// What the start-up's loading calls that a test replaces. Startup_InstallHooks puts the
// product's in with the hook tables; where an entry is null nothing is shown, the process ends
// with std::exit, the game's record is empty and nothing is registered.
struct StartupLoadWiring {
  void (*showMessage)(const char* text) = nullptr;  // a start-up failure, shown to the player
  void (*exitProcess)(int code) = nullptr;
  void (*fillGameInfo)(GameInfo* info) = nullptr;   // the record the loader is started with
  void (*registerBuiltins)() = nullptr;             // once the general information is read
};
StartupLoadWiring& Startup_LoadWiring();

// Finds and reads the game named by Runner_StartupFlags().gamePath (or the one embedded in the
// game's record): starts the loader with the game's record, reads options.ini beside the file
// (applied with Runner_ApplyStartupOptions) and the debug-information file ("<name>.tddebug"),
// then the file itself, once its first eight bytes declare the file's length (else nothing more
// of it is read and the pre-pass reports the size it found). Without a game path the process
// ends with code 1; a file that is missing, no regular file or cannot be read shows "Unable to
// find game!!: <path>" and why, and ends it with code 1. False then (when the process goes on:
// tests).
bool RunnerLoadGame();
// The runner's INI object parsed from options.ini; null when there was none.
IniFile* Runner_OptionsIni();
// The loader's pre-pass over the image RunnerLoadGame read, with the builtins registered each
// time it has read a general-information chunk ("InitBDLFunctions"). False when it failed (a
// bad container or chunk raises the runtime error, Error_Report).
bool Startup_Prepass();

// Loads and prepares the game: RunnerLoadGame, the loader's pre-pass ("Get Resolution") with
// the builtins registered once it has read the general information ("InitBDLFunctions"), the
// window and graphics ("Init Graphics"), the loader's main pass ("Do The Work"), PrepareGame
// (audio starts there unless -noaudio), then the audio system-status event. False when the game
// cannot start; LoadGame_LastError() then says why. A game naming a variable or function this
// runtime lacks ends the process (LoadGame_FatalExitCode). prepassRaised (optional) tells
// whether the pre-pass raised a runtime error.
bool Startup_LoadGame(bool* prepassRaised = nullptr);

// The frame loop calls this once per frame before the frame body: the audio tick, then the
// audio results (ended sounds, group loads) posted as async events for the frame's async pass.
void Startup_FrameAudioStep();
// The deferred-work step's audio part: the streaming housekeeping.
void Startup_DeferredAudioStep();

// "Create Window": the SDL window (a window with no display behind it with -headless, or when
// no display can give one: the device then draws off screen). DestroyWindow closes it, after the
// graphics device, with the input and dialogs that belong to it.
void Startup_CreateWindow();
void Startup_DestroyWindow();

// The loader's messages go to the window's message box; without a window, to standard error
// (the last one is remembered, so that Startup_Main does not print it twice).
void Startup_ShowLoaderMessage(const char* text);
// The last loader message shown on standard error (without a window's message box).
const std::string& Startup_LastShownMessage();

// Frees what loading made at game end (the collision tree, the sounds and audio groups, the
// game-data registries, backgrounds and sprites, the texture pages, the loaded image), then puts
// back what the game changed in the areas' state (GameReset_RunAll).
void Startup_UnloadGame();

// The process (Runner_Main, runner.h): passes of command line, runtime, game, main loop and
// shutdown. A game that cannot start prints the loader's message on standard error and gives
// exit code 1.
int Startup_Main(int argc, char** argv);
