// Variable push and pop instructions by target, their messages, the entry checks of the tagged
// stack, and the extended instructions.
#include "runtime/variables/variable_access.h"
#include "runtime/vm/vm_format.h"
#include "tests/vm/vm_fixture.h"

namespace {

class Variables : public VMTest {};

TEST_F(Variables, ReadsOfNothingStopWithTheirMessages) {
  const std::string name2 = Variable_GetName(2), name4 = Variable_GetName(4);
  EXPECT_EQ(Error(Unit("push.v local.#2\nret.v", 0, 3)),
            "Variable <unknown_object>." + name2 + "(2, -2147483648) not set before reading it.");
  EXPECT_EQ(Error(Unit("push.l.v local.#4\nret.v", 0, 1)),
            "local variable " + name4 + "(4) not set before reading it.");
  int32_t neverSet = Variable_GetOrAddId("never_set");
  EXPECT_EQ(Error("push.g.v global.never_set\nret.v"),
            "global variable name 'never_set' index (" + std::to_string(neverSet) + ") not set before reading it.");
  // No instance leaves the result unset: the not-set text comes first.
  EXPECT_EQ(Error("push.v noone.hp\nret.v"),
            "Variable <unknown_object>.hp(" + std::to_string(Variable_GetOrAddId("hp")) +
                ", -2147483648) not set before reading it.");
  EXPECT_NE(Error("push.v unset.hp\nret.v").find("not set before reading it."), std::string::npos);
  EXPECT_EQ(Error("push.b.v builtin.#9999\nret.v"),
            "DoPushBuiltin :: variable index is out of range 9999 max is " +
                std::to_string(g_BuiltinVariableCount));
  // An instance variable read without an instance is refused rather than read through null.
  EXPECT_EQ(Error("push.b.v builtin.x\nret.v"), "DoPushBuiltin :: instance variable x read without an instance");
}

TEST_F(Variables, ArgumentsOutsideTheCallReadUndefinedAndCannotBeSet) {
  CCode* read = Unit("push.v args.argument5\nret.v");
  Value r = Run(read, {Take(Real(1)), Take(Real(2)), Take(Real(3))});
  EXPECT_EQ(r.kind, VALUE_UNDEFINED);
  CCode* write = Unit("push.d 1\nconv.d.v\npop.v.v args.argument5");
  EXPECT_EQ(Error(write, {Take(Real(1))}), "Pop :: Execution Error - Variable set failed argument5 - read only variable?");
}

TEST_F(Variables, StoresTypeTheirValueByWhereItLies) {
  Value self;
  TdObjectBase* obj = testobj::NewObject(OBJECT_KIND_STRUCT, &self);
  auto* s = reinterpret_cast<CInstance*>(obj);
  // Value on top (first type i): an int64 becomes a real. Value below (first type v): int64.
  Run(Unit("push.l 5\npop.i.l self.a"), {}, s);
  Run(Unit("push.l 6\npop.v.l self.b"), {}, s);
  Run(Unit("push.b true\npop.v.b self.c"), {}, s);
  Value a = Run(Unit("push.v self.a\nret.v"), {}, s);
  Value b = Run(Unit("push.v self.b\nret.v"), {}, s);
  Value c = Run(Unit("push.v self.c\nret.v"), {}, s);
  EXPECT_EQ(a.kind, VALUE_REAL);
  EXPECT_EQ(a.val, 5.0);
  EXPECT_EQ(b.kind, VALUE_INT64);
  EXPECT_EQ(b.v64, 6);
  EXPECT_EQ(c.kind, VALUE_BOOL);
  EXPECT_EQ(Error(Unit("push.f 1\npop.v.f self.d"), {}, s), "Pop :: Execution Engine");
}

TEST_F(Variables, StackAndContainerTargets) {
  Value st;
  TdObjectBase* obj = Struct_CreateNew(&st);
  testobj::SetMember(obj, "hp", Real(4));
  // -9: the struct on the stack is read and written; -10: container and key.
  Value r = Run(Unit(R"(
    push.v argscope.#0
    push.v stack.hp
    push.d 1
    add.d.v
    push.v argscope.#0
    pop.v.v stack.hp
    push.ds "hp"
    conv.ds.v
    push.v argscope.#0
    push.v container.#0
    ret.v
  )", 1), {Copy(st)});
  EXPECT_EQ(r.val, 5.0);
  Value arr = ArrayOf({P(Real(7)), P(Real(8))});
  Value e = Run(Unit("push.d 1\nconv.d.v\npush.v argscope.#0\npush.v container.#0\nret.v", 1), {Copy(arr)});
  EXPECT_EQ(e.val, 8.0);
  // The removal form deletes a struct member and pushes the delete hook's result.
  obj->SetMemberReal("mp", 1, MEMBER_ATTR_ALL);
  Value deleted = Run(Unit(R"(
    push.ds "mp"
    conv.ds.v
    push.v argscope.#0
    pop.v.~ container.#0
    ret.v
  )", 1), {Copy(st)});
  EXPECT_EQ(deleted.kind, VALUE_BOOL);
  EXPECT_EQ(deleted.val, 1.0);
  EXPECT_EQ(testobj::MemberText(obj, "mp"), "<absent>");
  EXPECT_EQ(Error(Unit("push.v argscope.#0\npush.v stack.hp\nret.v", 1), {Take(Undef())}),
            "Variable undefined.hp(" + std::to_string(Variable_GetOrAddId("hp")) + ", -2147483648) cannot be resolved.");
}

// Self and other may be structs (inside `with` over one, in a method bound to one): every target
// that names them, by number on the stack too, reads and writes the struct's own members, an
// instance variable's name among them, and never an instance's fields (a struct is far smaller
// than an instance: under the address sanitizer a read past its end stops the run).
TEST_F(Variables, AStructSelfOrOtherIsReadAndWrittenAsTheStructItIs) {
  Value selfValue, otherValue, withValue;
  TdObjectBase* self = Struct_CreateNew(&selfValue);
  TdObjectBase* other = Struct_CreateNew(&otherValue);
  TdObjectBase* visited = Struct_CreateNew(&withValue);
  testobj::SetMember(self, "hp", Real(4));
  testobj::SetMember(self, "x", Real(7));
  testobj::SetMember(other, "hp", Real(9));
  testobj::SetMember(visited, "hp", Real(5));
  Script("bound_hp", "push.d -1\nconv.d.v\npush.v stack.hp\nret.v", 0);
  auto run = [&](const std::string& text) {
    Value result;
    std::string error = Reported([&] {
      VM_Execute(Unit(text, 1, 1), reinterpret_cast<CInstance*>(self), reinterpret_cast<CInstance*>(other), &result,
                 nullptr, 1, &withValue);
    });
    EXPECT_EQ(error, "") << text;
    return result.Kind() == VALUE_REAL ? result.val : -1000.0;
  };
  auto onStack = [](int target, const char* name) {
    return "push.d " + std::to_string(target) + "\nconv.d.v\npush.v stack." + name + "\nret.v";
  };
  auto asContainer = [](int target, const char* name) {
    return std::string("push.ds \"") + name + "\"\nconv.ds.v\npush.d " + std::to_string(target) +
           "\nconv.d.v\npush.v container.#0\nret.v";
  };
  // The body in `with` over the struct given as argument 0 (on the stack, target -9); the run gives
  // the value the body left.
  auto inWith = [](const std::string& body) {
    return "push.v argscope.#0\npush.i -9\npushenv done\nbody:\n" + body + "pop.v.v local.#0\npopenv body\ndone:\npush.v local.#0\nret.v";
  };
  const std::string stackSelfHp = "push.d -1\nconv.d.v\npush.v stack.hp\n";
  struct Read {
    const char* what;
    std::string code;
    double expected;
  } reads[] = {
      {"self", "push.v self.hp\nret.v", 4},
      {"other", "push.v other.hp\nret.v", 9},
      {"-1 on the stack", onStack(-1, "hp"), 4},
      {"-6 on the stack", onStack(-6, "hp"), 4},
      {"-2 on the stack", onStack(-2, "hp"), 9},
      {"-1 on the stack, an instance variable's name", onStack(-1, "x"), 7},
      {"-1 as a container", asContainer(-1, "hp"), 4},
      {"-6 as a container", asContainer(-6, "hp"), 4},
      {"-2 as a container", asContainer(-2, "hp"), 9},
      {"builtin target, an instance variable's name", "push.v builtin.x\nret.v", 7},
      {"self, an instance variable's name", "push.v self.x\nret.v", 7},
      {"with over a struct: self", inWith(stackSelfHp), 5},
      {"with over a struct: other", inWith("push.d -2\nconv.d.v\npush.v stack.hp\n"), 4},
      {"with over self", "push.i -1\npushenv done\nbody:\n" + stackSelfHp + "pop.v.v local.#0\npopenv body\ndone:\n"
                         "push.v local.#0\nret.v", 4},
      {"a method bound to a struct", "push.i @bound_hp\nconv.i.v\npush.v argscope.#0\ncall.i method 2\n"
                                     "pop.v.v local.#0\npush.i.i -1\nconv.i.v\npush.v local.#0\ncall.v 0\nret.v", 5},
  };
  for (const Read& r : reads) EXPECT_EQ(run(r.code), r.expected) << r.what;

  struct Write {
    const char* what;
    std::string code;
    TdObjectBase* holder;
    const char* member;
  } writes[] = {
      {"self", "push.d 1\nconv.d.v\npop.v.v self.mp\npush.d 0\nconv.d.v\nret.v", self, "mp"},
      {"other", "push.d 2\nconv.d.v\npop.v.v other.mp\npush.d 0\nconv.d.v\nret.v", other, "mp"},
      {"builtin target, an instance variable's name", "push.d 3\nconv.d.v\npop.v.v builtin.y\npush.d 0\nconv.d.v\nret.v",
       self, "y"},
      {"with over a struct", inWith("push.d 4\nconv.d.v\npop.v.v self.y\npush.d 0\nconv.d.v\n"), visited, "y"},
  };
  double value = 1;
  for (const Write& w : writes) {
    run(w.code);
    EXPECT_EQ(testobj::MemberText(w.holder, w.member), std::to_string(int(value++))) << w.what;
  }
  EXPECT_EQ(testobj::MemberText(self, "hp"), "4");
  EXPECT_EQ(testobj::MemberText(visited, "mp"), "<absent>");
}

TEST_F(Variables, ArgumentScopeWalksTheOuterLocals) {
  // locals -> outer link -> scope whose slot 0 is an arguments object holding 11 and 12.
  Value argsObject;
  RValue values[2];
  values[0].ConstructFromDouble(11);
  values[0].flags = 0;
  values[1].ConstructFromDouble(12);
  values[1].flags = 0;
  Value method;
  Method_CreateEmptyValue(&method);
  Arguments_Create(&argsObject, static_cast<CScriptRef*>(method.pObj), 2, values, true);
  TdObjectBase* outer = Locals_Create(1);
  GC_KeepAlive(outer);
  outer->slots[0] = argsObject;
  TdObjectBase* locals = Locals_Create(0);
  GC_KeepAlive(locals);
  locals->SetPrototype(outer);
  CCode* read = Unit("push.v argscope.#257\nret.v");  // slot 1, one link out
  Value r;
  VM_Execute(read, nullptr, nullptr, &r, locals, 0, nullptr);
  EXPECT_EQ(r.val, 12.0);
  // A scope that is not there stops the read (and the store) with the store's message.
  CCode* tooFar = Unit("push.v argscope.#513\nret.v");  // slot 1, two links out
  std::string error = Reported([&] { VM_Execute(tooFar, nullptr, nullptr, &r, locals, 0, nullptr); });
  EXPECT_EQ(error, "Unable to find any instance for argument scope '1 / 2'");
  CCode* store = Unit("push.d 1\nconv.d.v\npop.v.v argscope.#770");
  error = Reported([&] { VM_Execute(store, nullptr, nullptr, &r, locals, 0, nullptr); });
  EXPECT_EQ(error, "Unable to find any instance for argument scope '2 / 3'");
}

TEST_F(Variables, PopzReleasesAndChecksItsEntry) {
  EXPECT_EQ(Error(Unit("push.v local.#0\npopz.v", 0, 1)).rfind("Variable", 0), 0u);
  EXPECT_EQ(Error("push.i.i 1\npopz.v"), "Stack entry :: expected a variable entry");
  EXPECT_EQ(Error("popz.d"), "Stack underflow :: no double entry left in the frame");
  // A popz past the entries a function pushed cannot reach its caller's stack or frame.
  Value r = Run(R"(
    push.d 2
    conv.d.v
    push.ds "s"
    popz.ds
    ret.v
  )");
  EXPECT_EQ(r.val, 2.0);
}

TEST_F(Variables, DupAndMoveRearrangeEntries) {
  // dup of two 8-byte entries, a swap of ints, and the move form putting the top entry deeper.
  Value r = Run(R"(
    push.d 1
    push.d 2
    dup.d 1
    add.d.d
    conv.d.v
    push.i 10
    push.i 20
    dup.i swap 1 1
    sub.i.i
    conv.i.v
    add.v.v
    push.d 1000
    conv.d.v
    pop.e.v 4 0
    sub.v.v
    ret.v
  )");
  // (1 + 2) + (20 - 10) once the ints are swapped = 13; the move puts the 1000 below the 13.
  EXPECT_EQ(r.val, 1000.0 - 13.0);
  EXPECT_EQ(Error("push.i 1\ndup.v 0"), "DoDup :: 1 entries of type 5 are not on the stack");
  EXPECT_EQ(Error("push.d 1\nconv.d.v\npush.i 1\ndup.i swap 1 1"), "DoDup :: swap of 1 and 1 entries of type 2");
}

// ---- extended instructions -----------------------------------------------------------------------

TEST_F(Variables, ChkindexLimits) {
  EXPECT_EQ(Run("push.i 31999\nchkindex\nconv.i.v\nret.v").val, 31999.0);
  EXPECT_EQ(Error("push.i 32000\nchkindex"), "Array index must be < 32000");
  EXPECT_EQ(Error("push.i -1\nchkindex"), "Array index must be positive");
}

TEST_F(Variables, PushacGrowsTheArrayAndPopafWritesTheNestedElement) {
  Value arr = ArrayOf({P(Real(1)), P(Real(2))});
  // a[5][1] = 9 for a held in local 0.
  Value r = Run(Unit(R"(
    push.v argscope.#0
    pop.v.v local.#0
    push.d 9
    conv.d.v
    push.v local.#0
    push.i 5
    pushac
    push.i 1
    popaf
    push.v local.#0
    ret.v
  )", 1, 1), {Copy(arr)});
  ASSERT_EQ(r.kind, VALUE_ARRAY);
  ArrayRecord* a = r.pArray;
  ASSERT_EQ(a->length, 6);
  for (int i = 2; i < 5; ++i) EXPECT_EQ(a->items[i].kind, VALUE_UNDEFINED) << i;
  ASSERT_EQ(a->items[5].kind, VALUE_ARRAY);
  ASSERT_EQ(a->items[5].pArray->length, 2);
  EXPECT_EQ(a->items[5].pArray->items[1].val, 9.0);
  // A pointer value that pushac did not make is refused.
  EXPECT_EQ(Error("push.d 1\nconv.d.v\npush.d 2\nconv.d.v\npush.i 0\npopaf"), "Array setup incorrect");
  EXPECT_EQ(Error("push.d 1\nconv.d.v\npush.i 0\npushac"), "variable is not an array");
}

TEST_F(Variables, NullishReferencesAndStaticMarks) {
  EXPECT_EQ(Run("push.d 0\nconv.d.v\nisnullish\nconv.i.v\nret.v").val, 0.0);
  Value undef = Run(Unit("push.v argscope.#0\nisnullish\nconv.i.v\nret.v", 1), {Take(Undef())});
  EXPECT_EQ(undef.val, 1.0);
  Value ref = Run("pushref.i 0x03000010\nret.v");
  ASSERT_EQ(ref.kind, VALUE_REF);
  EXPECT_EQ(RValue_RefType(ref), 0x01000003);
  EXPECT_EQ(RValue_RefIndex(ref), 16);
  CCode* once = Unit(R"(
      isstaticok
      bt done
      setstatic
      push.d 1
      conv.d.v
      ret.v
    done:
      push.d 2
      conv.d.v
      ret.v
  )");
  EXPECT_EQ(Run(once).val, 1.0);
  EXPECT_EQ(Run(once).val, 2.0);
  EXPECT_EQ(Error(".word 0xff0ffff0"), "Unhandled break instruction 0000fff0");
}

TEST_F(Variables, BreakpointsRunTheInstructionTheyCoverAndWeighTheirCondition) {
  static int pauses = 0;
  static double conditionValue = 0;
  static bool conditionOk = true;
  VM_Hooks().debuggerServerExists = [] { return true; };
  VM_Hooks().debugPauseLoop = [] { ++pauses; };
  VM_Hooks().breakpointConditionsEnabled = [] { return true; };
  VM_Hooks().evaluateCondition = [](const void*, int32_t, double* out) {
    *out = conditionValue;
    return conditionOk;
  };
  CCode* code = Unit("push.d 5\nconv.d.v\nret.v");
  auto* covered = reinterpret_cast<uint32_t*>(code->vmBuffer->bytes);
  static const char condition[] = "condition";
  ASSERT_TRUE(Breakpoint_Add(covered, condition, 9));
  struct Row {
    double value;
    bool ok;
    int pauses;
  } rows[] = {{0.5, true, 0}, {0.6, true, 1}, {0.0, false, 1}};
  for (const Row& r : rows) {
    pauses = 0;
    conditionValue = r.value;
    conditionOk = r.ok;
    EXPECT_EQ(Run(code).val, 5.0);
    EXPECT_EQ(pauses, r.pauses) << r.value << " " << r.ok;
    EXPECT_EQ(*covered, VM_BREAKPOINT_WORD);  // patched again after the covered instruction
  }
  Breakpoint_Remove(covered);
  EXPECT_EQ(*covered & 0xff000000u, 0xc0000000u);
  // A stray break word no breakpoint covers is passed over.
  EXPECT_EQ(Run("break\npush.d 3\nconv.d.v\nret.v").val, 3.0);
  Breakpoint_ResetAll();
}

}  // namespace
