// Shared fixture of the code-execution tests: the stand-in object model, a clean error state
// and helpers that make self-releasing values of every kind.
#pragma once
#include "tests/support/reported.h"
#include <gtest/gtest.h>

#include <string>

#include "runtime/code/arguments.h"
#include "runtime/code/code_call.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/error.h"
#include "runtime/code/routine.h"
#include "runtime/core/convert.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/memory/nursery.h"
#include "runtime/core/value_ops.h"
#include "runtime/files/value_binary.h"
#include "runtime/shell/startup.h"
#include "tests/code/object_helpers.h"

using bdl::Value;

// RValue is a plain record; helpers below return it by value on purpose.
#pragma GCC diagnostic ignored "-Wdeprecated-copy"

inline Value Real(double d) { return Value(d); }
inline Value I32(int32_t x) {
  Value v;
  v.v64 = 0;
  v.v32 = x;
  v.kind = VALUE_INT32;
  return v;
}
inline Value I64(int64_t x) {
  Value v;
  v.v64 = x;
  v.kind = VALUE_INT64;
  return v;
}
inline Value Bool(bool b) {
  Value v;
  v = b ? 1.0 : 0.0;
  v.kind = VALUE_BOOL;
  return v;
}
inline Value Str(const char* s) {
  Value v;
  RValue::SetString(v, s);
  return v;
}
inline Value NullText() {
  Value v;
  RValue::SetString(v, nullptr);
  return v;
}
inline Value Undef() { return Value(); }
inline Value Unset() {
  Value v;
  v.ConstructUnset();
  return v;
}
inline Value Ptr(void* p) {
  Value v;
  v.ptr = p;
  v.kind = VALUE_PTR;
  return v;
}
inline Value Ref(int32_t index, int32_t type) {
  Value v;
  v.ConstructRefTyped(index, type);
  return v;
}
inline Value ArrayOf(std::initializer_list<const RValue*> items) {
  Value v;
  testobj::NewArray(&v, int(items.size()));
  int i = 0;
  for (const RValue* e : items) Objects().setElement(&v, i++, e);
  return v;
}
// Address of a temporary for the pointer-taking conversions.
inline const RValue* P(const RValue& v) { return &v; }
// Moves a value's payload into a plain RValue (for argument arrays); the caller frees it.
inline RValue Take(Value&& v) {
  RValue r;
  r.v64 = v.v64;
  r.flags = v.flags;
  r.kind = v.kind;
  v.v64 = 0;
  v.kind = VALUE_UNDEFINED;
  return r;
}
inline RValue Copy(const RValue& v) {
  RValue r;
  r.CopyConstruct(v);
  return r;
}

inline std::string TextOf(const RValue& v) {
  TextBuilder tb{};
  tb.AppendValue(&v);
  std::string s = tb.Text();
  tb.Free();
  return s;
}

inline std::string testobj::MemberText(TdObjectBase* obj, const char* name) {
  RValue v;
  v.ConstructUndefined();
  std::string s = "<absent>";
  if (Objects().getMember(obj, name, &v)) s = TextOf(v);
  RValue::FreeIfOwning(v);
  return s;
}

// The product's wiring, less the names and services of the error path (tests give those where
// they check them) and with the default error settings. Without the object model the core keeps
// its own defaults for objects (the object-model tests install it).
inline void InstallCodeTestHooks(bool objectModel = false) {
  Startup_InstallHooks();
  if (!objectModel) {
    Core_Hooks() = CoreHooks{};
    Core_Hooks().raiseError = Error_Raise;
  }
  CodeHooks& h = Code_Hooks();
  h.objectName = nullptr;
  h.eventName = nullptr;
  h.timelineName = nullptr;
  h.globalObject = nullptr;
  Error_Settings() = ErrorSettings{};
}

// A fresh object world (global object, global container) for every test, with the collector
// left to run only when a test asks.
class CodeTest : public testing::Test {
 protected:
  void SetUp() override {
    global = ObjectWorld_SetUp();
    g_GCAutomatic = false;
    Error_ResetState();
    Error_SetVariableTablesExist(true);
    InstallCodeTestHooks();
    Error_EventContext() = ErrorEventContext{0, 0, -1, -1, 0, nullptr, false};
    Math_SetEpsilon(0.00001);
    g_StackTraceTop = nullptr;
    g_CurrentBuiltin = nullptr;
  }
  void TearDown() override {
    Error_ResetState();
    InstallCodeTestHooks();
    g_StackTraceTop = nullptr;
    ObjectWorld_TearDown();
  }
  TdObjectBase* global = nullptr;
};

