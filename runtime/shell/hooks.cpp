// The composition root's first part: every area's hook table, filled with what the areas above
// provide (the process start-up, which also names the back ends, is startup.cpp).
#include "runtime/shell/startup.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/audio/interface/audio_structs.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/error.h"
#include "runtime/code/internal_builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/methods.h"
#include "runtime/code/object_model.h"
#include "runtime/core/array.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/gc.h"
#include "runtime/core/job_manager.h"
#include "runtime/code/game_state.h"
#include "runtime/data/game_data_services.h"
#include "runtime/data/data_hooks.h"
#include "runtime/data/general_info.h"
#include "runtime/data/scripts.h"
#include "runtime/drawing/draw_state.h"
#include "runtime/drawing/drawing_services.h"
#include "runtime/drawing/effects/effects.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/ds/ds_hooks.h"
#include "runtime/ds/json/json.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/language/date_builtins.h"
#include "runtime/language/language_hooks.h"
#include "runtime/language/random.h"
#include "runtime/extensions/platform_services.h"
#include "runtime/net/http_client.h"
#include "runtime/net/http_requests.h"
#include "runtime/window/dialogs.h"
#include "runtime/input/io_state.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/window/window.h"
#include "runtime/window/window_services.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/motion/mp_grid.h"
#include "runtime/world/world_hooks.h"
#include "runtime/world/dispatch/timelines.h"
#include "runtime/world/instances/with.h"
#include "runtime/physics/physics.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/frame_timing.h"
#include "runtime/shell/game_data.h"
#include "runtime/sprites/sprite.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/transitions.h"
#include "runtime/sprites/sprites_hooks.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sprites/texture_groups.h"
#include "runtime/variables/builtin_variables.h"
#include "runtime/variables/variable_access.h"
#include "runtime/variables/variable_builtins.h"
#include "runtime/variables/variables_hooks.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_hooks.h"

namespace {

// ---- small adapters between areas ----------------------------------------------------------

CInstance* GlobalObject() { return reinterpret_cast<CInstance*>(GC_GlobalObject()); }
void PlainSleep(int64_t microseconds) { Timing_Sleep(microseconds, false); }
// The game speed: the frame timer's rate on a frame-timer game, else the loop's target rate.
double GameSpeed() {
  return GameData_Services().frameTimerMode ? FrameTimer().GetFPS() : double(g_RunnerFrame.targetFrameRate);
}
// game_set_speed/game_get_speed and room_speed (on a frame-timer game) share the frame timer.
double FrameTimerTarget() { return FrameTimer().TargetFPS(); }
double FrameTimerFPS() { return FrameTimer().GetFPS(); }
void SetFrameTimerFPS(double fps) { FrameTimer().SetFPS(fps); }
int64_t SpendIdleTime(int64_t us) {
  if (g_pJobManager) us = g_pJobManager->RunMainThreadJobs(us);
  return us > 0 ? ObjectRecycler_Trim(us) : 0;
}
double CollectorFps() { return double(Run_LoopState().targetFramesPerSecond); }
TdObjectBase* AudioMainBus() { return AudioBus_GetMain(); }


// The loader's messages go to the window layer's message box; without a window, to standard
// error (the last one is remembered, so that Startup_Main does not print it twice).
std::string g_lastShown;
void ShowLoaderMessage(const char* text) {
  if (Code_Hooks().messageBox && Window_OnDisplay()) {
    Error_MessageBox(text);
    return;
  }
  fprintf(stderr, "%s\n", text);
  g_lastShown = text;
}

// Graphics writes whole files (PNG screenshots and surfaces) into the save area.
// Shader uniforms read binary buffers in place.
const uint8_t* BufferBytes(int32_t index, int32_t* size) {
  IBuffer* b = Buffer_Get(index);
  if (!b || !b->Data()) return nullptr;
  *size = b->Size();
  return b->Data();
}

bool WriteSaveFile(const char* name, const void* data, size_t length) {
  return length <= size_t(INT32_MAX) && LoadSave_WriteSaveFile(name, data, int32_t(length));
}

// Texture groups: what the graphics area asks of the load manager.
bool ImplicitLoading() { return TextureLoadManager::implicit; }
bool GroupIsDynamic(int32_t group) {
  const TextureGroup* g = TextureGroup_Get(group);
  return g && g->type == TEXGROUP_DYNAMIC;
}
bool GroupLoaded(int32_t group) {
  const TextureGroup* g = TextureGroup_Get(group);
  return !g || g->loaded;
}
const char* GroupName(int32_t group) {
  const TextureGroup* g = TextureGroup_Get(group);
  return g ? g->name : nullptr;
}
void GroupStatusChanged(int32_t group) { TextureGroup_UpdateStatus(TextureGroup_Get(group)); }
int32_t FallbackSpritePage() {
  const CSprite* s = Sprite_Get(TextureLoadManager::fallbackSprite);
  const TexturePageEntry* e = s && s->frameCount > 0 && s->frames ? s->frames[0] : nullptr;
  return e ? e->page : -1;
}

// The game routines' builtin variables (x, y, room_width, ...): the registry by builtin id.
bool BuiltinVariableGet(CInstance* self, int32_t id, RValue* out) {
  return id >= 0 && id < g_BuiltinVariableCount && BuiltinVariable_Get(self, id, kNoIndex, out);
}
bool BuiltinVariableSet(CInstance* self, int32_t id, RValue* value) {
  return id >= 0 && id < g_BuiltinVariableCount && BuiltinVariable_Set(self, id, kNoIndex, value);
}

// Frame drawing's state for the graphics area and the builtin variables.
bool DrawingGui() { return FrameDraw_State().inGuiPass; }
int32_t ViewCurrent() { return FrameDraw_State().viewCurrent; }
int32_t ApplicationSurface() { return FrameDraw_State().appSurfaceId; }

// A script of the registry as the code area sees it (`new` by script index reads its name).
bool ScriptByIndex(int32_t index, ScriptRecordView* out) {
  const CScript* s = Script_Get(index);
  if (!s) return false;
  out->name = s->name;
  out->flags = uint32_t(s->codeIndex) & 0x80000000u;
  out->routine = s->entry ? reinterpret_cast<TScriptRoutine>(s->entry->routine) : nullptr;
  out->code = s->code;
  out->staticStruct = nullptr;
  return true;
}

// The script a generated routine belongs to: a method made over it is a constructor when the
// script's code index carries bit 31. Scripts keep no static struct here.
bool ScriptOfRoutineHook(TScriptRoutine routine, ScriptOfRoutine* out) {
  const CScript* s = Script_FindByFunction(reinterpret_cast<const void*>(routine));
  if (!s) return false;
  out->flags = uint32_t(s->codeIndex) & 0x80000000u;
  out->name = s->name;
  out->staticStruct = nullptr;
  return true;
}

}  // namespace

