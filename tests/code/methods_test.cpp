// Calls of method values, `new` with constructors, instanceof, struct literals, accessors and
// arguments objects.
#include <memory>

#include "runtime/code/arguments.h"
#include "runtime/code/code_unit.h"
#include "runtime/core/core_hooks.h"
#include "tests/code/object_model_fixture.h"

namespace {

// What the last recorded call received. An argc of -1 means nothing has run since the reset, while
// calls adds up over a whole test.
struct Seen {
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  int argc = -1;
  std::vector<std::string> args;
  int calls = 0;
};
Seen g_seen;

// Stands for a compiled script and answers 42; RecordBuiltin answers 7, so the result tells which
// kind of routine a call reached. The argument list is cleared first, so it describes the latest
// call alone.
RValue& RecordScript(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  g_seen.self = self;
  g_seen.other = other;
  g_seen.argc = argc;
  g_seen.args.clear();
  for (int i = 0; i < argc; ++i) g_seen.args.push_back(TextOf(*argv[i]));
  ++g_seen.calls;
  result = 42.0;
  return result;
}
// Builtins get their arguments as one contiguous array, scripts as an array of pointers. This
// builds the pointers, lets RecordScript do the recording, then replaces its 42 with 7.
void RecordBuiltin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  RValue* ptrs[8];
  for (int i = 0; i < argc && i < 8; ++i) ptrs[i] = &args[i];
  RecordScript(self, other, result, argc, ptrs);
  result = 7.0;
}
// A constructor: self.x = argument 0.
RValue& PointCtor(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  // This also sets result to 42, yet the tests of `new` expect the struct itself, so the value a
  // constructor returns does not replace the object made.
  RecordScript(self, other, result, argc, argv);
  testobj::SetMember(reinterpret_cast<TdObjectBase*>(self), "x", bdl::Arg(argc, argv, 0));
  return result;
}

// Reads two arguments, as builtins do, whatever the count.
void SecondReal(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // It reads args[1] without looking at the count, so whoever calls it must provide an unset
  // second entry when one argument is passed.
  result = TdGR(args, 0) + TdGR(args, 1);
}

// Gives a test two fresh structs to pass as self and other, and an empty record, so a pointer
// found in g_seen comes from that test's own calls.
class Methods : public ObjectModelTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, before any struct is made.
    ObjectModelTest::SetUp();
    g_seen = Seen{};
    a = NewStruct(aValue);
    b = NewStruct(bValue);
  }
  Value aValue, bValue;
  // Plain pointers to the structs held by aValue and bValue, for comparing identities and for the
  // casts to an instance.
  TdObjectBase* a = nullptr;
  TdObjectBase* b = nullptr;
};

TEST_F(Methods, BoundMethodRunsWithItsSelfAndTheCallersSelfAsOther) {
  Value bound, result;
  Method_CreateValue(&bound, RecordScript, a);
  Value arg = Str("hit");
  RValue* argv[] = {&arg};
  // The bound struct replaces the caller's self, and that self moves to other: the routine sees
  // self = a and other = b.
  Code_CallMethod(AsInst(b), AsInst(b), &result, 1, &bound, argv);
  EXPECT_EQ(g_seen.self, AsInst(a));
  EXPECT_EQ(g_seen.other, AsInst(b));
  EXPECT_EQ(g_seen.args, std::vector<std::string>{"hit"});
  EXPECT_EQ(result.val, 42.0);

  // A native routine bound to A, through the callback path of builtins.
  Value native;
  testobj::NewNativeMethod(&native, RecordBuiltin);
  // The native method is made without a bound self here, so the binding is written straight into
  // the script reference.
  static_cast<CScriptRef*>(native.pObj)->boundSelf.ConstructFromObject(a);
  // Code_CallValue returns 0 when the call was made and 1 when the value cannot be called, as with
  // the string "hit" below. Its argument count comes after the callee, where Code_CallMethod has
  // it before.
  EXPECT_EQ(Code_CallValue(AsInst(b), AsInst(b), &result, &native, 0, nullptr), 0);
  EXPECT_EQ(g_seen.self, AsInst(a));
  EXPECT_EQ(g_seen.other, AsInst(b));
  EXPECT_EQ(Code_CallValue(AsInst(b), AsInst(b), &result, &arg, 0, nullptr), 1);

  // Unbound: the caller's self.
  Value unbound;
  Method_CreateValue(&unbound, RecordScript, nullptr);
  // With nothing bound, self and other arrive as the caller passed them.
  Code_CallMethod(AsInst(b), AsInst(a), &result, 0, &unbound, nullptr);
  EXPECT_EQ(g_seen.self, AsInst(b));
  EXPECT_EQ(g_seen.other, AsInst(a));
}

