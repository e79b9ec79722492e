// The composition root's rooms wiring, end to end on a writer-built game: the ROOM reader, the
// room start with every creation step in its order, the world's instance creation reaching
// the running room through the hooks, three frames of step events, and the game's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/error.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/layers/layer.h"
#include "tests/world/room_game_fixture.h"

namespace {

using roomtest::RecordCode;
using roomtest::Trace;

void RaiseInRoomCode(CInstance*, CInstance*) { Error_Report("%s", "the cellar is flooded"); }

class ShellRoomsTest : public roomtest::RoomGameTest {};

TEST_F(ShellRoomsTest, TheFirstRoomStartsInOrderAndItsInstancesRunThreeFrames) {
  datafile::DataFileWriter w;
  auto hero = Recorder(w, "obj_hero",
                       {{EVENT_CREATE, 0}, {EVENT_STEP, 0}, {EVENT_STEP, 1}, {EVENT_STEP, 2}, {EVENT_OTHER, 2},
                        {EVENT_OTHER, 4}, {EVENT_PRECREATE, 0}});
  datafile::AddObjects(w, {hero});
  const int pre = Routine(w, "bdl_RoomCC_rm_start_0_PreCreate", reinterpret_cast<void*>(RecordCode<0>));
  const int cc = Routine(w, "bdl_RoomCC_rm_start_0_Create", reinterpret_cast<void*>(RecordCode<1>));
  const int roomCode = Routine(w, "bdl_Room_rm_start_Create", reinterpret_cast<void*>(RecordCode<2>));
  datafile::RoomSpec room;
  room.name = "rm_start";
  room.creationCode = roomCode;
  datafile::PlacedInstanceSpec first;
  first.id = 100001;
  first.x = 10;
  first.creationCode = cc;
  first.preCreateCode = pre;
  datafile::PlacedInstanceSpec second;
  second.id = 100002;
  second.x = 20;
  room.instances = {first, second};
  datafile::LayerSpec layer;
  layer.name = "Instances";
  layer.id = 3;
  layer.instances = {100001, 100002};
  room.layers = {layer};
  datafile::AddRooms(w, {room});
  w.GeneralInfo().lastInstanceId = 100002;
  ASSERT_TRUE(LoadGame(w)) << LoadGame_LastError();
  ASSERT_TRUE(Room_Exists(0));
  EXPECT_STREQ(Room_GetName(0), "rm_start");

  ASSERT_TRUE(Room_StartRoom(Room_First(), true));
  ASSERT_NE(g_RunRoom, nullptr);
  EXPECT_EQ(g_RunRoom->activeCount, 2);
  // Both placed instances sit on their layer from the room data.
  CLayer* instances = Layer_FindByName(g_RunRoom, "Instances");
  ASSERT_NE(instances, nullptr);
  EXPECT_EQ(CInstance_FindById(100001)->layerId, 3);
  EXPECT_EQ(instances->elementCount, 2);
  for (int i = 0; i < 3; ++i) Frame();
  std::vector<std::string> expected = {
      "100001:14/0", "precreate:100001", "100001:0/0", "creation:100001", "100002:14/0", "100002:0/0",
      "100001:7/2",  "100002:7/2",       "roomcc:struct", "100001:7/4",  "100002:7/4"};
  for (int i = 0; i < 3; ++i)
    for (const char* step : {"3/1", "3/0", "3/2"})
      for (const char* id : {"100001:", "100002:"}) expected.push_back(std::string(id) + step);
  EXPECT_EQ(Trace(), expected);

  // instance_create_depth's core now makes the instance in the running room, with the next id.
  Trace().clear();
  CInstance* made = Instance_CreateAtDepth(0, 5, 5, -10, nullptr, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->id, 100003);
  EXPECT_EQ(g_RunRoom->activeCount, 3);
  EXPECT_EQ(CInstance_FindById(100003), made);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"100003:14/0", "100003:0/0"}));
  // Destroying it leaves it linked until the purge.
  made->Destroy();
  EXPECT_EQ(g_RunRoom->activeCount, 3);
  Room_PurgeDestroyedInstances(g_RunRoom, false);
  EXPECT_EQ(g_RunRoom->activeCount, 2);
  EXPECT_EQ(CInstance_FindById(100003), nullptr);

  // The game's end frees every room.
  Startup_UnloadGame();
  EXPECT_EQ(g_RunRoom, nullptr);
  EXPECT_EQ(Room_GetCount(), 0);
  EXPECT_EQ(CInstance_FindById(100001), nullptr);
}

