// The runner process: the outer loop of passes, the pre-initialisation, start-up and shutdown
// around the main loop, the folders a pass computes and what it frees at its end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/fs/fs.h"
#include "platform/system/system.h"
#include "runtime/code/code_unit.h"
#include "runtime/code/error.h"
#include "runtime/code/game_state.h"
#include "runtime/core/console.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/mutex.h"
#include "runtime/core/timing.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/debug/debug_link.h"
#include "runtime/debug/profiler_output.h"
#include "runtime/files/file_system/support_folders.h"
#include "runtime/files/save_area.h"
#include "runtime/rollback/rollback_runtime.h"
#include "platform/window/window.h"
#include "runtime/graphics/display.h"
#include "runtime/debug/overlay/overlay_frame.h"
#include "runtime/window/game_window.h"
#include "runtime/world/instances/game_end.h"
#include "runtime/world/instances/high_score.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/shell/command_line.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/game_change.h"
#include "runtime/shell/frame_timing.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"

namespace {

RunnerState g_state;
std::vector<std::string> g_commandLine;
std::string g_exePath;
// The game's folder and save folder, as found from its path and name at their first use; the next
// game of the process finds its own.
std::string g_bundleDirectory;
std::string g_saveDirectory;
const GameReset kNoGameFolders("the game's folder and save folder", [] {
  g_bundleDirectory.clear();
  g_saveDirectory.clear();
});

constexpr size_t kMaxMoveNameBytes = 2048;

// The consoles as the command line sets them: the output and debug consoles print their lines;
// the progress console is silent unless -debugoutput makes it behave like the debug console;
// -output and -debugoutput append the output and debug consoles' lines to their files.
void SetUpConsoles() {
  const RunnerOptions& o = Runner_Options();
  OutputConsole().SetEnabled(true);
  OutputConsole().SetLogPath(o.outputFile.c_str());
  DebugConsole().SetEnabled(true);
  DebugConsole().SetLogPath(o.debugOutputFile.c_str());
  const bool progress = !o.debugOutputFile.empty();
  ProgressConsole().SetEnabled(progress);
  ProgressConsole().SetLogPath(progress ? o.debugOutputFile.c_str() : nullptr);
  Console_SetDebuggerCopy(o.outputDebugString);
}

// The crash report goes to -minidumpdir, else to the save directory once the game has a name.
void InstallCrashHandler() {
  const RunnerOptions& o = Runner_Options();
  if (!o.minidump) return;
  std::string folder = o.minidumpDir;
  if (folder.empty()) folder = Runner_GetSaveDirectory();
  Runner_InstallCrashHandler(folder.empty() ? "." : folder, o.fullMinidump);
}

// A folder itself, not a link to one.
bool IsRealFolder(const std::string& path) {
  return !plat::Fs_IsSymlink(path.c_str()) && plat::Fs_Kind(path.c_str()) == plat::FsKind::Directory;
}

// The device draws into the game window; without one (no display, -headless) off screen (EGL),
// or it records with -headless.
bool InitGraphics(int width, int height, uint32_t flags) {
  plat::window::WindowBackend* window = Window_Backend();
  void* handle = window && window->Exists() ? window->NativeHandle() : nullptr;
  if (handle) {
    width = Window_State().width;
    height = Window_State().height;
  }
  if (!Graphics_Init(handle, width > 0 ? width : 640, height > 0 ? height : 480, flags)) return false;
  DebugOverlay_Init();
  return true;
}

// The banner's version numbers.
constexpr int kVersion[4] = {1, 0, 0, 1};

// The clean-up of a run whose display went away (platform/window/window.h), on whichever thread
// found the loss while the others still run. Of the clean shutdown only the temporary folder's
// removal needs neither the window nor the main thread's state: the consoles write each line
// through at once, and a save is written whole inside the script that makes it. The folder's name
// changes only while no window (and so no watch of its display) exists: at each pass's start and
// in the shutdown after the window. A file another thread adds meanwhile is taken by a pass more.
void RemoveTheTemporaryFolderAfterTheDisplay() {
  const char* temp = Support_GetTempDirectory();
  for (int pass = 0; temp && pass < 3 && !Support_RemoveDirectoryTree(temp); ++pass) {
  }
}

}  // namespace

RunnerState& Runner_State() { return g_state; }

void Runner_AbortGame() {
  Room_PendingRequest() = kRoomRequestAbort;
  Window_PostQuit();
}

void Runner_ExitProcess(int code) {
  Support_DeleteTempDirectory();
  fflush(nullptr);
  std::exit(code);
}

void Runner_ProcessMessages() {
  if (!Runner_IsMainThread()) return;
  Window_PumpMessages();
  // A quit message (the window was closed) ends the main loop; so does Ctrl-C or a terminate
  // request, with or without a window.
  if (Window_TakeQuit() || plat::System_StopRequested()) {
    g_state.quitRequested = true;
    g_state.running = false;
  }
}