TEST_F(Methods, ABuiltinCalledWithTooFewArgumentsReadsTheMissingOnesAsUnset) {
  BuiltinFunction_Register("second_real", SecondReal, 2, 0);
  Value byIndex = Real(BuiltinIndex("second_real")), result;
  Value one = Real(1);
  // There is no second pointer to read here, so the call itself must supply the unset entry.
  RValue* argv[] = {&one};
  const std::string error =
      Reported([&] { Code_CallMethod(AsInst(a), AsInst(b), &result, 1, &byIndex, argv); });
  // The message counts arguments from 1, so "argument 2" is args[1].
  EXPECT_NE(error.find("argument 2 incorrect type"), std::string::npos) << error;
}

TEST_F(Methods, ABuiltinCalledThroughTheCoreWithTooFewArgumentsReadsTheMissingOnesAsUnset) {
  // The core's own call of a method value (what runs while the code layer's is not installed):
  // the entry after the one argument is the caller's, never the builtin's second argument.
  Value native, result;
  testobj::NewNativeMethod(&native, SecondReal);
  // Were the 5 visible to the one-argument call, the sum would come out as 6 and no error would be
  // raised.
  Value stack[2] = {Real(1), Real(5)};
  const std::string error = Reported([&] { core_default::CallValue(AsInst(a), AsInst(b), &result, &native, 1, stack); });
  EXPECT_NE(error.find("argument 2 incorrect type"), std::string::npos) << error;
  // With both arguments passed it reads both.
  EXPECT_EQ(core_default::CallValue(AsInst(a), AsInst(b), &result, &native, 2, stack), 0);
  EXPECT_EQ(result.val, 6.0);
}

TEST_F(Methods, NumbersCallBuiltinsAndScriptsOrReportInvalidIndices) {
  BuiltinFunction_Register("record", RecordBuiltin, -1, 0);
  int32_t script = AddScript("bdl_Script_record", 0, RecordScript);
  Value result;
  // A real, an int32 and a script reference are all accepted as callees. The results 7 and 42
  // confirm that the builtin index and the script id reach different routines.
  Value byIndex = Real(BuiltinIndex("record"));
  Code_CallMethod(AsInst(a), AsInst(b), &result, 0, &byIndex, nullptr);
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.self, AsInst(a));
  EXPECT_EQ(result.val, 7.0);
  Value byScript = I32(script);
  Code_CallMethod(AsInst(a), AsInst(b), &result, 0, &byScript, nullptr);
  EXPECT_EQ(g_seen.calls, 2);
  EXPECT_EQ(result.val, 42.0);
  Value scriptRef = Ref(script, REFTYPE_SCRIPT);
  Code_CallMethod(AsInst(a), AsInst(b), &result, 0, &scriptRef, nullptr);
  EXPECT_EQ(g_seen.calls, 3);

  // Numbers that match no function are reported with the index as given, while values that are
  // neither numbers nor functions get the "not a method" text. A reference counts as callable by
  // its type: the script reference above works, the sprite one does not.
  const struct {
    Value callee;
    const char* message;
  } bad[] = {
      {Real(-1), "attempting to call invalid function with script index -1"},
      {I64(5000), "attempting to call invalid function with script index 5000"},
      {Real(100000 + 77), "attempting to call invalid function with script index 100077"},
      {Ref(3, REFTYPE_SPRITE), "argument is not a method, unable to call"},
      {Str("fn"), "argument is not a method, unable to call"},
      {aValue, "argument is not a method, unable to call"},
  };
  for (const auto& c : bad) {
    // Preset to 5 so that any write to the result by a refused call would show.
    Value r = Real(5);
    EXPECT_EQ(Reported([&] { Code_CallMethod(AsInst(a), AsInst(b), &r, 0, const_cast<Value*>(&c.callee), nullptr); }),
              c.message);
    EXPECT_EQ(r.val, 5.0) << "result unchanged";
  }
  // With errors suppressed both reports are made and the call is skipped.
  Error_SetSuppressed(true);
  Value minusOne = Real(-1), r;
  // A suppressed report returns instead of throwing, so control goes on from the invalid index
  // report to the second one, and the last report is the later text.
  Code_CallMethod(AsInst(a), AsInst(b), &r, 0, &minusOne, nullptr);
  EXPECT_STREQ(Error_LastReport(), "argument is not a method, unable to call");
  Error_SetSuppressed(false);
  // Still the three good calls from the top of the test; no refused callee ran anything.
  EXPECT_EQ(g_seen.calls, 3);
}

