// Runs, frames and stacks: calls between bytecode functions, their arguments and returns, stack
// growth, the debug loop, exceptions across frames and runs, with statements, and
// debug_get_callstack.
#include "runtime/variables/variable_access.h"
#include "runtime/vm/vm_context.h"
#include "tests/world/instance_world.h"
#include "tests/vm/vm_fixture.h"
#include "tests/support/vm_programs.h"

namespace {

class Frames : public VMTest {};

// The fixture is wired as the product is (the shell's hook tables and builtin registrations):
// the code floor's entry points reach the interpreter, and its builtins are found by name.
TEST_F(Frames, TheStartUpWiringTakesTheCodeFloorToTheInterpreter) {
  CCode* unit = Unit("push.d 6\npush.d 7\nmul.d.d\nconv.d.v\nret.v");
  unit->codeKind = 1;
  Value executed;
  EXPECT_TRUE(Code_Execute(nullptr, nullptr, unit, &executed, 0));
  EXPECT_EQ(executed.kind, VALUE_REAL);
  EXPECT_EQ(executed.val, 42.0);

  // A bytecode script called as a method from a native routine.
  int32_t twice = int32_t(100000 + Scripts().size());
  Script("twice", "push.v argscope.#0\npush.d 2\nmul.d.v\nret.v", 1);
  Value method = Real(twice), called;
  bdl::CallMethod(nullptr, nullptr, called, method, Real(21));
  EXPECT_EQ(called.kind, VALUE_REAL);
  EXPECT_EQ(called.val, 42.0);

  int index = -1;
  EXPECT_TRUE(BuiltinFunction_Find("debug_get_callstack", &index));
}

TEST_F(Frames, ANestedFunctionRunningOffItsEndReturnsZeroAndExitReturnsUndefined) {
  Script("falls", "push.i.i 1\npopz.i", 0);
  Script("exits", "exit.i", 0);
  Value fell = Run("call.i @falls 0\nret.v");
  EXPECT_EQ(fell.kind, VALUE_REAL);
  EXPECT_EQ(fell.val, 0.0);
  EXPECT_EQ(Run("call.i @exits 0\nret.v").kind, VALUE_UNDEFINED);
  // At the outermost level exit ends the run with nothing returned.
  EXPECT_EQ(Run("exit.i\npush.d 5\nret.d").kind, VALUE_UNDEFINED);
}

TEST_F(Frames, ANestedFunctionReturnsItsArgumentOrLocalAsItHoldsIt) {
  // The argument or local returned straight from its slot when it owns nothing; a string, an
  // unset local and a missing argument go the checked way, with the same results.
  Script("same", "push.v argscope.#0\nret.v", 1);
  Script("kept", "push.v argscope.#0\npop.v.v local.#0\npush.v local.#0\nret.v", 1, 1);
  Script("unset", "push.v local.#0\nret.v", 0, 1);
  for (const char* script : {"@same", "@kept"}) {
    const std::string call = std::string("call.i ") + script + " 1\nret.v";
    EXPECT_EQ(Run("push.d 2.5\nconv.d.v\n" + call).val, 2.5) << script;
    Value text = Run("push.ds \"word\"\nconv.ds.v\n" + call);
    ASSERT_EQ(text.Kind(), VALUE_STRING) << script;
    EXPECT_STREQ(RValue::GetString(text), "word");
  }
  EXPECT_EQ(Run("call.i @same 0\nret.v").kind, VALUE_UNDEFINED);
  EXPECT_NE(Error("call.i @unset 0\nret.v"), "");
}

TEST_F(Frames, MissingArgumentsReadUndefinedAndExtraOnesAreKept) {
  Script("third", "push.v argscope.#2\nret.v", 3);
  Script("count", "push.v builtin.argument_count\nret.v", 2);
  EXPECT_EQ(Run("push.d 1\nconv.d.v\ncall.i @third 1\nret.v").kind, VALUE_UNDEFINED);
  Value n = Run(R"(
    push.d 5
    conv.d.v
    push.d 4
    conv.d.v
    push.d 3
    conv.d.v
    push.d 2
    conv.d.v
    push.d 1
    conv.d.v
    call.i @count 5
    ret.v
  )");
  EXPECT_EQ(n.val, 5.0);
  // The caller's stack is as it was: the five arguments became the one result.
  Value both = Run(R"(
    push.d 10
    conv.d.v
    push.d 1
    conv.d.v
    call.i @third 1
    popz.v
    ret.v
  )");
  EXPECT_EQ(both.val, 10.0);
}

TEST_F(Frames, ABuiltinCalledWithTooFewArgumentsReadsTheMissingOnesAsUnset) {
  // The entries under the arguments belong to the caller: a builtin reading past its count gets
  // the reader's type error, never them (string_copy would otherwise copy "bcd" from them). The
  // int entry leaves the stack 4 bytes off, so the arguments are moved to align them; the
  // method-value call reaches the builtin the other way.
  int copy = -1;
  ASSERT_TRUE(BuiltinFunction_Find("string_copy", &copy));
  const std::string under = "push.d 3\nconv.d.v\npush.d 2\nconv.d.v\n";
  const std::string text = "push.ds \"abcdef\"\nconv.ds.v\n";
  const struct {
    const char* name;
    std::string program;
    const char* error;
  } cases[] = {
      {"no arguments", under + text + "call.i string_copy 0\nret.v", "argument 1 incorrect type"},
      {"one of three", under + text + "call.i string_copy 1\nret.v", "argument 2 incorrect type"},
      {"moved to align", "push.i.i 1\n" + under + text + "call.i string_copy 1\nret.v",
       "argument 2 incorrect type"},
      {"method value", under + text + "push.i.i -1\nconv.i.v\npush.i " + std::to_string(copy) +
                           "\nconv.i.v\ncall.v 1\nret.v",
       "argument 2 incorrect type"},
  };
  for (const auto& c : cases) {
    const std::string error = Error(c.program);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

TEST_F(Frames, ArgumentsMovedToAlignThemAreReleasedWhenTheCallReturns) {
  // The int entry under the argument leaves it 4 bytes off alignment: the call moves it, and the
  // undefined padding the missing second argument, down; the return releases them.
  Script("first", "push.v argscope.#0\nret.v", 2);
  Value text = Str("passed");
  text.pString->AddRef();  // the run's argument, released by Run
  const int32_t held = text.pString->refCount - 1;
  Value r = Run("push.i.i 1\npush.v argscope.#0\ncall.i @first 1\nret.v", {text});
  EXPECT_EQ(TextOf(r), "passed");
  EXPECT_EQ(text.pString->refCount, held + 1);  // the result's reference
}

TEST_F(Frames, EndlessRecursionStopsWhenTheBudgetIsSpent) {
  Script("forever", "call.i @forever 0\nret.v", 0);
  VM_SetInstructionBudget(5000);
  EXPECT_EQ(Error("call.i @forever 0\nret.v"), "VM :: the instruction budget is spent");
}

TEST_F(Frames, DeepRecursionGrowsTheStackAndKeepsEveryFrame) {
  // sum(n) = n == 0 ? 0 : n + sum(n - 1), with a locals object per call.
  Script("sum", R"(
      push.v argscope.#0
      pop.v.v local.#0
      push.v local.#0
      push.d 0
      set.d.v eq
      bf more
      push.d 0
      conv.d.v
      ret.v
    more:
      push.v local.#0
      push.d 1
      sub.d.v
      call.i @sum 1
      push.v local.#0
      add.v.v
      ret.v
  )", 1, 1);
  Value r = Run("push.d 3000\nconv.d.v\ncall.i @sum 1\nret.v");
  EXPECT_EQ(r.val, 3000.0 * 3001.0 / 2.0);
}

TEST_F(Frames, TheStackGrowsToItsLimitAndNoFurther) {
  Script("sum", VM_SUM_PROGRAM("@sum"), 1);
  const auto sumTo = [&](int32_t n) {
    return Unit("push.d " + std::to_string(n) + "\nconv.d.v\ncall.i @sum 1\nret.v");
  };
  // The deepest run that fits (found by halving: each probe grows the stack up to the limit).
  int32_t fits = 1000, fails = 1 << 20;
  while (fails - fits > 1) {
    const int32_t n = fits + (fails - fits) / 2;
    const std::string text = Reported([&] { Value r = Run(sumTo(n)); });
    (text.empty() ? fits : fails) = n;
  }
  // Every call holds at least its argument and its 80-byte frame header: the deepest run used
  // more than 15 of the 16 MiB, and its frames all came back.
  EXPECT_GT(int64_t(fits) * (16 + kFrameSize), int64_t(15) << 20);
  Value r = Run(sumTo(fits));
  EXPECT_EQ(r.val, double(fits) * double(fits + 1) / 2.0);
  // One call more needs a step past the limit: an error naming the size, as endless recursion
  // gives when no instruction budget stops it first.
  const std::string overflow = "VM stack overflow :: the stack would need 16793600 bytes";
  EXPECT_NE(Error(sumTo(fits + 1)).find(overflow), std::string::npos);
  Script("forever", "call.i @forever 0\nret.v", 0);
  EXPECT_NE(Error("call.i @forever 0\nret.v").find(overflow), std::string::npos);
  // The stack is released after the error: a shallow run works again.
  EXPECT_EQ(Run(sumTo(10)).val, 55.0);
}

TEST_F(Frames, ArgumentWritesAreSeenByTheNativeCaller) {
  CCode* code = Unit(R"(
    push.d 42
    conv.d.v
    pop.v.v args.argument1
  )");
  RValue args[2];
  args[0].ConstructFromDouble(1);
  args[0].flags = 0;
  args[1].ConstructUndefined();
  // `argument` with an index writes argument[index]: push the index first.
  CCode* indexed = Unit(R"(
    push.d 9
    conv.d.v
    push.i 0
    pop.v.v args.argument[i]
  )");
  VM_Execute(code, nullptr, nullptr, nullptr, nullptr, 2, args);
  EXPECT_EQ(args[1].val, 42.0);
  VM_Execute(indexed, nullptr, nullptr, nullptr, nullptr, 2, args);
  EXPECT_EQ(args[0].val, 9.0);
}

// What a builtin saw of the interpreter's frames: the running function and its callers, with the
// arguments' values copied while the run still holds them.
struct SeenFrame {
  CCode* code;
  int32_t pc;
  CInstance* self;
  std::vector<double> args;
};
std::vector<SeenFrame> g_seen;

SeenFrame Seen(const VMDebugFrame& f) {
  SeenFrame s{f.code, f.pc, f.self, {}};
  for (int32_t i = 0; i < f.argc; ++i) s.args.push_back(f.args[i].val);
  return s;
}

void F_SeeFrames(RValue& result, CInstance*, CInstance*, int, RValue*) {
  g_seen.clear();
  VMDebugFrame running;
  if (VM_CurrentDebugFrame(&running)) g_seen.push_back(Seen(running));
  for (const VMDebugFrame& f : VM_DebugCallers()) g_seen.push_back(Seen(f));
  result.ConstructFromDouble(0);
  result.flags = 0;
}

// The offset of the instruction after the first script call of a unit.
int32_t AfterTheCall(CCode* code) {
  const VMPrepared* p = VM_PrepareHandlers(code->vmBuffer);
  for (int32_t i = 0; i < p->count; ++i)
    if (p->insns[i].dispatch == VMD_CALL_SCRIPT) return p->insns[i + 1].offset;
  return -1;
}

TEST_F(Frames, TheCallerWalkReadsEachCallersCodeResumePointSelfAndArguments) {
  BuiltinFunction_Register("see_frames", F_SeeFrames, 0, 0);
  CCode* inner = Script("inner", "call.i see_frames 0\npopz.v\npush.v argscope.#1\nret.v", 2);
  CCode* outer = Script("outer", "push.d 5\nconv.d.v\npush.v argscope.#0\ncall.i @inner 2\nret.v", 1);
  CCode* main = Unit("push.v argscope.#1\ncall.i @outer 1\nret.v", 2);
  Value self;
  testobj::NewObject(OBJECT_KIND_STRUCT, &self);
  auto* instance = reinterpret_cast<CInstance*>(self.pObj);
  // The fast loop's frames keep the caller's resume instruction, the debug loop's its offset.
  for (bool debugLoop : {false, true}) {
    static bool s_debugLoop;
    s_debugLoop = debugLoop;
    VM_Hooks().debuggerServerExists = [] { return s_debugLoop; };
    Value r = Run(main, {Real(3), Real(4)}, instance);
    EXPECT_EQ(r.val, 5.0) << debugLoop;
    ASSERT_EQ(g_seen.size(), 3u) << debugLoop;
    EXPECT_EQ(g_seen[0].code, inner);
    EXPECT_EQ(g_seen[0].args, (std::vector<double>{4, 5}));
    EXPECT_EQ(g_seen[1].code, outer);
    EXPECT_EQ(g_seen[1].pc, AfterTheCall(outer)) << debugLoop;
    EXPECT_EQ(g_seen[1].args, (std::vector<double>{4}));
    EXPECT_EQ(g_seen[2].code, main);
    EXPECT_EQ(g_seen[2].pc, AfterTheCall(main)) << debugLoop;
    EXPECT_EQ(g_seen[2].args, (std::vector<double>{3, 4}));
    for (const SeenFrame& f : g_seen) EXPECT_EQ(f.self, instance);
  }
  g_seen.clear();
}

TEST_F(Frames, DebugGetCallstackListsTheNativeFrames) {
  bdl::Frame outer("outer_routine", 4);
  struct Row {
    const char* call;
    int elements;
  } rows[] = {
      {"call.i debug_get_callstack 0", 3},
      {"push.d 0\nconv.d.v\ncall.i debug_get_callstack 1", 3},
      {"push.d 1\nconv.d.v\ncall.i debug_get_callstack 1", 2},
  };
  for (const Row& r : rows) {
    Value stack = Run(std::string(r.call) + "\nret.v");
    ASSERT_EQ(stack.kind, VALUE_ARRAY) << r.call;
    ASSERT_EQ(stack.pArray->length, r.elements) << r.call;
    EXPECT_EQ(TextOf(stack.pArray->items[0]), "debug_get_callstack");
    if (r.elements == 3) {
      EXPECT_EQ(TextOf(stack.pArray->items[1]), "outer_routine:5");
    }
    EXPECT_EQ(stack.pArray->items[r.elements - 1].kind, VALUE_REAL);
    EXPECT_EQ(stack.pArray->items[r.elements - 1].val, 0.0);
  }
}

TEST_F(Frames, TheDebugLoopGivesTheSameResults) {
  Script("fib", VM_FIB_PROGRAM("@fib"), 1);
  CCode* main = Unit("push.d 16\nconv.d.v\ncall.i @fib 1\nret.v");
  Value fast = Run(main);
  static int ticks = 0;
  ticks = 0;
  VM_Hooks().debuggerServerExists = [] { return true; };
  VM_Hooks().timeMicroseconds = [] {
    static int64_t now = 0;
    return now += 1000000;  // a second per look: every look services the debugger
  };
  VM_Hooks().debugTick = [] { ++ticks; };
  Value debug = Run(main);
  EXPECT_EQ(fast.val, 987.0);
  EXPECT_EQ(debug.val, fast.val);
  EXPECT_GE(ticks, 1);  // the debugger was serviced during the run
}

// ---- exceptions ------------------------------------------------------------------------------------

const char kCatchAll[] = VM_TRY_CATCH_AT("caught") R"(
%s
    call.i @@try_unhook@@ 0
    popz.v
    push.ds "no exception"
    conv.ds.v
    ret.v
  caught:
    call.i @@try_unhook@@ 0
    popz.v
    call.i @@finish_catch@@ 0
    popz.v
    ret.v
)";

std::string CatchAll(const std::string& body) {
  char text[4096];
  snprintf(text, sizeof text, kCatchAll, body.c_str());
  return text;
}

TEST_F(Frames, AThrownValueNoTryCatchesIsReported) {
  EXPECT_EQ(Error(R"(
    push.ds "plain"
    conv.ds.v
    call.i @@throw@@ 1
  )"), "Unable to find a handler for exception plain\n");
}

TEST_F(Frames, RuntimeErrorsAndReferenceErrorsAreCaught) {
  Value e = Run(CatchAll(R"(
    push.ds "x"
    conv.ds.v
    call.i max 1
    popz.v)"));
  ASSERT_EQ(e.kind, VALUE_OBJECT);
  EXPECT_EQ(testobj::MemberText(e.pObj, "message"), "max argument 1 incorrect type (string) expecting a Number (TdGR)");
  // An unset operand of a script form throws a ReferenceError.
  Value r = Run(CatchAll(R"(
    push.e 0
    push.d 1
    sub.d.e mode=1
    popz.v)"));
  ASSERT_EQ(r.kind, VALUE_OBJECT);
  EXPECT_EQ(testobj::MemberText(r.pObj, "name"), "ReferenceError");
}

TEST_F(Frames, AFinallyRunsAndTheExceptionGoesOnToTheCallersTry) {
  // inner: try { throw "inner" } finally { global.log = "finally" }
  Script("inner", R"(
      push.i.i fin
      conv.i.v
      push.i.i -1
      conv.i.v
      call.i @@try_hook@@ 2
      popz.v
      push.ds "inner"
      conv.ds.v
      call.i @@throw@@ 1
      popz.v
      call.i @@try_unhook@@ 0
      popz.v
      push.d 0
      conv.d.v
    fin:
      popz.v
      call.i @@try_unhook@@ 0
      popz.v
      push.ds "finally"
      conv.ds.v
      pop.v.v global.log
      call.i @@finish_finally@@ 0
      popz.v
      push.ds "inner returned"
      conv.ds.v
      ret.v
  )", 0);
  Value caught = Run(CatchAll("    call.i @inner 0\n    popz.v"));
  EXPECT_EQ(TextOf(caught), "inner");
  Value log;
  ASSERT_TRUE(GlobalVariable_Get(Variable_GetOrAddId("log"), kNoIndex, &log, false, false));
  EXPECT_EQ(TextOf(log), "finally");
}

void F_CallArgument(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  RValue* method = &args[0];
  Code_CallMethod(self, other, &result, 0, method, nullptr);
}

TEST_F(Frames, UnwindingToACallersTryReleasesTheArgumentsAndLocalsOfEveryFrame) {
  Script("deepest", "push.ds \"deep\"\nconv.ds.v\ncall.i @@throw@@ 1", 1);
  Script("middle", R"(
    push.v argscope.#0
    pop.v.v local.#0
    push.v local.#0
    call.i @deepest 1
    ret.v
  )", 1, 1);
  Value text = Str("held");
  text.pString->AddRef();  // the run's argument, released by Run
  const int32_t held = text.pString->refCount - 1;
  Value caught = Run(CatchAll("    push.v argscope.#0\n    call.i @middle 1\n    popz.v"), {text});
  EXPECT_EQ(TextOf(caught), "deep");
  EXPECT_EQ(text.pString->refCount, held);
}

TEST_F(Frames, ACalleeThatCatchesReturnsToItsCaller) {
  Script("guarded", CatchAll("    push.ds \"inside\"\n    conv.ds.v\n    call.i @@throw@@ 1\n    popz.v"), 0);
  Value r = Run(R"(
    call.i @guarded 0
    push.ds " returned"
    conv.ds.v
    add.v.v
    ret.v
  )");
  EXPECT_EQ(TextOf(r), "inside returned");
}

TEST_F(Frames, AnExceptionCrossesANestedRunToTheOuterTry) {
  BuiltinFunction_Register("call_argument", F_CallArgument, 1, 0);
  Script("thrower", R"(
    push.ds "deep"
    conv.ds.v
    call.i @@throw@@ 1
  )", 0);
  // The outer run calls a builtin that runs the thrower as a method in a run of its own.
  Value caught = Run(CatchAll(R"(
    push.i @thrower
    conv.i.v
    call.i call_argument 1
    popz.v)"));
  EXPECT_EQ(TextOf(caught), "deep");
}

// However a run ends, what its stack held is given back, in the fast loop and in the debug loop
// alike: the run's argument, pushed as a value, has its reference count back where it was (and
// the debug strings pushed beside it are freed, which the leak checker of the sanitizer build
// sees).
TEST_F(Frames, WhateverEndsARunItsStackGivesBackWhatItHeld) {
  Script("leaves_extras", R"(
    push.v argscope.#0
    push.ds "left behind"
    push.v argscope.#0
    ret.v
  )", 1);
  struct Case {
    const char* ending;
    std::string program;
  };
  // Each pushes the argument and a debug string at least once before it ends.
  const char kHeld[] = "    push.v argscope.#0\n    push.ds \"held\"\n";
  const char kError[] = "    push.ds \"x\"\n    conv.ds.v\n    call.i max 1\n";
  const std::vector<Case> cases = {
      {"the budget", std::string(kHeld) + "  spin:\n    b spin\n"},
      {"a runtime error", std::string(kHeld) + kError},
      {"a thrown value", std::string(kHeld) + "    push.d 1\n    conv.d.v\n    call.i @@throw@@ 1\n"},
      {"a call that leaves extras", "    push.v argscope.#0\n    call.i @leaves_extras 1\n" + std::string(kHeld) +
                                        "    push.d 1\n    conv.d.v\n    ret.v\n"},
      {"an error caught above the try position", CatchAll(std::string(kHeld) + kError)},
      // The int pushed before the try is popped after it, so the value pushed next lies across
      // the try position: 12 of its bytes above it, 4 below.
      {"an error caught across the try position",
       "    push.i.i 7\n" + CatchAll("    popz.i\n" + std::string(kHeld) + kError)},
      // The value under the try is popped (released) after it: the stack is shallower than at
      // the try when the error comes.
      {"an error caught below the try position",
       "    push.v argscope.#0\n" + CatchAll("    popz.v\n    popz.v\n    push.ds \"held\"\n" + std::string(kError))},
      {"a caught budget", CatchAll(std::string(kHeld) + "  spin:\n    b spin\n")},
  };
  for (const bool debugLoop : {false, true}) {
    VM_Hooks().debuggerServerExists = debugLoop ? [] { return true; } : static_cast<bool (*)()>(nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.ending) + (debugLoop ? ", debug loop" : ", fast loop"));
      CCode* code = Unit(c.program);
      Value text = Str("held");
      const int32_t held = text.pString->refCount;
      text.pString->AddRef();  // the run's argument, released by Run
      VM_SetInstructionBudget(2000);
      Reported([&] { Run(code, {text}); });
      VM_SetInstructionBudget(-1);
      Error_ResetState();
      EXPECT_EQ(text.pString->refCount, held);
    }
  }
}

// ---- with ------------------------------------------------------------------------------------------

// Objects 0 and 1 (a child of 0) over the world's instance lists.
class With : public Frames {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.Up({-1, 0}));
    Frames::SetUp();
  }
  void TearDown() override {
    world.Down();
    Frames::TearDown();
  }
  CInstance* NewInstance(int32_t id, int32_t objectIndex) { return world.NewInstance(id, objectIndex); }
  // Visits the target, building a number from the visited instances' ids (last digit first) as
  // `id` pushes them.
  double Visit(const char* target, const char* id = "push.v self.id") {
    Value r;
    std::string error = Reported([&] { r = Run(Unit(std::string("push.d 0\npop.v.d local.#0\n") + target + R"(
        pushenv done
      body:
        push.v local.#0
        push.d 10
        mul.d.v
        )" + id + R"(
        conv.v.i
        add.i.v
        push.d 100000
        sub.d.v
        pop.v.v local.#0
        popenv body
      done:
        push.v local.#0
        ret.v
    )", 0, 1)); });
    EXPECT_EQ(error, "");
    return r.val;
  }
  testworld::World world;
};

TEST_F(With, AllInstancesRunInListOrderForTwoAndLastGatheredFirstForMore) {
  CInstance* a = NewInstance(100001, 0);
  CInstance* b = NewInstance(100002, 0);
  world.SetRoom({a, b});
  EXPECT_EQ(Visit("push.i -3"), 12.0);
  world.AddToRoom(NewInstance(100003, 1));
  EXPECT_EQ(Visit("push.i -3"), 321.0);
}

TEST_F(With, AnObjectIndexVisitsChildInstancesOnce) {
  CInstance* a = NewInstance(100001, 0);
  CInstance* b = NewInstance(100002, 1);
  CInstance* c = NewInstance(100003, 0);
  world.SetRoom({a, b, c});
  world.SetCreated({b});  // met again through the created list: still once, moved last
  EXPECT_EQ(Visit("push.i 0"), 231.0);
  EXPECT_EQ(Visit("push.i 7"), 0.0);  // no such object: the body never runs
}

TEST_F(With, ACallInTheBodyRunsOnTheVisitedInstanceAndOneThatReturnsInsideAWithEndsIt) {
  world.SetRoom({NewInstance(100001, 0), NewInstance(100002, 0)});
  Script("self_id", "push.v self.id\nret.v", 0);
  EXPECT_EQ(Visit("push.i -3", "call.i @self_id 0"), 12.0);
  // The callee returns from inside its with statement: its caller's self is back after the call.
  Script("first_id", R"(
      push.i -3
      pushenv done
    body:
      push.v self.id
      ret.v
    done:
      push.d 0
      conv.d.v
      ret.v
  )", 0);
  Value self;
  testobj::NewObject(OBJECT_KIND_STRUCT, &self);
  testobj::SetMember(self.pObj, "id", Real(7));
  Value r = Run(Unit("push.v self.id\ncall.i @first_id 0\nconv.v.i\nadd.i.v\nret.v"), {},
                reinterpret_cast<CInstance*>(self.pObj));
  EXPECT_EQ(r.val, 100008.0);
}

TEST_F(With, SelfAndOtherComeBackAfterTheLoopAndAfterABreak) {
  CInstance* a = NewInstance(100001, 0);
  CInstance* b = NewInstance(100002, 0);
  world.SetRoom({a, b});
  Value self;
  testobj::NewObject(OBJECT_KIND_STRUCT, &self);
  testobj::SetMember(self.pObj, "id", Real(7));
  CCode* code = Unit(R"(
      push.i -3
      pushenv done
    body:
      popenv break
      push.v self.id
      ret.v
    done:
      push.d 0
      ret.d
  )");
  Value r = Run(code, {}, reinterpret_cast<CInstance*>(self.pObj));
  EXPECT_EQ(r.val, 7.0);
  EXPECT_EQ(Error("push.i -5\npushenv d\nd:\npopenv d"), "Cannot use global in with statement");
}

}  // namespace
