// Helpers of the code tests over the runtime's object base: structs, instances, arrays and
// method values made the way the runtime makes them.
#pragma once
#include <string>

#include "runtime/code/builtins.h"
#include "runtime/core/array.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/variable_ids.h"
#include "tests/support/object_world.h"

namespace testobj {

// A plain struct (object kind 0) or an instance-kind object (1); out becomes its value.
inline TdObjectBase* NewObject(int32_t objectKind, RValue* out, const char* className = "Object") {
  TdObjectBase* o = Struct_Allocate(0, VALUE_UNSET, objectKind);
  out->SetUndefined();
  out->ConstructFromObject(o);
  out->flags = 0;
  if (objectKind == OBJECT_KIND_STRUCT) Struct_InitPlain(out);
  o->className = className;
  return o;
}
inline void NewScriptMethod(RValue* out, TScriptRoutine routine, TdObjectBase* boundSelf) {
  Objects().createMethod(out, routine, boundSelf);
}
inline void NewNativeMethod(RValue* out, TRoutine routine, const char* name = nullptr) {
  Objects().createMethod(out, nullptr, nullptr);
  auto* m = static_cast<CScriptRef*>(out->pObj);
  m->builtinRoutine = routine;
  m->methodName = name;
}
inline void NewArray(RValue* out, int n) { Objects().createArray(out, n); }
inline void SetImmutable(ArrayRecord* a, bool on) {
  if (on) a->flags |= ARRAY_FLAG_IMMUTABLE;
  else a->flags &= ~ARRAY_FLAG_IMMUTABLE;
}
inline void SetMember(TdObjectBase* obj, const char* name, const RValue& v) {
  GCRootScope root(obj);
  obj->SetMemberValue(name, v, 0);
}
// A member's text form, or "<absent>".
std::string MemberText(TdObjectBase* obj, const char* name);
inline TScriptRoutine MethodRoutine(const RValue& v) {
  return Object_IsMethodValue(v) ? static_cast<CScriptRef*>(v.pObj)->scriptRoutine : nullptr;
}
inline TdObjectBase* MethodBoundSelf(const RValue& v) {
  if (!Object_IsMethodValue(v)) return nullptr;
  const RValue& b = static_cast<CScriptRef*>(v.pObj)->boundSelf;
  return b.Kind() == VALUE_OBJECT ? b.pObj : nullptr;
}

}  // namespace testobj
