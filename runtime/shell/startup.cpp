// The composition root's start-up sequence: the runtime, the back ends, loading and preparing
// the game, the process. (The hook tables are filled in hooks.cpp, the registrations made in
// registration.cpp.)
#include "runtime/shell/startup.h"
#include "runtime/shell/splash.h"
#include "runtime/world/dispatch/gestures.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/audio/audio.h"
#include "platform/fs/fs.h"
#include "platform/gpu/gl/gl_backend.h"
#include "platform/input/input.h"
#include "platform/system/system.h"
#include "platform/gpu/null/null_gpu.h"
#include "platform/window/null/null_window.h"
#include "platform/window/sdl/sdl_window.h"
#include "runtime/audio/interface/audio_interface.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/error.h"
#include "runtime/code/game_state.h"
#include "runtime/code/object_model.h"
#include "runtime/core/console.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/job_manager.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/mutex.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/data/script_registry.h"
#include "runtime/debug/debug_link.h"
#include "runtime/sequences/sequence.h"
#include "runtime/ds/ds.h"
#include "runtime/drawing/draw_state.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/extensions/extension_binding.h"
#include "runtime/extensions/extension_packages.h"
#include "runtime/extensions/platform_services.h"
#include "runtime/extensions/video/video_player.h"
#include "runtime/extensions/wallpaper/wallpaper.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/files/file_system/file_ops.h"
#include "runtime/files/file_system/open_files.h"
#include "runtime/files/file_system/support_folders.h"
#include "runtime/files/ini/ini_file.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/window/dialogs.h"
#include "runtime/input/gamepad/gamepad.h"
#include "runtime/world/dispatch/legacy_joystick.h"
#include "runtime/input/io_state.h"
#include "runtime/window/game_window.h"
#include "runtime/window/window_services.h"
#include "runtime/net/http_requests.h"
#include "runtime/net/sockets/socket_table.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/instances/high_score.h"
#include "runtime/world/motion/mp_grid.h"
#include "runtime/world/dispatch/timelines.h"
#include "runtime/particles/particles.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/room.h"
#include "runtime/shell/command_line.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/transitions.h"
#include "runtime/sprites/background.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/texture_groups.h"
#include "runtime/variables/variable_access.h"
#include "runtime/vm/vm.h"

namespace {

plat::gpu::Backend* CreateHeadlessBackend(void*, const char**) {
  return new plat::gpu::RecordingBackend();
}

// The asynchronous bundle reads of the files area run on the job workers.
bool PushOnJobWorkers(void (*run)(void*), void* data) {
  return g_pJobManager && g_pJobManager->PushJob(run, 0, data, -1, nullptr, 0, false) >= 0;
}

}  // namespace

// ---- the runtime ---------------------------------------------------------------------------------

void Startup_InitRuntime() {
  setlocale(LC_ALL, "C");
  Thread_MarkMainThread();
  MemoryManager_Init();
  plat::System_KeepFreedHeap();
  Startup_InstallHooks();
  Graphics_Hooks().createBackend =
      Runner_StartupFlags().headless ? CreateHeadlessBackend : plat::gpu::CreateGLBackend;
  // Sound goes out through SDL; -headless has no output back end, so audio runs on the silent
  // device (sources still play in real time).
  if (!Runner_StartupFlags().headless && !Runner_StartupFlags().noAudio && !plat::GetAudioOutputBackend()) {
    static plat::AudioOutputBackend* sdl = plat::CreateSdlAudioBackend();
    plat::SetAudioOutputBackend(sdl);
  }
  // Gamepads are polled through SDL's joystick layer; -headless has none (no device is seen).
  if (!Runner_StartupFlags().headless && !Gamepad_Backend()) {
    std::string why;
    static plat::JoystickBackend* joysticks = plat::CreateSdlJoystickBackend(&why);
    if (!joysticks) DebugConsole().Output("No joystick support: %s\n", why.c_str());
    Gamepad_SetBackend(joysticks);
  }
  if (!g_pJobManager) {
    g_pJobManager = new JobManager();
    g_pJobManager->Init();
    g_pJobManager->StartWorkers();
  }
  LoadSave_SetJobQueue(PushOnJobWorkers);
  TextureLoadManager::Create();
  GC_SetHeadless(Runner_StartupFlags().headless);
  if (!Runner_StartupFlags().headless) GC_StartThread();
  ObjectModel_Install();
  VM_Init();
  GameData_InstallChunkReaders();
  Layer_InitPools();
  Startup_ResetSteps();
}

