/*
 * Carries a test's call from a builtin's name to its result. Call looks the name up in the
 * registry, hands the builtin pointers into the caller's Val objects and returns an owning result,
 * and ErrorOf, Text and Texts build on it. SetUp must run first, because it registers the builtins
 * and prepares the hooks and the object world they use. Recorded calls go to one log shared by the
 * tests and emptied at each SetUp.
 */
#include "tests/language/lang_fixture.h"

#include <cstring>

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory/nursery.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/language/language.h"
#include "runtime/shell/startup.h"
#include "tests/support/object_world.h"

namespace {
std::vector<std::pair<std::string, double>> g_callLog;

// The routine behind the recording callable.
RValue& RecordCall(CInstance*, CInstance*, RValue& result, int argc, RValue** argv) {
  // Missing arguments are logged as "" and -1, so a call without arguments still leaves an entry.
  // The second argument is read as a raw number without conversion.
  g_callLog.emplace_back(argc > 0 ? RValue::GetString(*argv[0]) : "", argc > 1 ? argv[1]->val : -1);
  result.SetUndefined();
  return result;
}

bool g_registered = false;
}  // namespace

Val::Val(const char* s) { RValue::InitString(v, s); }
// The length is passed on, so zero bytes inside the text survive, and Str reads them back by
// length too.
Val::Val(const std::string& s) {
  v.ConstructUndefined();
  v.pString = SharedString::Create(s.data(), s.size());
  v.flags = 0;
  v.kind = VALUE_STRING;
}
Val Val::Bool(bool b) {
  Val r;
  r.v.ConstructFromBool(b);
  return r;
}
Val Val::Int64(int64_t x) {
  Val r;
  r.v.ConstructFromInt64(x);
  return r;
}
Val Val::Raw(const RValue& raw) {
  Val r;
  r.v = raw;
  return r;
}
// Starts from an empty array and lets each store at the next index extend it.
Val Val::Array(std::initializer_list<Val> elements) {
  Val r;
  Objects().createArray(&r.v, 0);
  int32_t i = 0;
  for (const Val& e : elements) Objects().setElement(&r.v, i++, &e.v);
  return r;
}
void Val::SetElement(int32_t index, const Val& value) { Objects().setElement(&v, index, &value.v); }
std::string Val::Str() const {
  EXPECT_EQ(v.Kind(), VALUE_STRING);
  if (v.Kind() != VALUE_STRING || !v.pString || !v.pString->text) return "";
  return std::string(v.pString->text, size_t(v.pString->Length()));
}
std::vector<Val> Val::Elements() const {
  std::vector<Val> out;
  EXPECT_EQ(v.Kind(), VALUE_ARRAY);
  if (v.Kind() != VALUE_ARRAY) return out;
  for (int32_t i = 0, n = Objects().arrayLength(v.pArray); i < n; ++i) {
    Val e;
    Objects().readElement(v.pArray, i, &e.v);
    out.push_back(e);
  }
  return out;
}

// Runs on the runtime's own object world: real arrays, structs and method values.
void LangTest::SetUp() {
  // The registry outlives a single test, so registration happens once per process.
  if (!g_registered) {
    Language_RegisterBuiltins();
    g_registered = true;
  }
  // The runtime's own object world, without the script object model.
  Core_Hooks() = CoreHooks{};
  // The line above cleared the hooks, so the error hook must be set again: ErrorOf relies on
  // raised errors.
  Core_Hooks().raiseError = Error_Raise;
  ObjectWorld_SetUp();
  g_callLog.clear();
}

// The world goes down before the nursery is reset, and the startup hooks that SetUp cleared come
// back last.
void LangTest::TearDown() {
  ObjectWorld_TearDown();
  Nursery_Reset();
  Startup_InstallHooks();
}

Val LangTest::Call(const char* name, std::vector<Val> args) {
  int id = -1;
  EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
  Val result;
  // An unknown name fails the test and yields undefined instead of calling index -1.
  if (id < 0) return result;
  std::vector<RValue*> argv;
  for (Val& a : args) argv.push_back(&a.v);
  Code_CallBuiltin(nullptr, nullptr, &result.v, int(argv.size()), id, argv.data());
  return result;
}

std::string LangTest::ErrorOf(const char* name, std::vector<Val> args) {
  try {
    Call(name, std::move(args));
  } catch (TdBDLException& e) {
    // The exception's value is released here. The message comes from the last error report, so a
    // report that doesn't throw yields "".
    RValue::FreeIfOwning(e.value);
    return Error_LastReport();
  }
  return "";
}

std::string LangTest::Text(const char* name, std::vector<Val> args) {
  return Call(name, std::move(args)).Str();
}

std::vector<std::string> LangTest::Texts(const char* name, std::vector<Val> args) {
  std::vector<std::string> out;
  for (const Val& e : Call(name, std::move(args)).Elements()) out.push_back(e.Str());
  return out;
}

Val LangTest::Callable() {
  Val r;
  Objects().createMethod(&r.v, RecordCall, nullptr);
  return r;
}
std::vector<std::pair<std::string, double>>& LangTest::CallLog() { return g_callLog; }
