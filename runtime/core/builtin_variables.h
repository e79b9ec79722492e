// The builtin variable registry: one entry per builtin variable in registration order (the index
// is the variable's builtin id). Instance builtins come first (below g_InstanceBuiltinCount),
// then the globals. Main thread only.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

typedef bool (*TBuiltinGetter)(CInstance* self, int32_t arrayIndex, RValue* out);
typedef bool (*TBuiltinSetter)(CInstance* self, int32_t arrayIndex, RValue* value);

struct BuiltinVariableEntry {
  char* name;  // private copy
  TBuiltinGetter getter;
  TBuiltinSetter setter;
  bool writable;  // setter present
};

constexpr int32_t kMaxBuiltinVariables = 500;
extern BuiltinVariableEntry g_BuiltinVariables[kMaxBuiltinVariables];
extern int32_t g_BuiltinVariableCount;
extern int32_t g_InstanceBuiltinCount;

// Appends an entry; with 500 present shows "INTERNAL ERROR: Adding too many variables" and adds
// nothing. `name` must live for the whole run (it keys the name map).
void BuiltinVariable_Register(const char* name, TBuiltinGetter getter, TBuiltinSetter setter);
const char* BuiltinVariable_GetName(int32_t index);
// out is made unset first; false for an index without an entry.
bool BuiltinVariable_Get(CInstance* self, int32_t index, int32_t arrayIndex, RValue* out);
// False for an index without an entry; a read-only entry reports
// "unable to set built in variable %s\n" and gives false.
bool BuiltinVariable_Set(CInstance* self, int32_t index, int32_t arrayIndex, RValue* value);
// Shutdown: frees the names, zeroes the entries and the count, frees the globalvar flags.
void BuiltinVariable_Clear();
