// A debugger's watch is evaluated again and again, every frame, each time as a unit of code of
// its own that is deleted after its run. Whatever each run does, once its unit is gone and the
// collector has run, the runtime holds after the 40th run what it held after the 4th: the unit's
// static struct goes with the unit (with what its statics hold), and the cameras a failed run
// made go with the run.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/world/cameras/camera.h"
#include "tests/debug/bounded_fixture.h"

namespace {

struct Held {
  int32_t objects;
  int32_t cameras;
  int64_t bytes;
};

Held HeldNow() {
  GC_Collect();
  Held h{g_ObjectTable.liveCount, 0, 0};
  for (int32_t id = 0; id < CCameraManager::Capacity(); ++id) h.cameras += CCameraManager::FindById(id) != nullptr;
  MemoryManagerStats stats{};
  MemoryManager_GetStats(&stats);
  h.bytes = stats.bytesInUse;
  return h;
}

using RepeatedWatchesTest = BoundedRunTest;

TEST_F(RepeatedWatchesTest, LeaveTheRuntimeHoldingWhatItHeld) {
  // Past the runs' bound of 16 MB, the array of a hundred million elements is refused.
  const std::string refused = "push.d 100000000\nconv.d.v\ncall.i array_create 1\npopz.v\n";
  const struct {
    const char* what;
    std::string code;  // answers 1 when nothing is refused
    bool answered;
  } rows[] = {
      {"a static written", "push.d 1\nconv.d.v\npop.v.v static.seen\n", true},
      {"statics set up once", "isstaticok\nbt done\nsetstatic\ndone:\n", true},
      {"a static holding an array",
       "push.d 0\nconv.d.v\npush.d 1000\nconv.d.v\ncall.i array_create 2\npop.v.v static.kept\n", true},
      {"a camera made, then memory refused", "call.i camera_create 0\npopz.v\n" + refused, false},
      {"cameras made in a loop, then memory refused",
       "push.d 0\npop.v.d local.#0\nloop:\ncall.i camera_create 0\npopz.v\npush.v local.#0\npush.d 1\n"
       "add.d.v\npop.v.v local.#0\npush.v local.#0\npush.d 100\nset.d.v lt\nbt loop\n" + refused,
       false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const VMProgram p = VM_Assemble(row.code + "push.d 1\nconv.d.v\nret.v");
    ASSERT_TRUE(p.ok()) << p.error;
    Held early{}, late{};
    for (int run = 1; run <= 40; ++run) {
      // As the debugger makes a watch's unit for each evaluation.
      CCode* unit = VM_NewUnit(p.bytes, "watch", 0, 1, 0, -1);
      VMDebugBounds bounds;
      bounds.bytes = uint64_t(16) << 20;
      VMDebugSpent spent;
      Value result;
      EXPECT_EQ(VM_RunDebugBounded(unit, m_self, m_self, nullptr, &result, bounds, &spent), row.answered);
      delete unit;
      // The collector runs between them, as between frames.
      late = HeldNow();
      if (run == 4) early = late;
    }
    EXPECT_EQ(late.objects, early.objects);
    EXPECT_EQ(late.cameras, early.cameras);
    // (Less what a table of the runtime's own may take when it grows by a step.)
    EXPECT_LE(late.bytes - early.bytes, 4096);
  }
}

}  // namespace
