#include "tests/support/game_driver.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>

#include "game/game.h"
#include "runtime/audio/core/sound_decoders.h"
#include "runtime/code/builtins.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/code_unit.h"
#include "runtime/code/error.h"
#include "runtime/code/routine.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/memory/memory.h"
#include "runtime/data/data_hooks.h"
#include "runtime/data/load_game.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/ds/ds.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/primitives.h"
#include "runtime/net/sockets/socket_table.h"
#include "runtime/world/cameras/view_mapping.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"
#include "platform/input/test/fake_joysticks.h"
#include "platform/system/system.h"
#include "platform/window/null/null_window.h"
#include "runtime/input/gamepad/gamepad.h"
#include "runtime/window/game_window.h"
#include "tests/support/test_process.h"
#include <algorithm>

#ifndef SW_GAME_DATA_FILE
#define SW_GAME_DATA_FILE "data.win"
#endif

namespace {

// Thrown by the exit hook so that a game ending the process (an unhandled error) ends only the
// driven game.
struct GameExited {
  int code;
};

std::vector<std::string> g_standIns;

struct StandIn {
  const char* name;
  TRoutine routine;
  int argc;
};
// Empty while every builtin the game calls is registered; a missing one goes here until its
// family lands.
const std::vector<StandIn> kStandIns = {};

void RegisterWithStandIns() {
  Startup_RegisterBuiltins();
  g_standIns.clear();
  for (const StandIn& s : kStandIns) {
    int id = -1;
    if (BuiltinFunction_Find(s.name, &id)) continue;
    BuiltinFunction_Register(s.name, s.routine, s.argc, 0);
    g_standIns.push_back(s.name);
  }
}

// ---- input: the real paths of the runner ----
// Keyboard and mouse arrive as window messages through the game's window (the start-up gives a
// headless game the null window), handled as the runner's message step handles them; gamepads
// are devices of a scripted joystick layer, polled by the frame's input step.
plat::FakeJoysticks g_joysticks;
struct Injected {
  std::vector<int32_t> keys;
  uint32_t buttons = 0;
  int32_t mouseX = 0, mouseY = 0;
  int32_t pads[4] = {-1, -1, -1, -1};  // the scripted device of each pad, -1 none
};
Injected g_injected;
// A standard pad whose stored mapping puts face buttons 1-4 at buttons 0-3 and the sticks at
// axes 0, 1 (left) and 3, 4 (right).
constexpr const char* kPadGuid = "030000005e0400008e02000000000000";
constexpr int kPadAxisOf[4] = {0, 1, 3, 4};
// Its triggers are axes 2 and 5, which rest at -1 as a real pad's do.
constexpr int kPadTriggerAxes[2] = {2, 5};

void InjectKeyboardMouse(const FrameInput& in) {
  auto* window = dynamic_cast<plat::window::NullWindowBackend*>(Window_Backend());
  if (!window) return;
  using plat::window::Event;
  using plat::window::EventKind;
  auto held = [](const std::vector<int32_t>& keys, int32_t k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
  for (int32_t k : g_injected.keys)
    if (!held(in.keysDown, k)) {
      Event e;
      e.kind = EventKind::KeyUp;
      e.key = k;
      window->events.push_back(e);
    }
  for (int32_t k : in.keysDown)
    if (!held(g_injected.keys, k)) {
      Event e;
      e.kind = EventKind::KeyDown;
      e.key = k;
      window->events.push_back(e);
    }
  const int32_t x = int32_t(in.mouseX), y = int32_t(in.mouseY);
  if (x != g_injected.mouseX || y != g_injected.mouseY) {
    Event e;
    e.kind = EventKind::MouseMove;
    e.x = x, e.y = y;
    window->events.push_back(e);
  }
  for (int b = 0; b < 3; ++b) {
    const bool was = g_injected.buttons & (1u << b), now = in.mouseButtons & (1u << b);
    if (was == now) continue;
    Event e;
    e.kind = now ? EventKind::ButtonDown : EventKind::ButtonUp;
    e.button = b + 1;
    e.x = x, e.y = y;
    window->events.push_back(e);
  }
  g_injected.keys = in.keysDown;
  g_injected.buttons = in.mouseButtons;
  g_injected.mouseX = x, g_injected.mouseY = y;
  // The runner's message step between two frames.
  Window_PumpMessages();
}

void InjectGamepads(const FrameInput& in) {
  for (int p = 0; p < 4; ++p) {
    const FrameInput::Pad& pad = in.pads[p];
    int32_t& id = g_injected.pads[p];
    if (!pad.connected) {
      if (id >= 0) g_joysticks.Unplug(id);
      id = -1;
      continue;
    }
    if (id < 0) id = g_joysticks.Plug(kPadGuid, "driven pad", 6, 11, 1);
    for (int a = 0; a < 4; ++a) g_joysticks.Axis(id, kPadAxisOf[a], pad.axes[a]);
    for (int trigger : kPadTriggerAxes) g_joysticks.Axis(id, trigger, -1.0f);  // released
    for (int b = 0; b < 11; ++b) g_joysticks.Button(id, b, (pad.buttons >> b) & 1u ? 1.0f : 0.0f);
  }
}

void ResetInjectedInput() {
  for (int32_t id : g_injected.pads)
    if (id >= 0) g_joysticks.Unplug(id);
  g_injected = Injected{};
  // The window keeps the mouse where the last boot left it: the first frame puts it in place.
  g_injected.mouseX = g_injected.mouseY = INT32_MIN;
}

// The builtin of that name. Tests call a few builtins thousands of times, and a lookup by name
// compares it with every script's and builtin's: each name's place in the table is kept, and used
// while the table holds that name there (a game booted afresh registers its builtins again).
const BuiltinFunctionEntry* NamedBuiltin(const char* name) {
  static std::unordered_map<std::string, int> places;
  const auto kept = places.find(name);
  if (kept != places.end()) {
    const BuiltinFunctionEntry* entry = BuiltinFunction_Entry(kept->second);
    if (entry && strcmp(entry->name, name) == 0) return entry;
  }
  int id = -1;
  if (!BuiltinFunction_Find(name, &id)) return nullptr;
  const BuiltinFunctionEntry* entry = BuiltinFunction_Entry(id);
  if (entry) places[name] = id;
  return entry;
}

// Calls a builtin of the runtime by name; false when it is not registered.
bool CallBuiltin(const char* name, std::vector<RValue*> args, RValue* result, CInstance* self = nullptr) {
  const BuiltinFunctionEntry* entry = NamedBuiltin(name);
  if (!entry) return false;
  std::vector<RValue> argv;
  for (RValue* a : args) argv.push_back(*a);
  bdl::CurrentBuiltinScope current(entry, argv.data(), int(argv.size()));
  entry->routine(*result, self, self, int(argv.size()), argv.data());
  return true;
}

}  // namespace

GameValue& GameValue::operator=(const GameValue& o) {
  if (this != &o) RValue::Assign(v, o.v);
  return *this;
}
GameValue GameValue::Bool(bool b) {
  GameValue g;
  g.v.ConstructFromBool(b);
  return g;
}
GameValue GameValue::Text(const char* text) {
  GameValue g;
  g.v.pString = SharedString::Create(text);
  g.v.kind = VALUE_STRING;
  return g;
}
GameValue GameValue::Ref(int32_t index, int32_t refType) {
  GameValue g;
  g.v.ConstructRefTyped(index, refType);
  g.v.flags = 0;
  return g;
}
std::string GameValue::AsText() const {
  return v.Kind() == VALUE_STRING && RValue::GetString(v) ? RValue::GetString(v) : "";
}

InputInjection& GameDriver_InputInjection() {
  static InputInjection seam{InjectKeyboardMouse, InjectGamepads};
  return seam;
}

const std::vector<std::string>& GameDriver::StandIns() { return g_standIns; }
std::map<std::string, std::vector<std::string>>& GameDriver::Recorded() {
  static std::map<std::string, std::vector<std::string>> calls;
  return calls;
}

GameDriver::~GameDriver() { Shutdown(); }

bool GameDriver::Boot(const std::string& dataFile, bool audio) {
  Shutdown();
  // (The same sounds decoded at each boot of the process: a boot after the first copies them.)
  Audio_KeepDecodedSounds(true);
  // The memory as the runner's start-up sets it: the size-class pools on, freed heap kept.
  MemoryManager_Init();
  plat::System_KeepFreedHeap();
  Recorded().clear();
  LoadGame_Free();
  LoadGame_ResetHooks();
  Startup_InstallHooks();
  GameCode code;
  int32_t count = 0;
  const game::Routine* routines = game::Routines(&count);
  for (int32_t i = 0; i < count; ++i) code.routines.push_back(GeneratedFunction{routines[i].name, routines[i].routine, nullptr});
  code.resolveNames = game::ResolveNames;
  Startup_SetGameCode(std::move(code));
  Startup_LoadWiring().registerBuiltins = RegisterWithStandIns;
  Startup_LoadWiring().exitProcess = [](int c) { throw GameExited{c}; };
  Startup_LoadWiring().showMessage = [](const char*) {};
  Code_Hooks().exitProcess = [](int c) { throw GameExited{c}; };
  GameData_InstallChunkReaders();
  Startup_ResetSteps();
  Runner_StartupFlags() = RunnerStartupFlags{};
  Runner_StartupFlags().gamePath = dataFile.empty() ? SW_GAME_DATA_FILE : dataFile;
  Runner_StartupFlags().headless = true;
  Runner_StartupFlags().noAudio = !audio;
  Runner_State() = RunnerState{};
  Run_LoopState() = FrameLoopState{};
  Run_TestAids() = FrameTestAids{};
  Run_TestAids().noPacing = true;
  // Every frame lasts one sixtieth of a second, whatever the machine: delta_time-based easing
  // (the camera's) runs the same on every run.
  Run_TestAids().fixedFrameTime = 1000000.0 / 60;
  Room_PendingRequest() = kRoomRequestNone;
  ResetInjectedInput();
  m_input = FrameInput{};
  Gamepad_SetBackend(&g_joysticks);
  Error_ResetState();
  ProgressConsole().StartCapture();
  DebugConsole().StartCapture();
  OutputConsole().StartCapture();
  // Each boot saves into a folder of its own, empty at the start and removed at shutdown, so that
  // what one test saves (profiles, run saves) never reaches another test or the user's saves.
  m_previousSaveArea = LoadSave_GetSaveDirectory();
  const std::string folder = Test_MakeTemporaryFolder("stonewake_saves_");
  if (!folder.empty()) {
    m_saveArea = folder;
    LoadSave_SetSaveDirectory(folder.c_str());
  }
  if (auto* window = dynamic_cast<plat::window::NullWindowBackend*>(Window_Backend())) {
    window->messageBoxes.clear();
    window->messageBoxAnswers.clear();
  }
  m_booted = true;
  try {
    if (!Startup_LoadGame()) {
      m_error = "the game did not load: " + LoadGame_LastError();
      return false;
    }
    Run_Start();
  } catch (GameExited& e) {
    m_error = "the game ended with code " + std::to_string(e.code) + " while starting:\n" + Console();
    Runner_State().running = false;
    return false;
  }
  return true;
}

std::string GameDriver::Console() {
  std::string text = ProgressConsole().TakeCapture() + DebugConsole().TakeCapture() + OutputConsole().TakeCapture();
  ProgressConsole().StartCapture();
  DebugConsole().StartCapture();
  OutputConsole().StartCapture();
  return text;
}

bool GameDriver::Running() const { return m_booted && Runner_State().running; }

bool GameDriver::Step(int frames) {
  for (int i = 0; i < frames && Running(); ++i) {
    if (GameDriver_InputInjection().keyboardMouse) GameDriver_InputInjection().keyboardMouse(m_input);
    if (GameDriver_InputInjection().gamepads) GameDriver_InputInjection().gamepads(m_input);
    try {
      Run_Frame();
      if (m_viewsMapMouse) View_UpdateCameras();
    } catch (GameExited& e) {
      m_error = "the game ended with code " + std::to_string(e.code) + ":\n" + Console();
      Runner_State().running = false;
    }
  }
  return Running();
}

void GameDriver::DrawEvents() {
  DrawWorldEvents();
  DrawGuiEvents();
}

void GameDriver::DrawWorldEvents() { DrawPass({72, 0, 73}); }
void GameDriver::DrawGuiEvents() { DrawPass({64}); }

void GameDriver::DrawPass(std::initializer_list<int> subtypes) {
  if (!Running()) return;
  try {
    for (int subtype : subtypes) Perform_Event_All(8, subtype);
  } catch (GameExited& e) {
    m_error = "the game ended with code " + std::to_string(e.code) + ":\n" + Console();
    Runner_State().running = false;
  }
}

bool GameDriver::StepUntilRoom(const char* room, int frames) {
  for (int i = 0; i <= frames; ++i) {
    if (RoomName() == room) return true;
    if (i < frames && !Step()) return false;
  }
  return false;
}

bool GameDriver::SetInput(const FrameInput& input) {
  m_input = input;
  bool pads = false;
  for (const FrameInput::Pad& p : input.pads) pads = pads || p.connected;
  const bool keysOrMouse = !input.keysDown.empty() || input.mouseButtons || input.mouseX || input.mouseY;
  return (!keysOrMouse || GameDriver_InputInjection().keyboardMouse) && (!pads || GameDriver_InputInjection().gamepads);
}

GameValue GameDriver::Call(const char* builtin, std::vector<GameValue> args) {
  std::vector<RValue*> argv;
  for (GameValue& a : args) argv.push_back(&a.v);
  GameValue out;
  CallBuiltin(builtin, argv, &out.v);
  return out;
}

GameValue GameDriver::CallAs(int32_t self, const char* builtin, std::vector<GameValue> args) {
  std::vector<RValue*> argv;
  for (GameValue& a : args) argv.push_back(&a.v);
  GameValue out;
  CallBuiltin(builtin, argv, &out.v, CInstance_FindById(self));
  return out;
}

GameValue GameDriver::CallScript(const char* script, std::vector<GameValue> args, int32_t self) {
  GameValue out;
  const std::string name = std::string("bdl_Script_") + script;
  int32_t count = 0;
  const game::Routine* routines = game::Routines(&count);
  for (int32_t i = 0; i < count; ++i) {
    if (name != routines[i].name) continue;
    CInstance* inst = self ? CInstance_FindById(self) : Code_Hooks().globalObject();
    std::vector<RValue*> argv;
    for (GameValue& a : args) argv.push_back(&a.v);
    try {
      reinterpret_cast<TScriptRoutine>(routines[i].routine)(inst, inst, out.v, int(argv.size()), argv.data());
    } catch (GameExited& e) {
      m_error = "the game ended with code " + std::to_string(e.code) + ":\n" + Console();
      Runner_State().running = false;
    }
    break;
  }
  return out;
}

int32_t GameDriver::Create(const char* object, double x, double y) {
  GameValue made = Call("instance_create_depth", {x, y, 0.0, double(Object_FindIndexByName(object))});
  return made.v.AsInt32();
}

GameValue GameDriver::Global(const char* name) {
  GameValue out, key = GameValue::Text(name);
  CallBuiltin("variable_global_get", {&key.v}, &out.v);
  return out;
}

void GameDriver::SetGlobal(const char* name, const GameValue& value) {
  GameValue ignored, key = GameValue::Text(name), copy = value;
  CallBuiltin("variable_global_set", {&key.v, &copy.v}, &ignored.v);
}

GameValue GameDriver::InstanceVar(int32_t id, const char* name) {
  GameValue out, target(id), key = GameValue::Text(name);
  CallBuiltin("variable_instance_get", {&target.v, &key.v}, &out.v);
  return out;
}

void GameDriver::SetInstanceVar(int32_t id, const char* name, const GameValue& value) {
  GameValue ignored, target(id), key = GameValue::Text(name), copy = value;
  CallBuiltin("variable_instance_set", {&target.v, &key.v, &copy.v}, &ignored.v);
}

std::vector<int32_t> GameDriver::Instances(const char* object) {
  std::vector<int32_t> ids;
  const int32_t index = Object_FindIndexByName(object);
  for (CInstance* i = g_RunRoom ? g_RunRoom->activeHead : nullptr; i; i = i->nextActive)
    if (i->objectIndex == index && Instance_IsActive(i)) ids.push_back(i->id);
  return ids;
}

std::vector<int32_t> GameDriver::AllInstances() {
  std::vector<int32_t> ids;
  for (CInstance* i = g_RunRoom ? g_RunRoom->activeHead : nullptr; i; i = i->nextActive)
    if (Instance_IsActive(i)) ids.push_back(i->id);
  return ids;
}

std::string GameDriver::ObjectName(int32_t id) {
  for (CInstance* i = g_RunRoom ? g_RunRoom->activeHead : nullptr; i; i = i->nextActive)
    if (i->id == id) {
      const char* name = Object_GetName(i->objectIndex);
      return name ? name : "";
    }
  return "";
}

int32_t GameDriver::Room() const { return g_RunRoom ? g_CurrentRoomIndex : -1; }
std::string GameDriver::RoomName() const { return Room() >= 0 ? Room_GetName(Room()) : ""; }

void GameDriver::GotoRoom(const char* room) { Room_Goto(Room_FindByName(room)); }

void GameDriver::AnswerDialogs(const std::vector<int32_t>& buttons) {
  auto* window = dynamic_cast<plat::window::NullWindowBackend*>(Window_Backend());
  if (window) window->messageBoxAnswers.insert(window->messageBoxAnswers.end(), buttons.begin(), buttons.end());
}

std::vector<std::string> GameDriver::DialogTexts() const {
  std::vector<std::string> texts;
  auto* window = dynamic_cast<plat::window::NullWindowBackend*>(Window_Backend());
  if (window)
    for (const plat::window::MessageBoxRequest& box : window->messageBoxes) texts.push_back(box.text);
  return texts;
}

void GameDriver::Shutdown() {
  if (!m_booted) return;
  m_booted = false;
  try {
    Run_EndGame();
  } catch (GameExited&) {
  }
  Instance_IdTableClear();
  Room_PendingRequest() = kRoomRequestNone;
  Startup_UnloadGame();
  // The game's data structures and buffers go with it, as the runner's shutdown frees them before
  // it loads another game: left in their tables, the next boot's game would find what this one
  // kept (lists holding the instance ids that game gives again) named by nothing of its own.
  Buffer_DeleteAll();
  DS_FreeAll();
  // Its sockets and servers too, as the runner's shutdown closes them.
  Network_Shutdown();
  ResetInjectedInput();
  if (m_viewsMapMouse) Window_MapInit();  // the recorded views go with the game
  m_viewsMapMouse = false;
  // The window goes with the game, as the runner's shutdown closes it: the next boot's game
  // gets a window of its own, not one this game set to full screen or resized.
  Startup_DestroyWindow();
  if (Gamepad_Backend() == &g_joysticks) Gamepad_SetBackend(nullptr);
  LoadGame_Free();
  Console();
  ProgressConsole().TakeCapture();
  DebugConsole().TakeCapture();
  OutputConsole().TakeCapture();
  // The code units must not keep the table this driver handed over.
  Code_SetGeneratedFunctions(nullptr, 0);
  Startup_SetGameCode(GameCode{});
  // A whole collection, as the runner's makes between two games: the game's global object goes,
  // with all that only it held. Left in the object table, the next game's take-backs read its
  // variables as that game's, and kept what a failed run made for a number a global of this game
  // held.
  GC_CollectAtGameEnd();
  // The product's wiring again, for whatever the test program runs next.
  LoadGame_ResetHooks();
  Startup_InstallHooks();
  Startup_ResetSteps();
  Error_ResetState();
  if (!m_saveArea.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_saveArea, ignored);
    m_saveArea.clear();
    LoadSave_SetSaveDirectory(m_previousSaveArea.c_str());
  }
}