void Startup_PreInit(int argc, const char* const* argv) {
  Params_Set(argc, argv);
  Support_CreateTempDirectory();
}

void Startup_ShutdownRuntime() {
  LoadSave_SetJobQueue(nullptr);
  if (g_pJobManager) {
    delete g_pJobManager;  // stops and joins the workers first
    g_pJobManager = nullptr;
  }
  Support_DeleteTempDirectory();
  Wallpaper_Reset();  // its link, before the sockets go
  Network_Shutdown();
  File_CloseAllBinary();
  Buffer_DeleteAll();
  GC_StopThread();
  // The game's data structures go before the collector's last sweep of what they held.
  DS_FreeAll();
}

// ---- preparing the game --------------------------------------------------------------------------

namespace {
StartupSteps g_steps;
StartupLoadWiring g_wiring;
GameCode g_gameCode;
}  // namespace

StartupLoadWiring& Startup_LoadWiring() { return g_wiring; }

namespace {
std::string g_lastShown;
// The loader's message of a game that could not start is that game's: the next game of the
// process prints its own, even the same words.
const GameReset kNothingShown("loader's last message", [] { g_lastShown.clear(); });
}  // namespace

void Startup_ShowLoaderMessage(const char* text) {
  if (Code_Hooks().messageBox && Window_OnDisplay() && !Dialog_Unattended()) {
    Error_MessageBox(text);
    return;
  }
  fprintf(stderr, "%s\n", text);
  g_lastShown = text;
}

const std::string& Startup_LastShownMessage() { return g_lastShown; }

void Startup_SetGameCode(GameCode code) { g_gameCode = std::move(code); }
const GameCode& Startup_GameCode() { return g_gameCode; }

namespace {
// The global object made for the loaded game (null when the game found one already, as tests
// that set up their own do); the game's unload lets it go.
TdObjectBase* g_madeGlobal = nullptr;
}  // namespace

void Startup_SetupVariables(const GameInfo*) {
  if (GC_GlobalObject()) return;
  // Made in the oldest generation with the game data, like the object container that keeps the
  // game's prototypes.
  const int32_t generation = GC_GetAllocGeneration();
  g_GCAllocGeneration = 4;
  TdObjectBase* global = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  global->className = "global";
  // Globals in storage of their own, as instance variables are: a routine reads one in place.
  global->UseLayout(MemberLayout_ForGlobals());
  GC_CreateGlobalContainer();
  g_GCAllocGeneration = generation;
  GC_SetGlobalObject(global);
  g_madeGlobal = global;
}

void Startup_FillGameInfo(GameInfo* info) {
  if (g_gameCode.routines.empty()) return;
  info->generatedFunctionCount = int32_t(g_gameCode.routines.size());
  info->generatedFunctions = g_gameCode.routines.data();
}

bool Startup_PrepareScripts() {
  if (g_gameCode.resolveNames) {
    const char* missing = nullptr;
    if (!g_gameCode.resolveNames(&missing) && missing && *missing)
      DebugConsole().Output("The game calls builtins this runtime does not register: %s\n", missing);
  }
  return Script_Prepare();
}

StartupSteps& Startup_Steps() { return g_steps; }

void Startup_ResetSteps() {
  g_steps = StartupSteps{};
  g_steps.scriptPrepare = Startup_PrepareScripts;
  g_steps.timelinePrepare = TimeLine_Prepare;
  g_steps.objectPrepare = Object_Prepare;
  g_steps.sequencePrepare = Sequence_Prepare;
  g_steps.backgroundInitTextures = Background_InitTextures;
  g_steps.spriteInitTextures = Sprite_InitTextures;
  g_steps.audioStartup = AudioIF_Init;
  g_steps.assignSoundsToGroups = AudioIF_PrepareSounds;
  g_steps.gamePrepare = Game_Prepare;
}

