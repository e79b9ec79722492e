// The same small programs as bytecode and as native routines: fib, a loop over an array, a
// struct method call, and try/catch/finally around a thrown struct give the same results and the
// same error texts.
#include "tests/vm/vm_fixture.h"
#include "tests/support/vm_programs.h"

namespace {

// The cells start at -1 and are filled in by SetUp. The enum below indexes them by position, so a
// new name has to go at the same place in both, and the count in SetUp has to follow.
bdl::VarCell g_vars[] = {{"hp", -1}, {"message", -1}, {"code", -1}};
enum { kHp, kMessage, kCode };
// Same arrangement as the variable cells: the order matches the enum below, and SetUp passes the
// length.
bdl::BuiltinCell g_fns[] = {{"max", -1}, {"string", -1}, {"@@NewObject@@", -1}, {"@@throw@@", -1}};
enum { kMax, kString, kNewObject, kThrow };

// function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }
RValue& NativeFib(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_fib", 1);
  const RValue& n = bdl::Arg(argc, argv, 0);
  if (bdl::Less(n, 2.0)) return bdl::Return(result, n);
  // Two separate results, because the first must survive the second recursive call.
  bdl::Value a, b;
  bdl::CallScript(NativeFib, self, other, a, bdl::Sub(n, 1.0));
  bdl::CallScript(NativeFib, self, other, b, bdl::Sub(n, 2.0));
  return bdl::Return(result, bdl::Add(a, b));
}

// function best(a, n) { var m = a[0]; for (var i = 1; i < n; i++) m = max(m, a[i]); return m; }
RValue& NativeBest(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_best", 1);
  RValue& a = *argv[0];
  // Element 0 is read without looking at n, so the array has to hold at least one element.
  bdl::Value m = *RValue_ArrayElementRef(&a, 0);
  for (bdl::Value i(1.0); bdl::Less(i, bdl::Arg(argc, argv, 1)); bdl::Inc(i)) {
    bdl::Value e = *RValue_ArrayElementRef(&a, RValue_ToInt32(&i));
    bdl::Value next;
    // The result goes to a separate value because m is itself an argument of the call.
    bdl::CallBuiltin(g_fns[kMax], self, other, next, m, e);
    m = next;
  }
  return bdl::Return(result, m);
}

// function hit(d) { self.hp = self.hp - d; return self.hp; }
RValue& NativeHit(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_hit", 1);
  // The subtraction is finished before the member is written, as in the bytecode version, and the
  // return reads the member again.
  bdl::SetVar(self, g_vars[kHp], bdl::Sub(bdl::GetVar(self, g_vars[kHp]), bdl::Arg(argc, argv, 0)));
  return bdl::Return(result, bdl::GetVar(self, g_vars[kHp]));
}

// try { throw {message: "boom", code: 7}; } catch (e) { r = e.message + ":" + string(e.code); }
// finally { r += "|finally"; } return r;
RValue& NativeGuarded(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_guarded", 1);
  // Declared outside the try block so that both the handler and the code after it can reach it.
  bdl::Value r;
  try {
    bdl::Value thrown, ignored;
    // Names and values alternate in reading order. The bytecode pushes the same four in reverse,
    // since its first argument ends up on top.
    bdl::CallBuiltin(g_fns[kNewObject], self, other, thrown, Str("message"), Str("boom"),
                     Str("code"), bdl::Num(7));
    bdl::CallBuiltin(g_fns[kThrow], self, other, ignored, thrown);
  } catch (TdBDLException& ex) {
    // e has to stay alive through the handler, because both member reads go through its object
    // pointer.
    bdl::Value e = bdl::Value::Adopt(ex.value);
    bdl::Value code;
    bdl::CallBuiltin(g_fns[kString], self, other, code, bdl::GetVar(reinterpret_cast<CInstance*>(e.pObj), g_vars[kCode]));
    r = bdl::Add(bdl::Add(bdl::GetVar(reinterpret_cast<CInstance*>(e.pObj), g_vars[kMessage]), Str(":")), code);
  }
  // Placed after the handler, this line plays the part of the finally block, so its text comes
  // last.
  r = bdl::Add(r, Str("|finally"));
  return bdl::Return(result, r);
}

class Programs : public VMTest {
 protected:
  // The base fixture is set up first, then the names are resolved. A failed assertion here keeps
  // the test body from running, so no native routine works with unresolved cells.
  void SetUp() override {
    VMTest::SetUp();
    ASSERT_TRUE(bdl::ResolveVarCells(g_vars, 3, nullptr));
    ASSERT_TRUE(bdl::ResolveBuiltinCells(g_fns, 4, nullptr));
  }
  // Calls the routine directly, without the interpreter, and passes the same instance as self and
  // other.
  Value Native(TScriptRoutine routine, std::vector<Value> args, CInstance* self = nullptr) {
    std::vector<RValue*> ptrs;
    // The pointers refer to elements of args, which is not resized afterwards, so they hold for
    // the whole call.
    for (Value& v : args) ptrs.push_back(&v);
    Value r;
    routine(self, self, r, int(ptrs.size()), ptrs.data());
    return r;
  }
};

const char kFib[] = VM_FIB_PROGRAM("@fib");

TEST_F(Programs, FibGivesTheSameResultAndError) {
  CCode* fib = Script("fib", kFib, 1);
  for (double n : {0.0, 1.0, 2.0, 10.0, 17.0}) {
    Value vm = Run(fib, {Take(Real(n))});
    Value native = Native(NativeFib, {Real(n)});
    EXPECT_EQ(vm.kind, VALUE_REAL);
    // The two runs check each other, so no table of Fibonacci numbers is needed.
    EXPECT_EQ(vm.val, native.val) << "fib(" << n << ")";
  }
  std::string vmError = Error(fib, {Take(Str("a"))});
  std::string nativeError = Reported([&] { Native(NativeFib, {Str("a")}); });
  // Comparing only the two errors would also pass if both were empty or wrong in the same way, so
  // the text itself is fixed once.
  EXPECT_EQ(vmError, "unable to convert string \"a\" to float");
  EXPECT_EQ(vmError, nativeError);
}

TEST_F(Programs, ArrayLoopGivesTheSameResultAndError) {
  // local.#0 is the best value so far and local.#1 the index, which starts at 1. The element is
  // pushed before the best value, so max receives them in the order the native loop uses.
  CCode* best = Script("best", R"(
      push.v argscope.#0
      push.i.i 0
      pushaf
      pop.v.v local.#0
      push.d 1
      pop.v.d local.#1
    loop:
      push.v local.#1
      push.v argscope.#1
      set.v.v lt
      bf done
      push.v argscope.#0
      push.v local.#1
      conv.v.i
      pushaf
      push.v local.#0
      call.i max 2
      pop.v.v local.#0
      push.v local.#1
      push.d 1
      add.d.v
      pop.v.v local.#1
      b loop
    done:
      push.v local.#0
      ret.v
  )", 2, 2);
  Value vm = Run(best, {Take(ArrayOf({P(Real(3)), P(Real(9)), P(Real(-2)), P(Real(7))})), Take(Real(4))});
  Value native = Native(NativeBest, {ArrayOf({P(Real(3)), P(Real(9)), P(Real(-2)), P(Real(7))}), Real(4)});
  // The largest element is in the middle, so the loop has to both replace the best value and later
  // keep it: 3, 9, 9, 9.
  EXPECT_EQ(vm.val, 9.0);
  EXPECT_EQ(vm.val, native.val);

  // The string is at index 1, where the loop first calls max, so the error arises inside the
  // builtin and not in the comparison of the index.
  std::string vmError = Error(best, {Take(ArrayOf({P(Real(3)), P(Str("x"))})), Take(Real(2))});
  std::string nativeError =
      Reported([&] { Native(NativeBest, {ArrayOf({P(Real(3)), P(Str("x"))}), Real(2)}); });
  EXPECT_NE(vmError.find("max argument"), std::string::npos) << vmError;
  EXPECT_EQ(vmError, nativeError);
}

TEST_F(Programs, StructMethodCallGivesTheSameResult) {
  Script("hit", R"(
    push.v self.hp
    push.v argscope.#0
    sub.v.v
    pop.v.v self.hp
    push.v self.hp
    ret.v
  )", 1);
  // The struct starts with hp 10 and gets the script's id as its member "hit". Each call pushes
  // the argument, then the struct twice: reading stack.hit uses up one copy and the other remains
  // for the call.
  CCode* run = Unit(R"(
    push.d 10
    conv.d.v
    push.ds "hp"
    conv.ds.v
    call.i @@NewObject@@ 2
    pop.v.v local.#0
    push.i @hit
    conv.i.v
    push.v local.#0
    pop.v.v stack.hit
    push.d 3
    conv.d.v
    push.v local.#0
    push.v local.#0
    push.v stack.hit
    call.v 1
    popz.v
    push.d 4
    conv.d.v
    push.v local.#0
    push.v local.#0
    push.v stack.hit
    call.v 1
    ret.v
  )", 0, 1);
  Value vm = Run(run);
  EXPECT_EQ(vm.kind, VALUE_REAL);
  // The struct is changed by both calls: 10 - 3 = 7, whose result is dropped, then 7 - 4 = 3.
  EXPECT_EQ(vm.val, 3.0);

  // Registered with a native routine and no bytecode, under a second name beside the bytecode
  // "hit".
  int32_t hitId = AddScript("hit_native", nullptr, NativeHit);
  Value p;
  TdObjectBase* obj = Struct_CreateNew(&p);
  testobj::SetMember(obj, "hp", Real(10));
  Value method = Real(hitId), r1, r2;
  bdl::CallMethod(reinterpret_cast<CInstance*>(obj), nullptr, r1, method, Real(3));
  bdl::CallMethod(reinterpret_cast<CInstance*>(obj), nullptr, r2, method, Real(4));
  EXPECT_EQ(r2.val, vm.val);
}

TEST_F(Programs, TryCatchFinallyAroundAThrownStructGivesTheSameResult) {
  // The hook receives the catch and finally addresses, with the catch one on top. The throw leaves
  // the straight path, so the unhook and the branch after it are not reached, and the handler does
  // its own unhook before it uses the caught struct from local.#0.
  CCode* guarded = Unit(R"(
    push.i.i fin
    conv.i.v
    push.i.i catch
    conv.i.v
    call.i @@try_hook@@ 2
    popz.v
    push.d 7
    conv.d.v
    push.ds "code"
    conv.ds.v
    push.ds "boom"
    conv.ds.v
    push.ds "message"
    conv.ds.v
    call.i @@NewObject@@ 4
    call.i @@throw@@ 1
    popz.v
    call.i @@try_unhook@@ 0
    popz.v
    b fin
  catch:
    pop.v.v local.#0
    call.i @@try_unhook@@ 0
    popz.v
    call.i @@finish_catch@@ 0
    popz.v
    push.v local.#0
    push.v stack.message
    push.ds ":"
    add.ds.v
    push.v local.#0
    push.v stack.code
    call.i string 1
    add.v.v
    pop.v.v local.#1
  fin:
    push.v local.#1
    push.ds "|finally"
    add.ds.v
    pop.v.v local.#1
    call.i @@finish_finally@@ 0
    popz.v
    push.v local.#1
    ret.v
  )", 0, 2);
  Value vm = Run(guarded);
  Value native = Native(NativeGuarded, {});
  // Stops the test if the kind is wrong, since the lines below read the value as a string.
  ASSERT_EQ(vm.kind, VALUE_STRING);
  // The text records the order of events: message and code from the handler, then the part added
  // by the finally block.
  EXPECT_STREQ(RValue::GetString(vm), "boom:7|finally");
  EXPECT_STREQ(RValue::GetString(vm), RValue::GetString(native));
}

}  // namespace
