// The global object of a world made outside the game's start-up (test fixtures, benchmarks, fuzz
// targets): a struct of generation 4 named "global", with the global object container.
#pragma once
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/objects/object_classes.h"

inline TdObjectBase* World_CreateGlobalObject() {
  g_GCAllocGeneration = 4;
  TdObjectBase* global = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  global->className = "global";
  GC_CreateGlobalContainer();
  g_GCAllocGeneration = 0;
  GC_SetGlobalObject(global);
  return global;
}
