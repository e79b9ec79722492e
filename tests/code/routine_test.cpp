// The example game routines run through the helper layer: recursion, arguments, variables,
// builtin calls by index, a binder and an error raised three scripts deep from a Step event.
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/variables/builtin_variables.h"
#include "tests/code/code_fixture.h"
#include "tests/code/example_routines.h"

namespace {

void F_max(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double best = TdGR(args, 0);
  for (int i = 1; i < argc; ++i) best = std::max(best, TdGR(args, i));
  result = best;
}
void F_string(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue::SetString(result, TdGS(args, 0));
}
const char* RoutineEventName(int32_t type, int32_t subtype) { return type == 3 && subtype == 0 ? "Step Event0" : "?"; }
const char* RoutineObjectName(int32_t index) { return index == 4 ? "obj_player" : "?"; }

class Routines : public CodeTest {
 protected:
  void SetUp() override {
    CodeTest::SetUp();
    BuiltinFunction_Clear();
    BuiltinFunction_Register("max", F_max, -1, 0);
    BuiltinFunction_Register("string", F_string, 1, 0);
    ASSERT_TRUE(ExampleRoutines_Resolve());
    player = testobj::NewObject(OBJECT_KIND_INSTANCE, &playerValue, "obj_player");
    Code_Hooks().eventName = RoutineEventName;
    Code_Hooks().objectName = RoutineObjectName;
    Error_EventContext().eventType = 3;
    Error_EventContext().eventSubtype = 0;
    Error_EventContext().objectIndex = 4;
    Error_EventContext().actionIndex = 0;
  }
  void TearDown() override {
    BuiltinFunction_Clear();
    CodeTest::TearDown();
  }
  CInstance* Self() { return reinterpret_cast<CInstance*>(player); }
  void Set(const char* name, const RValue& v) { testobj::SetMember(player, name, v); }

