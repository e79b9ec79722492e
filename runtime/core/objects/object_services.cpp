// The object services over the runtime's object base, arrays and collector, and the core's
// defaults of the object hooks.
#include "runtime/core/objects/object_services.h"

#include <alloca.h>
#include <climits>

#include "runtime/core/array.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"

// Implements the ObjectServices functions as thin forwards to the object base, arrays and
// collector, plus two of the defaults that Core_Hooks() can be asked for: new plain structs and
// calls of method values. Member reads by name or by id meet in ReadMember, which searches the
// prototype chain and then resolves accessor properties. A method made by createMethod carries its
// routine and optional bound self in a CScriptRef, and CallValue later unpacks both. Stores and
// calls may run script code, so the object involved is expected on the collector's root stack
// meanwhile.
TdObjectBase* core_default::CreateStruct(RValue* out) {
  TdObjectBase* o = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  out->SetUndefined();
  if (!o) {
    Error_Report("no memory for a struct");
    return nullptr;
  }
  out->ConstructFromObject(o);
  out->flags = 0;
  // Takes the value rather than the pointer, so out must already hold the object here.
  Struct_InitPlain(out);
  return o;
}

namespace {

// A member found in the object or along its prototype chain (null when absent or unset).
RValue* FindMember(TdObjectBase* o, int32_t id) {
  // An own slot that is unset does not hide an inherited one: with x unset on the object and 5 on
  // its prototype, the search goes on and finds the 5.
  for (TdObjectBase* p = o; p; p = p->prototype) {
    RValue* s = p->FindOwnMember(id);
    if (s && s->Kind() != VALUE_UNSET) return s;
  }
  return nullptr;
}

bool ReadMember(TdObjectBase* o, int32_t id, RValue* out) {
  RValue* s = FindMember(o, id);
  if (!s) return false;
  // A getter found on a prototype still runs with o, the object the read began at, as its self.
  RValue_GetWithProperty(out, s, o, INT_MIN);
  return true;
}

}  // namespace

int32_t ObjectServices::objectKind(TdObjectBase* o) { return o->objectKind; }
const char* ObjectServices::className(TdObjectBase* o) { return o->className ? o->className : ""; }
// Stores the pointer without copying the text, so the name must outlive the object's use of it.
void ObjectServices::setClassName(TdObjectBase* o, const char* name) { o->className = name; }
TdObjectBase* ObjectServices::createStruct(RValue* out) { return Core_Hooks().createStruct(out); }

void ObjectServices::setMember(TdObjectBase* o, const char* name, const RValue* v, uint32_t flags) {
  o->SetMemberValue(name, *v, flags);
}
void ObjectServices::setMemberWithId(TdObjectBase* o, int32_t id, const RValue* v, uint32_t flags) {
  o->SetMemberValue(id, *v, flags);
}
bool ObjectServices::getMember(TdObjectBase* o, const char* name, RValue* out) {
  int32_t id = Variable_FindMemberId(name);
  // A negative id means the name has no variable id, so no search is made and out is not written.
  return id >= 0 && ReadMember(o, id, out);
}
bool ObjectServices::getMemberById(TdObjectBase* o, int32_t id, RValue* out) { return ReadMember(o, id, out); }
void ObjectServices::setMemberById(TdObjectBase* o, int32_t id, const RValue* v) {
  RValue* slot = o->GetOrAddSlot(id);
  // Without a slot the value is dropped and the caller is not told.
  if (slot == nullptr) return;
  RValue_SetWithProperty(slot, const_cast<RValue*>(v), o, INT_MIN);
}
int32_t ObjectServices::findVariableId(const char* name) { return Variable_GetOrAddId(name); }
const char* ObjectServices::methodName(TdObjectBase* o) {
  return o->objectKind == OBJECT_KIND_METHOD ? static_cast<CScriptRef*>(o)->methodName : nullptr;
}
double ObjectServices::toNumber(TdObjectBase* obj) { return Core_Hooks().objectToNumber(obj); }

