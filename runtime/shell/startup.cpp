// The composition root's start-up sequence: the runtime, the back ends, loading and preparing
// the game, the process. (The hook tables are filled in hooks.cpp, the registrations made in
// registration.cpp.)
#include "runtime/shell/startup.h"

#include <clocale>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
#include <cstdio>
#include <string>

#include "platform/audio/audio.h"
#include "platform/gpu/gl/gl_backend.h"
#include "platform/input/input.h"
#include "platform/gpu/null/null_gpu.h"
#include "platform/window/null/null_window.h"
#include "platform/window/sdl/sdl_window.h"
#include "runtime/audio/interface/audio_interface.h"
#include "runtime/code/error.h"
#include "runtime/code/object_model.h"
#include "runtime/core/console.h"
#include "runtime/core/gc.h"
#include "runtime/core/job_manager.h"
#include "runtime/core/memory.h"
#include "runtime/core/object_classes.h"
#include "runtime/core/mutex.h"
#include "runtime/data/data_hooks.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/data/scripts.h"
#include "runtime/ds/ds.h"
#include "runtime/drawing/draw_state.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/extensions/platform_services.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/files/file_system/file_ops.h"
#include "runtime/files/file_system/open_files.h"
#include "runtime/files/file_system/support_folders.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/window/dialogs.h"
#include "runtime/input/gamepad/gamepad.h"
#include "runtime/world/dispatch/legacy_joystick.h"
#include "runtime/input/io_state.h"
#include "runtime/window/window.h"
#include "runtime/window/window_services.h"
#include "runtime/net/http_requests.h"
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
#if defined(__GLIBC__) && !defined(SW_SANITIZE)
  // The graphics driver frees its per-frame working memory at the end of each frame (a software
  // rasteriser's binned commands reach megabytes); under glibc's default 128 KiB trim threshold
  // the top of the heap went back to the system every frame and was faulted in again the next.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
#endif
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
  if (Platform_Hooks().startupHook) Platform_Hooks().startupHook();
}

void Startup_ShutdownRuntime() {
  if (Platform_Hooks().shutdownHook) Platform_Hooks().shutdownHook();
  LoadSave_SetJobQueue(nullptr);
  if (g_pJobManager) {
    delete g_pJobManager;  // stops and joins the workers first
    g_pJobManager = nullptr;
  }
  Support_DeleteTempDirectory();
  File_CloseAllBinary();
  Buffer_DeleteAll();
  GC_StopThread();
  // The game's data structures go before the collector's last sweep of what they held.
  DS_FreeAll();
}

// ---- preparing the game --------------------------------------------------------------------------

namespace {
StartupSteps g_steps;
GameCode g_gameCode;
}  // namespace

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
      if (Data_Hooks().messageBox) Data_Hooks().messageBox(s.failure);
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

bool Startup_LoadGame(bool* prepassRaised) {
  if (prepassRaised) *prepassRaised = false;
  // The draw state starts over with every game; the options read by the pre-pass may set the
  // start colour.
  Drawing_ResetState();
  FrameDraw_Reset();
  if (!RunnerLoadGame()) return false;
  ProgressConsole().Output("Get Resolution\n");
  LoadGameState& st = LoadGame_State();
  try {
    LoadGame_PrepassChunks(st.image, st.size);
  } catch (TdBDLException& e) {
    // The pre-pass recorded why; the chunks that follow find the pre-pass unfinished.
    RValue::FreeIfOwningNoThrow(e.value);
    if (prepassRaised) *prepassRaised = true;
  }
  // The game's name names its cache folder from here on.
  Support_SetGameName(GeneralInfo_Get().gameName.c_str());
  ProgressConsole().Output("Create Window\n");
  Startup_CreateWindow();
  ProgressConsole().Output("Init Graphics\n");
  if (!Runner_InitGraphics()) return false;
  ProgressConsole().Output("IO Init\n");
  IO_Init();
  Gamepad_SetWindowActiveQuery(&Window_HasFocus);
  Gamepad_Init(!Runner_Options().noDirectInput);
  Joystick_Reset();
  ProgressConsole().Output("Process Messages\n");
  Runner_ProcessMessages();
  // The splash image comes with the window layer.
  ProgressConsole().Output("Splash!\n");
  ProgressConsole().Output("Start Frame\n");
  ProgressConsole().Output("Part Create Textures\n");
  Particle_FreeAll();
  Particle_CreateShapeTextures();
  ProgressConsole().Output("Debug Init Remote Interface\n");
  ProgressConsole().Output("VM Init\n");
  VM_Init();
  ProgressConsole().Output("Create Load Form\n");
  ProgressConsole().Output("Do The Work\n");
  if (!LoadGameData()) {
    DebugConsole().Output("Failed to load the game\n");
    return false;
  }
  OutputConsole().Output("Variable_Global_Init()\n");
  GlobalVariable_InitFlags();
  OutputConsole().Output("PrepareGame()\n");
  if (!PrepareGame()) return false;
  // Once the first room runs (the frame loop's Run_Start), scripts hear whether audio is on.
  AudioIF_PostSystemStatus();
  return true;
}

void Startup_FrameAudioStep() { AudioIF_Update(); }

// ---- the window ----------------------------------------------------------------------------------

namespace {
std::unique_ptr<plat::window::WindowBackend> g_windowBackend;
}  // namespace

void Startup_CreateWindow() {
  // A game loaded again without a shutdown between (tests, tools) keeps the window it has.
  if (g_windowBackend && Window_Backend() == g_windowBackend.get() && Window_State().created) return;
  const GeneralInfo& g = GeneralInfo_Get();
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
  // Game end stops every sound; the shutdown frees the audio core (output device, sources,
  // emitters, groups, sounds, buses) when the game's start-up started it.
  AudioIF_StopAll(true);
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
  // The next game starts with a global object of its own; the collector frees this one.
  if (g_madeGlobal && GC_GlobalObject() == g_madeGlobal) GC_SetGlobalObject(nullptr);
  g_madeGlobal = nullptr;
}

// ---- the process ---------------------------------------------------------------------------------

int Startup_Main(int argc, char** argv) { return Runner_Main(argc, argv); }
