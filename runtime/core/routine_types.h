// The signatures of native routines and the builtin entry type, shared by the object base
// (method values hold routines), the builtin registry and every builtin family's table, and the
// record of the builtin being executed with its arguments.
#pragma once
#include <cstdint>

struct RValue;
class CInstance;

// A builtin: result, self, other and the arguments as one array of values.
typedef void (*TRoutine)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// A script routine (generated code, accessor getters and setters): arguments by address.
typedef RValue& (*TScriptRoutine)(CInstance* self, CInstance* other, RValue& result, int argc,
                                  RValue** args);

// A builtin's arithmetic on real arguments alone: what its routine gives when called with `argc`
// reals, as a real, raising no error and reading nothing of the call (the builtin being executed,
// its argument record). A compiled call whose arguments are all reals takes it instead of the
// routine; the registry drops it when the routine is replaced.
typedef double (*TRealForm)(const double* args);

// A builtin as its family's table lists it and as the registry keeps it.
struct BuiltinFunctionEntry {
  const char* name;  // kept, not copied: tables hold literals
  TRoutine routine;
  int32_t argc;      // -1 = any number
  TRealForm real = nullptr;
};

// The builtin being executed (named by argument messages); null when none.
extern const BuiltinFunctionEntry* g_CurrentBuiltin;
// Its argument array and length, set with it by every call path (the interpreter, method values
// of the code layer and of the core). The argument readers read a slot of this array at or past
// the length as an unset value, so a builtin called with too few arguments gets the reader's
// type error, never the caller's values or memory past the array. Main thread only.
extern RValue* g_CurrentBuiltinArgs;
extern int32_t g_CurrentBuiltinArgc;

namespace bdl {
// Records a builtin and its arguments as the current ones for a call and puts the previous ones
// back however the call ends; the call paths open one around the builtin's routine.
struct CurrentBuiltinScope {
  const BuiltinFunctionEntry* saved;
  RValue* savedArgs;
  int32_t savedArgc;
  CurrentBuiltinScope(const BuiltinFunctionEntry* e, RValue* args, int argc)
      : saved(g_CurrentBuiltin), savedArgs(g_CurrentBuiltinArgs), savedArgc(g_CurrentBuiltinArgc) {
    g_CurrentBuiltin = e;
    g_CurrentBuiltinArgs = args;
    g_CurrentBuiltinArgc = argc;
  }
  ~CurrentBuiltinScope() {
    g_CurrentBuiltin = saved;
    g_CurrentBuiltinArgs = savedArgs;
    g_CurrentBuiltinArgc = savedArgc;
  }
  CurrentBuiltinScope(const CurrentBuiltinScope&) = delete;
  CurrentBuiltinScope& operator=(const CurrentBuiltinScope&) = delete;
};
}  // namespace bdl

// The script object model's property routines, stored type-erased in every object (their real
// signatures belong to the object model).
typedef void (*TObjectPropertyHook)();
