// Fixture of the variable tests: the builtin variable registry (registered once, with stand-in
// platform and live-wallpaper registrations), a fresh object world with a global object, three
// objects loaded from a data file (obj_parent 0, obj_enemy 1 whose parent is 0, obj_lonely 2),
// a current room and helpers.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/code/code_variables.h"
#include "runtime/code/error.h"
#include "runtime/code/game_state.h"
#include "runtime/core/array.h"
#include "runtime/core/variable_ids.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/shell/startup.h"
#include "runtime/variables/variable_access.h"
#include "tests/code/code_fixture.h"
#include "tests/data/game_fixture.h"

// The product's tables with stand-ins for the platform area's variables: every name of the
// ordered list is registered.
inline bool StandInUndefined(CInstance*, int32_t, RValue* out) {
  out->ConstructUndefined();
  return true;
}
inline void RegisterStandInAreaVariables() {
  static const BuiltinVariableDef kPlatform[] = {
      {"os_type", StandInUndefined, nullptr},      {"os_device", StandInUndefined, nullptr},
      {"os_version", StandInUndefined, nullptr},   {"os_browser", StandInUndefined, nullptr},
      {"browser_width", StandInUndefined, nullptr}, {"browser_height", StandInUndefined, nullptr}};
  int32_t count = 0;
  const BuiltinVariableTable* product = Startup_BuiltinVariableTables(&count);
  std::vector<BuiltinVariableTable> tables(product, product + count);
  tables.push_back(BuiltinVariable_Table(kPlatform));
  BuiltinVariable_RegisterAll(tables.data(), int32_t(tables.size()));
}

inline int32_t Builtin(const char* name) { return BuiltinVariable_Find(name); }

// The data-file fixture driven from inside another fixture.
struct ObjectLoader : datatest::GameDataTest {
  void TestBody() override {}
  void Up() { SetUp(); }
  void Down() { TearDown(); }
  // Other events of obj_lonely (No More Lives, No More Health) count into otherEvents.
  static int* OtherCounts() {
    static int counts[16];
    return counts;
  }
  static void CountOther(CInstance*, CInstance*) {
    const int32_t subtype = Event_Context().eventNumber;
    if (subtype >= 0 && subtype < 16) ++OtherCounts()[subtype];
  }
  bool LoadObjects() {
    datafile::DataFileWriter w;
    datafile::ObjectSpec parent, enemy, lonely;
    parent.name = "obj_parent";
    enemy.name = "obj_enemy";
    enemy.parent = 0;
    lonely.name = "obj_lonely";
    const int count = AddRoutine(w, "bdl_Object_obj_lonely_Other_0", reinterpret_cast<void*>(CountOther));
    lonely.events = {{EVENT_OTHER, 6, count}, {EVENT_OTHER, 9, count}};
    datafile::AddObjects(w, {parent, enemy, lonely});
    return Load(w);
  }
};

class VariablesTest : public CodeTest {
 protected:
  void SetUp() override {
    loader.Up();
    ASSERT_TRUE(loader.LoadObjects());
    CodeTest::SetUp();
    if (g_BuiltinVariableCount != 224 || BuiltinVariable_Find("x") != 0) RegisterStandInAreaVariables();
    g_RunRoom = &room;
    g_CurrentRoomIndex = 3;
    GameState_SetDefaults();
  }
  void TearDown() override {
    for (CInstance* in : made) {
      Instance_IdTableRemove(in);
      if (CObject* o = Object_FindByIndex(in->objectIndex)) CObject::RemoveInstance(o, in);
    }
    made.clear();
    Instance_CreatedThisPhase().Clear();
    Instance_Deactivated().Clear();
    MM_FREE(room.caption);
    room.caption = nullptr;
    g_RunRoom = nullptr;
    g_CurrentRoomIndex = -1;
    Room_ClearDepthChanges();
    g_ArgumentContext = {nullptr, 0};
    g_RollbackActive = false;
    g_ManagedReadOnlyDepth = 0;
    GameState_Free();
    structValue.SetUndefined();
    protoValue.SetUndefined();
    CodeTest::TearDown();
    loader.Down();
  }

  // A live instance of object k, in the id table, its object's lists and (unless told) the room.
  CInstance* NewInstance(int32_t id, int32_t k, bool inRoom = true, bool inObjectLists = true) {
    auto* in = new CInstance(10, 20, id, k);
    Instance_IdTableAdd(in);
    if (inObjectLists) CObject::AddInstance(Object_FindByIndex(k), in);
    if (inRoom) Room_AddActiveInstance(&room, in);
    made.push_back(in);
    // Kept alive by the global object for the test's duration.
    RValue v;
    v.ConstructFromObject(in);
    v.flags = 0;
    global->SetMemberValue(("keep" + std::to_string(id)).c_str(), v, 0);
    return in;
  }

  static double RealOf(const RValue& v) { return RValue_ToReal(&v); }
  // Reads a builtin variable by name on self.
  Value GetBuiltin(const char* name, CInstance* self = nullptr, int32_t index = kNoIndex) {
    Value out;
    BuiltinVariable_Get(self, Builtin(name), index, &out);
    return out;
  }
  bool SetBuiltin(const char* name, const RValue& v, CInstance* self = nullptr, int32_t index = kNoIndex) {
    Value copy(v);
    return BuiltinVariable_Set(self, Builtin(name), index, &copy);
  }

  static void ExpectHeapOkAfter() {
    char why[256] = "";
    EXPECT_TRUE(GC_CheckHeapInvariants(why, sizeof why)) << why;
  }

  Value structValue, protoValue;
  ObjectLoader loader;
  CRoom room;
  std::vector<CInstance*> made;
};
