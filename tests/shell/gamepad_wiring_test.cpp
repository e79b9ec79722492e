// The product's wiring reaches the gamepads: a writer-built game started through the start-up
// (which registers the gamepad family under its label and builds the table), a pad plugged into
// the scripted joystick back end found by the frame's input step, its Async System event fired
// in the same frame's asynchronous pass, announced again on a restart, the legacy joystick
// events fired in the step, and the table gone after the shutdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/test/fake_joysticks.h"
#include "runtime/code/builtins.h"
#include "runtime/core/console.h"
#include "runtime/core/value.h"
#include "runtime/input/gamepad/gamepad.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"
#include "tests/data/game_fixture.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"

namespace {

int g_systemEvents = 0;
void CountSystemEvent(CInstance*, CInstance*) { ++g_systemEvents; }
std::vector<int> g_joystickEvents;
void JoystickLeft(CInstance*, CInstance*) { g_joystickEvents.push_back(16); }
void JoystickButton2(CInstance*, CInstance*) { g_joystickEvents.push_back(22); }
void SecondJoystickDown(CInstance*, CInstance*) { g_joystickEvents.push_back(34); }

class GamepadWiringTest : public datatest::LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    Startup_InstallHooks();
    Startup_LoadWiring().exitProcess = [](int code) { datatest::ExitCodes().push_back(code); };
    Startup_LoadWiring().fillGameInfo = [](GameInfo* info) {
      info->generatedFunctionCount = int32_t(datatest::RoutineTable().size());
      info->generatedFunctions = datatest::RoutineTable().data();
    };
    GameData_InstallChunkReaders();
    Gamepad_SetBackend(&fake);  // in place of SDL's, which the start-up takes only when none is set
  }
  void TearDown() override {
    Run_EndGame();
    Startup_UnloadGame();
    Gamepad_SetBackend(nullptr);
    LoadTest::TearDown();
    datatest::RoutineTable().clear();
    Startup_InstallHooks();
  }
  static double CallReal(const char* name, std::vector<double> args) {
    int id = -1;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    std::vector<RValue> argv(args.size());
    for (size_t i = 0; i < args.size(); ++i) argv[i].ConstructFromDouble(args[i]);
    RValue result;
    result.ConstructUndefined();
    if (id >= 0) BuiltinFunction_Entry(id)->routine(result, nullptr, nullptr, int(argv.size()), argv.data());
    const double v = result.AsReal();
    RValue::FreeIfOwning(result);
    return v;
  }

  plat::FakeJoysticks fake;
};

TEST_F(GamepadWiringTest, TheFrameFindsAPadAndTheGameHearsOfIt) {
  datafile::DataFileWriter w;
  datatest::RoutineTable().push_back(
      GeneratedFunction{"bdl_Object_obj_pads_Other_75", reinterpret_cast<void*>(CountSystemEvent), nullptr});
  const int code = w.AddCode("bdl_Object_obj_pads_Other_75");
  const struct {
    const char* name;
    void (*routine)(CInstance*, CInstance*);
    int32_t subtype;
  } joystick[] = {{"bdl_Object_obj_pads_Mouse_16", JoystickLeft, 16},
                  {"bdl_Object_obj_pads_Mouse_22", JoystickButton2, 22},
                  {"bdl_Object_obj_pads_Mouse_34", SecondJoystickDown, 34}};
  datafile::ObjectSpec pads;
  pads.name = "obj_pads";
  pads.events = {{EVENT_OTHER, 75, code}};
  for (const auto& j : joystick) {
    datatest::RoutineTable().push_back(GeneratedFunction{j.name, reinterpret_cast<void*>(j.routine), nullptr});
    pads.events.push_back({EVENT_MOUSE, j.subtype, w.AddCode(j.name)});
  }
  datafile::AddObjects(w, {pads});
  datafile::RoomSpec room;
  room.name = "rm_pads";
  room.instances = {{5, 5, 0, 100001}};
  datafile::AddRooms(w, {room});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  EXPECT_NE(progress.find("Gamepad.."), std::string::npos);
  EXPECT_EQ(Gamepad_Count(), 12);
  Runner_State() = RunnerState{};
  Room_PendingRequest() = kRoomRequestNone;
  Run_Start();

  Run_FrameBody();  // the audio status event of the start goes first
  g_systemEvents = 0;
  g_joystickEvents.clear();
  const int32_t pad = fake.Plug("030000005e0400008e02000000000000", "xpad", 6, 11, 1);
  const int32_t second = fake.Plug("03000000341200007856000000000000", "stick", 2, 2, 0);
  fake.Axis(pad, 0, -0.5f);   // left, past the legacy threshold
  fake.Button(pad, 1, 1.0f);  // button 2 of joystick 1
  fake.Axis(second, 1, 0.2f); // not far enough down
  Run_FrameBody();
  EXPECT_EQ(fake.polls, 2);  // once per frame
  EXPECT_EQ(g_systemEvents, 2);  // both pads discovered
  EXPECT_EQ(g_joystickEvents, (std::vector<int>{16, 22}));
  fake.Axis(second, 1, 0.5f);
  g_joystickEvents.clear();
  Run_FrameBody();
  EXPECT_EQ(g_joystickEvents, (std::vector<int>{16, 22, 34}));
  EXPECT_EQ(CallReal("gamepad_is_connected", {0}), 1);
  EXPECT_EQ(CallReal("gamepad_get_device_count", {}), 12);

  // A restart announces the connected pad again.
  Room_PendingRequest() = kRoomRequestRestart;
  Run_HandleRoomChange();
  g_systemEvents = 0;
  Run_FrameBody();
  EXPECT_EQ(g_systemEvents, 2);

  Run_EndGame();
  Startup_UnloadGame();
  EXPECT_EQ(Gamepad_Count(), 0);
}

}  // namespace