const std::string& Startup_LastShownMessage() { return g_lastShown; }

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
  core.roomRoots = Room_GCRoots;
  core.destroyPhysicsBody = Physics_DestroyBody;
  core.fps = CollectorFps;

  CodeHooks& code = Code_Hooks();
  code = CodeHooks{};
  code.objectName = Object_GetName;
  code.eventName = Event_GetName;
  code.timelineName = TimeLine_GetName;
  code.globalObject = GlobalObject;
  code.scriptLookup = Script_FindByName;
  code.scriptByIndex = ScriptByIndex;
  code.scriptOfRoutine = ScriptOfRoutineHook;
  code.instanceForTarget = Instance_FindForTarget;
  code.withBegin = With_Begin;
  code.makeMethodFromIndex = Method_CreateFromIndex;
  code.jsonValueWriter = Json_ValueWriter;
  code.runBytecode = VM_RunBytecode;
  code.vmExecute = VM_ExecuteMethod;
  code.vmReleaseBuffer = VM_FreeHandlers;
  code.bytecodeLocation = VM_ErrorLocation;
  code.messageBox = Dialog_ErrorMessageBox;
  code.showDialog = ErrorDialog_Ask;
  code.clearInput = IO_Clear;
  code.builtinVariableGet = BuiltinVariableGet;
  code.builtinVariableSet = BuiltinVariableSet;

  WindowServices& display = Window_Services();
  display = WindowServices{};
  display.setFullscreenStyle = Window_ApplyFullscreenStyle;
  display.getClientPosition = Window_ClientPositionOnDesktop;
  display.setClientRect = Window_PlaceClientArea;
  display.getMonitorSize = Window_MonitorSize;
  display.ensureOnScreen = Window_KeepOnMonitor;
  display.getCursor = Window_DesktopCursor;
  display.setCursor = Window_SetDesktopCursor;
  Window_Hooks().requestPause = OS_RequestPauseEvent;

  DataHooks& data = Data_Hooks();
  data = DataHooks{};
  data.setupVariables = Startup_SetupVariables;
  data.gameEndRequested = Room_GameEndRequested;
  data.resetAssetRegistries = GameData_ResetAssetRegistries;
  data.afterChunks = GameData_AfterChunks;
  data.setDrawColour = Drawing_SetStartColour;  // the options' "@@DrawColour"
  // The start-up's side of loading (the process ends with std::exit).
  StartupLoadWiring& load = Startup_LoadWiring();
  load = StartupLoadWiring{};
  load.showMessage = ShowLoaderMessage;
  load.fillGameInfo = Startup_FillGameInfo;
  load.registerBuiltins = Startup_RegisterBuiltins;

  DsHooks& ds = DS_Hooks();
  ds = DsHooks{};
  ds.randomIntBelow = Random_IntBelow;
  ds.onFreeAll = Event_ForgetAsyncLoadMap;
  ds.mpGridFromDSGrid = MPGrid_FromDSGrid;

  LanguageHooks& language = Language_Hooks();
  language = LanguageHooks{};
  language.targetObject = Variable_TargetObject;
  language.instanceId = Variable_InstanceId;
  language.instanceObjectName = Variable_InstanceObjectName;
  language.targetFrameRate = FrameTimerTarget;
  language.setFrameRate = SetFrameTimerFPS;

  // The graphics back end is chosen with the command line (Startup_InitRuntime).
  GraphicsHooks& graphics = Graphics_Hooks();
  graphics = GraphicsHooks{};
  graphics.writeSaveFile = WriteSaveFile;
  graphics.bufferBytes = BufferBytes;
  graphics.sleepThunk = Timing_SleepThunk;
  graphics.spendIdleTime = SpendIdleTime;
  graphics.processMessages = Runner_ProcessMessages;
  graphics.implicitLoading = ImplicitLoading;
  graphics.groupIsDynamic = GroupIsDynamic;
  graphics.groupLoaded = GroupLoaded;
  graphics.requestLoad = TextureLoadManager::RequestTexture;
  graphics.groupName = GroupName;
  graphics.groupStatusChanged = GroupStatusChanged;
  graphics.fallbackSpritePage = FallbackSpritePage;
  graphics.saveActiveCamera = Camera_SaveActiveView;
  graphics.restoreCameraView = Camera_RestoreView;
  graphics.drawingGui = DrawingGui;
  graphics.setupGuiProjection = Graphics_SetupGUIProjection;
  FrameDrawHooks& frame = FrameDraw_Hooks();
  frame = FrameDrawHooks{};
  frame.flushDeferredLists = Run_FlushDeferredLists;
  frame.getSleepMargin = Timing_SleepMargin;
  frame.setSleepMargin = Timing_SetSleepMargin;

  // What the world asks of the areas above it: assignments, the frame timing, sleeping and the
  // scheduler resolution, the drawing of script tiles and the effect layers' room hooks, the
  // rooms' physics worlds and the instances' bodies; the profiler's scopes come with the profiler;
  // saved games and starting another game have no back end yet (null).
  WorldHooks& world = World_Hooks();
  world = WorldHooks{};
  world.setVariable = Variable_SetOnInstance;
  world.physicsScale = Physics_RoomScale;
  world.bindPhysicsFixture = Physics_BindObjectFixture;
  world.resetPhysicsBody = Physics_ResetBody;
  world.createPhysicsWorld = Physics_CreateRoomWorld;
  world.copyPhysicsWorld = Physics_CopyRoomWorld;
  world.freePhysicsWorld = Physics_FreeRoomWorld;
  world.endRoomPhysics = Physics_EndRoom;
  world.gameSpeed = GameSpeed;
  world.frameTimerFps = FrameTimerFPS;
  world.setFrameTimerFps = SetFrameTimerFPS;
  world.sleepMicroseconds = PlainSleep;
  world.schedulerResolution = Runner_GetSchedulerResolution;
  world.setSchedulerResolution = Runner_SetSchedulerResolution;
  world.drawTile = Graphics_DrawScriptTile;
  world.drawTilemap = Graphics_DrawScriptTilemap;
  world.effectLayerHook = FilterHost_CallRoomHooks;

  // A sprite's frame sequence is read by the sequences area; the profiler's scopes and vector
  // sprites stay null until those areas land.
  SpritesHooks& sprites = Sprites_Hooks();
  sprites = SpritesHooks{};
  sprites.loadSequence = Sequence_LoadSpriteFrames;

  // HTTP requests run on the client's workers; the asynchronous pass reaps them, game end stops
  // them.
  Http_InstallClient();

  // The platform services are this platform's: nothing, or fixed answers (the window layer adds
  // its DPI).
  Platform_Hooks() = PlatformHooks{};

  VariablesHooks& variables = Variables_Hooks();
  variables = VariablesHooks{};
  variables.currentSelf = VM_CurrentSelf;
  variables.currentStaticStruct = VM_CurrentStaticStruct;
  variables.getFPS = FrameTimerFPS;

  // The interpreter's own table: no message pump, debugger link or profiler yet.
  VM_Hooks() = VMHooks{};

  DrawingServices& drawing = Drawing_Services();
  drawing = DrawingServices{};
  drawing.currentTm = Date_GetCurrentTm;  // current_year ... follow date_set_timezone
  drawing.audioMainBus = AudioMainBus;
  drawing.viewCurrent = ViewCurrent;
  drawing.applicationSurface = ApplicationSurface;

  Startup_InstallParticleHooks();
}
