// The composition root: hook tables, registrations and the start-up sequence.
#include "runtime/shell/startup.h"

#include <clocale>
#include <cstdio>
#include <iterator>
#include <string>

#include "platform/gpu/gl/gl_backend.h"
#include "platform/gpu/null/null_gpu.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/code_variables.h"
#include "runtime/code/error.h"
#include "runtime/code/internal_builtins.h"
#include "runtime/code/methods.h"
#include "runtime/code/object_model.h"
#include "runtime/core/console.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/gc.h"
#include "runtime/core/job_manager.h"
#include "runtime/core/memory.h"
#include "runtime/core/mutex.h"
#include "runtime/data/data_hooks.h"
#include "runtime/data/game_variables.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/data/scripts.h"
#include "runtime/drawing/drawing_variables.h"
#include "runtime/files/ini_builtins.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/input/input_variables.h"
#include "runtime/language/language.h"
#include "runtime/net/rollback_services.h"
#include "runtime/objects/cobject.h"
#include "runtime/objects/event.h"
#include "runtime/objects/instance_variables.h"
#include "runtime/objects/instance_walk.h"
#include "runtime/objects/objects_hooks.h"
#include "runtime/objects/timelines.h"
#include "runtime/objects/with.h"
#include "runtime/rooms/room_services.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/shell_variables.h"
#include "runtime/variables/builtin_variables.h"
#include "runtime/variables/standin_variables.h"
#include "runtime/variables/variables_hooks.h"

namespace {

// ---- small adapters between areas ----------------------------------------------------------

CInstance* GlobalObject() { return reinterpret_cast<CInstance*>(GC_GlobalObject()); }
CInstance* RoomFirstActive() { return g_RunRoom ? g_RunRoom->activeHead : nullptr; }
// The loader's messages go to the window layer's message box; without a window, to standard
// error (the last one shown is remembered so that it is not printed twice).
std::string g_lastShown;
void ShowLoaderMessage(const char* text) {
  if (Code_Hooks().messageBox) {
    Error_MessageBox(text);
    return;
  }
  fprintf(stderr, "%s\n", text);
  g_lastShown = text;
}
plat::gpu::Backend* CreateHeadlessBackend(void*, const char**) {
  return new plat::gpu::RecordingBackend();
}

// The asynchronous bundle reads of the files area run on the job workers.
bool PushOnJobWorkers(void (*run)(void*), void* data) {
  return g_pJobManager && g_pJobManager->PushJob(run, 0, data, -1, nullptr, 0, false) >= 0;
}

// Every registry of loaded assets, emptied before a game's chunks are read (in this order; the
// asset areas add theirs as they land).
void ResetAssetRegistries() { GameData_ResetObjectRegistries(); }

}  // namespace

// ---- hook tables ---------------------------------------------------------------------------------

void Startup_InstallHooks() {
  CoreHooks& core = Core_Hooks();
  core = CoreHooks{};
  core.raiseError = Error_Raise;
  core.getOwnProperty = reinterpret_cast<TObjectPropertyHook>(&Struct_GetOwn);
  core.deleteProperty = reinterpret_cast<TObjectPropertyHook>(&Struct_DeleteProperty);
  core.defineOwnProperty = reinterpret_cast<TObjectPropertyHook>(&Struct_DefineOwnProperty);
  core.structToString = Struct_DefaultToStringRoutine;
  core.objectToNumber = ObjectModel_ToNumber;
  core.callValue = Code_CallValue;
  core.callValueSelf = ObjectModel_CallValueSelf;
  core.createStruct = Struct_CreateNew;

  CodeHooks& code = Code_Hooks();
  code = CodeHooks{};
  code.objectName = Object_GetName;
  code.eventName = Event_GetName;
  code.timelineName = TimeLine_GetName;
  code.globalObject = GlobalObject;
  code.scriptLookup = Script_FindByName;
  code.instanceForTarget = Instance_FindForTarget;
  code.withBegin = With_Begin;

  DataHooks& data = Data_Hooks();
  data = DataHooks{};
  data.messageBox = ShowLoaderMessage;
  data.registerBuiltins = Startup_RegisterBuiltins;
  data.resetAssetRegistries = ResetAssetRegistries;

  GraphicsHooks& graphics = Graphics_Hooks();
  graphics = GraphicsHooks{};
  graphics.createBackend =
      Runner_StartupFlags().headless ? CreateHeadlessBackend : plat::gpu::CreateGLBackend;

  ObjectsHooks& objects = Objects_Hooks();
  objects = ObjectsHooks{};
  objects.roomFirstActive = RoomFirstActive;

  Variables_Hooks() = VariablesHooks{};
}