// The start-up registers the camera and layer families and hands the view variables to the view
// builtins: scripts reach the running room's layers, views and cameras by name.
TEST_F(ShellRoomsTest, TheCameraViewAndLayerBuiltinsReachTheRunningRoom) {
  datafile::DataFileWriter w;
  datafile::RoomSpec room;
  room.name = "rm_views";
  datafile::RoomViewSpec view;
  view.portX = 32;
  room.views = {view};
  datafile::LayerSpec layer;
  layer.name = "Ground";
  layer.id = 4;
  layer.depth = 100;
  room.layers = {layer};
  datafile::AddRooms(w, {room});
  ASSERT_TRUE(LoadGame(w)) << LoadGame_LastError();
  ASSERT_TRUE(Room_StartRoom(Room_First(), true));
  auto call = [](const char* name, std::vector<double> numbers, const char* text = nullptr) {
    int id = -1;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    std::vector<RValue> values(numbers.size() + (text ? 1 : 0));
    std::vector<RValue*> argv;
    for (size_t i = 0; i < values.size(); ++i) {
      values[i].v64 = 0;
      values[i].flags = 0;
      values[i].ConstructUndefined();
      if (text && i == 0) RValue::SetString(values[i], text);
      else values[i].ConstructFromDouble(numbers[i - (text ? 1 : 0)]);
      argv.push_back(&values[i]);
    }
    RValue result;
    result.v64 = 0;
    result.flags = 0;
    result.ConstructUndefined();
    if (id >= 0) Code_CallBuiltin(nullptr, nullptr, &result, int(argv.size()), id, argv.data());
    const double out = result.Kind() == VALUE_REAL ? result.val : -999;
    RValue::FreeIfOwning(result);
    for (RValue& v : values) RValue::FreeIfOwning(v);
    return out;
  };
  EXPECT_EQ(call("view_get_xport", {0}), 32);
  call("view_set_wport", {0, 200});
  EXPECT_EQ(g_RunRoom->views[0].wport, 200);
  const double camera = call("camera_create_view", {0, 0, 320, 240});
  EXPECT_EQ(call("camera_get_view_width", {camera}), 320);
  EXPECT_EQ(call("layer_get_id", {}, "ground"), 4);
  EXPECT_EQ(call("layer_get_depth", {4}), 100);
  const double sprite = call("layer_sprite_create", {10, 20, 0}, "Ground");
  EXPECT_EQ(call("layer_get_element_layer", {sprite}), 4);
  Startup_UnloadGame();
}

// An error raised by a room's creation code ends the game with a message that names the room,
// by the name the start-up's wiring gives the error path.
TEST_F(ShellRoomsTest, AnErrorInARoomsCreationCodeNamesTheRoom) {
  datafile::DataFileWriter w;
  const int code = Routine(w, "bdl_Room_rm_cellar_Create", reinterpret_cast<void*>(RaiseInRoomCode));
  datafile::RoomSpec first, cellar;
  first.name = "rm_start";
  cellar.name = "rm_cellar";
  cellar.creationCode = code;
  datafile::AddRooms(w, {first, cellar});
  ASSERT_TRUE(LoadGame(w)) << LoadGame_LastError();
  Error_Settings().headless = true;
  // The end of the game comes back to the test as the exit code.
  Code_Hooks().exitProcess = [](int code) { throw code; };
  try {
    Room_StartRoom(1, true);
    ADD_FAILURE() << "the game did not end";
  } catch (int code) {
    EXPECT_EQ(code, 1);
  }
  const std::string text = Error_LastErrorText() ? Error_LastErrorText() : "";
  EXPECT_NE(text.find("FATAL ERROR in Room Creation Code for room rm_cellar\n\n\nthe cellar is flooded"),
            std::string::npos)
      << text;
  Error_Settings() = ErrorSettings{};
}

}  // namespace
