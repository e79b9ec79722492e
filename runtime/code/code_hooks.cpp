/*
 * Holds the one shared hook table, built on the first call, and fallback answers for running
 * without a world.
 */
#include "runtime/code/code_hooks.h"

#include "runtime/core/objects/gc.h"

CodeHooks& Code_Hooks() {
  static CodeHooks hooks;
  return hooks;
}

CInstance* code_default::InstanceForTarget(CInstance* self, CInstance* other, int32_t target) {
  if (target == -1 || target == -6) return self;
  return target == -2 ? other : nullptr;
}

CInstance* code_default::GlobalObject() { return reinterpret_cast<CInstance*>(GC_GlobalObject()); }
