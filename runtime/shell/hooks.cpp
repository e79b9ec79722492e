// The composition root's first part: every area's hook table, filled with what the areas above
// provide (the process start-up, which also names the back ends, is startup.cpp).
#include "runtime/shell/startup.h"

#include <cstdint>

#include "platform/clock/clock.h"
#include "runtime/audio/interface/audio_metered.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/error.h"
#include "runtime/code/internal_builtins.h"
#include "runtime/code/methods.h"
#include "runtime/code/object_model.h"
#include "runtime/core/console.h"
#include "runtime/core/core_hooks.h"
#include "runtime/data/data_hooks.h"
#include "runtime/data/script_registry.h"
#include "runtime/debug/debug_link.h"
#include "runtime/debug/debug_views.h"
#include "runtime/drawing/draw_state.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_hooks.h"
#include "runtime/ds/json/json.h"
#include "runtime/extensions/dll_functions.h"
#include "runtime/extensions/extension_binding.h"
#include "runtime/extensions/platform_services.h"
#include "runtime/extensions/video/video_player.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/files/file_system/open_files.h"
#include "runtime/files/ini/ini_builtins.h"
#include "runtime/fonts/font.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/graphics/gif/gif_recording.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/vertex_buffers/vertex_buffer.h"
#include "runtime/graphics/vertex_format.h"
#include "runtime/input/gamepad/gamepad_mapping.h"
#include "runtime/input/input_recorder.h"
#include "runtime/input/io_state.h"
#include "runtime/input/virtual_keys.h"
#include "runtime/language/language_hooks.h"
#include "runtime/language/random.h"
#include "runtime/net/http_client.h"
#include "runtime/net/request_tables.h"
#include "runtime/net/sockets/socket_table.h"
#include "runtime/particles/particles.h"
#include "runtime/particles/particles_hooks.h"
#include "runtime/physics/physics_takeback.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/playback/sequence_hooks.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/time_sources/time_source_layer.h"
#include "runtime/rollback/rollback_runtime.h"
#include "runtime/rollback/session.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/game_change.h"
#include "runtime/shell/frame_timing.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/transitions.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/sprites_hooks.h"
#include "runtime/sprites/texture_groups.h"
#include "runtime/variables/builtin_variables.h"
#include "runtime/variables/variable_access.h"
#include "runtime/variables/variable_builtins.h"
#include "runtime/variables/variables_hooks.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_hooks.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/game_window.h"
#include "runtime/window/window_services.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/collision/collision_queries.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/dispatch/timelines.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/instances/with_targets.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/particle_elements.h"
#include "runtime/world/layers/sequence_elements.h"
#include "runtime/world/motion/mp_grid.h"
#include "runtime/world/paths/path.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/world_hooks.h"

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
  // What the areas hold for the game outside collected objects, for a failed debugger run's
  // take-back to find what still names what the run made.
  core.reportHeld = [](MeteredCensus& census) {
    DS_ReportHeld(census);          // the data structures' values
    Layer_ReportHeld(census);       // the rooms' layers and views, and the room the game goes to next
    Camera_ReportHeld(census);      // what each camera follows, its scripts, the default camera
    Drawing_ReportHeld(census);     // the font drawn with, the surfaces drawn to
    Particle_ReportHeld(census);    // the types emitters and particles are, types' sprites and types
    TimeSource_ReportHeld(census);  // the sources' callbacks and arguments
    Font_ReportHeld(census);        // sprite fonts' sprites
    VertexBuffer_ReportHeld(census);  // vertex buffers' formats
    Physics_ReportHeld(census);     // the bodies, instances and joints the game's joints join
    Audio_ReportHeld(census);       // buffer sounds' buffers, emitters' buses, sync groups' streams
    Video_ReportHeld(census);       // the buffer and surface the video is drawn through
  };
  // How many live entries each area's tables hold, for the checks that a failed run leaves every
  // table as it found it (each area counts every table its builtins add to).
  core.reportTables = [](MeteredTables& tables) {
    DS_ReportTables(tables);
    Buffer_ReportTables(tables);
    Instance_ReportTables(tables);
    Physics_ReportTables(tables);
    Network_ReportTables(tables);
    Layer_ReportTables(tables);
    // The asset tables scripts add to, the drawing, file and audio tables, the debug views', the
    // devices' and the extensions' (each area counts its own).
    Sprite_ReportTables(tables);
    Font_ReportTables(tables);
    Path_ReportTables(tables);
    TimeLine_ReportTables(tables);
    Room_ReportTables(tables);
    Particle_ReportTables(tables);
    Sequence_ReportTables(tables);
    AnimCurve_ReportTables(tables);
    TimeSource_ReportTables(tables);
    MPGrid_ReportTables(tables);
    Camera_ReportTables(tables);
    Surface_ReportTables(tables);
    VertexBuffer_ReportTables(tables);
    VertexFormat_ReportTables(tables);
    Gif_ReportTables(tables);
    OpenFiles_ReportTables(tables);
    Ini_ReportTables(tables);
    AsyncRequests_ReportTables(tables);
    DebugViews_ReportTables(tables);
    Audio_ReportTables(tables);
    Video_ReportTables(tables);
    VirtualKey_ReportTables(tables);
    InputRecorder_ReportTables(tables);
    GamepadDB_ReportTables(tables);
    DLL_ReportTables(tables);
  };
  // An allocation that found no memory says so on the console, after the totals the memory
  // manager prints, and then fails as its caller expects, whatever thread it ran on (a script
  // exception thrown from inside an allocation would unwind code that is waiting for null).
  core.outOfMemory = [](const char* message, int) { OutputConsole().Output("%s", message); };

  CodeHooks& code = Code_Hooks();
  code = CodeHooks{};
  code.roomName = Room_GetName;
  code.objectName = Object_GetName;
  code.eventName = Event_GetName;
  code.timelineName = TimeLine_GetName;
  code.globalObject = code_default::GlobalObject;
  code.scriptLookup = Script_FindByName;
  code.extensionLookup = Extension_FindFunctionId;
  code.scriptByIndex = Script_View;
  code.scriptOfRoutine = Script_OfRoutine;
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
  code.abortGame = Runner_AbortGame;
  code.exitProcess = Runner_ExitProcess;
  code.builtinVariableGet = BuiltinVariable_GetById;
  code.builtinVariableSet = BuiltinVariable_SetById;
  code.builtinVariableAccess = BuiltinVariable_AccessById;
  code.builtinVariableField = BuiltinVariable_FieldById;
  code.plainPairShapes = Collision_PlainPairShapes;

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
  data.extensionCallDllFunction = Extension_PreGraphicsInit;  // options.ini's PreGraphicsInitFile
  // The start-up's side of loading.
  StartupLoadWiring& load = Startup_LoadWiring();
  load = StartupLoadWiring{};
  load.showMessage = Startup_ShowLoaderMessage;
  load.exitProcess = Runner_ExitProcess;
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

  // The graphics back end is chosen with the command line (Startup_InitRuntime).
  GraphicsHooks& graphics = Graphics_Hooks();
  graphics = GraphicsHooks{};
  graphics.sleepThunk = Timing_SleepThunk;
  graphics.processMessages = Runner_ProcessMessages;
  graphics.implicitLoading = TextureGroup_ImplicitLoading;
  graphics.groupIsDynamic = TextureGroup_IsDynamic;
  graphics.groupLoaded = TextureGroup_IsLoaded;
  graphics.requestLoad = TextureLoadManager::RequestTexture;
  graphics.groupName = TextureGroup_Name;
  graphics.groupStatusChanged = TextureGroup_StatusChanged;
  graphics.fallbackSpritePage = TextureGroup_FallbackSpritePage;
  graphics.saveActiveCamera = Camera_SaveActiveView;
  graphics.restoreCameraView = Camera_RestoreView;
  graphics.drawingGui = FrameDraw_InGuiPass;
  graphics.setupGuiProjection = Graphics_SetupGUIProjection;
  FrameDrawHooks& frame = FrameDraw_Hooks();
  frame = FrameDrawHooks{};
  frame.flushDeferredLists = Run_FlushDeferredLists;

  // What the world asks of the areas above it: assignments, the game change, the drawing of
  // script tiles and the effect layers' room hooks.
  WorldHooks& world = World_Hooks();
  world = WorldHooks{};
  world.setVariable = Variable_SetOnInstance;
  world.saveGlobals = Variable_SaveGlobals;
  world.loadGlobals = Variable_LoadGlobals;
  world.changeGame = GameChange_Request;
  world.drawTile = Graphics_DrawScriptTile;
  world.drawTilemap = Graphics_DrawScriptTilemap;
  world.effectLayerHook = FilterHost_CallRoomHooks;

  // Skeleton states perform their events on instances and time their frames by the game and the
  // room.
  SpritesHooks& sprites = Sprites_Hooks();
  sprites = SpritesHooks{};
  sprites.refreshInstanceBBoxes = Sprite_RefreshInstanceBBoxes;
  sprites.skeletonEvent = Instance_PerformSkeletonEvent;
  sprites.instanceSprite = [](CInstance* i) { return i->spriteIndex; };
  sprites.instanceImageSpeed = [](CInstance* i) { return i->image_speed; };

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

  // The interpreter's own table: the debugger link (idle unless -debugserver started it).
  VM_Hooks() = VMHooks{};
  Debug_InstallInterpreterHooks();
  VM_Hooks().callExtension = Extension_CallFunction;  // code indices above 500000
  VM_Hooks().keepDrawState = Drawing_KeepState;  // a watch leaves the draw state as it found it
  // A watch's time bound is time it could run: a loaded machine's waits for a core are not its.
  VM_Hooks().coreWaitMicroseconds = plat::ThreadCoreWaitMicroseconds;

  // The particle systems' elements live on the current room's layers and the layers' effect
  // systems (the world's).
  ParticleHooks& particles = Particle_Hooks();
  particles = ParticleHooks{};
  particles.addElement = Layer_AddParticleElement;
  particles.addElementAtDepth = Layer_AddParticleElementAtDepth;
  particles.addElementToLayer = Layer_AddParticleElementToLayer;
  particles.addElementToNamedLayer = Layer_AddParticleElementToNamedLayer;
  particles.findElement = Layer_FindParticleElement;
  particles.deleteElement = Layer_DeleteParticleElement;
  particles.unbindElement = Layer_UnbindParticleElement;
  particles.layerEffectSystem = Layer_EffectSystemSlot;
  particles.findLayer = Layer_FindTargetLayer;
  particles.roomSize = Room_RunningSize;

  // Playing sequences hand what instance tracks decide to the world, which applies it, and
  // broadcast their message events to the room.
  SequenceHooks& sequences = Sequence_Hooks();
  sequences = SequenceHooks{};
  sequences.applyInstanceChanges = SequenceWorld_ApplyInstanceChanges;
  sequences.broadcastMessage = SequenceWorld_BroadcastMessage;
  sequences.asyncLoadMap = SequenceWorld_AsyncLoadMap;
  sequences.elementOfInstance = SequenceWorld_ElementOfInstance;

  // The frame phases a rollback game runs in place of the frame body.
  RollbackHooks& rollback = Rollback_Hooks();
  rollback = RollbackHooks{};
  rollback.frameStartPhase = Run_FrameStartPhase;
  rollback.inputPhase = Run_InputPhase;
  rollback.update = Run_UpdatePhase;
  rollback.drawPhase = Run_DrawPhase;
  rollback.gcPhase = Run_GCPhase;
  rollback.handleRoomChange = Run_HandleRoomChange;
  rollback.switchRoom = Run_SwitchRoom;
  // A rollback game that halts (frames out of step, a failed check) ends the process mid-run.
  Rollback_SetHalt([](const char*) { Runner_ExitProcess(1); });
}
