// The interpreter's world outside the test fixtures (benchmarks, fuzz targets): a global struct
// and the global object container, the product's hook tables and builtin registrations (the
// interpreter among them), scripts found through the given lookup. The memory manager's set-up
// is the caller's.
#pragma once
#include "runtime/code/code_hooks.h"
#include "runtime/code/error.h"
#include "runtime/code/methods.h"
#include "runtime/code/object_model.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/shell/startup.h"
#include "runtime/vm/vm.h"
#include "tests/support/global_object.h"

inline void VMWorld_Start(bool (*scriptByIndex)(int32_t scriptIndex, ScriptRecordView* out)) {
  g_GCEnabled = true;
  g_GCGenerational = true;
  World_CreateGlobalObject();
  Error_SetVariableTablesExist(true);
  Startup_InstallHooks();
  ObjectModel_Install();
  Startup_RegisterBuiltins();
  VM_Init();
  Code_Hooks().scriptByIndex = scriptByIndex;
}