TEST_F(Methods, NewBuildsOnTheStaticStructAndRestoresTheSharedBinding) {
  // The record is added before the method value is made, because the static struct takes its class
  // name from the record.
  int32_t ctorId = AddScript("bdl_Script_Point", 0x80000000u, PointCtor);
  // The start-up binder: global.Point = method(global, PointCtor).
  Value ctor;
  Method_CreateValue(&ctor, PointCtor, global);
  // `new` with a script id finds the constructor through this global member. The record is named
  // bdl_Script_Point and the member just Point.
  testobj::SetMember(global, "Point", ctor);
  TdObjectBase* statics = static_cast<CScriptRef*>(ctor.pObj)->staticStruct;
  ASSERT_NE(statics, nullptr);
  EXPECT_STREQ(statics->className, "bdl_Script_Point");

  // Runs the same checks with the method value and then with the script id. Null stands for the
  // id, which is made inside the loop, and the cast lets the list deduce one element type.
  for (Value* c : {&ctor, static_cast<Value*>(nullptr)}) {
    Value byId = Real(ctorId);
    Value x = Real(3);
    Value made;
    // The callee comes first and the constructor's own arguments follow. The caller's self, a,
    // becomes the constructor's other.
    Call("@@NewBDLObject@@", made, AsInst(a), AsInst(b), {c ? c : &byId, &x});
    ASSERT_TRUE(made.Kind() == VALUE_OBJECT && made.pObj);
    // Objects made by either route share the static struct as their prototype.
    EXPECT_EQ(made.pObj->prototype, statics);
    EXPECT_EQ(g_seen.self, AsInst(made.pObj));
    EXPECT_EQ(g_seen.other, AsInst(a));
    EXPECT_EQ(testobj::MemberText(made.pObj, "x"), "3");
    // The global method value still runs with its own bound self.
    EXPECT_EQ(testobj::MethodBoundSelf(ctor), global);
    // An ordinary call after `new` must see the global object again; a binding left on the new
    // struct would make later calls write to it.
    Value r;
    Code_CallMethod(AsInst(a), AsInst(b), &r, 0, &ctor, nullptr);
    EXPECT_EQ(g_seen.self, AsInst(global));
  }
}

