// Fixture of the method and object-model tests: the object model installed over a fresh object
// world, the internal builtins registered, and a small script registry.
#pragma once
#include <string>
#include <vector>

#include "runtime/code/callable.h"
#include "runtime/code/internal_builtins.h"
#include "runtime/code/methods.h"
#include "runtime/code/object_model.h"
#include "tests/code/code_fixture.h"

// Rows of the script table that stands in for the game's scripts: tests append to it, and the two
// hook functions below search it by position or by routine pointer.
struct TestScript {
  const char* name;
  uint32_t flags;
  TScriptRoutine routine;
  // Null until something is stored through the pointer to this field that both lookups hand out.
  TdObjectBase* staticStruct;
};

class ObjectModelTest : public CodeTest {
 protected:
  // Static because the hooks are plain functions with no fixture object to reach. Adding a script
  // may reallocate the vector, which invalidates staticStruct addresses handed out earlier.
  static std::vector<TestScript>& Scripts() {
    static std::vector<TestScript> s;
    return s;
  }
  static bool ScriptByIndex(int32_t i, ScriptRecordView* out) {
    // The sign test comes first, since a negative index cast to size_t would become huge.
    if (i < 0 || size_t(i) >= Scripts().size()) return false;
    TestScript& s = Scripts()[size_t(i)];
    *out = ScriptRecordView{s.name, s.flags, s.routine, nullptr, &s.staticStruct};
    return true;
  }
  static bool ScriptOfRoutine_(TScriptRoutine r, ScriptOfRoutine* out) {
    // With a routine added twice, the first row wins.
    for (TestScript& s : Scripts())
      if (s.routine == r) {
        *out = ScriptOfRoutine{s.flags, s.name, &s.staticStruct};
        return true;
      }
    return false;
  }

  void SetUp() override {
    CodeTest::SetUp();
    // The table outlives each test object, so rows could otherwise carry over.
    Scripts().clear();
    InstallCodeTestHooks(true);
    ObjectModel_Install();
    Code_Hooks().scriptByIndex = ScriptByIndex;
    Code_Hooks().scriptOfRoutine = ScriptOfRoutine_;
    BuiltinFunction_Clear();
    Internal_RegisterBuiltins();
  }
  void TearDown() override {
    BuiltinFunction_Clear();
    Method_SetLocalsCount(0);
    Scripts().clear();
    g_InstanceVariableCount = 0;
    CodeTest::TearDown();
  }

  // Adds a script; returns its script id (100000 + index).
  static int32_t AddScript(const char* name, uint32_t flags, TScriptRoutine routine) {
    Scripts().push_back(TestScript{name, flags, routine, nullptr});
    // The first script gets 100000 + 1 - 1 = 100000, while ScriptByIndex takes the bare position
    // 0.
    return 100000 + int32_t(Scripts().size()) - 1;
  }
  static int BuiltinIndex(const char* name) {
    int id = -1;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    return id;
  }
  // Calls a registered builtin by name with self and other.
  static void Call(const char* name, RValue& result, CInstance* self, CInstance* other,
                   std::vector<RValue*> args) {
    std::vector<RValue> flat;
    for (RValue* a : args) {
      flat.emplace_back();
      // A bitwise copy adds no reference: the caller still owns the arguments, and a kind or
      // number the builtin overwrites in its array does not reach them.
      memcpy(static_cast<void*>(&flat.back()), a, sizeof(RValue));
    }
    int id = BuiltinIndex(name);
    g_BuiltinFunctions[id].routine(result, self, other, int(flat.size()), flat.data());
  }
  TdObjectBase* NewStruct(Value& v) { return Struct_CreateNew(&v); }
  static CInstance* AsInst(TdObjectBase* o) { return reinterpret_cast<CInstance*>(o); }
};
