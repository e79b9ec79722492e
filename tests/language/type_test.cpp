// Type tests, method values, weak references and the Function_Math family's registration.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/methods.h"
#include "runtime/code/object_model.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/language/array_builtins.h"
#include "runtime/language/language_hooks.h"
#include "runtime/language/math_builtins.h"
#include "runtime/language/random.h"
#include "runtime/language/string_builtins.h"
#include "runtime/language/text_builtins.h"
#include "runtime/language/type_builtins.h"
#include "runtime/shell/startup.h"
#include "tests/language/lang_fixture.h"
#include "tests/support/object_world.h"

namespace {

struct FakeScript {
  const char* name;
  uint32_t flags;
  TScriptRoutine routine;
  TdObjectBase* statics;
  uint32_t staticsWorld;  // GC_WorldEpoch() of the world the statics belong to
};
std::vector<FakeScript> g_scripts;
std::vector<std::string> g_args;  // texts of the last call's arguments

bool ScriptByIndex(int32_t i, ScriptRecordView* out) {
  if (i < 0 || size_t(i) >= g_scripts.size()) return false;
  FakeScript& s = g_scripts[size_t(i)];
  // As a real script record does, the statics of a world that ended are forgotten: they went
  // with that world.
  if (s.staticsWorld != GC_WorldEpoch()) {
    s.statics = nullptr;
    s.staticsWorld = GC_WorldEpoch();
  }
  *out = ScriptRecordView{s.name, s.flags, s.routine, nullptr, &s.statics};
  return true;
}

RValue& RecordArgs(CInstance*, CInstance*, RValue& result, int argc, RValue** argv) {
  g_args.clear();
  for (int i = 0; i < argc; ++i) g_args.push_back(RValue::GetString(*argv[i]) ? RValue::GetString(*argv[i]) : "?");
  result = double(argc);
  return result;
}
RValue& Point(CInstance*, CInstance*, RValue& result, int, RValue**) { return result; }
RValue& OtherCtor(CInstance*, CInstance*, RValue& result, int, RValue**) { return result; }

}  // namespace

class TypeTest : public LangTest {
 protected:
  void SetUp() override {
    LangTest::SetUp();
    // The product's wiring, script object model included.
    Startup_InstallHooks();
    ObjectModel_Install();
    g_scripts.clear();
    Code_Hooks().scriptByIndex = ScriptByIndex;
  }
  void TearDown() override {
    g_scripts.clear();
    Language_ResetHooks();
    LangTest::TearDown();
  }

  static int32_t AddScript(const char* name, TScriptRoutine routine, uint32_t flags = 0) {
    g_scripts.push_back({name, flags, routine, nullptr, GC_WorldEpoch()});
    return 100000 + int32_t(g_scripts.size()) - 1;
  }
  static int32_t BuiltinIndex(const char* name) {
    int id = -1;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    return id;
  }
  static Val NewStruct() {
    Val v;
    Struct_CreateNew(&v.v);
    return v;
  }
  static Val PlainStruct() {
    Val v;
    v.v.ConstructFromObject(Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT));
    v.v.flags = 0;
    Struct_InitPlain(&v.v);
    return v;
  }
  // Keeps an object reachable from the global object across a collection.
  static void Keep(const char* name, const Val& v) { GC_GlobalObject()->SetMemberValue(name, v.v, MEMBER_ATTR_ALL); }
  static TdObjectBase* BoundSelf(const Val& m) {
    auto* ref = static_cast<CScriptRef*>(m.v.pObj);
    return ref->boundSelf.Kind() == VALUE_OBJECT ? ref->boundSelf.pObj : nullptr;
  }
};

