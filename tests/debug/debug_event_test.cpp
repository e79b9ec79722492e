// debug_event on the running game: names matched by their first characters, the memory and
// resource reports with and without printing, the diagnostic switches, the instance dump and the
// process's memory.
#include <string>

#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object.h"
#include "runtime/vm/vm_context.h"
#include "tests/support/game_driver.h"

namespace {

class DebugEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Boot()) << game.Error();
    game.Console();
  }
  // The struct's member as a number (int64 members included); -12345 when it has none.
  static double Member(const GameValue& s, const char* name) {
    if (s.Kind() != VALUE_OBJECT) return -12345;
    RValue* v = s.v.pObj->FindMemberByName(name);
    return v ? v->AsReal() : -12345;
  }
  static int Members(const GameValue& s) {
    return s.Kind() == VALUE_OBJECT && s.v.pObj->Members() ? s.v.pObj->Members()->count : 0;
  }
  GameDriver game;
};

TEST_F(DebugEventTest, ReportsMatchByTheirFirstCharactersAndPrintUnlessSilent) {
  // The memory manager's totals (a sanitizer build keeps none: nothing is then reported).
  uint64_t used = 0, freeBytes = 0, peak = 0;
  MemoryManager_GetUsage(&used, &freeBytes, &peak);
  GameValue memory = game.Call("debug_event", {GameValue::Text("DumpMemoryNow")});
  if (used > 0) {
    EXPECT_GT(Member(memory, "totalUsed"), 0) << "only the first 6 characters are compared";
    EXPECT_NE(game.Console().find("Total memory used = "), std::string::npos);
  } else {
    EXPECT_EQ(Member(memory, "totalUsed"), -12345);
  }

  const GameValue quiet = game.Call("debug_event", {GameValue::Text("ResourceCounts"), GameValue::Bool(true)});
  EXPECT_EQ(game.Console().find("Resource Counts"), std::string::npos);
  EXPECT_GE(Member(quiet, "mapCount"), 0);
  EXPECT_GE(Member(quiet, "bufferArrayAllocatedSize"), 0);
  EXPECT_GT(Member(quiet, "spriteCount"), 0);
  EXPECT_GT(Member(quiet, "roomCount"), 0);
  EXPECT_EQ(Member(quiet, "instanceCount"), double(game.AllInstances().size()));
  // A new map shows in the counts, and the printed report lists the tables in order.
  game.Call("ds_map_create");
  const GameValue loud = game.Call("debug_event", {GameValue::Text("ResourceCounts")});
  EXPECT_EQ(Member(loud, "mapCount"), Member(quiet, "mapCount") + 1);
  const std::string printed = game.Console();
  const size_t lists = printed.find("Resource Counts\nDS Lists: "), rooms = printed.find("Rooms: "),
               instances = printed.find("Instances: ");
  ASSERT_NE(lists, std::string::npos);
  EXPECT_LT(lists, rooms);
  EXPECT_LT(rooms, instances);

  EXPECT_EQ(Members(game.Call("debug_event", {GameValue::Text("glDebug")})), 0);
  EXPECT_EQ(Members(game.Call("debug_event", {GameValue::Text("no such event")})), 0);
  EXPECT_GT(Member(game.Call("debug_event", {GameValue::Text("GetUsedMem")}), "usedMem"), 0);

  game.Create("obj_solid", 8, 8);
  game.Console();
  game.Call("debug_event", {GameValue::Text("DumpInstances")});
  EXPECT_NE(game.Console().find("of type obj_solid\n"), std::string::npos);
}

TEST_F(DebugEventTest, SwitchesFlipTheirFlags) {
  struct Row {
    const char* on;
    const char* off;
    bool* flag;
  } rows[] = {
      {"VMTraceOn", "VMTraceOff", &g_VMTrace},
      {"VMBadRefsIgnore", "VMBadRefsCrash", &g_VMBadRefsIgnore},
      {"MultithreadGCOn", "MultithreadGCOff", &g_GCMultithreadRequested},
  };
  for (const Row& r : rows) {
    const bool saved = *r.flag;
    game.Call("debug_event", {GameValue::Text(r.on)});
    EXPECT_TRUE(*r.flag) << r.on;
    game.Call("debug_event", {GameValue::Text(r.off)});
    EXPECT_FALSE(*r.flag) << r.off;
    *r.flag = saved;
  }
}

}  // namespace
