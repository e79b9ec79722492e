// Debugger code reads its clock before every call it makes, whatever it calls: once its deadline
// has passed, no call starts, so at most the one call in progress when it passed runs past it.
// The interpreter's clock here is moved on only by the calls of a test builtin, so what runs
// before the deadline is counted in calls, whatever the core's speed; and so is the thread's wait
// for a core, which a loaded machine adds to the clock and the deadline is put off by.
#include <gtest/gtest.h>

#include <string>

#include "platform/clock/clock.h"
#include "runtime/code/builtins.h"
#include "runtime/code/routine.h"
#include "runtime/core/metering/own_work.h"
#include "runtime/core/timing.h"
#include "runtime/variables/variable_access.h"
#include "runtime/vm/vm.h"
#include "runtime/vm/vm_hooks.h"
#include "tests/vm/vm_fixture.h"

namespace {

constexpr int64_t kTickUs = 1000;  // what one call of tick takes on the clock
constexpr int kTicksAllowed = 10;  // the run's time bound, in ticks

int64_t g_now = 0;
int64_t g_waited = 0;  // the thread's wait for a core
int g_ticks = 0;
int g_waits = 0;
int g_counted = 0;  // calls of the callee under test that are not bytecode

void Tick(RValue& result, CInstance*, CInstance*, int, RValue*) {
  g_now += kTickUs;
  ++g_ticks;
  result = 0.0;
}
// A call through which the thread waited for a core the whole tick (other processes had them).
void Wait(RValue& result, CInstance*, CInstance*, int, RValue*) {
  g_now += kTickUs;
  g_waited += kTickUs;
  ++g_waits;
  result = 0.0;
}
void Count(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ++g_counted;
  result = 0.0;
}
RValue& CountNative(CInstance*, CInstance*, RValue& result, int, RValue**) {
  ++g_counted;
  result = 0.0;
  return result;
}
bool CountExtension(CInstance*, CInstance*, int32_t, int32_t, RValue*, RValue* result) {
  ++g_counted;
  *result = 0.0;
  return true;
}
// A game script that works for twice the run's bound, a tick at a time, through the helper
// layer's calls of the builtin.
RValue& LongNative(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  int tick = -1;
  BuiltinFunction_Find("test_tick", &tick);
  const bdl::BuiltinCell cell{"test_tick", tick};
  for (int i = 0; i < 2 * kTicksAllowed; ++i) {
    bdl::Value r;
    bdl::CallBuiltin(cell, self, other, r);
  }
  ++g_counted;
  result = 0.0;
  return result;
}

class BoundedCallsTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    g_now = 0;
    g_waited = 0;
    g_ticks = 0;
    g_waits = 0;
    g_counted = 0;
    VM_Hooks().timeMicroseconds = [] { return g_now; };
    VM_Hooks().coreWaitMicroseconds = [] { return g_waited; };
    BuiltinFunction_Register("test_tick", Tick, 0, 0);
    BuiltinFunction_Register("test_wait", Wait, 0, 0);
    BuiltinFunction_Register("test_count", Count, 0, 0);
    SetCounted(0.0);
  }
  static int32_t CountedId() { return Variable_GetOrAddId("counted"); }
  static void SetCounted(double n) {
    RValue v;
    v.ConstructFromDouble(n);
    GlobalVariable_Set(CountedId(), INT32_MIN, &v);
  }
  // The calls of the callee: those the native callees counted and those the bytecode one did.
  static int Counted() {
    RValue v;
    v.ConstructUndefined();
    GlobalVariable_Get(CountedId(), INT32_MIN, &v, false, false);
    return g_counted + int(v.val);
  }
  // Runs the code as debugger code under the time bound; whether it answered.
  bool RunBounded(CCode* code, VMDebugSpent* spent) {
    VMDebugBounds bounds;
    bounds.microseconds = kTicksAllowed * kTickUs;
    Value result;
    return VM_RunDebugBounded(code, nullptr, nullptr, nullptr, &result, bounds, spent);
  }
};

// Code that loops over tick and a call of each kind after it (far fewer than a clock read's
// cadence of transfers in all): the eleventh tick, which starts at the deadline, is the one in
// progress when it passes and the last call that starts; the call after it does not.
TEST_F(BoundedCallsTest, NoCallStartsOnceTheDeadlineHasPassed) {
  Script("counted", "push.v global.counted\npush.d 1\nconv.d.v\nadd.v.v\npop.v.v global.counted\n"
                    "push.d 0\nconv.d.v\nret.v", 0);
  AddScript("counted_native", nullptr, CountNative);
  VM_Hooks().callExtension = CountExtension;
  int count = -1;
  ASSERT_TRUE(BuiltinFunction_Find("test_count", &count));
  const struct {
    const char* what;
    std::string call;
  } kCallees[] = {
      {"a builtin", "call.i test_count 0"},
      {"a bytecode script", "call.i @counted 0"},
      {"a game script", "call.i @counted_native 0"},
      {"a method value", "push.i.i -1\nconv.i.v\npush.i " + std::to_string(count) + "\nconv.i.v\ncall.v 0"},
      {"an extension function", "call.i 500001 0"},
  };
  for (const auto& callee : kCallees) {
    SCOPED_TRACE(callee.what);
    CCode* loop = Unit("loop:\ncall.i test_tick 0\npopz.v\n" + callee.call + "\npopz.v\nb loop");
    g_now = 0;
    g_ticks = 0;
    g_counted = 0;
    SetCounted(0.0);
    VMDebugSpent spent;
    EXPECT_FALSE(RunBounded(loop, &spent));
    EXPECT_TRUE(spent.outOfTime);
    EXPECT_EQ(g_ticks, kTicksAllowed + 1);
    EXPECT_EQ(Counted(), kTicksAllowed);
    EXPECT_LT(spent.transfers, kVMDebugClockCadence) << "a clock read of the transfer count stopped it";
  }
}

