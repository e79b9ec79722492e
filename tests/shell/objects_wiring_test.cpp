// The composition root's objects wiring, in process: the PATH reader and the registry reset, the
// event builtins in the registry, the lives variable performing on every instance of the running
// room, the room's size reaching the outside-room events, and the game's end freeing the paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/core/array.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/variable_ids.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/paths/path.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/startup.h"
#include "runtime/variables/builtin_variables.h"
#include "tests/data/game_fixture.h"
#include "tests/shell/objects_load_fixture.h"
#include "tools/datafile/writer_objects.h"

namespace {

std::vector<std::string> g_ran;
void Record(CInstance* self, CInstance*) {
  g_ran.push_back(std::to_string(self->id) + ":" + std::to_string(Event_Context().eventType) + "/" +
                  std::to_string(Event_Context().eventNumber));
}

class ShellObjectsTest : public shelltest::ObjectsLoadTest {
 protected:
  void SetUp() override {
    ObjectsLoadTest::SetUp();
    g_ran.clear();
  }
};

TEST_F(ShellObjectsTest, PathsEventsAndTheRoomReachTheObjectsThroughTheStartUp) {
  datafile::DataFileWriter w;
  datatest::RoutineTable().push_back(GeneratedFunction{"bdl_Object_obj_hero_Other_0", reinterpret_cast<void*>(Record),
                                                       nullptr});
  const int code = w.AddCode("bdl_Object_obj_hero_Other_0");
  datafile::ObjectSpec hero;
  hero.name = "obj_hero";
  hero.events = {{EVENT_OTHER, 0, code}, {EVENT_OTHER, 6, code}, {EVENT_OTHER, 13, code}};
  datafile::AddObjects(w, {hero});
  datafile::PathSpec patrol;
  patrol.name = "pth_patrol";
  patrol.points = {{0, 0, 100}, {40, 30, 100}};
  datafile::AddPaths(w, {patrol});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  ASSERT_EQ(Path_FindByName("pth_patrol"), 0);
  EXPECT_EQ(Path_Get(0)->GetLength(), 50);
  Object_BuildEventLists();

  // A running room with one instance of obj_hero, as the room code makes it.
  room.width = 64;
  room.height = 64;
  g_RunRoom = &room;
  CInstance* hero1 = Make(100001, 0, 10, 10);

  // event_user through the registry the loader filled.
  int id = -1;
  ASSERT_TRUE(BuiltinFunction_Find("event_user", &id));
  RValue args[1];
  args[0].ConstructFromDouble(3);
  RValue result;
  result.ConstructUndefined();
  BuiltinFunction_Entry(id)->routine(result, hero1, hero1, 1, args);
  // lives falling to 0 performs No More Lives on every instance of the room.
  RValue lives;
  lives.ConstructFromDouble(1);
  BuiltinVariable_Set(nullptr, BuiltinVariable_Find("lives"), kNoIndex, &lives);
  lives.ConstructFromDouble(0);
  BuiltinVariable_Set(nullptr, BuiltinVariable_Find("lives"), kNoIndex, &lives);
  // The room's size decides Outside Room.
  hero1->SetPosition(80, 10);
  Event_DispatchOutside();
  EXPECT_EQ(g_ran, (std::vector<std::string>{"100001:7/13", "100001:7/6", "100001:7/0"}));

  // A game without paths starts from an empty registry; the game's end frees it.
  LoadGame_Free();
  datafile::DataFileWriter plain;
  datafile::AddObjects(plain, {hero});
  ASSERT_TRUE(Load(plain)) << LoadGame_LastError();
  EXPECT_EQ(Path_GetCount(), 0);
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  EXPECT_EQ(Path_GetCount(), 1);
  Startup_UnloadGame();
  EXPECT_EQ(Path_GetCount(), 0);
}

}  // namespace
