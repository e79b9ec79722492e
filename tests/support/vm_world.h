// The interpreter's world outside the test fixtures (benchmarks, fuzz targets): a global struct
// and the global object container, the object model, the internal and language builtins, the
// builtin variables and the interpreter installed, scripts found through the given lookup.
// The memory manager's set-up is the caller's.
#pragma once
#include "runtime/code/error.h"
#include "runtime/code/game_state.h"
#include "runtime/code/internal_builtins.h"
#include "runtime/code/methods.h"
#include "runtime/code/object_model.h"
#include "runtime/core/gc.h"
#include "runtime/core/object_classes.h"
#include "runtime/language/language.h"
#include "runtime/vm/vm.h"

inline void VMWorld_Start(ScriptByIndexHook scriptByIndex) {
  g_GCEnabled = true;
  g_GCGenerational = true;
  g_GCAllocGeneration = 4;
  TdObjectBase* global = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  global->className = "global";
  GC_CreateGlobalContainer();
  g_GCAllocGeneration = 0;
  GC_SetGlobalObject(global);
  Error_SetVariableTablesExist(true);
  ObjectModel_Install();
  Internal_RegisterBuiltins();
  Language_RegisterBuiltins();
  BuiltinVariable_RegisterAll();
  Method_SetScriptByIndexHook(scriptByIndex);
  VM_Install();
}
