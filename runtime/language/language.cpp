/*
 * Runs the four family registrations one after another, the Function_Math family first.
 */
#include "runtime/language/language.h"

#include "runtime/language/text_builtins.h"

void Language_RegisterBuiltins() {
  Math_RegisterBuiltins();
  Date_RegisterBuiltins();
  GameSpeed_RegisterBuiltins();
  DebugOutput_RegisterBuiltins();
}
