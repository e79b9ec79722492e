// The composition root's collision wiring, in process: the collision pairs built with the
// per-event object lists, the collision phase running a loaded object's event, the game builtins
// in the registry, and the tilemap tests of the world reached from the collision builtins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/core/objects/gc.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/collision/collision_events.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/game_end.h"
#include "runtime/world/world_hooks.h"
#include "runtime/core/console.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/tilemaps/tilemap.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/startup.h"
#include "tests/data/game_fixture.h"
#include "tests/world/collision_fixture.h"
#include "tests/shell/objects_load_fixture.h"
#include "tools/datafile/writer_backgrounds.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_sprites.h"

namespace {

std::vector<std::string> g_ran;
void Record(CInstance* self, CInstance* other) {
  g_ran.push_back(std::to_string(self->id) + " hit " + std::to_string(other->id));
}

datafile::SpriteSpec Box(const char* name, int32_t w, int32_t h, int32_t kind, int32_t entry) {
  datafile::SpriteSpec s = collisiontest::BoxSpec(name, w, h, 0, 0, kind);
  s.frames = {entry};
  return s;
}

class ShellCollisionTest : public shelltest::ObjectsLoadTest {
 protected:
  void SetUp() override {
    ObjectsLoadTest::SetUp();
    g_ran.clear();
  }
  static RValue CallBuiltin(const char* name, CInstance* self, std::vector<RValue> args) {
    int id = -1;
    RValue result;
    result.ConstructUndefined();
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    if (id >= 0) BuiltinFunction_Entry(id)->routine(result, self, self, int(args.size()), args.data());
    return result;
  }
};

TEST_F(ShellCollisionTest, CollisionEventsQueriesAndTilemapsReachTheirCodeThroughTheStartUp) {
  datafile::DataFileWriter w;
  datatest::RoutineTable().push_back(
      GeneratedFunction{"bdl_Object_obj_a_Collision_0", reinterpret_cast<void*>(Record), nullptr});
  const int code = w.AddCode("bdl_Object_obj_a_Collision_0");
  const int32_t entry = w.AddTexturePageEntry(0);
  datafile::SpriteSpec tiles = Box("spr_tiles", 16, 8, 1, entry);
  tiles.masks = {datafile::MaskFromRows(std::vector<std::string>(8, "........####...."))};
  datafile::AddSprites(w, {Box("spr_box", 10, 10, 0, entry), tiles});
  datafile::BackgroundSpec tileset = datafile::TilesetSpec("ts", 2, 8, 8, 2);
  tileset.collisionSprite = 1;
  datafile::AddBackgrounds(w, {tileset});
  datafile::ObjectSpec a, b;
  a.name = "obj_a";
  a.sprite = 0;
  a.events = {{EVENT_COLLISION, 1, code}};
  b.name = "obj_b";
  b.sprite = 0;
  datafile::AddObjects(w, {a, b});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  // The pair builder runs with the per-event lists: both objects take part in the tree.
  Object_BuildEventLists();
  EXPECT_TRUE(Object_FindByIndex(0)->flags & OBJECT_HAS_COLLISIONS);
  EXPECT_TRUE(Object_FindByIndex(1)->flags & OBJECT_HAS_COLLISIONS);

  room.width = room.height = 200;
  g_RunRoom = &room;
  CInstance* ia = Make(100001, 0, 0, 0);
  CInstance* ib = Make(100002, 1, 5, 5);
  Collision_HandleEvents();
  EXPECT_EQ(g_ran, (std::vector<std::string>{"100001 hit 100002"}));

  // The game builtins are in the registry the start-up fills.
  RValue args[3];
  args[0].ConstructFromDouble(3);
  args[1].ConstructFromDouble(3);
  args[2].ConstructFromDouble(1);
  RValue meeting = CallBuiltin("place_meeting", ia, {args[0], args[1], args[2]});
  EXPECT_EQ(meeting.val, 1.0);
  (void)ib;

  // A tilemap of the running room, tested through collision_point with its reference.
  CLayer* layer = Layer_Create(&room, 0, "Tiles");
  auto* map = static_cast<CTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
  map->tileset = 0;
  ASSERT_TRUE(Tilemap_CreateCells(map, 2, 1));
  map->x = 100;
  map->cells[0] = 1;  // tile 1: image columns 8-15, of which 8-11 are solid
  Layer_AddElement(&room, layer, map, false);
  RValue handle;
  handle.ConstructRefTyped(map->id, REFTYPE_BACKGROUND);
  auto point = [&](double x) {
    RValue px, py, prec, notme;
    px.ConstructFromDouble(x);
    py.ConstructFromDouble(2);
    prec.ConstructFromDouble(1);
    notme.ConstructFromDouble(0);
    return CallBuiltin("collision_point", ia, {px, py, handle, prec, notme});
  };
  EXPECT_EQ(point(106).Kind(), uint32_t(VALUE_REAL));  // noone
  const RValue hit = point(102);
  ASSERT_EQ(hit.Kind(), uint32_t(VALUE_REF));
  EXPECT_EQ(RValue_RefType(hit), REFTYPE_BACKGROUND);
  EXPECT_EQ(RValue_RefIndex(hit), map->id);
}

// game_end: the data file's game-end code runs once in the program's life, a game_end inside
// it does nothing, the exit code is kept and the end of the game is asked for.
void CallGameEndAgain(CInstance*, CInstance*) {
  g_ran.push_back("end code");
  int id = -1;
  ASSERT_TRUE(BuiltinFunction_Find("game_end", &id));
  RValue result;
  result.ConstructUndefined();
  BuiltinFunction_Entry(id)->routine(result, nullptr, nullptr, 0, nullptr);
}

TEST_F(ShellCollisionTest, GameEndRunsTheGameEndCodeOnceAndAsksForTheEnd) {
  Run_ResetGameEnd();
  datafile::DataFileWriter w;
  datatest::RoutineTable().push_back(
      GeneratedFunction{"bdl_GameEnd_0", reinterpret_cast<void*>(CallGameEndAgain), nullptr});
  const int code = w.AddCode("bdl_GameEnd_0");
  w.SetGameEnd({code});
  datafile::ObjectSpec a;
  a.name = "obj_a";
  datafile::AddObjects(w, {a});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  Room_PendingRequest() = kRoomRequestNone;
  DebugConsole().StartCapture();
  RValue exitCode;
  exitCode.ConstructFromDouble(3);
  CallBuiltin("game_end", nullptr, {exitCode});
  CallBuiltin("game_end", nullptr, {});
  EXPECT_EQ(DebugConsole().TakeCapture(), "###game_end###3\n###game_end###3\n");
  EXPECT_EQ(g_ran, (std::vector<std::string>{"end code"}));
  EXPECT_EQ(Room_PendingRequest(), kRoomRequestEnd);
  Room_PendingRequest() = kRoomRequestNone;
  EXPECT_EQ(Run_ExitCode(), 3);
  Run_ResetGameEnd();
}

}  // namespace
