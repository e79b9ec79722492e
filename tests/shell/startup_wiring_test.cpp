// The start-up's registrations reach a booted game: a writer-built game started through the
// product's hooks, chunk readers and registration calls one builtin of each family by name.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/value.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/variables/builtin_variables.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/extensions/platform_services.h"
#include "runtime/window/game_window.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"
#include "tests/data/game_fixture.h"
#include "tests/shell/booted_game_fixture.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"
#include "tests/support/http_test_server.h"
#include "tests/support/loopback_port.h"
#include "tests/support/test_waits.h"

namespace {

int g_userEvents = 0;
void CountUser(CInstance*, CInstance*) { ++g_userEvents; }

// The HTTP results an instance's Other 62 event saw in async_load ("result" of finished ones).
std::vector<std::string> g_httpResults;
void NoteHttp(CInstance*, CInstance*) {
  CDS_Map* m = DSMap_Get(Event_Context().asyncLoadMap);
  if (!m) return;
  RValue key;
  RValue::InitString(key, "result");
  if (DSMapEntry* e = m->Find(key)) g_httpResults.push_back(RValue::GetString(e->value));
  RValue::FreeIfOwning(key);
}

// What an instance's Networking event (Other 68) saw: "type", "size" and the buffer's bytes.
struct NetSeen {
  double type = -1, size = -1;
  std::string bytes;
};
std::vector<NetSeen> g_netSeen;
void NoteNetworking(CInstance*, CInstance*) {
  CDS_Map* m = DSMap_Get(Event_Context().asyncLoadMap);
  if (!m) return;
  NetSeen seen;
  auto find = [&](const char* name) {
    RValue key;
    RValue::InitString(key, name);
    DSMapEntry* e = m->Find(key);
    RValue::FreeIfOwning(key);
    return e;
  };
  if (DSMapEntry* e = find("type")) seen.type = e->value.AsReal();
  if (DSMapEntry* e = find("size")) seen.size = e->value.AsReal();
  if (DSMapEntry* e = find("buffer"))
    if (IBuffer* b = Buffer_Get(RValue_RefIndex(e->value)))
      seen.bytes.assign(reinterpret_cast<const char*>(b->Data()), size_t(b->UsedSize()));
  g_netSeen.push_back(seen);
}


class StartupWiringTest : public shelltest::BootedGameTest {
 protected:
  // Boots a game of one room holding instance 100001 of `object`, whose Other event `subtype`
  // runs `routine`.
  bool StartOneInstance(const char* object, int32_t subtype, void (*routine)(CInstance*, CInstance*)) {
    datafile::DataFileWriter w;
    const std::string name = std::string("bdl_Object_") + object + "_Other_" + std::to_string(subtype);
    static std::deque<std::string> names;  // the routine table keeps the names by pointer
    names.push_back(name);
    datatest::RoutineTable().push_back(
        GeneratedFunction{names.back().c_str(), reinterpret_cast<void*>(routine), nullptr});
    const int code = w.AddCode(name.c_str());
    datafile::ObjectSpec record;
    record.name = object;
    record.events = {{EVENT_OTHER, subtype, code}};
    datafile::AddObjects(w, {record});
    datafile::RoomSpec room;
    room.name = "rm_wired";
    room.instances = {{5, 5, 0, 100001}};
    datafile::AddRooms(w, {room});
    if (!Load(w)) {
      ADD_FAILURE() << LoadGame_LastError();
      return false;
    }
    Runner_State() = RunnerState{};
    Room_PendingRequest() = kRoomRequestNone;
    Run_Start();
    return true;
  }
};

TEST_F(StartupWiringTest, ABootedGameReachesEveryFamilyByName) {
  ASSERT_TRUE(StartOneInstance("obj_wired", 10, CountUser));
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

// The platform family, the HTTP builtins and the platform variables are registered, and an
// HTTP request made through the wiring reaches an instance's HTTP event through the pass.
TEST_F(StartupWiringTest, PlatformAndHttpBuiltinsReachTheGame) {
  ASSERT_TRUE(StartOneInstance("obj_net", 62, NoteHttp));

  EXPECT_EQ(Call("xboxone_get_user_count", {}).AsReal(), -1);
  EXPECT_EQ(Call("win8_search_disable", {}).AsReal(), 0);
  RValue digest = Call("md5_string_utf8", {Text("abc")});
  EXPECT_EQ(std::string(RValue::GetString(digest)), "900150983cd24fb0d6963f7d28e17f72");
  RValue::FreeIfOwning(digest);
  // os_type reads 0 and cannot be written.
  int32_t osType = -1;
  for (int32_t i = 0; i < g_BuiltinVariableCount; ++i)
    if (g_BuiltinVariables[i].name && std::string(g_BuiltinVariables[i].name) == "os_type") osType = i;
  ASSERT_GE(osType, 0);
  RValue v;
  ASSERT_TRUE(BuiltinVariable_Get(nullptr, osType, INT32_MIN, &v));
  EXPECT_EQ(v.AsReal(), 0);
  EXPECT_FALSE(g_BuiltinVariables[osType].writable);
  // The device rows and the release-mode switch come with the family; the window's loss of the
  // activation reaches the pause event.
  EXPECT_EQ(Call("virtual_key_add", {Num(0), Num(0), Num(4), Num(4), Num(65)}).AsReal(), 1);
  Call("virtual_key_delete", {Num(1)});
  EXPECT_EQ(Call("device_mouse_raw_x", {Num(10)}).AsReal(), 0);
  EXPECT_EQ(Window_Hooks().requestPause, &OS_RequestPauseEvent);

  HttpTestServer server;
  g_httpResults.clear();
  EXPECT_GE(Call("http_get", {Text(server.Url("/text").c_str())}).AsReal(), 0);
  Test_StepUntil([] { return !g_httpResults.empty(); }, [] { Event_DispatchHTTP(); }, std::chrono::milliseconds(5));
  EXPECT_EQ(g_httpResults, (std::vector<std::string>{"hello"}));
}

// The network builtins are registered and the frame's update polls the sockets: a datagram
// that has arrived reaches the instance's Networking event in the next step, its buffer with it.
TEST_F(StartupWiringTest, ADatagramReachesTheNetworkingEventInTheNextStep) {
  ASSERT_TRUE(StartOneInstance("obj_udp", 68, NoteNetworking));
  g_netSeen.clear();
  double socket = -1;
  int port = 0;
  for (int attempt = 0; attempt < 20 && socket < 0; ++attempt) {
    port = Loopback_FreePort(SOCK_DGRAM);
    socket = Call("network_create_socket_ext", {Num(1), Num(port)}).AsReal();
  }
  ASSERT_GE(socket, 0);
  const double buffer = Call("buffer_create", {Num(5), Num(0), Num(1)}).AsReal();
  Call("buffer_write", {Num(buffer), Num(11), Text("ping")});
  EXPECT_EQ(Call("network_send_udp", {Num(socket), Text("127.0.0.1"), Num(port), Num(buffer), Num(5)}).AsReal(), 17);
  Run_Update();
  ASSERT_EQ(g_netSeen.size(), 1u);
  EXPECT_EQ(g_netSeen[0].type, 3);
  EXPECT_EQ(g_netSeen[0].size, 5);
  EXPECT_EQ(g_netSeen[0].bytes, std::string("ping\0", 5));
  Call("network_destroy", {Num(socket)});
}

}  // namespace