bool PrepareGame() {
  struct Step {
    const char* line;
    bool (*StartupSteps::*run)();
    const char* failure;
  };
  const bool audio = !Runner_StartupFlags().noAudio;
  ProgressConsole().Output("Audio_Init()\n");
  if (audio && g_steps.audioStartup) g_steps.audioStartup();
  ProgressConsole().Output("Game_Prepare()\n");
  if (g_steps.gamePrepare) g_steps.gamePrepare();
  const Step steps[] = {
      {"Script_Prepare() \n", &StartupSteps::scriptPrepare, "Failed to compile the scripts."},
      {"TimeLine_Prepare() \n", &StartupSteps::timelinePrepare,
       "Failed to compile the actions in the time lines."},
      {"Object_Prepare() \n", &StartupSteps::objectPrepare,
       "Failed to compile the actions in the objects."},
      {"Room_Prepare() \n", nullptr, nullptr},
      {nullptr, &StartupSteps::sequencePrepare, "Failed to prepare Sequences"},
  };
  for (const Step& s : steps) {
    if (s.line) ProgressConsole().Output("%s", s.line);
    if (!s.run) continue;
    bool (*fn)() = g_steps.*s.run;
    if (fn && !fn()) {
      if (g_wiring.showMessage) g_wiring.showMessage(s.failure);
      LoadGame_SetLastError(s.failure);
      return false;
    }
  }
  if (audio && g_steps.assignSoundsToGroups) g_steps.assignSoundsToGroups();
  // The camera frame drawing points at the window or the room when views are off.
  if (GeneralInfo_Get().newerBehaviour) Graphics_CreateFrameCamera();
  if (g_steps.pushGpuState) g_steps.pushGpuState();
  ProgressConsole().Output("Finished PrepareGame() \n");
  return true;
}

bool Runner_InitGraphics() {
  const GeneralInfo& g = GeneralInfo_Get();
  ProgressConsole().Output("GR_D3D_Init()\n");
  if (g_steps.graphicsInit && !g_steps.graphicsInit(g.windowWidth, g.windowHeight, g.windowFlags))
    return false;
  ProgressConsole().Output("Background_InitTextures()\n");
  if (g_steps.backgroundInitTextures) g_steps.backgroundInitTextures();
  ProgressConsole().Output("Sprite_InitTextures()\n");
  if (g_steps.spriteInitTextures) g_steps.spriteInitTextures();
  return true;
}

// ---- finding and reading the game ----------------------------------------------------------------

