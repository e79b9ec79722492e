// Builtins whose work is done outside the memory manager (a library's own heap, standard
// containers, text built in a library's buffer) run as debugger code under the bounds of a
// watch: what grows with the input is charged to the allocation meter or made through the
// manager, so a bound too small for it fails the run cleanly (no value stored, no data structure
// left in its table, the memory back after a collection) without the process growing past the
// bound, and a long loop is stopped by the time bound mid-way (on a clock that moves only when it
// is read, so that what runs does not depend on the core's speed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "tests/debug/bounded_fixture.h"

namespace {

// The process's peak resident set (kB), and its reset to the present one.
long PeakKb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return atol(line.c_str() + 6);
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

constexpr uint64_t kMiB = uint64_t(1) << 20;

class BoundedOutsideTest : public BoundedRunTest {
 protected:
  struct Outcome {
    bool answered = false;
    VMDebugSpent spent;
    double grewMiB = 0;  // the process's peak resident set during the run, over where it began
  };
  // Runs `call` (assembler text leaving one value) as debugger code under the bounds, storing
  // what it gave in global.made.
  Outcome RunBounded(const std::string& call, const VMDebugBounds& bounds) {
    CCode* code = Unit(call + "\npop.v.v global.made\npush.d 1\nconv.d.v\nret.v", 0, 1);
    Global("made", Value());
    Outcome o;
    Value result;
    ResetPeak();
    const long before = PeakKb();
    o.answered = VM_RunDebugBounded(code, m_self, m_self, nullptr, &result, bounds, &o.spent);
    o.grewMiB = double(PeakKb() - before) / 1024.0;
    return o;
  }
  // Runs `call` under the bounds and expects it to fail and leave nothing: no value stored, no
  // structure made, the memory manager's blocks back to where they were once collected.
  Outcome RunFailing(const std::string& call, const VMDebugBounds& bounds) {
    GC_Step(-1);
    MemoryManagerStats settled{};
    MemoryManager_GetStats(&settled);
    const int structures = Structures();
    const Outcome o = RunBounded(call, bounds);
    EXPECT_FALSE(o.answered);
    EXPECT_EQ(GlobalValue("made").Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Structures(), structures);
    GC_Step(-1);
    MemoryManagerStats collected{};
    MemoryManager_GetStats(&collected);
    EXPECT_LE(collected.bytesInUse - settled.bytesInUse, int64_t(std::min(bounds.bytes, 64 * kMiB)) + 4096);
    return o;
  }
  // A call refused by a memory bound far below what its work would take outside the manager: it
  // fails cleanly, and the process grows by little more than the bound.
  void ExpectRefused(const std::string& call, uint64_t bound = 4 * kMiB) {
    VMDebugBounds bounds;
    bounds.bytes = bound;
    const Outcome o = RunFailing(call, bounds);
    EXPECT_TRUE(o.spent.outOfMemory);
    EXPECT_LT(o.grewMiB, double(bound / kMiB) * 2 + 8);
  }
  // A call stopped by a time bound of 4 ms on a clock that moves 1 ms at each read: it fails
  // cleanly.
  void ExpectStoppedByTime(const std::string& call) {
    ClockStep() = 1000;
    VM_Hooks().timeMicroseconds = [] {
      static int64_t now = 0;
      return now += ClockStep();
    };
    VMDebugBounds bounds;
    bounds.microseconds = 4000;
    EXPECT_TRUE(RunFailing(call, bounds).spent.outOfTime);
    VM_Hooks().timeMicroseconds = VMHooks{}.timeMicroseconds;
  }
  static int64_t& ClockStep() {
    static int64_t step = 0;
    return step;
  }
};

// A struct whose member `p` is read through a getter that counts its reads: how far a walk over
// many of them went.
int g_reads = 0;
RValue& CountedRead(CInstance*, CInstance*, RValue& result, int, RValue**) {
  ++g_reads;
  result.ConstructFromDouble(0.5);
  return result;
}
Value CountedStruct() {
  Value st;
  TdObjectBase* o = testobj::NewObject(OBJECT_KIND_STRUCT, &st);
  Value prop;
  prop.ConstructFromObject(Property_Create(o, CountedRead, nullptr));
  Objects().setMember(o, "p", &prop, 0);
  return st;
}
// An array of n elements, each `element`.
Value ArrayOfCopies(int32_t n, const RValue& element) {
  Value a;
  Objects().createArray(&a, 0);
  for (int32_t i = n - 1; i >= 0; --i) Objects().setElement(&a, i, &element);  // its length at the first write
  return a;
}

// Writing JSON of large values: a bound the text does not fit in refuses the writing as it grows,
// and one it fits in gives json-c's text, the process growing by about the text and no more.
TEST_F(BoundedOutsideTest, JsonTextIsWrittenInsideTheBound) {
  constexpr int32_t kCount = 2000000;
  Global("big", ArrayOfCopies(kCount, Value(0.0)));
  Value map = Run("call.i ds_map_create 0\nret.v");
  int add = 0;
  ASSERT_TRUE(BuiltinFunction_Find("ds_map_add", &add));
  for (int32_t i = 0; i < 300000; ++i) {
    Value key = Real(i), value = Real(0.1), r;
    RValue* args[] = {&map, &key, &value};
    Code_CallBuiltin(m_self, m_self, &r, 3, add, args);
  }
  Global("map", map);
  ExpectRefused("push.v global.big\ncall.i json_stringify 1");
  ExpectRefused("push.v global.map\ncall.i json_encode 1");

  VMDebugBounds bounds;
  bounds.bytes = 64 * kMiB;
  const Outcome o = RunBounded("push.v global.big\ncall.i json_stringify 1", bounds);
  EXPECT_TRUE(o.answered);
  EXPECT_LT(o.grewMiB, 64.0);
  std::string expected = "[";
  for (int32_t i = 0; i < kCount; ++i) expected += i ? ",0.0" : "0.0";
  EXPECT_EQ(RValue::GetString(GlobalValue("made")), expected + "]");
}

// A watch's time stops the writing of a long array of structs, or of a long map, mid-way: the
// getter of the elements' member is read for a part of them only. Unbounded, for all of them.
TEST_F(BoundedOutsideTest, JsonWritingIsStoppedByTheTimeBound) {
  constexpr int32_t kCount = 200000;
  const Value counted = CountedStruct();
  Global("structs", ArrayOfCopies(kCount, counted));
  Value map = Run("call.i ds_map_create 0\nret.v");
  int add = 0;
  ASSERT_TRUE(BuiltinFunction_Find("ds_map_add", &add));
  for (int32_t i = 0; i < kCount; ++i) {
    Value key = Real(i), r;
    RValue* args[] = {&map, &key, const_cast<Value*>(&counted)};
    Code_CallBuiltin(m_self, m_self, &r, 3, add, args);
  }
  Global("map", map);
  for (const char* call : {"push.v global.structs\ncall.i json_stringify 1", "push.v global.map\ncall.i json_encode 1"}) {
    SCOPED_TRACE(call);
    g_reads = 0;
    ExpectStoppedByTime(call);
    EXPECT_LT(g_reads, kCount / 4);
    g_reads = 0;
    EXPECT_TRUE(RunBounded(call, VMDebugBounds{}).answered);
    EXPECT_EQ(g_reads, kCount);
  }
}

// Reading JSON: the direct reader's containers, json-c's tree (for text the direct reader leaves
// to it, and for every json_decode) and the values made of it are held to the bound as they grow.
TEST_F(BoundedOutsideTest, JsonReadingIsHeldToTheBound) {
  std::string zeros = "[";
  for (int i = 0; i < 2000000; ++i) zeros += i ? ",0" : "0";
  zeros += "]";
  Global("plain", Str(zeros.c_str()));
  Global("commented", Str(("/* c */ " + zeros).c_str()));
  ExpectRefused("push.v global.plain\ncall.i json_parse 1");
  ExpectRefused("push.v global.commented\ncall.i json_parse 1");
  ExpectRefused("push.v global.plain\ncall.i json_decode 1");
}

}  // namespace