  Value playerValue;
  TdObjectBase* player = nullptr;
};

TEST_F(Routines, RecursiveScriptAndMissingArguments) {
  Value r = Str("previous result is released");
  bdl::CallScript(bdl_Script_fib, Self(), Self(), r, Real(20));
  EXPECT_EQ(r.Kind(), VALUE_REAL);
  EXPECT_EQ(r.val, 6765.0);
  EXPECT_EQ(g_StackTraceTop, nullptr);

  // An int32 argument goes through the general operators: int32 - real becomes real.
  bdl::CallScript(bdl_Script_fib, Self(), Self(), r, I32(10));
  EXPECT_EQ(r.Kind(), VALUE_REAL);
  EXPECT_EQ(r.val, 55.0);
  bdl::CallScript(bdl_Script_fib, Self(), Self(), r, I32(1));
  EXPECT_EQ(r.Kind(), VALUE_INT32);  // returned as passed

  // A missing argument reads undefined: undefined is not less than 2, and undefined - 1 is a
  // type error raised inside the script.
  EXPECT_EQ(Reported([&] { bdl::CallScript(bdl_Script_fib, Self(), Self(), r); }),
            "invalid type for -= lhs=undefined (type=5), rhs=1 (type=0)");
  EXPECT_EQ(g_StackTraceTop, nullptr);
}

// A direct script's argument is its own for the call: a value the caller reads from a variable
// stays what it was while the script changes the variable, whichever entry it comes in by.
TEST_F(Routines, ADirectScriptKeepsAnArgumentTheScriptOverwrites) {
  const int32_t labelId = Objects().findVariableId("label");
  auto slot = [&] { return player->FindOwnMember(labelId); };
  // Through the common entry, with the argument array pointing at the variable itself.
  Set("label", Str("original text, long enough to live on the heap"));
  RValue* argv[] = {slot()};
  Value r;
  bdl_Script_swap_label(Self(), Self(), r, 1, argv);
  EXPECT_EQ(testobj::MemberText(player, "label"), "swapped");
  ASSERT_EQ(r.Kind(), VALUE_STRING);
  EXPECT_STREQ(RValue::GetString(r), "original text, long enough to live on the heap");
  // Directly, from a routine that names the variable's value where it is.
  Set("label", Str("second text, long enough to live on the heap too"));
  const RValue& where = *slot();
  bdl::CallScript(bdl_Script_swap_label, Self(), Self(), r, where);
  EXPECT_EQ(testobj::MemberText(player, "label"), "swapped");
  EXPECT_STREQ(RValue::GetString(r), "second text, long enough to live on the heap too");
  // A call with more arguments than the script names goes by the common entry; one with fewer
  // leaves the rest undefined.
  bdl::CallScript(bdl_Script_swap_label, Self(), Self(), r, Real(3), Str("extra"));
  EXPECT_EQ(r.val, 3.0);
  bdl::CallScript(bdl_Script_swap_label, Self(), Self(), r);
  EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(g_StackTraceTop, nullptr);
  EXPECT_EQ(GC_RootDepth(), 0u);
}

// function nothing() {}: a script that returns no value.
RValue& NoValueScript(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("NoValueScript", 1);
  return result;
}

TEST_F(Routines, AScriptWithoutReturnLeavesItsResultUndefinedWhateverItHeld) {
  // A result holding a string (released), a real with flags, and an undefined value with a
  // payload and flags: each comes back as the plain undefined value.
  Value held = Str("released");
  Value flagged = Real(4);
  flagged.flags = MEMBER_ATTR_ALL;
  Value undefinedWithFlags;
  undefinedWithFlags.v64 = 77;
  undefinedWithFlags.flags = MEMBER_ATTR_ALL;
  for (Value* r : {&held, &flagged, &undefinedWithFlags}) {
    bdl::CallScript(NoValueScript, Self(), Self(), *r);
    EXPECT_EQ(r->kind, uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(r->flags, 0u);
    EXPECT_EQ(r->v64, 0);
  }
  EXPECT_EQ(g_StackTraceTop, nullptr);
}

TEST_F(Routines, StepEventUpdatesVariablesThroughBuiltinsByIndex) {
  Set("hp", Real(10));
  Set("pending_damage", Real(3));
  bdl_Object_obj_player_Step_0(Self(), Self());
  EXPECT_EQ(testobj::MemberText(player, "hp"), "7");
  EXPECT_EQ(testobj::MemberText(player, "label"), "HP: 7");
  EXPECT_EQ(testobj::MemberText(player, "pending_damage"), "undefined");
  EXPECT_EQ(GC_RootDepth(), 0u);

  // Damage beyond the health clamps at 0 through the builtin.
  Set("pending_damage", Real(50));
  bdl_Object_obj_player_Step_0(Self(), Self());
  EXPECT_EQ(testobj::MemberText(player, "hp"), "0");
}

TEST_F(Routines, ErrorThreeScriptsDeepFromStepEvent) {
  Set("hp", Real(10));
  Set("pending_damage", Str("lots"));
  // The runner's own frame below the event: the chain must end here again after the catch.
  bdl::Frame runner("runner_frame", -1);
  StackTraceFrame* before = g_StackTraceTop;
  bool caught = false;
  try {
    bdl_Object_obj_player_Step_0(Self(), Self());
  } catch (TdBDLException& e) {
    caught = true;
    EXPECT_EQ(g_StackTraceTop, before);
    EXPECT_EQ(GC_RootDepth(), 0u);
    ASSERT_EQ(e.value.Kind(), VALUE_OBJECT);
    TdObjectBase* ex = e.value.pObj;
    EXPECT_STREQ(ex->className, "TdBDLException");
    ASSERT_NE(ex->prototype, nullptr);
    EXPECT_STREQ(ex->prototype->className, "[[TdBDLException]]");
    EXPECT_EQ(testobj::MemberText(ex, "message"), "unable to convert string \"lots\" to number");
    EXPECT_EQ(testobj::MemberText(ex, "longMessage"),
              "ERROR in\naction number 1\nof Step Event0\nfor object obj_player:\n\n\n"
              "unable to convert string \"lots\" to number");
    EXPECT_EQ(testobj::MemberText(ex, "script"), "bdl_Script_clamp_health");
    EXPECT_EQ(testobj::MemberText(ex, "line"), "0");
    EXPECT_EQ(testobj::MemberText(ex, "stacktrace"),
              "[ \"bdl_Script_clamp_health (line 1)\",\"bdl_Script_take_damage (line 2)\","
              "\"bdl_Script_apply_hit (line 1)\",\"bdl_Object_obj_player_Step_0 (line 3)\","
              "\"runner_frame\" ]");
    RValue::FreeIfOwning(e.value);
  }
  EXPECT_TRUE(caught);
  // The failed hit left the variables as they were.
  EXPECT_EQ(testobj::MemberText(player, "hp"), "10");
  EXPECT_EQ(testobj::MemberText(player, "pending_damage"), "lots");
}

TEST_F(Routines, BinderStoresABoundMethodValue) {
  Value r;
  CInstance* g = reinterpret_cast<CInstance*>(global);
  bdl_GlobalScript_fib(g, g, r, 0, nullptr);
  EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(GC_RootDepth(), 0u);
  Value method;
  ASSERT_TRUE(Objects().getMember(global, "fib", &method));
  EXPECT_EQ(RValue_KindName(&method), std::string("method"));
  EXPECT_EQ(testobj::MethodRoutine(method), TScriptRoutine(bdl_Script_fib));
  EXPECT_EQ(testobj::MethodBoundSelf(method), global);
  // Called as a value, with more arguments than it declares: extra ones are ignored.
  RValue args[] = {Take(Real(12)), Take(Str("extra"))};
  Value out;
  EXPECT_EQ(Objects().callValue(Self(), Self(), &out, &method, 2, args), 0);
  EXPECT_EQ(out.val, 144.0);
  for (RValue& a : args) RValue::FreeIfOwning(a);
}

TdObjectBase* g_fibStatic = nullptr;
bool ScriptOf(TScriptRoutine routine, ScriptOfRoutine* out) {
  if (routine != TScriptRoutine(bdl_Script_fib)) return false;
  *out = ScriptOfRoutine{0x80000000u, "fib", &g_fibStatic};
  return true;
}

TEST_F(Routines, MethodValuesOfScriptsShareTheStaticStruct) {
  g_fibStatic = nullptr;
  Code_Hooks().scriptOfRoutine = ScriptOf;
  Value m1, m2, other;
  Method_CreateValue(&m1, bdl_Script_fib, nullptr);
  Method_CreateValue(&m2, bdl_Script_fib, player);
  Method_CreateValue(&other, bdl_Script_apply_hit, nullptr);
  Code_Hooks().scriptOfRoutine = nullptr;
  auto* r1 = static_cast<CScriptRef*>(m1.pObj);
  auto* r2 = static_cast<CScriptRef*>(m2.pObj);
  ASSERT_NE(g_fibStatic, nullptr);
  EXPECT_STREQ(g_fibStatic->className, "fib");
  EXPECT_EQ(r1->staticStruct, g_fibStatic);
  EXPECT_EQ(r2->staticStruct, g_fibStatic);
  EXPECT_NE(r1->flags & OBJECT_FLAG_CONSTRUCTOR, 0u);
  EXPECT_EQ(r1->boundSelf.Kind(), VALUE_UNSET);
  EXPECT_EQ(testobj::MethodBoundSelf(m2), player);
  auto* r3 = static_cast<CScriptRef*>(other.pObj);
  EXPECT_EQ(r3->staticStruct, nullptr);
  EXPECT_EQ(r3->flags & OBJECT_FLAG_CONSTRUCTOR, 0u);
  EXPECT_EQ(r3->prototype, Method_SharedPrototype());
}

// ---- builtin calls by index ---------------------------------------------------------------------

const BuiltinFunctionEntry* g_seenEntry = nullptr;
int g_seenArgc = -1;
uint32_t g_seenResultKind = 0;
void F_probe(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  g_seenEntry = g_CurrentBuiltin;
  g_seenArgc = argc;
  g_seenResultKind = result.kind;
  if (argc > 0) TdGR(args, 0);  // a string argument reports, naming this builtin
  result = 1.0;
}

TEST_F(Routines, CallBuiltinByIndexRecordsTheCurrentBuiltin) {
  BuiltinFunction_Register("probe", F_probe, -1, 0);
  bdl::BuiltinCell cell = {"probe", -1};
  ASSERT_TRUE(bdl::ResolveBuiltinCells(&cell, 1, nullptr));
  Value result = Str("old");
  bdl::CallBuiltin(cell, Self(), Self(), result);
  EXPECT_EQ(g_seenArgc, 0);
  EXPECT_EQ(g_seenResultKind, uint32_t(VALUE_UNDEFINED));
  EXPECT_STREQ(g_seenEntry->name, "probe");
  EXPECT_EQ(g_CurrentBuiltin, nullptr);
  EXPECT_EQ(result.val, 1.0);

  EXPECT_EQ(Reported([&] { bdl::CallBuiltin(cell, Self(), Self(), result, Str("x")); }),
            "probe argument 1 incorrect type (string) expecting a Number (TdGR)");
  EXPECT_EQ(g_CurrentBuiltin, nullptr);  // restored on the unwinding path too

  bdl::BuiltinCell missing = {"no_such_builtin", -1};
  const char* name = nullptr;
  EXPECT_FALSE(bdl::ResolveBuiltinCells(&missing, 1, &name));
  EXPECT_STREQ(name, "no_such_builtin");
  // Calling it is the runtime error naming it, never a call through index -1.
  EXPECT_EQ(Reported([&] { bdl::CallBuiltin(missing, Self(), Self(), result); }),
            "no_such_builtin: no such builtin in this runtime");
}

// Element assignment to a member: the array is made on the first write and grows with zeros.
TEST_F(Routines, ElementWritesMakeAndGrowTheArray) {
  bdl::VarCell cell = {"counts", -1};
  ASSERT_TRUE(bdl::ResolveVarCells(&cell, 1, nullptr));
  bdl::SetVarElement(Self(), cell, 3, Value(7.0));
  Value element;
  for (int i = 0; i < 3; ++i) {
    bdl::GetVarElement(Self(), cell, i, element);
    EXPECT_EQ(element.Kind(), VALUE_REAL);
    EXPECT_EQ(element.val, 0.0) << i;
  }
  bdl::GetVarElement(Self(), cell, 3, element);
  EXPECT_EQ(element.val, 7.0);
  EXPECT_EQ(Reported([&] { bdl::GetVarElement(Self(), cell, 4, element); }),
            "index out of bounds request 4 maximum size is 4");
  Set("plain", Value(1.0));
  bdl::VarCell plain = {"plain", -1};
  ASSERT_TRUE(bdl::ResolveVarCells(&plain, 1, nullptr));
  EXPECT_EQ(Reported([&] { bdl::GetVarElement(Self(), plain, 0, element); }),
            "trying to index variable that is not an array");
}

TEST_F(Routines, StringHelpersAndConstantStrings) {
  EXPECT_EQ(String_Duplicate(nullptr), nullptr);
  EXPECT_EQ(String_Concat(nullptr, nullptr), nullptr);
  char* ab = String_Concat("a", "b");
  char* b = String_Concat(nullptr, "b");
  EXPECT_STREQ(ab, "ab");
  EXPECT_STREQ(b, "b");
  MM_FREE(ab);
  MM_FREE(b);
  static const char kText[] = "constant";
  static const bdl::ConstString constant(kText);  // static: the record lives as long as the game
  {
    Value copy = constant;  // a copy shares the record; releasing it never frees the text
    EXPECT_EQ(copy.pString->text, kText);
  }
  EXPECT_EQ(constant.pString->refCount, 1);
  EXPECT_STREQ(RValue::GetString(constant), "constant");
}

TEST_F(Routines, ArrayLiteralPseudoBuiltin) {
  Value empty;
  F_NewBDLArray(empty, Self(), Self(), 0, nullptr);
  EXPECT_EQ(TextOf(empty), "[  ]");
  RValue args[] = {Take(Real(1)), Take(Str("a")), Take(Real(2))};
  Value arr = Str("released first");
  F_NewBDLArray(arr, Self(), Self(), 3, args);
  EXPECT_EQ(TextOf(arr), "[ 1,\"a\",2 ]");
  EXPECT_EQ(GC_RootDepth(), 0u);
  EXPECT_EQ(args[1].pString->refCount, 2);  // the element holds its own reference
  for (RValue& a : args) RValue::FreeIfOwning(a);
}

TEST_F(Routines, InlineFastPathsAgreeWithTheGeneralRoutines) {
  const double xs[] = {0.0, 1.0, 1.000001, 1.00002, -3.5, NAN, INFINITY, -INFINITY};
  for (double a : xs)
    for (double b : xs) {
      Value va = Real(a), vb = Real(b);
      int c = RValue_Compare(&va, &vb, g_CompareEpsilon, 1);
      SCOPED_TRACE(testing::Message() << a << " vs " << b);
      EXPECT_EQ(bdl::Less(va, vb), c == -1);
      EXPECT_EQ(bdl::LessEq(va, vb), c == 0 || c == -1);
      EXPECT_EQ(bdl::Greater(va, b), c == 1);
      EXPECT_EQ(bdl::GreaterEq(va, b), c == 0 || c == 1);
      EXPECT_EQ(bdl::Equal(va, vb), RValue_Compare(&va, &vb, g_CompareEpsilon, 0) == 0);
    }
  EXPECT_TRUE(bdl::Truth(Real(0.6)));
  EXPECT_FALSE(bdl::Truth(Real(0.5)));
  EXPECT_TRUE(bdl::Truth(Str("true")));
  Value s = bdl::Add(Str("a"), Str("b"));
  EXPECT_STREQ(RValue::GetString(s), "ab");
  Value m = bdl::Mod(I32(7), I32(4));
  EXPECT_EQ(m.v32, 3);
  Value acc = I32(1);
  bdl::AddTo(acc, 2.5);
  EXPECT_EQ(acc.Kind(), VALUE_REAL);
  EXPECT_EQ(acc.val, 3.5);
}

// ---- operators ----------------------------------------------------------------------------------

// The same kind and the same printed value (NaN included); a reported error counts as its text.
std::string Outcome(const std::function<Value()>& f) {
  Value v;
  std::string msg = Reported([&] { v = f(); });
  if (!msg.empty()) return "error: " + msg;
  return std::to_string(v.Kind()) + ":" + TextOf(v);
}
std::string Outcome(const std::function<bool()>& f) {
  bool b = false;
  std::string msg = Reported([&] { b = f(); });
  return msg.empty() ? (b ? "true" : "false") : "error: " + msg;
}

template <typename T>
concept ComparesWithBool = requires(const T& v) { v == true; };
template <typename T>
concept AddsBool = requires(const T& v) { v + false; };

// Every operator form on a Value is the helper function of the same name: epsilon edges, NaN and
// infinities, strings, undefined, int32/int64 and booleans, errors included.
TEST_F(Routines, OperatorsAreTheHelperFunctions) {
  struct Pair {
    const char* what;
    Value a, b;
  };
  const Pair pairs[] = {
      {"within epsilon", Real(1), Real(1.000001)},
      {"beyond epsilon", Real(1), Real(1.00002)},
      {"0.1 + 0.2 vs 0.3", Real(0.1 + 0.2), Real(0.3)},
      {"NaN vs 1", Real(NAN), Real(1)},
      {"NaN vs NaN", Real(NAN), Real(NAN)},
      {"inf vs inf", Real(INFINITY), Real(INFINITY)},
      {"-inf vs 0", Real(-INFINITY), Real(0)},
      {"strings", Str("ab"), Str("b")},
      {"equal strings", Str("ab"), Str("ab")},
      {"numeric string vs real", Str("10"), Real(10)},
      {"text vs real", Str("abc"), Real(3)},
      {"undefined vs 0", Undef(), Real(0)},
      {"0 vs undefined", Real(0), Undef()},
      {"int64 vs real", I64((int64_t(1) << 53) + 1), Real(9007199254740992.0)},
      {"int32 vs int64", I32(7), I64(4)},
      {"bool vs real", Bool(true), Real(1)},
      {"mod by zero", Real(5), Real(0)},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.what);
    const Value& a = p.a;
    const Value& b = p.b;
    const RValue& ra = a;
    const RValue& rb = b;
    using V = std::function<Value()>;
    using B = std::function<bool()>;
    EXPECT_EQ(Outcome(V([&] { return a + b; })), Outcome(V([&] { return bdl::Add(a, b); })));
    EXPECT_EQ(Outcome(V([&] { return a - b; })), Outcome(V([&] { return bdl::Sub(a, b); })));
    EXPECT_EQ(Outcome(V([&] { return a * b; })), Outcome(V([&] { return bdl::Mul(a, b); })));
    EXPECT_EQ(Outcome(V([&] { return a / b; })), Outcome(V([&] { return bdl::Div(a, b); })));
    EXPECT_EQ(Outcome(V([&] { return a % b; })), Outcome(V([&] { return bdl::Mod(a, b); })));
    EXPECT_EQ(Outcome(B([&] { return a < b; })), Outcome(B([&] { return bdl::Less(a, b); })));
    EXPECT_EQ(Outcome(B([&] { return a <= b; })), Outcome(B([&] { return bdl::LessEq(a, b); })));
    EXPECT_EQ(Outcome(B([&] { return a > b; })), Outcome(B([&] { return bdl::Greater(a, b); })));
    EXPECT_EQ(Outcome(B([&] { return a >= b; })), Outcome(B([&] { return bdl::GreaterEq(a, b); })));
    EXPECT_EQ(Outcome(B([&] { return a == b; })), Outcome(B([&] { return bdl::Equal(a, b); })));
    EXPECT_EQ(Outcome(B([&] { return a != b; })), Outcome(B([&] { return bdl::NotEqual(a, b); })));
    // A plain value on one side.
    EXPECT_EQ(Outcome(V([&] { return ra - b; })), Outcome(V([&] { return bdl::Sub(a, b); })));
    EXPECT_EQ(Outcome(B([&] { return a < rb; })), Outcome(B([&] { return bdl::Less(a, b); })));
    EXPECT_EQ(Outcome(B([&] { return ra >= b; })), Outcome(B([&] { return bdl::GreaterEq(a, b); })));
    // A number on one side: the number forms, and on the left the number taken as a value.
    if (b.Kind() == VALUE_REAL) {
      const double n = b.val;
      EXPECT_EQ(Outcome(V([&] { return a - n; })), Outcome(V([&] { return bdl::Sub(a, b); })));
      EXPECT_EQ(Outcome(V([&] { return a % n; })), Outcome(V([&] { return bdl::Mod(a, b); })));
      EXPECT_EQ(Outcome(B([&] { return a < n; })), Outcome(B([&] { return bdl::Less(a, b); })));
      EXPECT_EQ(Outcome(B([&] { return a != n; })), Outcome(B([&] { return bdl::NotEqual(a, b); })));
    }
    if (a.Kind() == VALUE_REAL) {
      const double n = a.val;
      EXPECT_EQ(Outcome(V([&] { return n / b; })), Outcome(V([&] { return bdl::Div(a, b); })));
      EXPECT_EQ(Outcome(B([&] { return n <= b; })), Outcome(B([&] { return bdl::LessEq(a, b); })));
      EXPECT_EQ(Outcome(B([&] { return n > b; })), Outcome(B([&] { return bdl::Greater(a, b); })));
    }
  }
  // An int is a real; a bool is refused (a boolean value compares as a boolean).
  EXPECT_EQ(TextOf(Real(2) * 3), "6");
  EXPECT_TRUE(1 < Real(1.5));
  static_assert(!ComparesWithBool<Value> && !AddsBool<Value>);
  // The runtime's epsilon is read at each comparison.
  Math_SetEpsilon(0.01);
  EXPECT_TRUE(Real(1) == Real(1.001));
  EXPECT_FALSE(Real(1) < 1.001);
}

// The context holds self and other by reference: a with statement that moves them moves the
// calls made through it.
enum class ProbeName { probe };
bdl::BuiltinCell g_probeCell = {"probe", -1};
const bdl::BuiltinCell& Fn(ProbeName) { return g_probeCell; }
CInstance* g_seenSelf = nullptr;
void F_seeSelf(RValue& result, CInstance* self, CInstance*, int argc, RValue*) {
  g_seenSelf = self;
  result = double(argc);
}

TEST_F(Routines, ContextCallsWithTheCurrentSelfAndOther) {
  BuiltinFunction_Register("probe", F_seeSelf, -1, 0);
  ASSERT_TRUE(bdl::ResolveBuiltinCells(&g_probeCell, 1, nullptr));
  Value otherValue;
  CInstance* first = Self();
  CInstance* second = reinterpret_cast<CInstance*>(testobj::NewObject(OBJECT_KIND_INSTANCE, &otherValue, "obj_other"));
  CInstance* self = first;
  CInstance* other = first;
  const bdl::Ctx c{self, other};
  EXPECT_EQ(c.Call(ProbeName::probe, Real(1), Str("a")).val, 2.0);
  EXPECT_EQ(g_seenSelf, first);
  self = second;  // what a with statement does to the routine's self
  EXPECT_EQ(c.Call(g_probeCell).val, 0.0);
  EXPECT_EQ(g_seenSelf, second);
  EXPECT_EQ(c.Run(bdl_Script_fib, Real(10)).val, 55.0);
  EXPECT_EQ(g_StackTraceTop, nullptr);
}

CInstance* g_global = nullptr;

// Builtin variables through a resolved cell (its getter and setter called directly) and through
// the registry's hooks (a cell resolved without the access hook) answer alike, errors included.
double g_routinePx = 0;
int g_routinePxSets = 0;
bool GV_RoutinePx(CInstance*, int32_t index, RValue* out) {
  if (index != kNoIndex) return false;
  out->ConstructFromDouble(g_routinePx);
  return true;
}
bool SV_RoutinePx(CInstance*, int32_t, RValue* v) {
  ++g_routinePxSets;
  g_routinePx = v->Kind() == VALUE_REAL ? v->val : -1.0;  // -1: a string reached the setter
  return true;
}
bool GV_RoutineLeavesUnset(CInstance*, int32_t, RValue*) { return true; }
bool GV_RoutineFails(CInstance*, int32_t, RValue*) { return false; }
bool SV_RoutineFails(CInstance*, int32_t, RValue*) { return false; }

TEST_F(Routines, BuiltinVariablesByCellAndThroughTheRegistry) {
  BuiltinVariable_Register("routine_px", GV_RoutinePx, SV_RoutinePx);
  BuiltinVariable_Register("routine_unset", GV_RoutineLeavesUnset, nullptr);
  BuiltinVariable_Register("routine_fails", GV_RoutineFails, SV_RoutineFails);
  for (bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "resolved to the getter and setter" : "through the registry's hooks");
    auto access = Code_Hooks().builtinVariableAccess;
    ASSERT_NE(access, nullptr);
    if (!direct) Code_Hooks().builtinVariableAccess = nullptr;
    bdl::VarCell cells[3] = {{"routine_px", -1}, {"routine_unset", -1}, {"routine_fails", -1}};
    ASSERT_TRUE(bdl::ResolveVarCells(cells, 3, nullptr));
    Code_Hooks().builtinVariableAccess = access;
    EXPECT_EQ(cells[0].getter != nullptr, direct);
    EXPECT_EQ(cells[1].setter, nullptr);  // read-only

    g_routinePx = 4.5;
    g_routinePxSets = 0;
    EXPECT_EQ(bdl::GetBuiltin(Self(), cells[0]).val, 4.5);
    bdl::SetBuiltin(Self(), cells[0], Value(7.0));
    bdl::SetBuiltin(Self(), cells[0], Str("seven"));
    EXPECT_EQ(g_routinePx, -1.0);
    EXPECT_EQ(g_routinePxSets, 2);
    EXPECT_EQ(bdl::GetBuiltin(Self(), cells[1]).Kind(), VALUE_UNDEFINED);  // left unset

    EXPECT_EQ(Reported([&] { bdl::GetBuiltin(nullptr, cells[0]); }),
              "Unable to find any instance for variable routine_px");
    EXPECT_EQ(Reported([&] { bdl::SetBuiltin(nullptr, cells[0], Value(1.0)); }),
              "Unable to find any instance for variable routine_px");
    EXPECT_EQ(Reported([&] { bdl::SetBuiltin(Self(), cells[1], Value(1.0)); }),
              "unable to set built in variable routine_unset\n");
    EXPECT_EQ(Reported([&] { bdl::GetBuiltin(Self(), cells[2]); }),
              "routine_fails: no such builtin variable in this runtime");
    EXPECT_EQ(Reported([&] { bdl::SetBuiltin(Self(), cells[2], Value(1.0)); }),
              "routine_fails: no such builtin variable in this runtime");
    EXPECT_EQ(g_routinePxSets, 2);

    // A getter replaced in the registry after resolution is the one called.
    const int32_t index = BuiltinVariable_Find("routine_px");
    ASSERT_GE(index, 0);
    g_BuiltinVariables[index].getter = GV_RoutineFails;
    EXPECT_EQ(Reported([&] { bdl::GetBuiltin(Self(), cells[0]); }),
              "routine_px: no such builtin variable in this runtime");
    g_BuiltinVariables[index].getter = GV_RoutinePx;
  }
  BuiltinVariable_Clear();
}

