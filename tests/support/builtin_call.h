// Calling registered builtins by name from tests: an owning value type and the call, with the
// runtime error a call raised (its text, or "" when none).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/error.h"
#include "runtime/core/error_report.h"
#include "runtime/core/value.h"

namespace testcall {

struct Val {
  RValue v;
  Val() { v.ConstructUndefined(); }
  Val(double d) {
    v.ConstructFromDouble(d);
    v.flags = 0;
  }
  Val(int i) : Val(double(i)) {}  // whole numbers, without the null-pointer reading of 0
  Val(const char* s) {
    v.ConstructUndefined();
    RValue::InitString(v, s);
  }
  Val(const std::string& s) : Val(s.c_str()) {}
  Val(const Val& o) {
    v.ConstructUndefined();
    v = o.v;
  }
  Val& operator=(const Val& o) {
    v = o.v;
    return *this;
  }
  ~Val() { RValue::FreeIfOwning(v); }
  static Val Bool(bool b) {
    Val r;
    r.v.ConstructFromBool(b);
    return r;
  }
  static Val Obj(TdObjectBase* o) {
    Val r;
    r.v.ConstructFromObject(o);
    return r;
  }
  static Val Ref(int32_t index, int32_t type) {
    Val r;
    r.v.ConstructRefTyped(index, type);
    r.v.flags = 0;
    return r;
  }
  double Real() const { return RValue_ToReal(&v); }
  std::string Text() const { return v.Kind() == VALUE_STRING ? RValue::GetString(v) : "(not a string)"; }
};

inline Val Call(const char* name, std::vector<Val> args = {}) {
  int id = -1;
  EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
  Val result;
  if (id < 0) return result;
  std::vector<RValue*> argv;
  for (Val& a : args) argv.push_back(&a.v);
  Code_CallBuiltin(nullptr, nullptr, &result.v, int(argv.size()), id, argv.data());
  return result;
}

// The runtime error the call raised ("" when it raised none).
inline std::string Raised(const char* name, std::vector<Val> args = {}) {
  try {
    Call(name, std::move(args));
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    return Error_LastReport();
  }
  return "";
}

}  // namespace testcall