namespace {

constexpr size_t kMaxOptionsIniSize = 16u << 20;

// The runner's INI object parsed from options.ini beside the game; null when there was none.
std::unique_ptr<IniFile> g_optionsIni;
// The start-up's own exit (no game, a damaged one, a fatal load error): the run's temporary
// folder goes first, since the shutdown that would delete it never runs.
void ExitProcess(int code) {
  if (g_wiring.exitProcess) {
    g_wiring.exitProcess(code);
    return;
  }
  Support_DeleteTempDirectory();
  std::exit(code);
}

// Only regular files count: a folder opens for reading, and a FIFO would block the reader. The
// open itself refuses them (it never waits), so nothing can be swapped in after a check.
bool FileExists(const std::string& name) {
  FILE* f = plat::Fs_OpenReadFile(name.c_str());
  if (!f) return false;
  fclose(f);
  return true;
}

// A malloc'd block holding what is left of the open file from its start and a NUL, or null (a file
// larger than maxSize included).
uint8_t* ReadOpenFile(FILE* f, size_t* outSize, size_t maxSize) {
  *outSize = 0;
  uint8_t* buf = nullptr;
  size_t size = 0, cap = 0;
  // One allocation of the file's size when it can be had; the loop below still copes with a
  // file that grows or cannot seek.
  if (fseek(f, 0, SEEK_END) == 0) {
    long end = ftell(f);
    if (end > 0 && uint64_t(end) <= maxSize) {
      buf = static_cast<uint8_t*>(malloc(size_t(end) + 2));
      if (buf) cap = size_t(end) + 1;  // one spare byte shows whether the file grew
    } else if (end > 0) {
      return nullptr;
    }
  }
  rewind(f);
  for (;;) {
    if (size == cap) {
      size_t want = cap ? cap * 2 : 1 << 16;
      if (want > maxSize + 1) want = maxSize + 1;
      if (want <= cap) {  // larger than allowed
        free(buf);
        return nullptr;
      }
      uint8_t* nb = static_cast<uint8_t*>(realloc(buf, want + 1));
      if (!nb) {
        free(buf);
        return nullptr;
      }
      buf = nb;
      cap = want;
    }
    size_t n = fread(buf + size, 1, cap - size, f);
    if (n == 0) break;
    size += n;
  }
  if (size > maxSize) {
    free(buf);
    return nullptr;
  }
  buf[size] = 0;  // NUL-terminated block
  *outSize = size;
  return buf;
}

// The regular file at the path read whole (see ReadOpenFile); null when it is no regular file.
uint8_t* ReadFile(const std::string& path, size_t* outSize, size_t maxSize) {
  *outSize = 0;
  FILE* f = plat::Fs_OpenReadFile(path.c_str());
  if (!f) return nullptr;
  uint8_t* buf = ReadOpenFile(f, outSize, maxSize);
  fclose(f);
  return buf;
}

// The loader's look at a file's chunk headers reads through this.
bool ReadAt(void* file, uint64_t offset, void* out, size_t bytes) {
  FILE* f = static_cast<FILE*>(file);
  return offset <= uint64_t(LONG_MAX) && fseek(f, long(offset), SEEK_SET) == 0 && fread(out, 1, bytes, f) == bytes;
}

// A container file (the game, its debug information) is checked before it is read into memory:
// its header, the FORM tag and the length word, against the file's length, then its chunk
// headers (LoadGame_ChunkHeadersError), so that a file that cannot be a container, or a game,
// is refused having read its headers at most, whatever its size. Null when the file is no
// regular file or cannot be read (*refused empty), or when the checks rule it out (*refused
// holds the loader's message).
uint8_t* ReadContainerFile(const std::string& path, bool gameFile, size_t* outSize, std::string* refused) {
  *outSize = 0;
  refused->clear();
  // One open serves the checks and the read, so what was checked is what is read.
  FILE* f = plat::Fs_OpenReadFile(path.c_str());
  if (!f) return nullptr;
  long end = -1;
  if (fseek(f, 0, SEEK_END) == 0) end = ftell(f);
  if (end < 0 || fseek(f, 0, SEEK_SET) != 0) {
    fclose(f);
    return nullptr;
  }
  const uint64_t length = uint64_t(end);
  uint8_t head[8];
  const size_t got = fread(head, 1, sizeof head, f);
  *refused = LoadGame_ContainerError(head, got, length);
  if (refused->empty()) *refused = LoadGame_ChunkHeadersError(ReadAt, f, length, gameFile);
  // No more than the length the header declared is read: a file that grew since is refused.
  uint8_t* buf = refused->empty() ? ReadOpenFile(f, outSize, size_t(length)) : nullptr;
  fclose(f);
  return buf;
}

// Why a game file gave no image, after "Unable to find game!!: <path>": what the system said of
// the path, in words that are true of it (a loop of links exists, and a dangling link is there).
std::string UnreadableReason(const std::string& path) {
  int error = 0;
  switch (plat::Fs_Kind(path.c_str(), &error)) {
    case plat::FsKind::None: break;
    case plat::FsKind::File: {
      FILE* f = plat::Fs_OpenReadFile(path.c_str());
      if (!f) return std::string(" could not be read (") + strerror(errno) + ")";
      fclose(f);
      return " could not be read";
    }
    default: return " is not a regular file";
  }
  switch (error) {
    case ENOENT:
      return plat::Fs_IsSymlink(path.c_str()) ? " is a symbolic link to nothing (what it names does not exist)"
                                              : " does not exist";
    case ELOOP: return " cannot be reached: its symbolic links lead round in a loop (or through too many links)";
    case ENOTDIR: return " cannot be reached: a part of its path is not a folder";
    case EACCES: return " cannot be reached: a folder on its path may not be searched (permission denied)";
    case ENAMETOOLONG: return " cannot be reached: its name is too long";
    default: return std::string(" cannot be reached (") + strerror(error) + ")";
  }
}

// options.ini beside the game file: parsed into the runner's INI object and applied.
void LoadOptionsIni(const std::string& gameFile) {
  size_t sep = gameFile.find_last_of('/');
  if (sep == std::string::npos) sep = gameFile.find_last_of('\\');
  if (sep == std::string::npos) return;
  std::string ini = gameFile.substr(0, sep) + "/options.ini";
  ProgressConsole().Output("Checking if INIFile exists at %s\n", ini.c_str());
  if (!FileExists(ini)) return;
  ProgressConsole().Output("INIFile %s Exists, loading....\n", ini.c_str());
  size_t len = 0;
  uint8_t* text = ReadFile(ini, &len, kMaxOptionsIniSize);
  g_optionsIni = std::make_unique<IniFile>();
  g_optionsIni->SetText(text ? reinterpret_cast<const char*>(text) : "");
  free(text);
  Runner_ApplyStartupOptions(g_optionsIni.get());
}

// The debug-information file beside the game file: its name with the extension ".tddebug".
void LoadDebugFile(const std::string& gameFile) {
  std::string dbg = gameFile;
  size_t dot = dbg.find_last_of('.');
  size_t sep = dbg.find_last_of("/\\");
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
    dbg += ".tddebug";
  else
    dbg.replace(dot, std::string::npos, ".tddebug");
  if (!FileExists(dbg)) return;
  size_t size = 0;
  std::string refused;
  uint8_t* data = ReadContainerFile(dbg, false, &size, &refused);
  if (!data) return;
  LoadGame_ReadDebugFile(data, size);
  free(data);
}

// The start-up cannot go on without a game: the message goes where the loader's messages go
// (standard error before a window exists) and the process ends with 1.
bool GameNotFound(const std::string& msg) {
  LoadGame_SetLastError(msg.c_str());
  if (g_wiring.showMessage) g_wiring.showMessage(msg.c_str());
  ExitProcess(1);
  return false;
}

}  // namespace

