// Fixture for the bounding-box, collision and collision-tree tests: objects and sprites loaded
// from a writer-built data file through the product's chunk readers, a running room made for the
// test, instances made directly (kept alive by the global container) in its active list, and the
// whole-number bounds option set per test.
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "runtime/code/error.h"
#include "runtime/code/object_model.h"
#include "runtime/data/general_info.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/world_hooks.h"
#include "runtime/shell/startup.h"
#include "runtime/sprites/sprite.h"
#include "tests/data/game_fixture.h"
#include "tests/support/object_world.h"
#include "tools/datafile/writer_sprites.h"

namespace collisiontest {

// The running room of the test: a room with the defaults (640 x 480), current while the test
// runs (its deactivated instances are Instance_Deactivated()).
inline CRoom*& TheRoom() {
  static CRoom* room = nullptr;
  return room;
}

// A sprite spec of a w x h box, origin as given, box the whole image, no masks.
inline datafile::SpriteSpec BoxSpec(const char* name, int32_t w, int32_t h, int32_t ox, int32_t oy, int32_t kind) {
  datafile::SpriteSpec s;
  s.name = name;
  s.width = w;
  s.height = h;
  s.bboxRight = w - 1;
  s.bboxBottom = h - 1;
  s.xorigin = ox;
  s.yorigin = oy;
  s.collisionKind = kind;
  s.bboxMode = 1;
  return s;
}

class CollisionTest : public datatest::GameDataTest {
 protected:
  void SetUp() override {
    Startup_InstallHooks();
    GameDataTest::SetUp();
    ObjectWorld_SetUp();
    ObjectModel_Install();  // the prototypes a test made went with the last world
    Instance_Deactivated().Clear();
    Layer_ResetState();
    Layer_InitPools();
    TheRoom() = Room_New();
    Room_SetCurrent(TheRoom(), 0);
    Room_SetLastInstanceId(100000);
    Options_Get().integerBoundingBoxes = false;
  }
  void TearDown() override {
    CRoom* room = TheRoom();
    // The room's pending list upkeep is done, so that the next test starts without any.
    Room_PurgeDestroyedInstances(room, false);
    Room_ApplyActivationChanges(room);
    Room_FlushDeferredLists(room);  // the object and depth changes too
    CollisionTree_Free();
    for (CInstance* i = room->activeHead; i; i = i->nextActive) i->ReleaseSkeletons();
    // The collector takes the instances with the world; the room only lets go of them.
    room->activeHead = room->activeTail = nullptr;
    room->activeCount = 0;
    Instance_IdTableClear();  // nor does the id table keep them for the next test
    Layer_FreeAll(room);
    Room_SetCurrent(nullptr, -1);
    delete room;
    TheRoom() = nullptr;
    Instance_Deactivated().Clear();
    Room_ClearDepthChanges();
    Options_Get().integerBoundingBoxes = false;
    Sprite_FreeAll();
    GameDataTest::TearDown();
    ObjectWorld_TearDown();
    Startup_InstallHooks();
  }
  // Loads the objects and sprites; a sprite given no frames gets one per mask (at least one).
  void LoadWorld(const std::vector<datafile::ObjectSpec>& objects, std::vector<datafile::SpriteSpec> sprites) {
    datafile::DataFileWriter w;
    const int32_t entry = w.AddTexturePageEntry(0);
    for (auto& s : sprites)
      if (s.frames.empty()) s.frames.assign(std::max<size_t>(1, s.masks.size()), entry);
    datafile::AddObjects(w, objects);
    datafile::AddSprites(w, sprites);
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  }
  // A new instance in the room's active list (kept alive until the world is torn down), with the
  // sprite as given and its box out of date.
  CInstance* Make(float x, float y, int32_t sprite, int32_t object = -1) {
    auto* i = new CInstance(x, y, nextId++, object);
    GC_KeepAlive(i);
    i->spriteIndex = sprite;
    i->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    if (CObject* o = Object_FindByIndex(object)) CObject::AddInstance(o, i);
    Room_AddActiveInstance(TheRoom(), i);
    return i;
  }
  // The report of the runtime error f raised, or "(nothing raised)".
  static std::string Raised(const std::function<void()>& f) {
    try {
      f();
    } catch (const TdBDLException&) {
      return Error_LastReport();
    }
    return "(nothing raised)";
  }
  static void WholeNumberBounds(bool on) { Options_Get().integerBoundingBoxes = on; }
  static std::vector<float> Box(CInstance* i) {
    if (i->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) i->ComputeBBox(false);
    return {i->bboxLeft, i->bboxTop, i->bboxRight, i->bboxBottom};
  }
  int32_t nextId = 100001;
};

}  // namespace collisiontest
