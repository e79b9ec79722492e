// Calls the sweep of every builtin does not reach (a builtin given a method value, a map copied
// into another) run as debugger code with the allocation meter refusing each of their requests in
// turn: k = 1, 2, ... until a run makes fewer than k requests. Each refused run fails as a whole:
// no crash, no answer, nothing stored where the code stores its result, no data structure or
// buffer left in the tables, and what the call would have changed as it was. The last run, which
// meets no refusal, is answered with what the call gives.
#include <gtest/gtest.h>

#include <string>

#include "runtime/code/builtins.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "tests/debug/bounded_fixture.h"

namespace {

struct Row {
  const char* what;
  std::string setUp;  // run before each run, unmetered: makes the globals the call reads
  std::string call;   // leaves the call's result on the stack
  std::string state;  // what the call changes, as a value (empty: nothing to compare)
  const char* answer;  // what the run without a refusal stores
};

std::string Index(const char* builtin) {
  int index = -1;
  EXPECT_TRUE(BuiltinFunction_Find(builtin, &index)) << builtin;
  return std::to_string(index);
}

class RefusedCalls : public BoundedRunTest {
 protected:
  std::string StateText(const Row& row) { return row.state.empty() ? "" : TextOf(Run(row.state + "\nret.v")); }

  // The number of refused runs of the row.
  int RefuseEach(const Row& row) {
    CCode* unit = Unit(row.call + "\npop.v.v global.made\npush.d 1\nconv.d.v\nret.v", 0, 1);
    for (uint64_t k = 1;; ++k) {
      SCOPED_TRACE(std::string(row.what) + ", request " + std::to_string(k) + " refused");
      Run(row.setUp + "\npush.d 1\nconv.d.v\nret.v");
      Global("made", Value());
      const int structures = Structures();
      const std::string before = StateText(row);
      MemoryManager_SetMeterFault(k);
      VMDebugBounds bounds;
      VMDebugSpent spent;
      Value result;
      const bool answered = VM_RunDebugBounded(unit, m_self, m_self, nullptr, &result, bounds, &spent);
      if (MemoryManager_MeterRequests() < k) {
        EXPECT_TRUE(answered) << Error_LastReport();
        EXPECT_EQ(GlobalText("made"), row.answer);
        if (!row.state.empty()) {
          EXPECT_NE(StateText(row), before);
        }
        return int(k - 1);
      }
      EXPECT_FALSE(answered);
      EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
      EXPECT_EQ(GlobalText("made"), "undefined");
      EXPECT_EQ(Structures(), structures);
      EXPECT_EQ(StateText(row), before);
    }
  }
};

TEST_F(RefusedCalls, EachFailsAsAWholeAtEveryRefusal) {
  const std::string seven = "push.d 7\nconv.d.v\n";
  const Row rows[] = {
      // The copies method_call makes of the arguments it passes on.
      {"method_call",
       seven + seven + seven + "call.i @@NewBDLArray@@ 3\npop.v.v global.sevens\n"
       "push.d " + Index("string") + "\nconv.d.v\npush.v global.nothing\ncall.i method 2\npop.v.v global.m",
       "push.v global.sevens\npush.v global.m\ncall.i method_call 2", "", "7"},
      // A copy takes the place of what the map held only once it is whole.
      {"ds_map_copy",
       "call.i ds_map_create 0\npop.v.v global.to\npush.d 1\nconv.d.v\npush.ds \"kept\"\nconv.ds.v\n"
       "push.v global.to\ncall.i ds_map_add 3\npopz.v\ncall.i ds_map_create 0\npop.v.v global.from\n" +
           [] {
             std::string adds;
             for (const char* key : {"a", "b", "c", "d"})
               adds += std::string("push.ds \"value of ") + key + "\"\nconv.ds.v\npush.ds \"" + key +
                       "\"\nconv.ds.v\npush.v global.from\ncall.i ds_map_add 3\npopz.v\n";
             return adds;
           }(),
       "push.v global.from\npush.v global.to\ncall.i ds_map_copy 2",
       "push.v global.to\ncall.i json_encode 1", "undefined"},
  };
  Global("nothing", Value());
  for (const Row& row : rows) EXPECT_GT(RefuseEach(row), 1) << row.what;
}

}  // namespace