// A script record named as the script is (no "bdl_Script_" before it) finds its constructor too.
TEST_F(Methods, NewFindsTheConstructorOfAScriptByItsPlainName) {
  const int32_t ctorId = AddScript("Segment", 0x80000000u, PointCtor);
  Value ctor;
  // Not bound to anything, unlike the Point test, so here the self of the constructor can come
  // only from `new`.
  Method_CreateValue(&ctor, PointCtor, nullptr);
  testobj::SetMember(global, "Segment", ctor);
  Value byId = Real(ctorId), x = Real(7), made;
  Call("@@NewBDLObject@@", made, AsInst(a), AsInst(b), {&byId, &x});
  ASSERT_TRUE(made.Kind() == VALUE_OBJECT && made.pObj);
  EXPECT_EQ(g_seen.self, AsInst(made.pObj));
  EXPECT_EQ(testobj::MemberText(made.pObj, "x"), "7");
}

TEST_F(Methods, NewReportsWhatCannotBeConstructed) {
  Value plain;
  // RecordScript belongs to no constructor script in this test, so its method value can be called
  // but not constructed.
  Method_CreateValue(&plain, RecordScript, nullptr);
  Value num = Real(4);
  Value unset = Unset();
  EXPECT_EQ(Reported([&] { Value r; Call("@@NewBDLObject@@", r, AsInst(a), AsInst(b), {&plain}); }),
            "target function for 'new' must be a constructor");
  // The refusal comes before the routine is entered, so nothing was recorded.
  EXPECT_EQ(g_seen.calls, 0);
  EXPECT_EQ(Reported([&] { Value r; Call("@@NewBDLObject@@", r, AsInst(a), AsInst(b), {&num}); }),
            "Trying to construct something that isn't a function");
  EXPECT_EQ(Reported([&] { Value r; Call("@@NewBDLObject@@", r, AsInst(a), AsInst(b), {&unset}); }),
            "Trying to find a constructor which does not exist");
  // @@new@@ and @@NewBDLObject@@ word the same mistakes differently: the number 4 is "not an
  // object" here and "not a function" above.
  EXPECT_EQ(Reported([&] { Value r; Call("@@new@@", r, AsInst(a), AsInst(b), {&num}); }),
            "Trying to construct something which isn't an object");
  EXPECT_EQ(Reported([&] { Value r; Call("@@new@@", r, AsInst(a), AsInst(b), {&plain}); }),
            "Trying to construct something that does not have a constructor");

  // The bytecode `new` of a constructible native function makes a plain "Object" struct.
  Value fn;
  fn.ConstructFromObject(Function_CreateNative(RecordBuiltin, 0, true));
  Value r;
  Call("@@new@@", r, AsInst(a), AsInst(b), {&fn});
  ASSERT_EQ(r.Kind(), VALUE_OBJECT);
  EXPECT_STREQ(r.pObj->className, "Object");
}

