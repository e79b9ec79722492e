// The global object of a world made outside a game (tests, benchmarks, fuzz targets): a struct
// named "global", made in generation 4 as at a game's start, with the global object container.
#pragma once
#include "runtime/core/gc.h"
#include "runtime/core/object_classes.h"

inline TdObjectBase* ObjectWorld_MakeGlobal() {
  g_GCAllocGeneration = 4;
  TdObjectBase* global = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  global->className = "global";
  GC_CreateGlobalContainer();
  g_GCAllocGeneration = 0;
  GC_SetGlobalObject(global);
  return global;
}