IniFile* Runner_OptionsIni() { return g_optionsIni.get(); }

bool RunnerLoadGame() {
  const RunnerStartupFlags& f = Runner_StartupFlags();
  ProgressConsole().Output("RunnerLoadGame: %s\n", f.gamePath.c_str());
  GameInfo info{};
  if (g_wiring.fillGameInfo) g_wiring.fillGameInfo(&info);
  LoadGame_Begin(info);
  const bool embedded = info.embeddedImage != nullptr;
  std::string path = f.gamePath;
  if (embedded) {
    path = f.exePath;
  } else if (path.empty()) {
    // No game beside the program and none named: there is no file prompt, so the start-up says
    // what it looked for and ends.
    std::string msg = f.gameOption
                          ? std::string("Unable to find game!!: -game was given without a file name")
                          : "Unable to find game!!: no data.win beside the program (looked for " +
                                Runner_DefaultGameFilePath(f.exePath) + ") and no -game <file> given";
    return GameNotFound(msg);
  } else if (!FileExists(path)) {
    ProgressConsole().Output("not in bundle\n");
  }
  if (!embedded) ProgressConsole().Output("RunnerLoadGame() - %s\n", path.c_str());
  // working_directory is the folder of the path as it was given (a relative -game word stays
  // relative), before the runner made it absolute.
  Variable_InitWorkingDirectory(embedded || f.gamePathAsGiven.empty() ? path.c_str() : f.gamePathAsGiven.c_str());
  ProgressConsole().Output("TdG Game launching. Game file: %s\n", path.c_str());
  LoadOptionsIni(path);
  LoadDebugFile(path);

  ProgressConsole().Output("Reading File %s\n", path.c_str());
  if (embedded) {
    LoadGame_SetImage(info.embeddedImage, info.embeddedImageSize, false);
  } else {
    size_t size = 0;
    std::string refused;
    uint8_t* data = ReadContainerFile(path, true, &size, &refused);
    if (data) {
      ProgressConsole().Output("Loaded File %s(%llu)\n", path.c_str(), static_cast<unsigned long long>(size));
      LoadGame_SetImage(data, size, true);
    } else {
      ProgressConsole().Output("FAILED to load File %s\n", path.c_str());
      LoadGame_SetImage(nullptr, 0, false);
    }
    // A file whose header rules it out is not read past it: the pre-pass reports the loader's
    // message as for any container that does not hold.
    if (!refused.empty()) LoadGame_RefuseImage(refused);
  }
  if (!LoadGame_State().image && LoadGame_State().refusedContainer.empty()) {
    return GameNotFound("Unable to find game!!: " + path + UnreadableReason(path) +
                        " (name the data file with -game <file>)");
  }
  return true;
}

