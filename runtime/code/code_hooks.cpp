#include "runtime/code/code_hooks.h"

CodeHooks& Code_Hooks() {
  static CodeHooks hooks;
  return hooks;
}

CInstance* code_default::InstanceForTarget(CInstance* self, CInstance* other, int32_t target) {
  if (target == -1 || target == -6) return self;
  return target == -2 ? other : nullptr;
}