void ObjectServices::createArray(RValue* out, int32_t length) {
  if (!Array_CreateValue(*out)) return;
  RValue u;
  u.ConstructUndefined();
  // A length of 3 stores at 0, 1 and 2; zero or less stores nothing.
  for (int32_t i = 0; i < length; ++i) Array_SetElement(out, &u, nullptr, i);
}
void ObjectServices::setElement(RValue* array, int32_t index, const RValue* value) {
  Array_SetElement(array, const_cast<RValue*>(value), nullptr, index);
}
int32_t ObjectServices::arrayLength(ArrayRecord* a) { return a->length; }
void ObjectServices::readElement(ArrayRecord* a, int32_t index, RValue* out) {
  RValue arr;
  RValue_InitArray(arr, a);
  Variable_ReadIndexed(out, &arr, nullptr, index, false, false);
}
void* ObjectServices::arrayItems(ArrayRecord* a) { return a->items; }
bool ObjectServices::arrayImmutable(ArrayRecord* a) { return (a->flags & ARRAY_FLAG_IMMUTABLE) != 0; }

bool ObjectServices::createMethod(RValue* out, TScriptRoutine routine, TdObjectBase* boundSelf) {
  auto* m = new CScriptRef();
  out->SetUndefined();
  if (!m) {
    Error_Report("no memory for a method");
    return false;
  }
  out->ConstructFromObject(m);
  out->flags = 0;
  // The fields are filled in directly, so the collector must be told of the new reference by the
  // explicit barrier. Clearing v64 first leaves no stale bits beside a pointer narrower than 64
  // bits.
  if (boundSelf) {
    m->boundSelf.v64 = 0;
    m->boundSelf.pObj = boundSelf;
    m->boundSelf.flags = 0;
    m->boundSelf.kind = VALUE_OBJECT;
    GC_WriteBarrier(m, boundSelf);
  }
  m->scriptRoutine = routine;
  return true;
}
int ObjectServices::callValue(CInstance* self, CInstance* other, RValue* result, RValue* value, int argc,
                              RValue* args) {
  return Core_Hooks().callValue(self, other, result, value, argc, args);
}

void ObjectServices::pushRoot(TdObjectBase* o) { GC_PushRoot(o); }
// Drops the newest root whichever object it is, so pushes and pops must nest strictly.
void ObjectServices::popRoot() { GC_PopRoots(1); }

// Calls a method value over a native or generated routine; bytecode methods are the
// interpreter's (the object model's callValue reaches them).
int core_default::CallValue(CInstance* self, CInstance* other, RValue* result, RValue* value,
                            int argc, RValue* args) {
  if (!Object_IsMethodValue(*value)) return 1;
  auto* m = static_cast<CScriptRef*>(value->pObj);
  // A bound self replaces the caller's self, while other passes through unchanged.
  if (m->boundSelf.Kind() == VALUE_OBJECT && m->boundSelf.pObj)
    self = reinterpret_cast<CInstance*>(m->boundSelf.pObj);
  // Taken after the replacement, so the object rooted during the call is the one the routine runs
  // on; a null self roots nothing.
  TdObjectBase* root = reinterpret_cast<TdObjectBase*>(self);
  if (m->builtinRoutine) {
    GCRootScope scope(root);
    // A caller passing fewer arguments than the builtin reads gets unset values for the rest.
    bdl::CurrentBuiltinScope named(g_CurrentBuiltin, args, argc);
    m->builtinRoutine(*result, self, other, argc, args);
    return 0;
  }
  if (m->scriptRoutine) {
    GCRootScope scope(root);
    RValue* small[8];
    // Script routines take an array of pointers where builtins take the values in a row. Up to 8
    // arguments use the fixed array; 9 or more take stack space that lasts until this function
    // returns. Each pointer refers to the caller's own value, not a copy.
    RValue** ptrs = argc <= 8 ? small : static_cast<RValue**>(alloca(sizeof(RValue*) * size_t(argc)));
    for (int i = 0; i < argc; ++i) ptrs[i] = &args[i];
    m->scriptRoutine(self, other, *result, argc, ptrs);
    return 0;
  }
  return 0;
}