TEST_F(Methods, InstanceOf) {
  TdObjectBase* fn = Function_CreateNative(RecordBuiltin, 0, true);
  Value fnValue;
  fnValue.ConstructFromObject(fn);
  Value protoValue;
  TdObjectBase* proto = NewStruct(protoValue);
  // Slot 0 of a function holds the prototype that instanceof looks for. Room is reserved and the
  // count raised before the slot is written.
  Object_EnsureSlots(fn, 1);
  fn->slotCount = 1;
  fn->slots[0].ConstructFromObject(proto);
  Value inst;
  TdObjectBase* obj = NewStruct(inst);
  // This link is what makes obj an instance of fn. Struct a lacks it and gives 0.
  obj->SetPrototype(proto);
  Value r;
  // The function comes first and the object second, the reverse of how the operator is written.
  Call("@@instanceof@@", r, AsInst(a), AsInst(b), {&fnValue, &inst});
  EXPECT_EQ(r.Kind(), VALUE_BOOL);
  EXPECT_EQ(r.val, 1.0);
  Call("@@instanceof@@", r, AsInst(a), AsInst(b), {&fnValue, &aValue});
  EXPECT_EQ(r.val, 0.0);

  Value num = Real(1), unset = Unset(), script;
  Method_CreateValue(&script, RecordScript, nullptr);
  // A row keeps one operand valid and spoils the other, so the message can be tied to that
  // operand. A plain struct and a script method both fail as functions, told apart by (2) and (1).
  const struct {
    Value* rhs;
    Value* lhs;
    const char* message;
  } cases[] = {
      {&num, &inst, "Trying to look for instances of something which isn't an object"},
      {&aValue, &inst, "Trying to find instances of something which isn't a function (2)"},
      {&script, &inst, "Trying to find instances of something which isn't a function (1)"},
      {&fnValue, &unset, "lhs of instanceof does not exist"},
      {&unset, &inst, "rhs of instanceof does not exist"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Reported([&] { Value res; Call("@@instanceof@@", res, AsInst(a), AsInst(b), {c.rhs, c.lhs}); }),
              c.message);
  // fn is still a function but now has no prototype to look for, which is reported with the
  // left-hand side text.
  fn->slots[0].SetUndefined();
  EXPECT_EQ(Reported([&] { Value res; Call("@@instanceof@@", res, AsInst(a), AsInst(b), {&fnValue, &inst}); }),
            "Left-hand side of instanceof is not an object");
}

// Accessor routines over a "hidden" member of self.
void GetHidden(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  RValue v;
  // The local is set to undefined before the lookup writes to it, and released once its value has
  // been assigned to the result.
  v.ConstructUndefined();
  Objects().getMember(reinterpret_cast<TdObjectBase*>(self), "hidden", &v);
  RValue::Assign(result, v);
  RValue::FreeIfOwning(v);
  // The factor makes the getter visible: a stored 4 reads back as 40, which a plain member read
  // would not give.
  result = result.val * 10;
}
void SetHidden(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
  // Self is the struct the property is set on, so the value lands in that struct's own "hidden"
  // member.
  testobj::SetMember(reinterpret_cast<TdObjectBase*>(self), "hidden", args[0]);
}

TEST_F(Methods, StructLiteralsAndAccessorProperties) {
  Value n1 = Str("hp"), v1 = Real(10), n2 = Str("name"), v2 = Str("Rez");
  Value lit;
  // Arguments are taken as name and value pairs, so they must come in even numbers and in this
  // order.
  Call("@@NewObject@@", lit, AsInst(a), AsInst(b), {&n1, &v1, &n2, &v2});
  ASSERT_EQ(lit.Kind(), VALUE_OBJECT);
  RValue own;
  Struct_GetOwn(lit.pObj, &own, "hp");
  EXPECT_EQ(own.val, 10.0);
  EXPECT_EQ(own.flags, 7u);

  Value getter, setter;
  testobj::NewNativeMethod(&getter, GetHidden);
  testobj::NewNativeMethod(&setter, SetHidden);
  Value acc;
  // The setter is passed first and the getter second.
  Call("@@NewProperty@@", acc, AsInst(a), AsInst(b), {&setter, &getter});
  ASSERT_EQ(acc.pObj->objectKind, OBJECT_KIND_ACCESSOR);
  // The attributes go on a copy, so acc keeps its own flags while the descriptor carries
  // MEMBER_ATTR_ALL.
  Value desc = acc;
  desc.flags = MEMBER_ATTR_ALL;
  EXPECT_EQ(Struct_DefineOwnProperty(lit.pObj, "power", &desc, false), 1);
  Value four = Real(4);
  // The put runs the setter instead of replacing the accessor, so 4 appears under "hidden" and the
  // read of "power" below still runs the getter.
  Struct_Put(lit.pObj, &four, "power", false);
  EXPECT_EQ(testobj::MemberText(lit.pObj, "hidden"), "4");
  Value got;
  Struct_GetPropertyValue(lit.pObj, &got, "power");
  EXPECT_EQ(got.val, 40.0);
}

// A bytecode interpreter stand-in: records what a call hands it.
struct VMSeen {
  int argc = -1;
  std::vector<std::string> args;
  std::string argumentsLength, argument2, callee;
  TdObjectBase* locals = nullptr;
} g_vm;
// Copies what it is handed into g_vm as text, because the test looks at it after the call has
// ended. Arguments are appended without clearing, so g_vm has to be reset before a call.
void FakeExecute(CInstance*, CInstance*, RValue* result, CCode*, TdObjectBase* locals, int argc,
                 RValue* args, RValue* argumentsObject) {
  g_vm.argc = argc;
  g_vm.locals = locals;
  for (int i = 0; i < argc; ++i) g_vm.args.push_back(TextOf(args[i]));
  // Checked for null, so it can also run for code that is given no arguments object.
  if (argumentsObject) {
    RValue v;
    Struct_GetProperty(argumentsObject->pObj, &v, "length");
    g_vm.argumentsLength = TextOf(v);
    // Names in the arguments object count from 0, so "2" is the third argument.
    Struct_GetProperty(argumentsObject->pObj, &v, "2");
    g_vm.argument2 = TextOf(v);
    Struct_GetProperty(argumentsObject->pObj, &v, "callee");
    g_vm.callee = v.Kind() == VALUE_OBJECT ? "function" : "none";
  }
  *result = 1.0;
}

TEST_F(Methods, BytecodeCallsPadArgumentsToTheFunctionLength) {
  Code_Hooks().vmExecute = FakeExecute;
  // Set before the call, which is then expected to hand the interpreter a locals object.
  Method_SetLocalsCount(4);
  // Structs made with an instance slot count larger than the argument object's own two slots.
  g_InstanceVariableCount = 5;
  // The method refers to this record by a plain pointer. Declared before fn, the record is
  // destroyed after it.
  std::unique_ptr<CCode> code(new CCode(0, 0));  // engine allocation: zero-filled
  code->codeFlags = 1;  // uses the arguments object
  Value fn;
  Method_CreateEmptyValue(&fn);
  auto* m = static_cast<CScriptRef*>(fn.pObj);
  m->codeRecord = code.get();
  // The declared length decides the padding: one argument against a length of 3 gives "1",
  // "undefined", "undefined", and the arguments object reports 3 as well.
  m->SetMemberReal("length", 3, 0);
  Value one = Real(1), r;
  RValue* argv[] = {&one};
  g_vm = VMSeen{};
  Code_CallMethod(AsInst(a), AsInst(b), &r, 1, &fn, argv);
  EXPECT_EQ(g_vm.argc, 3);
  EXPECT_EQ(g_vm.args, (std::vector<std::string>{"1", "undefined", "undefined"}));
  EXPECT_EQ(g_vm.argumentsLength, "3");
  EXPECT_EQ(g_vm.argument2, "undefined");
  EXPECT_EQ(g_vm.callee, "function");
  ASSERT_NE(g_vm.locals, nullptr);
  EXPECT_EQ(r.val, 1.0);
}

TEST_F(Methods, StaticStructsAreCachedPerScript) {
  int32_t id = AddScript("bdl_Script_Enemy", 0x80000000u, PointCtor);
  // An unknown id gives null and raises nothing.
  EXPECT_EQ(Script_GetStaticStruct(99999), nullptr);
  TdObjectBase* s = Script_GetStaticStruct(id);
  ASSERT_NE(s, nullptr);
  // The same pointer must come back, since objects made at different times would otherwise have
  // different prototypes.
  EXPECT_EQ(Script_GetStaticStruct(id), s);
  EXPECT_STREQ(s->className, "bdl_Script_Enemy");
  Value m;
  Method_CreateValue(&m, PointCtor, nullptr);
  // The method value is made from the routine alone, yet it reaches the struct cached under the
  // script id, and it takes on the constructor flag.
  EXPECT_EQ(static_cast<CScriptRef*>(m.pObj)->staticStruct, s);
  EXPECT_TRUE(m.pObj->flags & OBJECT_FLAG_CONSTRUCTOR);
}

}  // namespace
