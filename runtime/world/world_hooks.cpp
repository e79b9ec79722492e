#include "runtime/world/world_hooks.h"

WorldHooks& World_Hooks() {
  static WorldHooks hooks;
  return hooks;
}