TEST_F(TypeTest, KindTestsAndTypeof) {
  Val i32, i64 = Val::Int64(5), ptr, ref, weak;
  i32.v.v32 = 3;
  i32.v.kind = VALUE_INT32;
  ptr.v.ptr = &i32;
  ptr.v.kind = VALUE_PTR;
  ref.v.ConstructRefTyped(3, REFTYPE_SPRITE);
  Val strukt = NewStruct(), method;
  Objects().createMethod(&method.v, RecordArgs, nullptr);
  weak = Call("weak_ref_create", {strukt});
  struct Row {
    Val value;
    std::set<std::string> trueTests;
    const char* type;
  };
  const Row rows[] = {
      {1e9 + 0.5, {"is_real", "is_numeric"}, "number"},
      {"5", {"is_string"}, "string"},
      {Val::Array({1}), {"is_array"}, "array"},
      // Small numbers name builtins, so they are callable.
      {Val::Bool(true), {"is_bool", "is_numeric", "is_callable"}, "bool"},
      {i32, {"is_int32", "is_numeric", "is_callable"}, "int32"},
      {i64, {"is_int64", "is_numeric", "is_callable"}, "int64"},
      {ptr, {"is_ptr"}, "ptr"},
      {Val(), {"is_undefined"}, "undefined"},
      {ref, {"is_handle", "is_numeric"}, "ref"},
      {strukt, {"is_struct"}, "struct"},
      {method, {"is_struct", "is_method", "is_callable"}, "method"},
      {weak, {"is_struct"}, "struct"},
  };
  const char* tests[] = {"is_real", "is_string", "is_array", "is_bool", "is_int32", "is_int64",
                         "is_ptr", "is_undefined", "is_handle", "is_numeric", "is_struct", "is_method",
                         "is_callable"};
  for (const Row& r : rows) {
    for (const char* t : tests) {
      Val got = Call(t, {r.value});
      EXPECT_EQ(got.Kind(), VALUE_BOOL) << t;
      EXPECT_EQ(got.Real() != 0, r.trueTests.count(t) == 1) << t << " of " << r.type;
    }
    EXPECT_EQ(Text("typeof", {r.value}), r.type);
  }
  Val unset;
  unset.v.kind = VALUE_UNSET;
  EXPECT_EQ(ErrorOf("typeof", {unset}), "typeof : argument is unset");
  EXPECT_EQ(Call("tdAsm", {"mov eax, 1"}).Kind(), VALUE_UNDEFINED);
}

TEST_F(TypeTest, CallableIndices) {
  int32_t script = AddScript("bdl_Script_rec", RecordArgs);
  EXPECT_EQ(Call("is_callable", {BuiltinIndex("abs")}).Real(), 1);
  EXPECT_EQ(Call("is_callable", {script}).Real(), 1);
  EXPECT_EQ(Call("is_callable", {script + 1}).Real(), 0);
  EXPECT_EQ(Call("is_callable", {"abs"}).Real(), 0);
}

