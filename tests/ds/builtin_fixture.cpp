/*
 * Runs builtins by name for the tests: the name is looked up in the registry, the arguments are
 * passed as an array of pointers, and the result comes back as an owning value. ErrorOf and
 * Printed wrap that same call to catch its error message or its console output. Registration
 * happens once per process, while the hooks are installed again before each test. Teardown puts
 * back the strict grid routines, since the registry outlives the test.
 */
#include "tests/ds/builtin_fixture.h"

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory/nursery.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/shell/startup.h"

namespace {
bool g_registered = false;
}  // namespace

void DsBuiltinTest::SetUp() {
  // The families come from the product's registration, so a builtin missing from it fails here.
  if (!g_registered) {
    Startup_RegisterBuiltins();
    g_registered = true;
  }
  // Must come before the base set-up, which puts its scripted random draw into the hook table;
  // product hooks installed afterwards could replace it.
  Startup_InstallHooks();
  DsTest::SetUp();
}

void DsBuiltinTest::TearDown() {
  DS_SetGridAccessors(true);
  DsTest::TearDown();
  Nursery_Reset();
}

V DsBuiltinTest::Call(const char* name, std::vector<V> args) {
  int id = -1;
  EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
  V result;
  // The failed expectation above does not stop the test, so an unknown name returns undefined here
  // and is never called with id -1.
  if (id < 0) return result;
  std::vector<RValue*> argv;
  // The pointers stay valid through the call because args no longer grows.
  for (V& a : args) argv.push_back(&a.v);
  Code_CallBuiltin(nullptr, nullptr, &result.v, int(argv.size()), id, argv.data());
  return result;
}

std::string DsBuiltinTest::ErrorOf(const char* name, std::vector<V> args) {
  return DsTest::ErrorOf([&] { Call(name, std::move(args)); });
}

std::string DsBuiltinTest::Printed(const char* name, std::vector<V> args) {
  OutputConsole().StartCapture();
  Call(name, std::move(args));
  return OutputConsole().TakeCapture();
}

int32_t DsBuiltinTest::Index(const V& ref) {
  EXPECT_EQ(ref.v.Kind(), VALUE_REF);
  return RValue_RefIndex(ref.v);
}

V DsBuiltinTest::Array(std::initializer_list<V> elements) {
  V a;
  Objects().createArray(&a.v, 0);
  int32_t i = 0;
  for (const V& e : elements) Objects().setElement(&a.v, i++, &e.v);
  return a;
}
