/*
 * Holds the single hook table in a function-local static, so it is ready at the first call,
 * whatever the start-up order.
 */
#include "runtime/objects/objects_hooks.h"

ObjectsHooks& Objects_Hooks() {
  static ObjectsHooks hooks;
  return hooks;
}