// A getter that only gives a float field of the instance: a resolved cell reads the field in
// place (the getter is not called) while the registry holds that getter, and calls whatever
// getter replaced it.
// An instance's object base with a float field after it, where the cell reads it in place.
struct FieldHolder : TdObjectBase {
  FieldHolder() : TdObjectBase(0, VALUE_UNSET) { objectKind = OBJECT_KIND_INSTANCE; }
  float field = 0;
};
int g_fieldGets = 0;
bool GV_RoutineField(CInstance* s, int32_t, RValue* out) {
  ++g_fieldGets;
  out->ConstructFromDouble(reinterpret_cast<FieldHolder*>(s)->field);
  out->flags = 0;
  return true;
}

TEST_F(Routines, AFloatFieldIsReadInPlaceWhileTheRegistryHoldsItsGetter) {
  FieldHolder holder;
  holder.field = 2.5f;
  const int32_t offset = int32_t(reinterpret_cast<char*>(&holder.field) - reinterpret_cast<char*>(&holder));
  BuiltinVariable_Register("routine_field", GV_RoutineField, nullptr,
                           BuiltinField{BuiltinField::kFloat, offset});
  BuiltinVariable_Register("routine_plain", GV_RoutineField, nullptr);
  bdl::VarCell cells[2] = {{"routine_field", -1}, {"routine_plain", -1}};
  ASSERT_TRUE(bdl::ResolveVarCells(cells, 2, nullptr));
  EXPECT_EQ(cells[0].field.kind, BuiltinField::kFloat);
  EXPECT_EQ(cells[0].field.offset, offset);
  EXPECT_EQ(cells[1].field.kind, BuiltinField::kNone);
  auto* inst = reinterpret_cast<CInstance*>(&holder);
  g_fieldGets = 0;
  Value read = bdl::GetBuiltin(inst, cells[0]);
  EXPECT_EQ(read.kind, uint32_t(VALUE_REAL));
  EXPECT_EQ(read.flags, 0u);
  EXPECT_EQ(read.val, 2.5);
  holder.field = -0.1f;
  EXPECT_EQ(bdl::GetBuiltin(inst, cells[0]).val, double(-0.1f));
  EXPECT_EQ(g_fieldGets, 0);
  EXPECT_EQ(bdl::GetBuiltin(inst, cells[1]).val, double(-0.1f));  // no field: the getter
  EXPECT_EQ(g_fieldGets, 1);
  EXPECT_EQ(Reported([&] { bdl::GetBuiltin(nullptr, cells[0]); }),
            "Unable to find any instance for variable routine_field");
  const int32_t index = BuiltinVariable_Find("routine_field");
  ASSERT_GE(index, 0);
  g_BuiltinVariables[index].getter = GV_RoutineFails;
  EXPECT_EQ(Reported([&] { bdl::GetBuiltin(inst, cells[0]); }),
            "routine_field: no such builtin variable in this runtime");
  BuiltinVariable_Clear();
  EXPECT_EQ(Reported([&] { bdl::GetBuiltin(inst, cells[0]); }),
            "routine_field: no such builtin variable in this runtime");
}

