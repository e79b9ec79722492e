// The list of hook and service slots (hook_slots.h). A slot is named by its table and field;
// one left empty on purpose says why the runtime does without it.
#include "runtime/shell/hook_slots.h"


#include "runtime/code/code_hooks.h"
#include "runtime/core/core_hooks.h"
#include "runtime/data/data_hooks.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/ds/ds_hooks.h"
#include "runtime/extensions/platform_services.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/language/language_hooks.h"
#include "runtime/particles/particles_hooks.h"
#include "runtime/rollback/rollback_runtime.h"
#include "runtime/sequences/playback/sequence_hooks.h"
#include "runtime/shell/startup.h"
#include "runtime/sprites/background.h"
#include "runtime/sprites/sprites_hooks.h"
#include "runtime/variables/variables_hooks.h"
#include "runtime/vm/vm_hooks.h"
#include "runtime/window/game_window.h"
#include "runtime/world/world_hooks.h"

namespace {

#define SLOT(accessor, Table, field) \
  HookSlot { #Table "." #field, [] { return accessor().field != nullptr; }, nullptr }
// A slot the start-up leaves empty, and why the runtime does without it.
#define EMPTY_SLOT(accessor, Table, field, why) \
  HookSlot { #Table "." #field, [] { return accessor().field != nullptr; }, why }
#define TABLE(Table) \
  HookTable { #Table, sizeof(Table) / sizeof(void (*)()) }

const std::vector<HookSlot> kSlots = {
    // CoreHooks (Core_Hooks)
    SLOT(Core_Hooks, CoreHooks, outOfMemory),
    SLOT(Core_Hooks, CoreHooks, raiseError),
    SLOT(Core_Hooks, CoreHooks, getOwnProperty),
    SLOT(Core_Hooks, CoreHooks, deleteProperty),
    SLOT(Core_Hooks, CoreHooks, defineOwnProperty),
    SLOT(Core_Hooks, CoreHooks, structToString),
    SLOT(Core_Hooks, CoreHooks, objectToNumber),
    SLOT(Core_Hooks, CoreHooks, callValue),
    SLOT(Core_Hooks, CoreHooks, callValueSelf),
    SLOT(Core_Hooks, CoreHooks, createStruct),
    SLOT(Core_Hooks, CoreHooks, roomRoots),
    SLOT(Core_Hooks, CoreHooks, reportHeld),
    SLOT(Core_Hooks, CoreHooks, reportTables),
    // CodeHooks (Code_Hooks)
    SLOT(Code_Hooks, CodeHooks, roomName),
    SLOT(Code_Hooks, CodeHooks, objectName),
    SLOT(Code_Hooks, CodeHooks, eventName),
    SLOT(Code_Hooks, CodeHooks, timelineName),
    SLOT(Code_Hooks, CodeHooks, messageBox),
    SLOT(Code_Hooks, CodeHooks, showDialog),
    SLOT(Code_Hooks, CodeHooks, clearInput),
    SLOT(Code_Hooks, CodeHooks, abortGame),
    SLOT(Code_Hooks, CodeHooks, globalObject),
    SLOT(Code_Hooks, CodeHooks, exitProcess),
    SLOT(Code_Hooks, CodeHooks, bytecodeLocation),
    SLOT(Code_Hooks, CodeHooks, scriptLookup),
    SLOT(Code_Hooks, CodeHooks, extensionLookup),
    SLOT(Code_Hooks, CodeHooks, scriptByIndex),
    SLOT(Code_Hooks, CodeHooks, scriptOfRoutine),
    SLOT(Code_Hooks, CodeHooks, vmExecute),
    SLOT(Code_Hooks, CodeHooks, runBytecode),
    SLOT(Code_Hooks, CodeHooks, vmReleaseBuffer),
    SLOT(Code_Hooks, CodeHooks, makeMethodFromIndex),
    SLOT(Code_Hooks, CodeHooks, jsonValueWriter),
    SLOT(Code_Hooks, CodeHooks, builtinVariableGet),
    SLOT(Code_Hooks, CodeHooks, builtinVariableSet),
    SLOT(Code_Hooks, CodeHooks, builtinVariableAccess),
    SLOT(Code_Hooks, CodeHooks, builtinVariableField),
    SLOT(Code_Hooks, CodeHooks, instanceForTarget),
    SLOT(Code_Hooks, CodeHooks, withBegin),
    SLOT(Code_Hooks, CodeHooks, plainPairShapes),
    // WindowServices (Window_Services)
    SLOT(Window_Services, WindowServices, setFullscreenStyle),
    SLOT(Window_Services, WindowServices, getClientPosition),
    SLOT(Window_Services, WindowServices, setClientRect),
    SLOT(Window_Services, WindowServices, getMonitorSize),
    SLOT(Window_Services, WindowServices, ensureOnScreen),
    SLOT(Window_Services, WindowServices, getCursor),
    SLOT(Window_Services, WindowServices, setCursor),
    // WindowHooks (Window_Hooks)
    SLOT(Window_Hooks, WindowHooks, requestPause),
    // DataHooks (Data_Hooks)
    SLOT(Data_Hooks, DataHooks, resetAssetRegistries),
    SLOT(Data_Hooks, DataHooks, setupVariables),
    SLOT(Data_Hooks, DataHooks, afterChunks),
    EMPTY_SLOT(Data_Hooks, DataHooks, getOrAddInstanceId, "empty, the loader takes the variables' own ids"),
    SLOT(Data_Hooks, DataHooks, setDrawColour),
    SLOT(Data_Hooks, DataHooks, extensionCallDllFunction),
    SLOT(Data_Hooks, DataHooks, gameEndRequested),
    // StartupLoadWiring (Startup_LoadWiring)
    SLOT(Startup_LoadWiring, StartupLoadWiring, showMessage),
    SLOT(Startup_LoadWiring, StartupLoadWiring, exitProcess),
    SLOT(Startup_LoadWiring, StartupLoadWiring, fillGameInfo),
    SLOT(Startup_LoadWiring, StartupLoadWiring, registerBuiltins),
    // DsHooks (DS_Hooks)
    SLOT(DS_Hooks, DsHooks, randomIntBelow),
    SLOT(DS_Hooks, DsHooks, onFreeAll),
    SLOT(DS_Hooks, DsHooks, mpGridFromDSGrid),
    // LanguageHooks (Language_Hooks)
    SLOT(Language_Hooks, LanguageHooks, targetObject),
    SLOT(Language_Hooks, LanguageHooks, instanceId),
    SLOT(Language_Hooks, LanguageHooks, instanceObjectName),
    // GraphicsHooks (Graphics_Hooks)
    SLOT(Graphics_Hooks, GraphicsHooks, sleepThunk),
    SLOT(Graphics_Hooks, GraphicsHooks, processMessages),
    SLOT(Graphics_Hooks, GraphicsHooks, createBackend),
    SLOT(Graphics_Hooks, GraphicsHooks, fallbackSpritePage),
    SLOT(Graphics_Hooks, GraphicsHooks, implicitLoading),
    SLOT(Graphics_Hooks, GraphicsHooks, groupIsDynamic),
    SLOT(Graphics_Hooks, GraphicsHooks, groupLoaded),
    SLOT(Graphics_Hooks, GraphicsHooks, requestLoad),
    SLOT(Graphics_Hooks, GraphicsHooks, groupName),
    SLOT(Graphics_Hooks, GraphicsHooks, groupStatusChanged),
    SLOT(Graphics_Hooks, GraphicsHooks, saveActiveCamera),
    SLOT(Graphics_Hooks, GraphicsHooks, restoreCameraView),
    SLOT(Graphics_Hooks, GraphicsHooks, drawingGui),
    SLOT(Graphics_Hooks, GraphicsHooks, setupGuiProjection),
    // FrameDrawHooks (FrameDraw_Hooks)
    SLOT(FrameDraw_Hooks, FrameDrawHooks, flushDeferredLists),
    // WorldHooks (World_Hooks)
    SLOT(World_Hooks, WorldHooks, setVariable),
    SLOT(World_Hooks, WorldHooks, saveGlobals),
    SLOT(World_Hooks, WorldHooks, loadGlobals),
    SLOT(World_Hooks, WorldHooks, changeGame),
    SLOT(World_Hooks, WorldHooks, drawTile),
    SLOT(World_Hooks, WorldHooks, drawTilemap),
    SLOT(World_Hooks, WorldHooks, effectLayerHook),
    // SpritesHooks (Sprites_Hooks)
    SLOT(Sprites_Hooks, SpritesHooks, skeletonEvent),
    SLOT(Sprites_Hooks, SpritesHooks, refreshInstanceBBoxes),
    SLOT(Sprites_Hooks, SpritesHooks, instanceSprite),
    SLOT(Sprites_Hooks, SpritesHooks, instanceImageSpeed),
    // BackgroundTextureServices (Background_TextureServices)
    SLOT(Background_TextureServices, BackgroundTextureServices, createFromBitmap),
    SLOT(Background_TextureServices, BackgroundTextureServices, freeTexture),
    SLOT(Background_TextureServices, BackgroundTextureServices, prefetch),
    SLOT(Background_TextureServices, BackgroundTextureServices, drawEntryPart),
    SLOT(Background_TextureServices, BackgroundTextureServices, drawTexturePart),
    // PlatformHooks (Platform_Hooks)
    EMPTY_SLOT(Platform_Hooks, PlatformHooks, openUrl, "empty, a URL opens with the desktop's opener"),
    // VariablesHooks (Variables_Hooks)
    SLOT(Variables_Hooks, VariablesHooks, currentSelf),
    SLOT(Variables_Hooks, VariablesHooks, currentStaticStruct),
    // VMHooks (VM_Hooks)
    SLOT(VM_Hooks, VMHooks, debuggerServerExists),
    SLOT(VM_Hooks, VMHooks, debugTick),
    SLOT(VM_Hooks, VMHooks, debugPauseLoop),
    SLOT(VM_Hooks, VMHooks, evaluateCondition),
    SLOT(VM_Hooks, VMHooks, breakpointConditionsEnabled),
    SLOT(VM_Hooks, VMHooks, callExtension),
    SLOT(VM_Hooks, VMHooks, timeMicroseconds),
    SLOT(VM_Hooks, VMHooks, coreWaitMicroseconds),
    SLOT(VM_Hooks, VMHooks, keepDrawState),
    // ParticleHooks (Particle_Hooks)
    SLOT(Particle_Hooks, ParticleHooks, addElement),
    SLOT(Particle_Hooks, ParticleHooks, addElementAtDepth),
    SLOT(Particle_Hooks, ParticleHooks, addElementToLayer),
    SLOT(Particle_Hooks, ParticleHooks, addElementToNamedLayer),
    SLOT(Particle_Hooks, ParticleHooks, findElement),
    SLOT(Particle_Hooks, ParticleHooks, deleteElement),
    SLOT(Particle_Hooks, ParticleHooks, unbindElement),
    SLOT(Particle_Hooks, ParticleHooks, layerEffectSystem),
    SLOT(Particle_Hooks, ParticleHooks, findLayer),
    SLOT(Particle_Hooks, ParticleHooks, roomSize),
    // SequenceHooks (Sequence_Hooks)
    SLOT(Sequence_Hooks, SequenceHooks, applyInstanceChanges),
    SLOT(Sequence_Hooks, SequenceHooks, broadcastMessage),
    SLOT(Sequence_Hooks, SequenceHooks, asyncLoadMap),
    SLOT(Sequence_Hooks, SequenceHooks, elementOfInstance),
    // RollbackHooks (Rollback_Hooks)
    SLOT(Rollback_Hooks, RollbackHooks, frameStartPhase),
    SLOT(Rollback_Hooks, RollbackHooks, inputPhase),
    SLOT(Rollback_Hooks, RollbackHooks, update),
    SLOT(Rollback_Hooks, RollbackHooks, drawPhase),
    SLOT(Rollback_Hooks, RollbackHooks, gcPhase),
    SLOT(Rollback_Hooks, RollbackHooks, handleRoomChange),
    SLOT(Rollback_Hooks, RollbackHooks, switchRoom),
};

const std::vector<HookTable> kTables = {
    TABLE(CoreHooks),
    TABLE(CodeHooks),
    TABLE(WindowServices),
    TABLE(WindowHooks),
    TABLE(DataHooks),
    TABLE(StartupLoadWiring),
    TABLE(DsHooks),
    TABLE(LanguageHooks),
    TABLE(GraphicsHooks),
    TABLE(FrameDrawHooks),
    TABLE(WorldHooks),
    TABLE(SpritesHooks),
    TABLE(BackgroundTextureServices),
    TABLE(PlatformHooks),
    TABLE(VariablesHooks),
    TABLE(VMHooks),
    TABLE(ParticleHooks),
    TABLE(SequenceHooks),
    TABLE(RollbackHooks),
};

#undef SLOT
#undef EMPTY_SLOT
#undef TABLE

}  // namespace

const std::vector<HookSlot>& Startup_HookSlots() { return kSlots; }
const std::vector<HookTable>& Startup_HookTables() { return kTables; }

std::vector<std::string> Startup_EmptyHookSlots() {
  std::vector<std::string> empty;
  for (const HookSlot& s : kSlots)
    if (!s.emptyBecause && !s.filled()) empty.emplace_back(s.name);
  return empty;
}
