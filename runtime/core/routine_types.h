// The signatures of native routines and the builtin entry type, shared by the object base
// (method values hold routines), the builtin registry and every builtin family's table.
#pragma once
#include <cstdint>

struct RValue;
class CInstance;

// A builtin: result, self, other and the arguments as one array of values.
typedef void (*TRoutine)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// A script routine (generated code, accessor getters and setters): arguments by address.
typedef RValue& (*TScriptRoutine)(CInstance* self, CInstance* other, RValue& result, int argc,
                                  RValue** args);

// A builtin as its family's table lists it and as the registry keeps it.
struct BuiltinFunctionEntry {
  const char* name;  // kept, not copied: tables hold literals
  TRoutine routine;
  int32_t argc;      // -1 = any number
};

// The script object model's property routines, stored type-erased in every object (their real
// signatures belong to the object model).
typedef void (*TObjectPropertyHook)();
