// The product's wiring reaches the gamepads: a writer-built game started through the start-up
// (which registers the gamepad family under its label and builds the table), a pad plugged into
// the scripted joystick back end found by the frame's input step, its Async System event fired
// in the same frame's asynchronous pass, announced again on a restart, and the table gone after
// the shutdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/test/fake_joysticks.h"
#include "runtime/code/builtins.h"
#include "runtime/core/console.h"
#include "runtime/core/value.h"
#include "runtime/input/gamepad/gamepad.h"
#include "runtime/objects/event.h"
#include "runtime/rooms/room_change.h"
#include "runtime/rooms/room_services.h"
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

class GamepadWiringTest : public datatest::LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    Startup_InstallHooks();
    Data_Hooks().exitProcess = [](int code) { datatest::ExitCodes().push_back(code); };
    Data_Hooks().fillGameInfo = [](GameInfo* info) {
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
  datafile::ObjectSpec pads;
  pads.name = "obj_pads";
  pads.events = {{EVENT_OTHER, 75, code}};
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
  fake.Plug("030000005e0400008e02000000000000", "xpad", 6, 11, 1);
  Run_FrameBody();
  EXPECT_EQ(fake.polls, 2);
  EXPECT_EQ(g_systemEvents, 1);
  EXPECT_EQ(CallReal("gamepad_is_connected", {0}), 1);
  EXPECT_EQ(CallReal("gamepad_get_device_count", {}), 12);

  // A restart announces the connected pad again.
  Room_PendingRequest() = kRoomRequestRestart;
  Run_HandleRoomChange();
  Run_FrameBody();
  EXPECT_EQ(g_systemEvents, 2);

  Run_EndGame();
  Startup_UnloadGame();
  EXPECT_EQ(Gamepad_Count(), 0);
}

}  // namespace
