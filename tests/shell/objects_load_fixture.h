// Fixture for the shell's objects tests: writer-built games loaded through the product's hooks
// and chunk readers (generated routines from datatest::RoutineTable()), a running room whose
// active list holds the instances a test makes, and the game's end on teardown.
#pragma once
#include <vector>

#include "runtime/core/objects/gc.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/startup.h"
#include "tests/data/game_fixture.h"

namespace shelltest {

class ObjectsLoadTest : public datatest::LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    Startup_InstallHooks();
    Startup_LoadWiring().exitProcess = [](int code) { datatest::ExitCodes().push_back(code); };
    Startup_LoadWiring().fillGameInfo = [](GameInfo* info) {
      info->generatedFunctionCount = int32_t(datatest::RoutineTable().size());
      info->generatedFunctions = datatest::RoutineTable().data();
    };
    GameData_InstallObjectReaders();
    GameData_InstallTextureReaders();  // TXTR makes the pages
    Layer_InitPools();
    Layer_ResetState();
  }
  void TearDown() override {
    for (CInstance* in : made) Room_RemoveActiveInstance(&room, in);
    Layer_FreeAll(&room);
    g_RunRoom = nullptr;
    Instance_IdTableClear();
    Startup_UnloadGame();
    LoadTest::TearDown();
    datatest::RoutineTable().clear();
    Startup_InstallHooks();
  }
  // An instance of the object in the running room (kept alive, in the id table).
  CInstance* Make(int32_t id, int32_t object, float x, float y) {
    CInstance* in = Instance_Construct(x, y, id, object);
    GC_KeepAlive(in);
    Instance_IdTableAdd(in);
    Room_AddActiveInstance(&room, in);
    made.push_back(in);
    return in;
  }
  CRoom room;
  std::vector<CInstance*> made;
};

}  // namespace shelltest
