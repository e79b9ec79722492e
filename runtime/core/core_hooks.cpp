// The core's hook table and the defaults not kept with the object services.
#include "runtime/core/core_hooks.h"

#include "runtime/core/error_report.h"

void core_default::RaiseError(const char*, bool, bool) {
  TdBDLException e;
  e.value.ConstructUndefined();
  throw e;
}

double core_default::ObjectToNumber(TdObjectBase*) { return 0.0; }

CoreHooks& Core_Hooks() {
  static CoreHooks hooks;
  return hooks;
}