bool Startup_Prepass() {
  const LoadGameState& st = LoadGame_State();
  PrepassResult step = LoadGame_StartPrepass(st.image, st.size);
  while (step == PrepassResult::GeneralInfoRead) {
    // The builtins are registered as soon as the general information is read (the game's name
    // names the save area), before the rest of the pre-pass.
    ProgressConsole().Output("InitBDLFunctions\n");
    // The graphics area's behaviour switch follows the file (set here: graphics does not read
    // the general information).
    g_NewerBehaviour = GeneralInfo_Get().newerBehaviour;
    Debug_SetDataFileSwitches(GeneralInfo_Get().newerBehaviour, GeneralInfo_Get().debugMessagesOff);
    if (g_wiring.registerBuiltins) g_wiring.registerBuiltins();
    step = LoadGame_ContinuePrepass();
  }
  return step == PrepassResult::Finished;
}

bool Startup_LoadGame(bool* prepassRaised) {
  if (prepassRaised) *prepassRaised = false;
  // The draw state starts over with every game; the options read by the pre-pass may set the
  // start colour.
  Drawing_ResetState();
  FrameDraw_Reset();
  if (!RunnerLoadGame()) return false;
  ProgressConsole().Output("Get Resolution\n");
  try {
    Startup_Prepass();
  } catch (TdBDLException& e) {
    // The pre-pass recorded why; the chunks that follow find the pre-pass unfinished.
    RValue::FreeIfOwningNoThrow(e.value);
    if (prepassRaised) *prepassRaised = true;
  }
  // A game naming a variable or function this runtime lacks ends the process (where the exit
  // returns, in tests, the main pass then finds the pre-pass unfinished).
  const int prepassExit = LoadGame_FatalExitCode();
  if (prepassExit) ExitProcess(prepassExit);
  // The game's name names its cache folder from here on.
  Support_SetGameName(GeneralInfo_Get().gameName.c_str());
  ProgressConsole().Output("Create Window\n");
  Startup_CreateWindow();
  ProgressConsole().Output("Init Graphics\n");
  if (!Runner_InitGraphics()) return false;
  ProgressConsole().Output("IO Init\n");
  {
    const RunnerOptions& o = Runner_Options();
    IO_SetInputLog(o.recordFile.c_str(), o.recording, o.playback);
  }
  IO_Init();
  Gamepad_SetWindowActiveQuery(&Window_HasFocus);
  Gamepad_Init(!Runner_Options().noDirectInput);
  Joystick_Reset();
  ProgressConsole().Output("Process Messages\n");
  Runner_ProcessMessages();
  ProgressConsole().Output("Splash!\n");
  if (!Runner_StartupFlags().headless) Splash_Show();
  ProgressConsole().Output("Start Frame\n");
  ProgressConsole().Output("Part Create Textures\n");
  Particle_FreeAll();
  Particle_CreateShapeTextures();
  ProgressConsole().Output("Debug Init Remote Interface\n");
  {
    const RunnerOptions& o = Runner_Options();
    DebugLinkOptions link;
    link.serve = o.debugServer && o.debugServerPort > 0 && o.debugServerPort < 65536;
    link.port = uint16_t(link.serve ? o.debugServerPort : 0);
    link.pingPort = uint16_t(o.debugPingPort > 0 && o.debugPingPort < 65536 ? o.debugPingPort : 0);
    Debug_InitRemoteInterface(link);
  }
  ProgressConsole().Output("VM Init\n");
  VM_Init();
  if (Runner_StartupFlags().liveWallpaper) {
    ProgressConsole().Output("Wallpaper Network\n");
    NetworkManager_Start();
  }
  ProgressConsole().Output("Create Load Form\n");
  ProgressConsole().Output("Do The Work\n");
  if (!LoadGameData()) {
    if (!prepassExit && LoadGame_FatalExitCode()) ExitProcess(LoadGame_FatalExitCode());
    DebugConsole().Output("Failed to load the game\n");
    return false;
  }
  OutputConsole().Output("Variable_Global_Init()\n");
  GlobalVariable_InitFlags();
  OutputConsole().Output("PrepareGame()\n");
  if (!PrepareGame()) return false;
  Drawing_KeepStartColour();  // what the start-up runners left is the start's, restarts included
  // Once the first room runs (the frame loop's Run_Start), scripts hear whether audio is on.
  AudioIF_PostSystemStatus();
  return true;
}

