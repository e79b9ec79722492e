/*
 * Holds the single hook table, built on the first call and handed out by reference.
 */
#include "runtime/variables/variables_hooks.h"

VariablesHooks& Variables_Hooks() {
  static VariablesHooks hooks;
  return hooks;
}