// ---- registrations -------------------------------------------------------------------------------

void Startup_RegisterBuiltins() {
  // Builtin functions: a builtin's id is its place in this sequence of families.
  BuiltinFunction_Clear();
  Internal_RegisterBuiltins();
  Language_RegisterBuiltins();
  Ini_RegisterBuiltins();

  // Builtin variables: every area's table; the registry's ordered name list gives the ids.
  int32_t count = 0;
  const BuiltinVariableTable* tables = Startup_BuiltinVariableTables(&count);
  BuiltinVariable_RegisterAll(tables, count);
}

const BuiltinVariableTable* Startup_BuiltinVariableTables(int32_t* count) {
  static const BuiltinVariableTable kTables[] = {
      Instance_BuiltinVariables(), Event_BuiltinVariables(),   Code_BuiltinVariables(),
      GameData_BuiltinVariables(), Room_BuiltinVariables(),    Physics_BuiltinVariables(),
      Input_BuiltinVariables(),    Drawing_BuiltinVariables(), Shell_BuiltinVariables(),
      Rollback_BuiltinVariables(),
  };
  *count = int32_t(std::size(kTables));
  return kTables;
}

// ---- the runtime ---------------------------------------------------------------------------------

void Startup_InitRuntime() {
  setlocale(LC_ALL, "C");
  Thread_MarkMainThread();
  MemoryManager_Init();
  Startup_InstallHooks();
  if (!g_pJobManager) {
    g_pJobManager = new JobManager();
    g_pJobManager->Init();
    g_pJobManager->StartWorkers();
  }
  LoadSave_SetJobQueue(PushOnJobWorkers);
  GC_SetHeadless(Runner_StartupFlags().headless);
  if (!Runner_StartupFlags().headless) GC_StartThread();
  ObjectModel_Install();
  GameData_InstallObjectReaders();
  Startup_ResetSteps();
}

void Startup_ShutdownRuntime() {
  LoadSave_SetJobQueue(nullptr);
  if (g_pJobManager) {
    delete g_pJobManager;  // stops and joins the workers first
    g_pJobManager = nullptr;
  }
  GC_StopThread();
}

// ---- preparing the game --------------------------------------------------------------------------

namespace {
StartupSteps g_steps;
}  // namespace

StartupSteps& Startup_Steps() { return g_steps; }

void Startup_ResetSteps() {
  g_steps = StartupSteps{};
  g_steps.scriptPrepare = Script_Prepare;
  g_steps.timelinePrepare = TimeLine_Prepare;
  g_steps.objectPrepare = Object_Prepare;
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
  ProgressConsole().Output("Init Graphics\n");
  if (!Runner_InitGraphics()) return false;
  ProgressConsole().Output("Do The Work\n");
  if (!LoadGameData()) {
    DebugConsole().Output("Failed to load the game\n");
    return false;
  }
  OutputConsole().Output("PrepareGame()\n");
  return PrepareGame();
}

void Startup_UnloadGame() {
  GameData_FreeObjectRegistries();
  LoadGame_Free();
}

// ---- the process ---------------------------------------------------------------------------------

namespace {

// The executable's folder and "data.win" beside it, the default game file.
std::string DefaultGamePath(const char* exe) {
  std::string path = exe ? exe : "";
  size_t sep = path.find_last_of('/');
  return (sep == std::string::npos ? std::string() : path.substr(0, sep + 1)) + "data.win";
}

// False (with the reason on standard error) for an option this runner does not know.
bool ParseCommandLine(int argc, char** argv) {
  RunnerStartupFlags& f = Runner_StartupFlags();
  f.exePath = argc > 0 && argv[0] ? argv[0] : "";
  f.gamePath = DefaultGamePath(argv[0]);
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-game" && i + 1 < argc) {
      f.gamePath = argv[++i];
    } else if (a == "-headless") {
      f.headless = true;
    } else if (a == "-noaudio") {
      f.noAudio = true;
    } else {
      fprintf(stderr, "stonewake: unknown option %s\n", a.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int Startup_Main(int argc, char** argv) {
  if (!ParseCommandLine(argc, argv)) return 2;
  ProgressConsole().SetEnabled(true);
  Startup_InitRuntime();
  // The loader ends the process itself (code 1) when no game file is found.
  bool started = Startup_LoadGame();
  if (!started) {
    std::string why = LoadGame_LastError();
    if (why.empty()) why = "Failed to load the game\n";
    if (why.back() != '\n') why += '\n';
    if (why != g_lastShown + "\n") fputs(why.c_str(), stderr);
  }
  fflush(stdout);
  Startup_UnloadGame();
  Startup_ShutdownRuntime();
  return started ? 0 : 1;
}