// The main thread is the one the runtime marked (Runner_Main marks it first).
bool Runner_IsMainThread() { return Thread_IsMainThread(); }

const std::string& Runner_GetExePath() {
  if (g_exePath.empty()) g_exePath = plat::System_ExecutablePath();
  return g_exePath;
}

const std::string& Runner_GetBundleDirectory() {
  if (g_bundleDirectory.empty()) {
    const std::string& game = Runner_StartupFlags().gamePath;
    size_t sep = game.find_last_of('/');
    if (sep == std::string::npos) sep = game.find_last_of('\\');
    g_bundleDirectory = sep == std::string::npos ? std::string("./") : game.substr(0, sep) + "/";
  }
  return g_bundleDirectory;
}

const std::string& Runner_GetSaveDirectory() {
  const std::string& name = GeneralInfo_Get().gameName;
  if (!g_saveDirectory.empty() || name.empty()) return g_saveDirectory;
  std::string dir = LoadSave_ComputeSaveDirectory(name.c_str());
  if (dir.empty()) return g_saveDirectory;
  if (dir.back() != '/') dir += '/';
  ProgressConsole().Output("SavePrePend = %s\n", dir.c_str());
  g_saveDirectory = dir;
  return g_saveDirectory;
}

void Runner_MoveAtNamedFiles(const std::string& directory) {
  std::vector<plat::FsEntry> entries;
  if (!plat::Fs_FindMatches(directory.c_str(), "*", entries)) return;
  const std::string base = directory.empty() || directory.back() == '/' ? directory : directory + "/";
  for (const plat::FsEntry& entry : entries) {
    const std::string& name = entry.name;
    if (name.empty() || name[0] == '.' || name.find('@') == std::string::npos) continue;
    if (name.size() >= kMaxMoveNameBytes || name.find('\\') != std::string::npos) continue;
    // Only a regular file (not a link) its owner may write.
    if (!(entry.attributes & plat::kFsAttrArchive) || (entry.attributes & plat::kFsAttrReadOnly)) continue;
    const std::string from = base + name;
    // Every component must name something: no empty, "." or ".." parts.
    std::vector<std::string> parts;
    size_t at = 0;
    bool sound = true;
    while (true) {
      size_t next = name.find('@', at);
      std::string part = name.substr(at, next == std::string::npos ? std::string::npos : next - at);
      if (part.empty() || part == "." || part == "..") sound = false;
      parts.push_back(part);
      if (next == std::string::npos) break;
      at = next + 1;
    }
    if (!sound) continue;
    std::string to = base;
    for (size_t i = 0; i + 1 < parts.size() && sound; ++i) {
      to += parts[i];
      plat::Fs_MakeDirectory(to.c_str());  // an existing folder is no error
      sound = IsRealFolder(to);  // never through a link or a file
      to += '/';
    }
    if (!sound) continue;
    to += parts.back();
    plat::Fs_RenameNoReplace(from.c_str(), to.c_str());  // failures ignored
  }
}

const std::vector<std::string>& Runner_CommandLine() { return g_commandLine; }
void Runner_SetCommandLine(std::vector<std::string> words) { g_commandLine = std::move(words); }

void Runner_PrepareRestart() {
  RunnerOptions& o = Runner_Options();
  if (o.exitGame.empty()) return;
  Error_ResetState();  // the abort in progress, among others
  std::string game = o.exitGame.substr(0, 4096);
  g_commandLine = {Runner_GetExePath(), "-game", game};
  o.exitGame.clear();
  g_state.restart = true;
  g_saveDirectory.clear();
  GeneralInfo_Get().gameName.clear();
}

void Runner_ExitCleanup() {
  GameState_Free();
  Runner_StartupFlags().gamePath.clear();
  Runner_StartupFlags().gamePathAsGiven.clear();
  g_bundleDirectory.clear();
  GeneralInfo& g = GeneralInfo_Get();
  g.gameId = 0;
  memset(g.gameIdBlock, 0, sizeof g.gameIdBlock);
  GC_CollectAtGameEnd();
  ObjectRecycler_FreeAll();
}

// ---- pre-initialisation, start-up and shutdown ---------------------------------------------------