// A game script is native code and runs to its end once it has started, past the deadline too,
// as a debugger's call into its program does; the code that called it stops at its next call.
TEST_F(BoundedCallsTest, AGameScriptRunsToItsEnd) {
  AddScript("long_native", nullptr, LongNative);
  CCode* twice = Unit("call.i @long_native 0\npopz.v\ncall.i @long_native 0\npopz.v\n"
                      "push.d 1\nconv.d.v\nret.v");
  VMDebugSpent spent;
  EXPECT_FALSE(RunBounded(twice, &spent));
  EXPECT_TRUE(spent.outOfTime);
  EXPECT_EQ(g_ticks, 2 * kTicksAllowed);
  EXPECT_EQ(g_counted, 1);
}

// What the thread waited for a core is not the code's time: code whose calls all waited, twice
// its bound in all, answers; code that waits and works in turn stops once it has worked its
// bound (the tick in progress then is the eleventh, as with no wait), whatever it waited.
TEST_F(BoundedCallsTest, TheThreadsWaitForACoreIsNotTheCodesTime) {
  std::string waits;
  for (int i = 0; i < 2 * kTicksAllowed; ++i) waits += "call.i test_wait 0\npopz.v\n";
  VMDebugSpent spent;
  EXPECT_TRUE(RunBounded(Unit(waits + "push.d 1\nconv.d.v\nret.v"), &spent)) << "a run that only waited was stopped";
  EXPECT_FALSE(spent.outOfTime);
  EXPECT_EQ(g_waits, 2 * kTicksAllowed);

  g_now = g_waited = 0;
  g_waits = 0;
  EXPECT_FALSE(RunBounded(Unit("loop:\ncall.i test_wait 0\npopz.v\ncall.i test_tick 0\npopz.v\nb loop"), &spent));
  EXPECT_TRUE(spent.outOfTime);
  EXPECT_EQ(g_ticks, kTicksAllowed + 1);
  EXPECT_EQ(g_waits, kTicksAllowed + 1);
}

// What the runtime does for itself on a feature's first use (a library's load, in a scope of
// RuntimeOwnWork) is not the code's time either: on the runtime's own clock, a call whose work is
// all the runtime's, three times the run's bound, answers; the same work as the call's own stops
// the run at its next call. (The work is the thread's CPU time, so that a loaded machine, which
// stretches its wall time, stretches it in both.)
void SpinThreeBounds(bool ownWork) {
  const auto spin = [] {
    const int64_t until = plat::ThreadCpuMicroseconds() + 3 * kTicksAllowed * kTickUs;
    while (plat::ThreadCpuMicroseconds() < until) {
    }
  };
  if (!ownWork) return spin();
  RuntimeOwnWork own;
  spin();
}
void OwnWork(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SpinThreeBounds(true);
  result = 0.0;
}
void CallersWork(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SpinThreeBounds(false);
  result = 0.0;
}

TEST_F(BoundedCallsTest, TheRuntimesOwnWorkIsNotTheCodesTime) {
  VM_Hooks().timeMicroseconds = Timing_Time;
  VM_Hooks().coreWaitMicroseconds = plat::ThreadCoreWaitMicroseconds;
  BuiltinFunction_Register("test_own_work", OwnWork, 0, 0);
  BuiltinFunction_Register("test_callers_work", CallersWork, 0, 0);
  const std::string after = "\npopz.v\ncall.i test_count 0\npopz.v\npush.d 1\nconv.d.v\nret.v";
  VMDebugSpent spent;
  EXPECT_TRUE(RunBounded(Unit("call.i test_own_work 0" + after), &spent)) << "the runtime's own work stopped the run";
  EXPECT_FALSE(spent.outOfTime);
  EXPECT_EQ(g_counted, 1);
  g_counted = 0;
  EXPECT_FALSE(RunBounded(Unit("call.i test_callers_work 0" + after), &spent));
  EXPECT_TRUE(spent.outOfTime);
  EXPECT_EQ(g_counted, 0) << "a call started past the deadline";
}

}  // namespace