void Startup_FrameAudioStep() { AudioIF_Update(); }
void Startup_DeferredAudioStep() { AudioIF_UpdateStreams(); }

// ---- the window ----------------------------------------------------------------------------------

namespace {
std::unique_ptr<plat::window::WindowBackend> g_windowBackend;
}  // namespace

void Startup_CreateWindow() {
  // A game loaded again without a shutdown between (tests, tools) keeps the window it has.
  if (g_windowBackend && Window_Backend() == g_windowBackend.get() && Window_State().created) return;
  const GeneralInfo& g = GeneralInfo_Get();
  // A live wallpaper covers the monitor area -monitor chose, on the desktop.
  static_assert(int32_t(MONITOR_SPAN) == int32_t(WALLPAPER_SPAN) && int32_t(MONITOR_MAIN) == int32_t(WALLPAPER_PRIMARY));
  Window_State().wallpaper = Runner_StartupFlags().liveWallpaper;
  Window_State().wallpaperMonitor = Runner_Options().monitor;
  // -headless has no window; otherwise the game gets a real one, and where no display can give
  // one the device draws off screen behind a window without a display.
  if (!Runner_StartupFlags().headless && plat::window::SdlDisplayNamed()) {
    g_windowBackend.reset(plat::window::CreateSdlWindowBackend());
    Window_SetBackend(g_windowBackend.get());
    if (Window_Create(g.windowWidth > 0 ? g.windowWidth : 640, g.windowHeight > 0 ? g.windowHeight : 480,
                      g.windowFlags))
      return;
    DebugConsole().Output("No display for the game window: drawing off screen\n");
  }
  g_windowBackend = std::make_unique<plat::window::NullWindowBackend>();
  Window_SetBackend(g_windowBackend.get());
  Window_Create(g.windowWidth > 0 ? g.windowWidth : 640, g.windowHeight > 0 ? g.windowHeight : 480,
                g.windowFlags);
}

void Startup_DestroyWindow() {
  IO_Shutdown();
  Dialog_Reset();
  Window_Destroy();
  Window_SetBackend(nullptr);
  g_windowBackend.reset();
}

void Startup_UnloadGame() {
  Gesture_Shutdown();
  // Game end stops every sound; the shutdown frees the audio core (output device, sources,
  // emitters, groups, sounds, buses) when the game's start-up started it.
  AudioIF_StopAll(true);
  Video_Shutdown();  // its soundtrack feed and its surface go before audio and graphics
  AudioIF_Shutdown();
  Gamepad_Shutdown();
  Room_FreeAll();  // the live rooms' instances leave the collision tree before it goes
  CollisionTree_Free();
  Particle_Shutdown();  // after the rooms: their layers no longer hold the systems' elements
  Http_FreeAll();
  MPGrid_FreeAll();
  HighScore_Save();
  GameData_FreeAudioRegistries();
  GameData_FreeObjectRegistries();
  Background_Shutdown();
  Sprite_Shutdown();
  GameData_FreeGraphics();
  LoadGame_Free();
  // The next game reads its own packages (the libraries stay loaded, as their functions do).
  Extension_ResetBinding();
  Extension_FreeAll();
  g_optionsIni.reset();
  // The next game starts with a global object of its own; the collector frees this one.
  if (g_madeGlobal && GC_GlobalObject() == g_madeGlobal) GC_SetGlobalObject(nullptr);
  g_madeGlobal = nullptr;
  // What the game changed in the areas' own state goes back to a new process's (each area
  // registers its reset beside that state).
  GameReset_RunAll();
}

// ---- the process ---------------------------------------------------------------------------------

int Startup_Main(int argc, char** argv) { return Runner_Main(argc, argv); }