TEST_F(TypeTest, MethodValues) {
  int32_t script = AddScript("bdl_Script_rec", RecordArgs);
  int32_t ctor = AddScript("bdl_Script_Point", Point, 0x80000000u);

  // Unbound from an index: the same object every time; bound: a new one each time.
  Val m1 = Call("method", {Val(), script}), m2 = Call("method", {Val(), script});
  ASSERT_TRUE(Object_IsMethodValue(m1.v));
  EXPECT_EQ(m1.v.pObj, m2.v.pObj);
  EXPECT_EQ(BoundSelf(m1), nullptr);
  Val s = NewStruct();
  Val b1 = Call("method", {s, script}), b2 = Call("method", {s, script});
  EXPECT_NE(b1.v.pObj, b2.v.pObj);
  EXPECT_EQ(BoundSelf(b1), s.v.pObj);
  EXPECT_EQ(Call("method_get_self", {b1}).v.pObj, s.v.pObj);
  EXPECT_EQ(Call("method_get_self", {m1}).Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(Call("method_get_index", {b1}).Real(), script);
  EXPECT_EQ(Call("method_get_index", {5}).Kind(), VALUE_UNDEFINED);

  // The method carries the script's static struct, kept on the script, and its constructor flag.
  auto* pm = static_cast<CScriptRef*>(Call("method", {Val(), ctor}).v.pObj);
  ASSERT_NE(pm->staticStruct, nullptr);
  EXPECT_EQ(pm->staticStruct, g_scripts[1].statics);
  EXPECT_STREQ(pm->staticStruct->className, "bdl_Script_Point");
  EXPECT_TRUE(pm->flags & OBJECT_FLAG_CONSTRUCTOR);
  EXPECT_STREQ(pm->className, "method");

  // Rebinding a method over a script makes a new bound method.
  Val rebound = Call("method", {s, m1});
  EXPECT_NE(rebound.v.pObj, m1.v.pObj);
  EXPECT_EQ(BoundSelf(rebound), s.v.pObj);

  // A builtin: a native function object with the registered count as its length; a builtin's
  // function object comes back unchanged, still bound as it was.
  int32_t abs = BuiltinIndex("abs");
  Val f = Call("method", {Val(), abs});
  EXPECT_EQ(Call("method", {Val(), abs}).v.pObj, f.v.pObj);
  EXPECT_EQ(Call("method_get_index", {f}).Real(), abs);
  Val boundAbs = Call("method", {s, abs});
  Val other = NewStruct();
  Val same = Call("method", {other, boundAbs});
  EXPECT_EQ(same.v.pObj, boundAbs.v.pObj);
  EXPECT_EQ(BoundSelf(same), s.v.pObj);
  RValue length;
  length.ConstructUndefined();
  Struct_GetProperty(f.v.pObj, &length, "length");
  EXPECT_EQ(length.val, 1);

  EXPECT_EQ(Call("method", {Val(), -1}).Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(Call("method", {Val(), 0x1000000 + 90000}).Kind(), VALUE_UNDEFINED);
  Val none = Call("method", {Val(), 100077});
  EXPECT_EQ(none.Kind(), VALUE_OBJECT);
  EXPECT_EQ(none.v.pObj, nullptr);
  EXPECT_EQ(ErrorOf("method", {5, script}), "Unable to find instance for id 5");
  EXPECT_EQ(BoundSelf(Call("method", {-16, script})), nullptr);
}

TEST_F(TypeTest, UnboundCacheNeverOutlivesItsWorld) {
  int32_t script = AddScript("bdl_Script_rec", RecordArgs);
  Val first = Call("method", {Val(), script});
  first = Val();
  ObjectWorld_TearDown();
  ObjectWorld_SetUp();
  ObjectModel_Install();
  Val again = Call("method", {Val(), script});
  ASSERT_TRUE(Object_IsMethodValue(again.v));
  EXPECT_EQ(Call("method_call", {again, Val::Array({"a"})}).Real(), 1);
  EXPECT_EQ(g_args, std::vector<std::string>{"a"});
}

TEST_F(TypeTest, MethodCallWalksTheArray) {
  int32_t script = AddScript("bdl_Script_rec", RecordArgs);
  Val m = Call("method", {Val(), script});
  Val abc = Val::Array({"a", "b", "c"});
  struct Case {
    std::vector<Val> range;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {{}, {"a", "b", "c"}}, {{-1}, {"c"}},          {{1, -5}, {"b", "a"}},
      {{5}, {}},             {{1, 1}, {"b"}},        {{5, -2}, {"c", "b"}},
      {{-9, 2}, {"a", "b"}},
  };
  for (const Case& c : cases) {
    std::vector<Val> args{m, abc};
    args.insert(args.end(), c.range.begin(), c.range.end());
    Val r = Call("method_call", args);
    EXPECT_EQ(g_args, c.args);
    EXPECT_EQ(r.Real(), double(c.args.size()));
  }
  // A function index works like a method.
  Call("method_call", {script, Val::Array({"z"})});
  EXPECT_EQ(g_args, std::vector<std::string>{"z"});
  EXPECT_EQ(ErrorOf("method_call", {m, 3}), "method_call : argument 1 must be an array");
}

TEST_F(TypeTest, InstanceOf) {
  int32_t point = AddScript("bdl_Script_Point", Point, 0x80000000u);
  int32_t other = AddScript("bdl_Script_Other", OtherCtor, 0x80000000u);
  Val p = NewStruct();
  p.v.pObj->SetPrototype(Script_GetStaticStruct(point));
  EXPECT_EQ(Text("instanceof", {p}), "Point");
  EXPECT_EQ(Text("instanceof", {PlainStruct()}), "struct");
  EXPECT_EQ(Text("instanceof", {NewStruct()}), "Object");
  Val m;
  Objects().createMethod(&m.v, RecordArgs, nullptr);
  EXPECT_EQ(Text("instanceof", {m}), "function");
  EXPECT_EQ(Text("instanceof", {Call("weak_ref_create", {p})}), "weakref");
  Val global;
  global.v.ConstructFromObject(GC_GlobalObject());
  EXPECT_EQ(Text("instanceof", {global}), "global");
  EXPECT_EQ(Call("instanceof", {5}).Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(ErrorOf("instanceof", {p, p}), "too many arguments to instanceof");

  EXPECT_EQ(Call("is_instanceof", {p, point}).Real(), 1);
  EXPECT_EQ(Call("is_instanceof", {p, Call("method", {Val(), point})}).Real(), 1);
  EXPECT_EQ(Call("is_instanceof", {p, other}).Real(), 0);
  EXPECT_EQ(Call("is_instanceof", {5, point}).Real(), 0);
  EXPECT_EQ(Call("is_instanceof", {p, -1}).Real(), 0);
  EXPECT_EQ(Call("is_instanceof", {m, BuiltinIndex("abs")}).Real(), 0);
}

TEST_F(TypeTest, WeakReferences) {
  Val live = NewStruct(), doomed = NewStruct();
  Val liveRef = Call("weak_ref_create", {live});
  Val deadRef = Call("weak_ref_create", {doomed});
  EXPECT_EQ(Call("weak_ref_alive", {deadRef}).Real(), 1);
  Keep("live", live);
  Keep("liveRef", liveRef);
  Keep("deadRef", deadRef);
  doomed = Val();
  GC_Collect();
  EXPECT_EQ(Call("weak_ref_alive", {deadRef}).Kind(), VALUE_BOOL);
  EXPECT_EQ(Call("weak_ref_alive", {deadRef}).Real(), 0);
  EXPECT_EQ(Call("weak_ref_alive", {liveRef}).Real(), 1);
  EXPECT_EQ(Call("weak_ref_alive", {5}).Kind(), VALUE_UNDEFINED);

  struct Case {
    std::vector<Val> args;
    int expected;  // -1 undefined
  };
  const Case cases[] = {
      {{Val::Array({deadRef, 5})}, -1},   {{Val::Array({deadRef, liveRef})}, 1},
      {{Val::Array({deadRef})}, 0},       {{Val::Array({deadRef}), 5}, -1},
      {{Val::Array({liveRef}), 0, 0}, -1}, {{Val::Array({liveRef, deadRef}), -1}, 1},
      {{Val::Array({liveRef, deadRef}), 1}, 0}, {{Val::Array({})}, -1},
  };
  for (const Case& c : cases) {
    Val r = Call("weak_ref_any_alive", c.args);
    if (c.expected < 0) EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
    else EXPECT_EQ(r.Real(), c.expected);
  }
  EXPECT_EQ(ErrorOf("weak_ref_create", {5}), "invalid argument passed to weak_ref_create");
  EXPECT_EQ(ErrorOf("weak_ref_create", {}), "incorrect number of arguments to weak_ref_create");
  EXPECT_EQ(ErrorOf("weak_ref_alive", {}), "incorrect number of arguments to weak_ref_alive");
  EXPECT_EQ(ErrorOf("weak_ref_any_alive", {5}), "first argument to weak_ref_any_alive is not an array");
  EXPECT_EQ(ErrorOf("weak_ref_any_alive", {Val::Array({}), 0, 0, 0}),
            "incorrect number of arguments to weak_ref_any_alive");
}

TEST_F(TypeTest, FunctionMathFamilyRegistersOnceInItsOrder) {
  const char* order[] = {"is_bool", "is_real", "is_numeric", "is_string", "is_array", "is_undefined",
                         "is_int32", "is_int64", "is_ptr", "is_struct", "is_callable", "is_handle",
                         "tdAsm", "method", "method_get_index", "method_get_self", "method_call",
                         "is_method", "is_nan", "is_infinity", "typeof", "instanceof", "is_instanceof",
                         "array_length"};
  int first = BuiltinIndex("is_bool");
  for (int i = 0; i < int(sizeof order / sizeof order[0]); ++i) EXPECT_EQ(BuiltinIndex(order[i]), first + i) << order[i];
  EXPECT_EQ(BuiltinIndex("@@array_set_owner@@") + 1, BuiltinIndex("random"));
  EXPECT_EQ(BuiltinIndex("weak_ref_any_alive"), first + 177);

  // Every entry of every topic is registered exactly once, under the family's 178 names and 174
  // routines.
  const BuiltinTable topics[] = {Type_Builtins(), Array_AccessBuiltins(), Array_HigherOrderBuiltins(),
                                 Random_Builtins(), Math_NumberBuiltins(), Text_Builtins(),
                                 String_InspectionBuiltins(), String_TransformBuiltins()};
  std::set<std::string> names;
  std::set<TRoutine> routines;
  int entries = 0;
  for (const BuiltinTable& t : topics)
    for (int i = 0; i < t.count; ++i, ++entries) {
      int index = BuiltinIndex(t.entries[i].name);
      EXPECT_GE(index, first);
      EXPECT_LE(index, first + 177);
      names.insert(t.entries[i].name);
      routines.insert(t.entries[i].routine);
    }
  EXPECT_EQ(entries, 178);
  EXPECT_EQ(names.size(), 178u);
  EXPECT_EQ(routines.size(), 174u);
}
