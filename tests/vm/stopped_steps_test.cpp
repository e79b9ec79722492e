// Values the steps make, however the run stops once a step has made (or was making) its value:
// the step's own allocation finding the heap exhausted, with an out-of-memory report that raises
// the script error (as a host's hook may), and the next instruction cut short by the end of the
// code, with the error raised or recorded quietly (as in the debugger's evaluations), in the fast
// loop and the debug loop. After each run the memory manager's blocks in use are what they were
// before it, once the collector has taken what nothing reaches.
#include <cstdlib>

#include "runtime/core/core_hooks.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/bucket.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "tests/vm/vm_fixture.h"

namespace {

// Header blocks and pool elements handed out (the size classes' and the interpreter's stacks'),
// after a collection.
int64_t BlocksInUse() {
  GC_Collect();
  MemoryManager_ReturnThreadCache();
  MemoryManagerStats stats{};
  MemoryManager_GetStats(&stats);
  int64_t blocks = stats.liveBlocks + Bucket_VMStacks().UsedCount();
  for (int c = 0; CBucketBase* pool = Bucket_SizeClass(c); ++c) blocks += pool->UsedCount();
  return blocks;
}

// A heap with no block for one request of g_refusedBytes (as the memory manager asks for it, its
// header not counted): the one after g_sameGiven others of that size (-1: none refused).
size_t g_refusedBytes = 0;
int g_sameGiven = -1;
void* HeapExhaustedOnce(size_t n) {
  if (n == g_refusedBytes + MEMORY_HEADER_SIZE && g_sameGiven >= 0 && g_sameGiven-- == 0) return nullptr;
  return malloc(n);
}

class StoppedSteps : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    static const MemoryManagerHeapFunctions heap = {HeapExhaustedOnce, free};
    MemoryManager_SetHeapFunctions(&heap);
    Core_Hooks().outOfMemory = [](const char* message, int) { Error_Report("%s", message); };
  }
  void TearDown() override {
    g_sameGiven = -1;
    Core_Hooks().outOfMemory = nullptr;
    MemoryManager_SetHeapFunctions(nullptr);
    VMTest::TearDown();
  }
  // The unit of the text followed by an instruction whose operand runs past the end of the code.
  CCode* CutShort(const std::string& text) {
    Unit(text);
    std::vector<uint8_t> bytes = m_programs.back().bytes;
    bytes.insert(bytes.end(), {0x00, 0x00, 0x02, 0xc0});  // push.i without its operand
    return UnitFromBytes(bytes);
  }
};

TEST_F(StoppedSteps, AValueAStepMadeOrWasMakingIsGivenBackWhateverStopsTheRun) {
  const std::string text(3000, 'a');  // its record holds no copy of it
  const std::string pushText = "push.ds \"" + text + "\"\n";
  std::string deepPushes;
  for (int i = 0; i < 2100; ++i) deepPushes += "push.d 1\nconv.d.v\n";  // 16 bytes each
  struct Step {
    const char* kind;
    std::string program;  // leaves the step's value on top
    // The step's request of memory as the report names it (0: the step asks for none), and the
    // requests of that size the run is given before it.
    size_t bytes;
    int sameBefore;
  };
  const std::vector<Step> steps = {
      {"push of a debugger string", pushText, 3001, 0},
      {"mul: a string repeated", "push.i 5000\npush.ds \"ab\"\nmul.ds.i\n", 10001, 0},
      {"add: two strings joined", pushText + pushText + "add.ds.ds\n", 6001, 0},
      {"add, script form: two strings joined",
       pushText + "conv.ds.v\n" + pushText + "conv.ds.v\nadd.v.v mode=1\n", 6001, 0},
      // After the two pushes, the copy of the deeper string is made first: the second copy finds
      // the heap exhausted.
      {"dup: two strings copied", pushText + pushText + "dup.s 1\n", 3001, 3},
      {"dup: a string value copied", pushText + "conv.ds.v\ndup.v 0\n", 0, 0},
      {"conv: a number to a string", "push.d 0.5\nconv.d.s\n", 0, 0},
      {"conv: a string entry to a value", pushText + "conv.ds.v\n", 0, 0},
      // The run's own stack: its tags (a quarter of its 32 KiB block) find the heap exhausted
      // once the block is taken; and the stack grown to 64 KiB by values pushed past its room.
      {"the run's stack made", "push.i 1\n", 0x8000 / 4, 0},
      {"the stack grown", deepPushes, 0x10000 / 4, 0},
  };
  enum Ending { kHeapExhausted, kCutShort };
  for (const bool debugLoop : {false, true}) {
    VM_Hooks().debuggerServerExists = debugLoop ? [] { return true; } : static_cast<bool (*)()>(nullptr);
    for (const Step& step : steps) {
      for (const Ending ending : {kHeapExhausted, kCutShort}) {
        if (ending == kHeapExhausted && step.bytes == 0) continue;
        CCode* code = ending == kHeapExhausted ? Unit(step.program) : CutShort(step.program);
        for (const bool quiet : {false, true}) {
          SCOPED_TRACE(std::string(step.kind) +
                       (ending == kHeapExhausted ? ", the heap exhausted" : ", the next instruction cut short") +
                       (quiet ? ", recorded quietly" : ", raised") + (debugLoop ? ", debug loop" : ", fast loop"));
          std::string error;
          auto run = [&] {
            g_refusedBytes = step.bytes;
            g_sameGiven = ending == kHeapExhausted ? step.sameBefore : -1;
            Error_SetSuppressed(quiet);
            error = Reported([&] { Run(code); });
            Error_SetSuppressed(false);
            Error_ResetState();
          };
          // The first run prepares the unit, and the collections after the first runs make the
          // collector's own tables: what a run leaves is counted from the third run.
          for (int i = 0; i < 2; ++i) {
            run();
            BlocksInUse();
          }
          const int64_t before = BlocksInUse();
          run();
          EXPECT_EQ(BlocksInUse(), before);
          EXPECT_EQ(error.empty(), quiet) << error;
          if (ending == kHeapExhausted) {
            EXPECT_EQ(g_sameGiven, -1) << "the step's request was not refused";
            if (!quiet) {
              EXPECT_NE(error.find("allocate " + std::to_string(step.bytes) + " bytes"), std::string::npos) << error;
            }
          }
          char why[256] = "";
          EXPECT_TRUE(GC_CheckHeapInvariants(why, sizeof why)) << why;
        }
      }
    }
  }
}

}  // namespace