TEST_F(Routines, TargetsArraysAndTheGlobalObject) {
  Value otherValue;
  CInstance* other = reinterpret_cast<CInstance*>(testobj::NewObject(OBJECT_KIND_INSTANCE, &otherValue, "obj_other"));
  EXPECT_EQ(bdl::InstanceOf(Self(), other, Undef()), nullptr);
  EXPECT_EQ(bdl::InstanceOf(Self(), other, Real(-1)), Self());
  EXPECT_EQ(bdl::InstanceOf(Self(), other, Real(-2)), other);
  EXPECT_EQ(bdl::InstanceOf(Self(), other, Real(-6)), Self());
  EXPECT_EQ(bdl::GlobalObject(), nullptr);  // before start-up sets the global object
  g_global = reinterpret_cast<CInstance*>(global);
  Code_Hooks().globalObject = [] { return g_global; };
  EXPECT_EQ(bdl::GlobalObject(), g_global);

  Value array = bdl::NewArray(2);
  EXPECT_EQ(TextOf(array), "[ undefined,undefined ]");
  bdl::SetElement(array, 0, Real(1));
  bdl::SetElement(array, 1, Str("a"));
  EXPECT_EQ(TextOf(array), "[ 1,\"a\" ]");
}

double g_propertyStored = 0;
RValue& PropertyGetter(CInstance*, CInstance*, RValue& result, int, RValue**) {
  result = g_propertyStored * 10;
  return result;
}
RValue& PropertySetter(CInstance*, CInstance*, RValue& result, int, RValue** args) {
  g_propertyStored = args[0]->val;
  return result;
}

