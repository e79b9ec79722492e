// A small rollback world: the dispatch fixture's objects (their events run the test's actions)
// in a running room, the rollback state reset around each test, the frame phases of a rollback
// game reduced to the world's own step (Step events, motion, the purge of destroyed instances),
// and a halt that throws so that a determinism failure ends the test instead of the process.
#pragma once
#include <stdexcept>
#include <string>

#include "runtime/core/console.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/language/random.h"
#include "runtime/net/rollback_services.h"
#include "runtime/rollback/inputs.h"
#include "runtime/rollback/rollback_runtime.h"
#include "runtime/rollback/sync.h"
#include "runtime/world/motion/instance_motion.h"
#include "runtime/world/rooms/room_change.h"
#include "tests/world/dispatch_fixture.h"

namespace rollbacktest {

struct Halted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline void ThrowHalt(const char* reason) { throw Halted(reason); }

inline void WorldStep() {
  Event_DispatchStep(0);
  Room_FlushDeferredLists(g_RunRoom);
  Instance_StepMotion();
  Room_FlushDeferredLists(g_RunRoom);
  Room_PurgeDestroyedInstances(g_RunRoom, false);
}

class RollbackTest : public dispatchtest::DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    Rollback_ResetAll();
    Rollback_SetHalt(ThrowHalt);
    Rollback_Hooks() = RollbackHooks{};
    Rollback_Hooks().update = WorldStep;
    Random_SetSeed(0);
  }
  void TearDown() override {
    Rollback_ResetAll();
    Rollback_Hooks() = RollbackHooks{};
    Rollback_SetHalt(nullptr);
    Random_SeedReadOnly = false;
    DispatchTest::TearDown();
    // The players' stand-in pictures made textures of their own; the sprites went with the world.
    Texture_FreeAll();
  }
  // Objects 0..n-1, each managed or not, each with a Step event.
  void LoadManaged(const std::vector<bool>& managed) {
    std::vector<dispatchtest::Obj> objects;
    for (size_t i = 0; i < managed.size(); ++i) {
      dispatchtest::Obj o;
      o.name = "obj" + std::to_string(i);
      o.events = {{EVENT_STEP, 0}, {EVENT_CLEANUP, 0}, {EVENT_OTHER, 77}, {EVENT_OTHER, 78}};
      const bool m = managed[i];
      o.edit = [m](datafile::ObjectSpec& s) { s.managed = m; };
      objects.push_back(o);
    }
    LoadObjects(objects);
  }
  static TdObjectBase* NewStruct() { return ObjectWorld_NewStruct(); }
  static void Store(TdObjectBase* holder, const char* name, TdObjectBase* obj) {
    RValue v;
    v.ConstructFromObject(obj);
    v.flags = 0;
    holder->SetMemberValue(name, v, MEMBER_ATTR_ALL);
  }
  static double Var(CInstance* in, const char* name) {
    RValue* v = in->FindOwnMemberByName(name);
    return v ? v->AsReal() : -12345;
  }
  static void SetVar(CInstance* in, const char* name, double v) { in->SetMemberReal(name, v, MEMBER_ATTR_ALL); }
};

}  // namespace rollbacktest
