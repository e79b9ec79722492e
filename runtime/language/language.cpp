#include "runtime/language/language.h"

void Language_RegisterBuiltins() {
  Math_RegisterBuiltins();
  Date_RegisterBuiltins();
  GameSpeed_RegisterBuiltins();
}
