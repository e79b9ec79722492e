/*
 * Decides whether a value can be called: objects are left to one installed hook, while numbers and
 * script references become an integer tested against the builtin count, then the script hook.
 */
#include "runtime/core/callable.h"

#include "runtime/code/builtins.h"

namespace {
CallableObjectHook g_isMethodObject = nullptr;
ScriptExistsHook g_scriptExists = nullptr;
}  // namespace

void Code_SetCallableHooks(CallableObjectHook isMethodObject, ScriptExistsHook scriptExists) {
  g_isMethodObject = isMethodObject;
  g_scriptExists = scriptExists;
}

bool Code_IsCallable(const RValue* v) {
  if (!v) return false;
  if (v->kind == VALUE_OBJECT) return v->pObj && g_isMethodObject && g_isMethodObject(v->pObj);
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
      break;
    case VALUE_REF:
      if (RValue_RefType(*v) != REFTYPE_SCRIPT) return false;
      break;
    default:
      return false;
  }
  int32_t n = RValue_ToInt32(v);
  if (n >= 0 && n < BuiltinFunction_Count()) return true;
  // Script indexes are offset by 100000: n = 100003 asks the hook about script 3.
  return n >= 100000 && g_scriptExists && g_scriptExists(n - 100000);
}
