#include "runtime/language/language.h"

void Language_RegisterBuiltins() {
  Math_RegisterBuiltins();
  Random_RegisterBuiltins();
  String_RegisterBuiltins();
  Text_RegisterBuiltins();
}
