/*
 * Weak definitions that let the language builtins link and run without the code-execution layer; a
 * strong definition of the same function replaces them at link time.
 */
#include "runtime/language/lang_services.h"

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"

__attribute__((weak)) RValue* Arg_GetCallable(RValue* args, int i, CInstance*, CInstance*) {
  (void)args;
  Error_Report("%s :: argument %d is neither a method or a function",
               Function_GetName(g_CurrentBuiltin), i);
  return nullptr;
}

__attribute__((weak)) int Code_CallValue(CInstance*, CInstance*, RValue&, RValue*, int, RValue*) {
  return 1;
}
