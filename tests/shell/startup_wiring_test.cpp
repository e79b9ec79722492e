// The start-up's registrations reach a booted game: a writer-built game started through the
// product's hooks, chunk readers and registration calls one builtin of each family by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/value.h"
#include "runtime/objects/event.h"
#include "runtime/objects/instance.h"
#include "runtime/objects/instance_walk.h"
#include "runtime/rooms/room_change.h"
#include "runtime/rooms/room_services.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"
#include "tests/data/game_fixture.h"
#include "tests/shell/booted_game_fixture.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"

namespace {

int g_userEvents = 0;
void CountUser(CInstance*, CInstance*) { ++g_userEvents; }

using StartupWiringTest = shelltest::BootedGameTest;

TEST_F(StartupWiringTest, ABootedGameReachesEveryFamilyByName) {
  datafile::DataFileWriter w;
  datatest::RoutineTable().push_back(
      GeneratedFunction{"bdl_Object_obj_wired_Other_10", reinterpret_cast<void*>(CountUser), nullptr});
  const int code = w.AddCode("bdl_Object_obj_wired_Other_10");
  datafile::ObjectSpec wired;
  wired.name = "obj_wired";
  wired.events = {{EVENT_OTHER, 10, code}};
  datafile::AddObjects(w, {wired});
  datafile::RoomSpec room;
  room.name = "rm_wired";
  room.instances = {{5, 5, 0, 100001}};
  datafile::AddRooms(w, {room});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  Runner_State() = RunnerState{};
  Room_PendingRequest() = kRoomRequestNone;
  Run_Start();
  CInstance* self = CInstance_FindById(100001);
  ASSERT_NE(self, nullptr);

  g_userEvents = 0;
  RValue r = Call("@@NewBDLArray@@", {});  // internal
  EXPECT_EQ(r.Kind(), VALUE_ARRAY);
  RValue::FreeIfOwning(r);
  EXPECT_EQ(Call("string_length", {Text("four")}).AsReal(), 4);  // language
  Call("variable_instance_set", {Num(100001), Text("hp"), Num(7)});  // variables
  EXPECT_EQ(Call("variable_instance_get", {Num(100001), Text("hp")}).AsReal(), 7);
  Call("event_user", {Num(0)}, self);  // events
  EXPECT_EQ(g_userEvents, 1);
  EXPECT_FALSE(Call("file_exists", {Text("no such file.txt")}).AsBool());  // files
  const double map = Call("json_decode", {Text("{\"a\":1}")}).AsReal();    // JSON
  EXPECT_EQ(Call("ds_map_size", {Num(map)}).AsReal(), 1);                  // data structures
  const double buffer = Call("buffer_create", {Num(16), Num(1), Num(1)}).AsReal();  // buffers
  EXPECT_EQ(Call("buffer_get_size", {Num(buffer)}).AsReal(), 16);
  EXPECT_EQ(Call("tilemap_get_tileset", {Num(12345)}).AsReal(), -1);  // layers and tilemaps
  r = Call("asset_get_index", {Text("rm_wired")});  // resources
  EXPECT_EQ(r.Kind(), VALUE_REF);
  RValue roomName = Call("room_get_name", {r});
  EXPECT_STREQ(RValue::GetString(roomName), "rm_wired");
  RValue::FreeIfOwning(roomName);
  r = Call("debug_get_callstack", {});  // the interpreter's
  EXPECT_EQ(r.Kind(), VALUE_ARRAY);
  RValue::FreeIfOwning(r);
}

}  // namespace