TEST_F(Routines, MembersOfAHolderWithoutStorageAreItsOwnThenItsPrototypesAndPropertiesRunTheirCode) {
  bdl::VarCell cells[3] = {{"routine_own", -1}, {"routine_inherited", -1}, {"routine_property", -1}};
  ASSERT_TRUE(bdl::ResolveVarCells(cells, 3, nullptr));
  Value holderValue, baseValue;
  TdObjectBase* holder = testobj::NewObject(OBJECT_KIND_STRUCT, &holderValue);
  TdObjectBase* base = testobj::NewObject(OBJECT_KIND_STRUCT, &baseValue);
  holder->SetPrototype(base);
  testobj::SetMember(base, "routine_inherited", Real(5));
  testobj::SetMember(holder, "routine_own", Str("mine"));
  Value prop;
  prop.ConstructFromObject(Property_Create(nullptr, PropertyGetter, PropertySetter));
  testobj::SetMember(holder, "routine_property", prop);
  auto* h = reinterpret_cast<CInstance*>(holder);

  EXPECT_EQ(TextOf(bdl::GetVar(h, cells[0])), "mine");
  EXPECT_EQ(bdl::GetVar(h, cells[1]).val, 5.0);
  bdl::SetVar(h, cells[0], Real(2));
  bdl::SetVar(h, cells[1], Real(6));  // a new own member; the prototype's stays
  EXPECT_EQ(bdl::GetVar(h, cells[0]).val, 2.0);
  // A value that owns nothing over another: the new kind and attributes replace the old.
  bdl::SetVar(h, cells[0], Bool(true));
  EXPECT_EQ(bdl::GetVar(h, cells[0]).kind, uint32_t(VALUE_BOOL));
  // A read into a value holding a string lets the string go.
  Value into = Str("held");
  bdl::GetVar(h, cells[0], into);
  EXPECT_EQ(into.kind, uint32_t(VALUE_BOOL));
  EXPECT_EQ(into.val, 1.0);
  EXPECT_EQ(testobj::MemberText(holder, "routine_inherited"), "6");
  EXPECT_EQ(testobj::MemberText(base, "routine_inherited"), "5");
  // A property member is read and written through its getter and setter, not replaced.
  bdl::SetVar(h, cells[2], Real(3));
  EXPECT_EQ(g_propertyStored, 3.0);
  EXPECT_EQ(bdl::GetVar(h, cells[2]).val, 30.0);
  Value read;
  bdl::GetVar(h, cells[2], read);
  EXPECT_EQ(read.val, 30.0);
}

}  // namespace
