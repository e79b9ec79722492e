// The builtin variables of the code area and the state they serve: the argument context of the
// running code and the error state.
#pragma once
#include <cstdint>

#include "runtime/code/builtin_variable_table.h"
#include "runtime/core/value.h"

// The argument array and count of the running script (kept by the interpreter and by calls of
// scripts through it).
struct ArgumentContext {
  RValue* args;
  int32_t count;
};
extern ArgumentContext g_ArgumentContext;
// Error state (error_occurred, error_last; set by the runtime error handling).
extern uint8_t g_ErrorOccurred;
extern SharedString* g_ErrorLast;

// argument, argument0 .. argument15, argument_count, pointer_invalid, pointer_null, undefined,
// NaN, infinity, error_occurred, error_last.
BuiltinVariableTable Code_BuiltinVariables();
// Releases the error text (exit clean-up).
void CodeVariables_Free();
