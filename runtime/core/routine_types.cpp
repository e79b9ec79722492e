// The record of the builtin being executed and its arguments (routine_types.h).
#include "runtime/core/routine_types.h"

const BuiltinFunctionEntry* g_CurrentBuiltin = nullptr;
RValue* g_CurrentBuiltinArgs = nullptr;
int32_t g_CurrentBuiltinArgc = 0;
