// An area's builtins registered for a test: a test program's tests may clear the builtin table
// between them (the code and VM tests do), so a flag set once per process would leave a later
// test without the builtins it calls. Registered again whenever `probe`, one of them, is missing.
#pragma once

#include "runtime/code/builtins.h"

template <class Register>
void Test_EnsureBuiltins(const char* probe, Register registerThem) {
  int id = -1;
  if (!BuiltinFunction_Find(probe, &id)) registerThem();
}
