// The start-up's wiring as a whole: after the runtime's real start-up every hook and service slot
// the runtime calls holds a function, and every slot of every table is listed, once, as one the
// start-up fills or one it leaves empty on purpose.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/code/code_hooks.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/gc.h"
#include "runtime/data/load_game.h"
#include "runtime/shell/hook_slots.h"
#include "runtime/shell/startup.h"
#include "runtime/sprites/background.h"

namespace {

std::string Lines(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += n + "\n";
  return out;
}

// The runtime started headless, as the runner's -headless starts it; the flags and the collector
// go back to a windowed start's after, so that the games the later tests of the process start
// are collected as the runner's are (a headless collector collects nothing: what they leave would
// be the process's at its end).
class HookSlotsTest : public testing::Test {
 protected:
  void SetUp() override { Runner_StartupFlags().headless = true; }
  void TearDown() override {
    Runner_StartupFlags() = RunnerStartupFlags{};
    GC_SetHeadless(false);
  }
};

TEST_F(HookSlotsTest, TheStartUpFillsEverySlotTheRuntimeCalls) {
  Startup_InitRuntime();
  EXPECT_EQ(Lines(Startup_EmptyHookSlots()), "") << "slots the start-up left empty";

  std::set<std::string> names;
  for (const HookSlot& s : Startup_HookSlots()) {
    EXPECT_TRUE(names.insert(s.name).second) << s.name << " is listed twice";
    EXPECT_TRUE(s.emptyBecause == nullptr || *s.emptyBecause) << s.name << " says no reason";
    // A slot listed as empty on purpose that the start-up fills is listed wrongly: its reason
    // tells of a way the runtime no longer goes.
    EXPECT_FALSE(s.emptyBecause && s.filled()) << s.name << " is filled: " << s.emptyBecause;
  }
  for (const HookTable& t : Startup_HookTables()) {
    const size_t n = strlen(t.name);
    size_t listed = 0;
    for (const std::string& name : names) listed += name.compare(0, n, t.name) == 0 && name[n] == '.';
    EXPECT_EQ(listed, t.slots) << t.name << " has slots the list does not name";
  }

  // A slot emptied since is named.
  const auto roomName = Code_Hooks().roomName;
  const auto draw = Background_TextureServices().drawEntryPart;
  Code_Hooks().roomName = nullptr;
  Background_TextureServices().drawEntryPart = nullptr;
  EXPECT_EQ(Lines(Startup_EmptyHookSlots()), "CodeHooks.roomName\nBackgroundTextureServices.drawEntryPart\n");
  Code_Hooks().roomName = roomName;
  Background_TextureServices().drawEntryPart = draw;
  Startup_ShutdownRuntime();
}

// The memory manager's report of an allocation that found no memory, as the start-up wires it:
// the text on the console, from any thread, and no error raised (the allocation fails as its
// caller expects).
TEST_F(HookSlotsTest, AnAllocationThatFindsNoMemoryIsReportedOnTheConsole) {
  Startup_InitRuntime();
  Error_ResetState();
  OutputConsole().StartCapture();
  std::thread([] { Core_Hooks().outOfMemory("Memory allocation failed: on a worker\n", 1); }).join();
  Core_Hooks().outOfMemory("Memory allocation failed: Attempting to allocate 99 bytes\n", 1);
  EXPECT_EQ(OutputConsole().TakeCapture(),
            "Memory allocation failed: on a worker\nMemory allocation failed: Attempting to allocate 99 bytes\n");
  EXPECT_STREQ(Error_LastReport(), "");
  Startup_ShutdownRuntime();
}

}  // namespace