namespace {

void Runner_InitState() {
  g_state.running = false;
  g_state.waitingForDebugger = false;
  g_state.quitRequested = false;
  g_state.drawEnabled = true;
  GameState_SetDefaults();
  Room_PendingRequest() = kRoomRequestNone;
  Run_LoopState() = FrameLoopState{};
}

bool Runner_PreInit() {
  Timing_Time();  // the clock's origin
  Startup_InitRuntime();
  Startup_Steps().graphicsInit = InitGraphics;
  SharedRunnerBlock_Init();
  Support_CreateTempDirectory();
  Runner_InitState();
  LoadSave_Reset();  // this pass's game sets its own save and bundle areas
  HighScore_Clear();
  Instance_CreatedThisPhase().Clear();
  Room_ClearDepthChanges();
  Runner_ProcessMessages();
  return true;
}

void Runner_StartUp() {
  ProgressConsole().Output("Create Error Form\n");
  ProgressConsole().Output(
      "\n***************************************\n*     Tandem Games Runner v%d.%d(%d)[r%d]    *\n"
      "***************************************\t \n",
      kVersion[0], kVersion[1], kVersion[2], kVersion[3]);
  bool started = Startup_LoadGame();
  if (!started) {
    std::string why = LoadGame_LastError();
    if (why.empty()) why = "Failed to load the game\n";
    if (why.back() != '\n') why += '\n';
    if (why != Startup_LastShownMessage() + "\n") fputs(why.c_str(), stderr);
    g_state.exitCode = 1;
    return;
  }
  InstallCrashHandler();  // the save directory is known now
  OutputConsole().Output("Run_Start\n");
  Run_Start();
}

void Runner_Shutdown() {
  Rollback_EndSession();  // before the game goes: its peer may still need this side's inputs
  Startup_UnloadGame();
  if (g_Display.deviceReady) {
    DebugOverlay_Shutdown();
    Graphics_Shutdown();
  }
  Startup_DestroyWindow();  // after the device that drew into it
  Startup_ShutdownRuntime();
  // A runner started by game_change is awaited through the shared block, which stays until then.
  if (!GameChange_Started()) SharedRunnerBlock_Release();
}

}  // namespace

int Runner_Main(int argc, char** argv) {
  g_state = RunnerState{};
  Run_ResetGameEnd();
  Thread_MarkMainThread();
  plat::System_CatchStopSignals();  // before the window back end, which keeps caught signals
  plat::window::Display_SetLostCleanup(RemoveTheTemporaryFolderAfterTheDisplay);
  g_commandLine.assign(argv, argv + argc);
  if (Runner_WantsUsage(g_commandLine)) {
    fputs(Runner_Usage(), stdout);
    return 0;
  }
  if (g_commandLine.empty()) g_commandLine.push_back(Runner_GetExePath());
  Runner_MoveAtNamedFiles(".");
  do {
    g_state.restart = false;
    RunnerStartupFlags& f = Runner_StartupFlags();
    f.exePath = Runner_GetExePath();
    if (f.exePath.empty()) f.exePath = g_commandLine[0];
    f.gamePath = Runner_DefaultGameFile(f.exePath);
    Runner_ParseCommandLine(g_commandLine);
    Error_Settings().headless = f.headless;
    Error_Settings().noErrors = Runner_Options().noErrors || f.headless;
    g_OldExec = !Runner_Options().codeExecution;
    SetUpConsoles();
    InstallCrashHandler();
    f.gamePathAsGiven = f.gamePath;
    if (!f.gamePath.empty()) {
      std::error_code ec;
      std::filesystem::path abs = std::filesystem::absolute(f.gamePath, ec);
      if (!ec) f.gamePath = abs.lexically_normal().string();
    }
    if (!Runner_PreInit()) return 0;
    Runner_SetSchedulerResolution(kMinSchedulerPeriod);
    Run_ReadTestAids();
    // Each top-level step ends the game on an error nothing caught on its way up (a layer's or a
    // camera's script, the frame draw's checks, a room's start or end, a builtin's C++
    // exception), as an event's error ends it: the game's handler, else the error line (and
    // the dialog), exit status 1, the temporary folder removed.
    Exception_RunGuarded(Runner_StartUp);
    if (!f.headless)
      while (g_state.running) {
        Exception_RunGuarded([] {
          Run_Frame();
          Runner_ProcessMessages();
        });
      }
    // A game that stopped running ends here; a headless game (still running) is freed with the
    // rest by the shutdown.
    if (!g_state.running) Exception_RunGuarded(Run_EndGame);
    Profiler_DumpAtExit();
    Profiler_Stop();
    Debug_ShutdownRemoteInterface();
    Debug_FreeMessages();
    Exception_RunGuarded(Runner_Shutdown);
    Runner_PrepareRestart();
    Runner_ExitCleanup();
  } while (g_state.restart);
  if (Runner_GetSchedulerResolution() >= 0) Runner_SetSchedulerResolution(0);
  fflush(nullptr);
  if (GameChange_Started()) {
    const int code = GameChange_WaitForRunners();
    SharedRunnerBlock_Release();
    return code;
  }
  // A game that could not start ends with 1; one that ran ends with the code game_end gave.
  return g_state.exitCode != 0 ? g_state.exitCode : Run_ExitCode();
}
