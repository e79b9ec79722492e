/*
 * Decides whether a value can be called: a method object at once, a number or script reference by
 * its integer form, checked against the builtin count and then the script registry.
 */
#include "runtime/code/callable.h"

#include "runtime/code/builtins.h"
#include "runtime/code/methods.h"

bool Code_IsCallable(const RValue* v) {
  if (!v) return false;
  if (v->kind == VALUE_OBJECT) return v->pObj && v->pObj->objectKind == OBJECT_KIND_METHOD;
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
  ScriptRecordView script{};
  // 100007 asks for script 7.
  return n >= kScriptIdBase && Method_ScriptByIndex(n - kScriptIdBase, &script);
}
