// Builtin calls by name for the graphics tests: arguments are values the test builds (reals,
// strings, arrays, refs); the runtime error a call raises comes back as its text.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/error.h"
#include "runtime/core/error_report.h"
#include "runtime/core/array.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/objects/object_services.h"

// One argument: a real unless made otherwise.
struct Arg {
  RValue v;
  Arg(double d) { v.v64 = 0; v.flags = 0; v.ConstructFromDouble(d); }
  Arg(int i) : Arg(double(i)) {}
  Arg(const char* s) { v.v64 = 0; v.flags = 0; v.ConstructUndefined(); RValue::SetString(v, s); }
  static Arg Ref(int32_t index, int32_t type) { Arg a(0.0); a.v.ConstructRefTyped(index, type); return a; }
  static Arg Reals(const std::vector<double>& values) {
    Arg a(0.0);
    a.v.ConstructUndefined();
    Objects().createArray(&a.v, int32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
      RValue e;
      e.ConstructFromDouble(values[i]);
      Objects().setElement(&a.v, int32_t(i), &e);
    }
    return a;
  }
  Arg(const Arg& o) { v.v64 = 0; v.flags = 0; v.ConstructUndefined(); v.CopyConstruct(o.v); }
  Arg& operator=(const Arg& o) {
    v = o.v;
    return *this;
  }
  ~Arg() { RValue::FreeIfOwning(v); }
};

// Calls the builtin; the result is left in `out` (freed by the caller through Result).
struct Result {
  RValue v;
  Result() { v.v64 = 0; v.flags = 0; v.ConstructUndefined(); }
  Result(const Result&) = delete;
  ~Result() { RValue::FreeIfOwning(v); }
  // Undefined (a builtin that set nothing) reads as NaN.
  double Real() const { return v.Kind() == VALUE_UNDEFINED ? std::nan("") : v.AsReal(); }
};

inline void CallInto(Result& r, const char* name, const std::vector<Arg>& args = {}) {
  int id = -1;
  ASSERT_TRUE(BuiltinFunction_Find(name, &id)) << name;
  std::vector<RValue> values(args.size());
  std::vector<RValue*> argv;
  for (size_t i = 0; i < args.size(); ++i) {
    memcpy(static_cast<void*>(&values[i]), &args[i].v, sizeof(RValue));  // bitwise: the Arg keeps ownership
    argv.push_back(&values[i]);
  }
  Code_CallBuiltin(nullptr, nullptr, &r.v, int(argv.size()), id, argv.data());
}
inline double CallReal(const char* name, const std::vector<Arg>& args = {}) {
  Result r;
  CallInto(r, name, args);
  return r.Real();
}
// The runtime error the call raises, "" when none.
inline std::string CallError(const char* name, const std::vector<Arg>& args = {}) {
  try {
    Result r;
    CallInto(r, name, args);
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    return Error_LastReport();
  }
  return "";
}
