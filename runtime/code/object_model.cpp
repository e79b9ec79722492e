// The script object model: hooks, property attributes, exotic objects, conversions, comparisons.
#include "runtime/code/object_model.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/code/callable.h"
#include "runtime/code/error.h"
#include "runtime/code/internal_builtins.h"
#include "runtime/code/methods.h"
#include "runtime/code/space_table.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/utf8.h"
#include "runtime/core/variable_ids.h"

namespace {

// The "Object" and "Function" prototypes of the current object world, made on first use; a
// prototype of an earlier world (GC_WorldEpoch moved on) went with it and is made again.
struct WorldPrototype {
  // Can outlive the world it was made in, so it is read through Get, which turns a pointer from
  // another epoch into null instead of handing out a dead object.
  TdObjectBase* object = nullptr;
  uint32_t world = 0;
  TdObjectBase* Get() const { return world == GC_WorldEpoch() ? object : nullptr; }
  void Set(TdObjectBase* p) {
    object = p;
    world = GC_WorldEpoch();
  }
};
WorldPrototype g_objectPrototype;
WorldPrototype g_functionPrototype;

// Hooks are stored under the one type TObjectPropertyHook; they must be cast back to the signature
// they really have before a call. InstallStandardHooks does the opposite cast, so the two places
// have to agree.
inline TGetOwnPropertyHook GetHook(TdObjectBase* o) {
  return reinterpret_cast<TGetOwnPropertyHook>(o->getOwnPropertyHook);
}
inline TDefineOwnPropertyHook DefineHook(TdObjectBase* o) {
  return reinterpret_cast<TDefineOwnPropertyHook>(o->defineOwnPropertyHook);
}

// Unset means there is no such member, undefined is a value a member can hold. The callers of this
// test treat both as nothing there; others, such as Struct_HasProperty, keep them apart.
inline bool IsUnsetOrUndefined(const RValue& v) {
  return v.Kind() == VALUE_UNSET || v.Kind() == VALUE_UNDEFINED;
}
// An accessor shows up in two shapes: tagged with its own kind, or as a plain object value whose
// object is of the accessor kind. Both have to be tested before a member is taken for data.
inline bool IsAccessorValue(const RValue& v) {
  return v.Kind() == VALUE_ACCESSOR ||
         (v.Kind() == VALUE_OBJECT && v.pObj && v.pObj->objectKind == OBJECT_KIND_ACCESSOR);
}
// dst becomes a bytewise view of src (no reference taken).
inline void SetView(RValue& dst, const RValue& src) {
  // Whatever dst held is overwritten without being released, so dst must own nothing. The view
  // must not be freed, and it is good only while src keeps its value.
  dst.v64 = src.v64;
  dst.flags = src.flags;
  dst.kind = src.kind;
}
// An object without a class name matches nothing.
inline bool ClassIs(TdObjectBase* o, const char* name) {
  return o->className && strcmp(o->className, name) == 0;
}
// A name made only of digits (at least one); its value in *index (saturated).
bool DigitName(const char* name, int64_t* index) {
  if (!name || !*name) return false;
  int64_t v = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    // Digits stop being added once the value reaches 2^40, so a long name cannot overflow. The
    // result then stays far above INT32_MAX, which the callers' range checks turn away. The
    // remaining characters are still checked to be digits. Leading zeros count for nothing: "007"
    // gives 7.
    if (v < INT64_C(1) << 40) v = v * 10 + (*p - '0');
  }
  *index = v;
  return true;
}
// The element struct of an "Array" or "Arguments" object (fixed slot 1), or null.
TdObjectBase* ElementStruct(TdObjectBase* o) {
  // Slot 1 exists only from a used length of 2 on.
  if (!o->slots || o->slotCount < 2) return nullptr;
  RValue& v = o->slots[1];
  return (v.Kind() == VALUE_OBJECT && v.pObj) ? v.pObj : nullptr;
}

// Objects made here carry the three hooks themselves, so the searches along the prototype chain
// stop at the object itself.
void InstallStandardHooks(TdObjectBase* o) {
  o->getOwnPropertyHook = reinterpret_cast<TObjectPropertyHook>(&Struct_GetOwn);
  o->deletePropertyHook = reinterpret_cast<TObjectPropertyHook>(&Struct_DeleteProperty);
  o->defineOwnPropertyHook = reinterpret_cast<TObjectPropertyHook>(&Struct_DefineOwnProperty);
}

// A root-style prototype: class "Object", object kind 29, no prototype, "toString" member.
TdObjectBase* MakeObjectPrototype() {
  TdObjectBase* p = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  GC_KeepAlive(p);
  p->objectKind = OBJECT_KIND_PROTOTYPE;
  p->className = "Object";
  p->flags |= OBJECT_FLAG_EXTENSIBLE;
  p->prototype = nullptr;
  InstallStandardHooks(p);
  // Making the function below allocates while p is not yet stored anywhere, so p is held as a root
  // until its member is set.
  GCRootScope root(p);
  // This asks for the Function prototype, which is built without needing the Object prototype, so
  // the two do not wait on each other.
  TdObjectBase* fn = Function_CreateNative(Struct_DefaultToStringRoutine, 0, false);
  RValue v;
  v.ConstructFromObject(fn);
  v.flags = 0;
  p->SetMemberValue("toString", v, MEMBER_ATTR_HIDDEN);
  return p;
}

// Construct routine of constructible native functions: the function and its arguments are ignored
// and the result is a new empty struct.
void ConstructStruct(RValue* result, TdObjectBase*, CInstance*, int, RValue*) {
  Struct_CreateNew(result);
}

}  // namespace

// ---- installation -------------------------------------------------------------------------------

double ObjectModel_ToNumber(TdObjectBase* obj) {
  RValue v, out;
  v.ConstructFromObject(obj);
  v.flags = 0;
  out.ConstructFromDouble(0.0);
  // A failed conversion, including one that is unwinding, is folded into NaN, since the return
  // type has no room for a code.
  if (RValue_ToNumber(&out, &v, false) != 0) return NAN;
  // Hexadecimal text outside the 32-bit range comes back as a 64-bit integer: a toString or
  // valueOf giving "0xFFFFFFFF" yields 4294967295 in v64, which would be nonsense if read as a
  // double.
  return out.Kind() == VALUE_INT64 ? double(out.v64) : out.val;
}
int ObjectModel_CallValueSelf(TdObjectBase* self, RValue* result, RValue* value, int argc,
                              RValue* args) {
  return Code_CallValueSelf(reinterpret_cast<CInstance*>(self), result, value, argc, args);
}

void ObjectModel_Install() {
  // The prototypes belong to the object world being set up.
  g_objectPrototype = WorldPrototype{};
  // Resetting drops the pointers whatever the epoch says, so the next request builds new
  // prototypes.
  g_functionPrototype = WorldPrototype{};
  Script_ClearStaticStructCache();
}

// ---- standard hooks -----------------------------------------------------------------------------

void Struct_GetOwn(TdObjectBase* obj, RValue* out, const char* name) {
  // Looks at the object's own members and not at its prototype. The out record is overwritten
  // without being freed, so it must own nothing on entry.
  int32_t id = Variable_GetOrAddId(name);
  RValue* s = obj->FindOwnMember(id);
  if (!s) {
    out->ConstructUnset();
    out->flags = 0;
    return;
  }
  // A bytewise view with no reference taken: a caller that keeps the value has to copy it. The
  // flags come along because callers read the member's attributes from them.
  out->v64 = s->v64;
  out->flags = s->flags;
  out->kind = s->kind;
}

void Struct_GetOwnPropertyHook(TdObjectBase* obj, RValue* out, const char* name) {
  // The chain is searched only for a hook. The hook is then called with obj and not with the p
  // that supplied it, so the answer is about obj's own property.
  for (TdObjectBase* p = obj; p; p = p->prototype) {
    if (TGetOwnPropertyHook h = GetHook(p)) {
      h(obj, out, name);
      return;
    }
  }
  out->ConstructUnset();
  out->flags = 0;
}

void Struct_GetProperty(TdObjectBase* obj, RValue* out, const char* name) {
  out->ConstructUnset();
  out->flags = 0;
  for (TdObjectBase* p = obj; p; p = p->prototype) {
    Struct_GetOwnPropertyHook(p, out, name);
    // A member that holds undefined ends the search and hides one of the same name further up;
    // only unset moves on to the next prototype.
    if (out->Kind() != VALUE_UNSET) return;
  }
}

bool Struct_HasProperty(TdObjectBase* obj, const char* name) {
  // Only a view is filled in, so nothing has to be released. A member holding undefined counts as
  // present.
  RValue v;
  Struct_GetProperty(obj, &v, name);
  return v.Kind() != VALUE_UNSET;
}

// For a data member out is a view of the stored value; for an accessor it is what the getter
// produced. A missing member leaves out unset.
void Struct_GetPropertyValue(TdObjectBase* obj, RValue* out, const char* name) {
  Struct_GetProperty(obj, out, name);
  if (IsUnsetOrUndefined(*out) || !IsAccessorValue(*out)) return;
  RValue acc;
  SetView(acc, *out);  // view
  // Both shapes of accessor are brought to the object form before the call.
  acc.kind = VALUE_OBJECT;
  // Set before the getter is looked for, so an accessor without one reads as undefined.
  out->ConstructUndefined();
  TdObjectBase* a = acc.pObj;
  // Slot 0 holds the getter, slot 1 the setter. The getter runs with obj as self even when the
  // accessor was found on a prototype, so an inherited getter works on the object being read.
  if (a && a->slots && a->slotCount > 0 && !IsUnsetOrUndefined(a->slots[0]))
    Accessor_Get(reinterpret_cast<CInstance*>(obj), out, &acc);
}

int Struct_DefineThroughHooks(TdObjectBase* obj, const char* name, RValue* desc, bool strict) {
  // The nearest define hook on the chain is used, but it is told to define on obj, as in
  // Struct_GetOwnPropertyHook. With no hook at all the standard rules apply.
  for (TdObjectBase* p = obj; p; p = p->prototype)
    if (TDefineOwnPropertyHook h = DefineHook(p)) return h(obj, name, desc, strict);
  return Struct_DefineOwnProperty(obj, name, desc, strict);
}

// Returns 1 when the property now stands as asked, or needed no change. A refusal gives 0, or 2
// under strict. The value is assigned from desc, so desc may be a view.
int Struct_DefineOwnProperty(TdObjectBase* obj, const char* name, RValue* desc, bool strict) {
  GCRootScope root(obj);
  const int reject = strict ? 2 : 0;
  RValue current;
  Struct_GetOwnPropertyHook(obj, &current, name);
  int32_t id = Variable_GetOrAddId(name);
  // Nothing is there to protect, so the value and its attributes are taken as given; the one
  // condition is that the object may still gain members.
  if (IsUnsetOrUndefined(current)) {
    if (!obj->IsExtensible()) return reject;
    RValue* s = obj->FindOrAddOwnMember(id);
    if (!s) return reject;
    RValue::Assign(*s, *desc);
    s->flags = desc->flags;
    return 1;
  }
  // A description without a value asks for no change and succeeds.
  if (desc->Kind() == VALUE_UNSET) return 1;
  // Redefining a member with the same value and attributes succeeds even when it is locked, which
  // is why this comes before the checks below.
  if (JS_SameValue(&current, desc) && current.flags == desc->flags) return 1;
  const uint32_t cf = current.flags, df = desc->flags;
  uint32_t newFlags = df;
  // A member that is not configurable can neither be made configurable again nor be turned
  // enumerable. A description that simply lacks the enumerable bit passes this check.
  if (!(cf & MEMBER_CONFIGURABLE)) {
    if (df & MEMBER_CONFIGURABLE) return reject;
    if ((df & MEMBER_ENUMERABLE) && (df & MEMBER_ENUMERABLE) != (cf & MEMBER_ENUMERABLE))
      return reject;
  }
  bool ca = IsAccessorValue(current), da = IsAccessorValue(*desc);
  if (ca != da) {
    if (!(cf & MEMBER_CONFIGURABLE)) return reject;
    // Swapping data for an accessor, or back, cannot add an attribute the old member lacked. With
    // an old member that is configurable but not enumerable and a description asking for both, the
    // enumerable bit is masked out and only configurable remains.
    newFlags = df & ~((~cf) & (MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE));
  } else if (ca && da) {
    Error_Report("these are both accessors i guess??");
    return reject;
  } else if (!(cf & (MEMBER_CONFIGURABLE | MEMBER_WRITABLE))) {
    // A locked data member accepts only its present value, and cannot be made writable again.
    if ((df & MEMBER_WRITABLE) || !JS_SameValue(&current, desc)) return reject;
  }
  // The current value came through a hook, which need not read the member table, so the own member
  // may be missing here and is then added.
  RValue* s = obj->FindOwnMember(id);
  if (!s) s = obj->FindOrAddOwnMember(id);
  if (!s) return reject;
  RValue::Assign(*s, *desc);
  s->flags = newFlags;
  return 1;
}

// The answer in out is a bool: true when the name is gone or was not there, false when it could
// not be removed. Unlike in the get routines, out is freed first, so it must hold a valid value on
// entry.
void Struct_DeleteProperty(TdObjectBase* obj, RValue* out, const char* name, bool strict) {
  int64_t index;
  if (DigitName(name, &index) && (ClassIs(obj, "Array") || ClassIs(obj, "Arguments"))) {
    TdObjectBase* el = ElementStruct(obj);
    bool done = el && el->slots && index < int64_t(el->slotCount);
    // The element becomes undefined and the used length stays, so later elements keep their index.
    // An index at or past that length gives false.
    if (done) el->slots[index].SetUndefined();
    RValue::FreeIfOwning(*out);
    out->ConstructFromBool(done);
    out->flags = 0;
    return;
  }
  int32_t id = Variable_GetOrAddId(name);
  RValue* s = obj->FindOwnMember(id);
  bool ok = true;
  if (s && s->Kind() != VALUE_UNSET) {
    if (!(s->flags & MEMBER_CONFIGURABLE)) {
      ok = false;
      if (strict) Error_Report("Trying to delete a non-configurable variable in a strict mode script.");
    } else {
      RValue::FreeIfOwning(*s);
      // The member keeps its place in the table but is unset, which Struct_GetProperty and the
      // define rules read as missing.
      s->ConstructUnset();
      s->flags = 0;
    }
  }
  RValue::FreeIfOwning(*out);
  out->ConstructFromBool(ok);
  out->flags = 0;
}

// ---- creation -----------------------------------------------------------------------------------

TdObjectBase* Struct_CreateRootPrototype() { return MakeObjectPrototype(); }

// The shared prototypes are the run's own, made once whatever bound the allocation meter holds.
TdObjectBase* ObjectModel_ObjectPrototype() {
  if (!g_objectPrototype.Get()) {
    MemoryMeterGrant grant;
    g_objectPrototype.Set(MakeObjectPrototype());
  }
  return g_objectPrototype.Get();
}

TdObjectBase* ObjectModel_FunctionPrototype() {
  if (!g_functionPrototype.Get()) {
    MemoryMeterGrant grant;
    // Built without native members: Function_CreateNative asks for this very prototype first, so
    // calling it before Set would come back here without end.
    TdObjectBase* p = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    GC_KeepAlive(p);
    p->objectKind = OBJECT_KIND_PROTOTYPE;
    p->className = "Function";
    p->flags |= OBJECT_FLAG_EXTENSIBLE;
    InstallStandardHooks(p);
    g_functionPrototype.Set(p);
  }
  return g_functionPrototype.Get();
}

TdObjectBase* Struct_CreateNew(RValue* out) {
  // Fetched before the struct is allocated, because the first request builds the prototype and
  // allocates; at that point there is no half-made struct to lose.
  TdObjectBase* proto = ObjectModel_ObjectPrototype();
  TdObjectBase* o = Struct_Allocate(g_InstanceVariableCount, VALUE_UNSET, OBJECT_KIND_STRUCT);
  RValue::FreeIfOwning(*out);
  if (!o) {
    out->ConstructUndefined();
    Error_Report("no memory for a struct");
    return nullptr;
  }
  out->ConstructFromObject(o);
  out->flags = 0;
  o->className = "Object";
  o->flags |= OBJECT_FLAG_EXTENSIBLE;
  InstallStandardHooks(o);
  o->SetPrototype(proto);
  // The collector has to be told of the new reference from the struct to the prototype.
  GC_WriteBarrier(o, proto);
  return o;
}

TdObjectBase* Function_CreateNative(TRoutine routine, int length, bool constructible) {
  // Fetched first for the same reason as in Struct_CreateNew: a first request allocates.
  TdObjectBase* proto = ObjectModel_FunctionPrototype();
  auto* f = new CFunctionObject();
  if (!f) return nullptr;
  f->SetPrototype(proto);
  GC_WriteBarrier(f, proto);
  f->flags |= OBJECT_FLAG_EXTENSIBLE;
  f->className = "Function";
  InstallStandardHooks(f);
  f->builtinRoutine = routine;
  f->hasInstance = Function_HasInstance;
  // Otherwise construct stays null, which marks the function as one that `new` has no routine for.
  if (constructible) f->construct = ConstructStruct;
  // Nothing refers to the function yet, and adding a member can allocate.
  GCRootScope root(f);
  // With no attribute bits set, Struct_CanPut refuses writes to "length" and Struct_DeleteProperty
  // refuses to remove it.
  f->SetMemberReal("length", double(length), 0);
  return f;
}

// ---- put and exotic objects ----------------------------------------------------------------------

bool Struct_CanPut(TdObjectBase* obj, const char* name) {
  // An own member decides first, then an inherited data member, and last whether the object can be
  // extended. This only answers the question; Struct_Put does the write.
  RValue own;
  Struct_GetOwnPropertyHook(obj, &own, name);
  if (own.Kind() != VALUE_UNSET) {
    if (IsAccessorValue(own)) {
      TdObjectBase* a = own.pObj;
      // Writing to an accessor is possible only if slot 1 holds a setter.
      return a && a->slots && a->slotCount > 1 && !IsUnsetOrUndefined(a->slots[1]);
    }
    return (own.flags & MEMBER_WRITABLE) != 0;
  }
  if (obj->prototype) {
    RValue inherited;
    Struct_GetProperty(obj->prototype, &inherited, name);
    // A read-only data member on a prototype also blocks a write that would have hidden it with an
    // own member.
    if (inherited.Kind() != VALUE_UNSET && !IsAccessorValue(inherited))
      return (inherited.flags & MEMBER_WRITABLE) != 0;
  }
  return obj->IsExtensible();
}

void Struct_Put(TdObjectBase* obj, RValue* value, const char* name, bool strict) {
  if (!Struct_CanPut(obj, name)) {
    if (strict) Error_Report("NoMessage");
    return;
  }
  RValue own;
  Struct_GetOwnPropertyHook(obj, &own, name);
  // No own data member to overwrite: either a setter takes the value or a new member is defined.
  // The second lookup goes along the whole chain, because the accessor may sit on a prototype.
  if (own.Kind() == VALUE_UNSET || IsAccessorValue(own)) {
    RValue found;
    Struct_GetProperty(obj, &found, name);
    if (found.Kind() != VALUE_UNSET && IsAccessorValue(found)) {
      RValue acc;
      SetView(acc, found);
      acc.kind = VALUE_OBJECT;
      // The setter runs with obj as self, not with the prototype that holds the accessor.
      Accessor_Set(reinterpret_cast<CInstance*>(obj), value, &acc);
      return;
    }
    RValue desc;
    SetView(desc, *value);  // view: define copies it
    // A member born from a plain write gets every attribute; overwriting one, further down, keeps
    // the attributes it had.
    desc.flags = MEMBER_ATTR_ALL;
    Struct_DefineThroughHooks(obj, name, &desc, strict);
    return;
  }
  if (ClassIs(obj, "Array")) {
    // These classes keep indexed values in a separate element struct, so the write has to go there
    // and not into the member table.
    Array_Put(obj, value, name);
  } else if (ClassIs(obj, "Arguments")) {
    Arguments_Put(obj, value, name);
  } else {
    RValue desc;
    SetView(desc, *value);
    desc.flags = own.flags;
    Struct_DefineThroughHooks(obj, name, &desc, strict);
  }
}

// Makes room for at least n slots without changing the used length. On failure the object is left
// as it was and false is returned.
bool Object_EnsureSlots(TdObjectBase* obj, uint32_t n) {
  // The used length may already be set without an array (objects made with the instance slot
  // count): the array always covers it, so freeing never reads past the end.
  if (n < obj->slotCount) n = obj->slotCount;
  if (obj->slots && obj->slotCapacity >= n) return true;
  // The recorded capacity counts only when there is an array; without one nothing is copied.
  uint32_t cap = obj->slots ? obj->slotCapacity : 0;
  auto* fresh = static_cast<RValue*>(MM_ALLOC(sizeof(RValue) * size_t(n), false));
  if (!fresh) {
    Error_Report("no memory for %u slots", n);
    return false;
  }
  for (uint32_t i = 0; i < n; ++i) {
    if (i < cap) {
      fresh[i] = RValue{};
      // Values are moved as bytes, with no reference taken or dropped. The new array thereby owns
      // them, which is why the old one is freed without releasing its elements.
      memcpy(static_cast<void*>(&fresh[i]), &obj->slots[i], sizeof(RValue));
    } else {
      // Slots beyond the old capacity must hold a valid unset value, since later code checks their
      // kind and assigns over them.
      fresh[i].ConstructUnset();
      fresh[i].flags = 0;
    }
  }
  MM_FREE(obj->slots);
  obj->slots = fresh;
  obj->slotCapacity = n;
  return true;
}

bool TdObjectBase_SetSlotGrow(TdObjectBase* obj, int32_t index, RValue* value) {
  if (index < 0) return false;
  GCRootScope root(obj);
  uint32_t idx = uint32_t(index);
  if (!obj->slots || idx >= obj->slotCapacity) {
    // Grows by half to keep repeated appends cheap, computed in 64 bits so the product cannot
    // wrap. With capacity 8, index 8 needs 9 but gets 12; index 100 needs 101 and gets just that.
    uint64_t grown = uint64_t(obj->slots ? obj->slotCapacity : 0) * 3 / 2;
    uint64_t need = uint64_t(idx) + 1;
    if (!Object_EnsureSlots(obj, uint32_t(grown > need ? grown : need))) return false;
  }
  if (idx >= obj->slotCount) {
    // Slots skipped over become undefined, so they read as present but empty. Writing index 5 with
    // a used length of 2 fills slots 2, 3 and 4 and makes the length 6.
    for (uint32_t i = obj->slotCount; i < idx; ++i)
      if (obj->slots[i].Kind() == VALUE_UNSET) obj->slots[i].ConstructUndefined();
    obj->slotCount = idx + 1;
  }
  RValue::Assign(obj->slots[idx], *value);
  // Set after the assign, so the slot ends with these attributes whatever the incoming value
  // carried.
  obj->slots[idx].flags = MEMBER_ATTR_HIDDEN;
  return true;
}

void TdObjectBase_SetPrototype(TdObjectBase* obj, TdObjectBase* prototype) {
  obj->SetPrototype(prototype);
}
bool TdObjectBase_IsMethod(TdObjectBase* obj) { return obj && obj->objectKind == OBJECT_KIND_METHOD; }

void Array_Put(TdObjectBase* obj, RValue* value, const char* name) {
  int64_t index;
  TdObjectBase* el = ElementStruct(obj);
  // The slot store takes a 32-bit index, so a larger number, like any other name, becomes an
  // ordinary member of the array object.
  if (el && DigitName(name, &index) && index <= INT32_MAX) {
    TdObjectBase_SetSlotGrow(el, int32_t(index), value);
    return;
  }
  RValue desc;
  SetView(desc, *value);
  desc.flags = MEMBER_ATTR_ALL;
  Struct_DefineThroughHooks(obj, name, &desc, false);
}

void Arguments_Get(TdObjectBase* obj, RValue* out, const char* name) {
  int64_t index;
  TdObjectBase* el = ElementStruct(obj);
  // An index past the arguments present falls through to the ordinary members. A hit is returned
  // as a view, as in Struct_GetOwn.
  if (el && DigitName(name, &index) && index < int64_t(el->slotCount)) {
    const RValue& s = el->slots[index];
    out->v64 = s.v64;
    out->flags = s.flags;
    out->kind = s.kind;
    return;
  }
  Struct_GetOwn(obj, out, name);
}

void Arguments_Put(TdObjectBase* obj, RValue* value, const char* name) {
  int64_t index;
  TdObjectBase* el = ElementStruct(obj);
  // An index past the argument array's slots grows it (the element store needs a slot).
  if (el && DigitName(name, &index) && index <= INT32_MAX) {
    TdObjectBase_SetSlotGrow(el, int32_t(index), value);
    el->slots[index].flags = MEMBER_ATTR_ALL;
    return;
  }
  RValue desc;
  SetView(desc, *value);
  desc.flags = MEMBER_ATTR_ALL;
  Struct_DefineThroughHooks(obj, name, &desc, false);
}

// True means out was set to an owned copy, or to undefined. False leaves out untouched: the value
// is no object, the key has no text, or the property is missing. An array does not report a
// missing element as false; it gives undefined.
bool Array_GetByValue(RValue* value, RValue* key, RValue* out) {
  if (value->Kind() != VALUE_OBJECT || !value->pObj) return false;
  TdObjectBase* obj = value->pObj;
  if (ClassIs(obj, "Array")) {
    RValue::FreeIfOwning(*out);
    out->ConstructUndefined();
    if (key->Kind() == VALUE_UNDEFINED) return true;
    // Fractions are cut towards zero, so a key of 2.9 reads element 2.
    int32_t index = key->Kind() == VALUE_REAL ? int32_t(std::trunc(key->val)) : RValue_ToInt32(key);
    if (!std::isfinite(key->val) && key->Kind() == VALUE_REAL) index = -1;
    TdObjectBase* el = ElementStruct(obj);
    if (el && index >= 0 && uint32_t(index) < el->slotCount) out->CopyConstruct(el->slots[index]);
    return true;
  }
  RValue name;
  name.ConstructUnset();
  if (RValue_ToJSString(&name, key) != 0 || name.Kind() != VALUE_STRING) {
    RValue::FreeIfOwning(name);
    return false;
  }
  RValue v;
  // For other objects the key is turned into a name, so the number 3 looks up the member "3",
  // prototypes included.
  Struct_GetProperty(obj, &v, RValue::GetString(name));
  RValue::FreeIfOwning(name);
  if (v.Kind() == VALUE_UNSET) return false;
  RValue::FreeIfOwning(*out);
  // v is only a view of the member, so out needs a copy of its own.
  out->CopyConstruct(v);
  return true;
}

// ---- conversions ----------------------------------------------------------------------------------

namespace {
// Unset, objects and accessors are not primitive. A ref counts as one because it is handled as a
// number.
inline bool IsPrimitiveKind(uint32_t k) {
  switch (k) {
    case VALUE_REAL: case VALUE_STRING: case VALUE_UNDEFINED: case VALUE_INT32:
    case VALUE_INT64: case VALUE_NULL: case VALUE_BOOL: case VALUE_REF:
      return true;
    default:
      return false;
  }
}
inline bool IsNumberKind(uint32_t k) {
  return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_REF;
}
inline double NumberOf(const RValue& v) {
  // Booleans keep their value in the double field and refs in the 32-bit one; reading the wrong
  // field would give garbage.
  switch (v.Kind()) {
    case VALUE_REAL: case VALUE_BOOL: return v.val;
    case VALUE_INT32: case VALUE_REF: return double(v.v32);
    case VALUE_INT64: return double(v.v64);
    default: return 0.0;
  }
}

// Tries one conversion method name; 0 with *done when a primitive came back, 2 unwinding.
int TryDefault(TdObjectBase* obj, const char* name, RValue* out, bool* done) {
  *done = false;
  RValue prop;
  // Found along the prototype chain, so a plain struct gets its toString from the Object
  // prototype.
  Struct_GetProperty(obj, &prop, name);
  RValue fn;
  fn.ConstructUndefined();
  if (prop.Kind() != VALUE_UNSET && IsAccessorValue(prop)) {
    RValue acc;
    SetView(acc, prop);
    acc.kind = VALUE_OBJECT;
    TdObjectBase* a = acc.pObj;
    if (a && a->slots && a->slotCount > 0 && !IsUnsetOrUndefined(a->slots[0]))
      Accessor_Get(reinterpret_cast<CInstance*>(obj), &fn, &acc);
  } else if (prop.Kind() != VALUE_UNSET) {
    // An owned copy, because the method about to run may replace or delete the member the view
    // points at.
    fn.CopyConstruct(prop);
  }
  struct Release {
    RValue& v;
    // Frees on each way out of the function, and must not throw itself because it can run while an
    // exception is passing.
    ~Release() { RValue::FreeIfOwningNoThrow(v); }
  } releaseFn{fn};
  // A missing or uncallable member is no error: done stays false and the caller goes on to its
  // next choice. Passing this test also means fn is a method object, which the cast at the call
  // relies on.
  if (!JS_IsCallable(&fn)) return 0;
  RValue result;
  result.ConstructUndefined();
  Release releaseResult{result};
  auto* self = reinterpret_cast<CInstance*>(obj);
  int code = Code_InvokeMethod(self, self, &result, static_cast<CScriptRef*>(fn.pObj), 0, nullptr);
  if (code == 2) return 2;
  // An object as result is dropped and counts as no answer.
  if (IsPrimitiveKind(result.Kind())) {
    RValue::FreeIfOwning(*out);
    out->CopyConstruct(result);
    *done = true;
  }
  return 0;
}
}  // namespace

int F_JS_DefaultValue(TdObjectBase* obj, RValue* out, int hint) {
  // Hint 1 asks for toString first. Hints 0, 7 and 10 go by valueOf, and with any other hint only
  // "Date" objects take the text order.
  bool stringOrder = hint == 1 || (!(hint == 0 || hint == 7 || hint == 10) && ClassIs(obj, "Date"));
  bool done = false;
  // Script code runs below and may trigger a collection while only the caller's value refers to
  // the object.
  GCRootScope root(obj);
  if (stringOrder) {
    if (TryDefault(obj, "toString", out, &done) == 2) return 2;
    if (done) return 0;
    if (TryDefault(obj, "valueOf", out, &done) == 2) return 2;
    // With neither method giving a primitive, this order fails with 1; the other order gives NaN
    // and succeeds.
    return done ? 0 : 1;
  }
  if (TryDefault(obj, "valueOf", out, &done) == 2) return 2;
  if (done) return 0;
  // toString is not tried here. A plain struct with no valueOf therefore becomes NaN, and compares
  // unequal to every number.
  RValue::FreeIfOwning(*out);
  out->ConstructFromDouble(NAN);
  out->flags = 0;
  return 0;
}

int F_JS_ToPrimitive(RValue* out, RValue* value, int hint) {
  uint32_t k = value->Kind();
  if (IsPrimitiveKind(k)) {
    // Converting in place leaves a primitive as it is; freeing first would destroy the value about
    // to be copied.
    if (out != value) {
      RValue::FreeIfOwning(*out);
      out->CopyConstruct(*value);
    }
    return 0;
  }
  if (k == VALUE_OBJECT) {
    // An object value without an object becomes null.
    if (!value->pObj) {
      RValue::FreeIfOwning(*out);
      out->kind = VALUE_NULL;
      out->v64 = 0;
      return 0;
    }
    TdObjectBase* obj = value->pObj;
    // The result is built apart because out may be value: the object must stay held until its
    // methods have run. The bytes are then moved into out, and tmp is not freed. On a nonzero code
    // out ends up undefined.
    RValue tmp;
    tmp.ConstructUndefined();
    int code = F_JS_DefaultValue(obj, &tmp, hint);
    RValue::FreeIfOwning(*out);
    memcpy(static_cast<void*>(out), &tmp, sizeof(RValue));
    return code;
  }
  Error_Report("unhandled type for F_JS_ToPrimitive (%d)", int(k));
  return 1;
}

namespace {
void SetNumberResult(RValue* out, double d) {
  RValue::FreeIfOwning(*out);
  out->ConstructFromDouble(d);
  out->flags = 0;
}
// Both forms carry the same 64 bits, INT64_MAX, and differ only in kind: an integer sentinel for
// callers that want 64-bit integers, a NaN for the rest.
void SetNaNResult(RValue* out, bool wantInt64) {
  RValue::FreeIfOwning(*out);
  if (wantInt64) out->ConstructFromInt64(INT64_MAX);
  else out->v64 = INT64_MAX, out->kind = VALUE_REAL;  // all ones but the sign bit: a NaN
  out->flags = 0;
}
const char* SkipSpace(const char* p) {
  while (*p) {
    // Decoding moves q ahead; p follows only once the character proved to be whitespace, so the
    // result points at the first other character or at the terminator.
    const char* q = p;
    int c = int(UTF8_DecodeChar(&q, Utf8Malformed::kByteAlone));
    if (!Char_IsWhitespace(c)) break;
    p = q;
  }
  return p;
}

void ParseNumberText(RValue* out, const char* text, bool wantInt64) {
  const char* p = SkipSpace(text ? text : "");
  // Empty text, or text of nothing but whitespace, is zero and not NaN.
  if (*p == '\0') {
    SetNumberResult(out, 0.0);
    return;
  }
  const char* end = nullptr;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    const char* h = p + 2;
    if (!Char_IsHexDigit(uint8_t(*h), 16)) {
      SetNaNResult(out, false);
      return;
    }
    uint64_t acc = 0;
    for (; Char_IsHexDigit(uint8_t(*h), 16); ++h) {
      int c = uint8_t(*h);
      // Setting bit 0x20 folds upper case to lower: 'F' (0x46) becomes 'f' (0x66), and 0x66 - 0x61
      // + 10 is 15.
      int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      // More than 16 significant digits push the leading ones out, leaving the low 64 bits.
      acc = (acc << 4) | uint64_t(d);
    }
    end = h;
    if (*SkipSpace(end) != '\0') {
      SetNaNResult(out, wantInt64);
      return;
    }
    int64_t v = int64_t(acc);
    RValue::FreeIfOwning(*out);
    // "0xFF" gives the real 255, while "0x80000000" (2147483648) is past the 32-bit range and
    // stays an integer. Callers therefore have to look at the kind of the result.
    if (wantInt64 || v < INT32_MIN || v > INT32_MAX) out->ConstructFromInt64(v);
    else out->ConstructFromDouble(double(v));
    out->flags = 0;
    return;
  }
  double d = 0.0;
  if (strncmp(p, "Infinity", 8) == 0) {
    d = INFINITY, end = p + 8;
  } else if (strncmp(p, "+Infinity", 9) == 0) {
    d = INFINITY, end = p + 9;
  } else if (strncmp(p, "-Infinity", 9) == 0) {
    d = -INFINITY, end = p + 9;
  } else if ((*p >= '0' && *p <= '9') || *p == '.' || *p == '+' || *p == '-') {
    // The check on the first character keeps bare words that strtod itself knows, such as "nan",
    // from being read as numbers.
    char* e = nullptr;
    d = strtod(p, &e);
    // strtod leaves e at p when it could read nothing, as for a lone "+"; that has to end as NaN
    // and not as zero.
    end = e == p ? nullptr : e;
  }
  // The whole text must be used up apart from whitespace: " 12 " is 12, "12abc" is NaN.
  if (!end || *SkipSpace(end) != '\0') {
    SetNaNResult(out, wantInt64);
    return;
  }
  SetNumberResult(out, d);
}
}  // namespace

int RValue_ToNumber(RValue* out, RValue* value, bool wantInt64) {
  switch (value->Kind()) {
    case VALUE_REAL: case VALUE_BOOL: SetNumberResult(out, value->val); return 0;
    case VALUE_INT32: case VALUE_REF: SetNumberResult(out, double(value->v32)); return 0;
    case VALUE_INT64: SetNumberResult(out, double(value->v64)); return 0;
    // Undefined converts to 0 here, the same as null.
    case VALUE_NULL: case VALUE_UNDEFINED: SetNumberResult(out, 0.0); return 0;
    case VALUE_STRING: {
      // Parse from a private copy of the record: out may be the value itself.
      SharedString* s = value->pString;
      // The extra reference keeps the text alive while out, possibly the same record, is released.
      if (s) s->AddRef();
      ParseNumberText(out == value ? out : out, s ? s->text : "", wantInt64);
      if (s && s->DropRef()) SharedString::FreeUnreferenced(s);
      return 0;
    }
    case VALUE_OBJECT: {
      TdObjectBase* obj = value->pObj;
      // An instance stands for its id when a number is wanted; its members are not consulted.
      if (obj && obj->objectKind == OBJECT_KIND_INSTANCE) {
        SetNumberResult(out, double(static_cast<CInstanceHeader*>(obj)->id));
        return 0;
      }
      RValue prim;
      prim.ConstructUndefined();
      // The conversion leaves a primitive in prim, so the call below goes no deeper than one
      // level.
      int code = F_JS_ToPrimitive(&prim, value, 0);
      if (code == 0) code = RValue_ToNumber(out, &prim, wantInt64);
      RValue::FreeIfOwning(prim);
      return code;
    }
    default:
      return 0;
  }
}

// The buffer must hold at least 32 characters: up to 31 from to_chars, which adds no terminator,
// and the closing zero. The digits are the fewest that read back as the same double, so 0.1 gives
// "0.1".
char* Real_ToShortestText(double d, char* buffer) {
  if (std::isnan(d)) return strcpy(buffer, "NaN");
  if (std::isinf(d)) return strcpy(buffer, d < 0 ? "-Infinity" : "Infinity");
  // Also catches negative zero, which would otherwise be written as "-0".
  if (d == 0.0) return strcpy(buffer, "0");
  auto r = std::to_chars(buffer, buffer + 31, d);
  *r.ptr = '\0';
  return buffer;
}

int RValue_ToJSString(RValue* out, RValue* value) {
  char tmp[32];
  const char* text = nullptr;
  switch (value->Kind()) {
    case VALUE_REAL: case VALUE_INT32: case VALUE_INT64: case VALUE_REF: {
      RValue n;
      n.ConstructUndefined();
      // Every kind in this group converts to a real, so n.val can be read without checking the
      // kind.
      RValue_ToNumber(&n, value, false);
      text = Real_ToShortestText(n.val, tmp);
      break;
    }
    case VALUE_STRING:
      if (out != value) {
        RValue::FreeIfOwning(*out);
        out->CopyConstruct(*value);
      }
      return 0;
    case VALUE_UNDEFINED: text = "undefined"; break;
    case VALUE_NULL: text = "null"; break;
    case VALUE_BOOL: text = value->val != 0.0 ? "true" : "false"; break;
    case VALUE_OBJECT: {
      RValue prim;
      prim.ConstructUndefined();
      // Hint 1 tries toString before valueOf, unlike the number conversion above.
      int code = F_JS_ToPrimitive(&prim, value, 1);
      if (code == 0) code = RValue_ToJSString(out, &prim);
      RValue::FreeIfOwning(prim);
      return code;
    }
    default: text = "[[unknown]]"; break;
  }
  if (out->Kind() != VALUE_UNSET) RValue::FreeIfOwning(*out);
  // The text lies in tmp or in a literal, so freeing out was harmless even when it is value. The
  // record is reset so that SetString finds no old content in it.
  out->v64 = 0;
  out->flags = 0;
  out->kind = VALUE_UNDEFINED;
  RValue::SetString(*out, text);
  return 0;
}

bool JS_ToBoolean(RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL: return !(v->val == 0.0 || std::isnan(v->val));
    case VALUE_INT32: case VALUE_REF: return v->v32 != 0;
    case VALUE_INT64: return v->v64 != 0;
    case VALUE_OBJECT: return true;
    // Only the length counts: "" is false, while "0" and "false" are true.
    case VALUE_STRING: return v->pString && v->pString->Length() > 0;
    case VALUE_BOOL: return v->val != 0.0;
    case VALUE_UNDEFINED: case VALUE_NULL: return false;
    default:
      Error_Report("unhandled type (%d) for JS_ToBoolean", int(v->Kind()));
      return false;
  }
}

namespace {
// NaN, infinities and zero give 0; otherwise the value truncated to 64 bits (0 outside).
int ToIntegerBits(RValue* value, uint32_t* low, bool* zero) {
  RValue n;
  n.ConstructUndefined();
  int code = RValue_ToNumber(&n, value, false);
  if (code != 0) return code;
  // Hexadecimal text may have given a 64-bit integer, which has to be read from its own field.
  double x = n.Kind() == VALUE_INT64 ? double(n.v64) : n.val;
  *zero = true;
  if (std::isnan(x) || std::isinf(x) || x == 0.0) return 0;
  // Keeps the low 32 bits of the whole part: 4294967297.5 is cut to 4294967297 and leaves 1, and
  // -1 leaves 4294967295.
  double t = std::trunc(x);
  // Tested before the cast, because converting a double outside the 64-bit range is undefined.
  // 2^63 is exact as a double but one more than the largest integer, hence >= on that side.
  if (t >= 9223372036854775808.0 || t < -9223372036854775808.0) return 0;
  *low = uint32_t(uint64_t(int64_t(t)));
  *zero = false;
  return 0;
}
}  // namespace

int JS_ToInt32(RValue* out, RValue* value) {
  uint32_t low = 0;
  bool zero = true;
  int code = ToIntegerBits(value, &low, &zero);
  if (code != 0) return code;
  double r = zero ? 0.0 : double(low);
  if (r > 2147483648.0) r -= 4294967296.0;
  SetNumberResult(out, r);
  return 0;
}

int JS_ToUint32(RValue* out, RValue* value) {
  uint32_t low = 0;
  bool zero = true;
  int code = ToIntegerBits(value, &low, &zero);
  if (code != 0) return code;
  // The low bits are taken as unsigned, so -1 gives 4294967295. A failed conversion returned
  // earlier with out untouched.
  SetNumberResult(out, zero ? 0.0 : double(low));
  return 0;
}

bool JS_IsCallable(RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL: case VALUE_STRING: case VALUE_UNDEFINED: case VALUE_INT32:
    case VALUE_INT64: case VALUE_NULL: case VALUE_BOOL: case VALUE_REF: case VALUE_UNSET:
      return false;
    // Structs and accessors are objects too, but only the method kind can be called.
    case VALUE_OBJECT: return v->pObj && v->pObj->objectKind == OBJECT_KIND_METHOD;
    default:
      Error_Report("unhandled type for JS_IsCallable %d", int(v->Kind()));
      return false;
  }
}

// ---- comparisons ------------------------------------------------------------------------------------

namespace {
bool SameText(const RValue& a, const RValue& b) {
  // A string value without text compares as the empty string. The comparison is by bytes, so two
  // encodings of the same visible text differ.
  const char* x = RValue::GetString(a);
  const char* y = RValue::GetString(b);
  return strcmp(x ? x : "", y ? y : "") == 0;
}
// Owns a converted operand for the loop of JS_LooseEquals.
struct Operand {
  RValue v;
  // A copy, so that conversions replace this operand and leave the caller's value as it was.
  explicit Operand(const RValue& src) { v.CopyConstruct(src); }
  ~Operand() { RValue::FreeIfOwningNoThrow(v); }
};
}  // namespace

int JS_LooseEquals(double* out, RValue* xIn, RValue* yIn) {
  // The result is 1.0 or 0.0 in *out with return 0; 1 means a conversion failed and was reported,
  // 2 that a call is unwinding. For true == "1", round one turns true into 1, round two turns "1"
  // into 1, and round three compares 1 with 1.
  Operand x(*xIn), y(*yIn);
  *out = 0.0;
  // Each round converts one side towards a primitive number, so a few rounds always settle.
  for (int round = 0; round < 8; ++round) {
    uint32_t kx = x.v.Kind(), ky = y.v.Kind();
    // Numeric kinds are compared as doubles whatever their storage, so NaN is unequal even to
    // itself.
    if (IsNumberKind(kx) && IsNumberKind(ky)) {
      *out = NumberOf(x.v) == NumberOf(y.v) ? 1.0 : 0.0;
      return 0;
    }
    if (kx == ky) {
      bool eq = false;
      switch (kx) {
        case VALUE_STRING: eq = SameText(x.v, y.v); break;
        case VALUE_UNDEFINED: case VALUE_NULL: eq = true; break;
        // Objects are equal only when they are the same object; their contents are not compared.
        case VALUE_OBJECT: eq = x.v.pObj == y.v.pObj; break;
        case VALUE_BOOL: eq = x.v.val == y.v.val; break;
        default: eq = false; break;
      }
      *out = eq ? 1.0 : 0.0;
      return 0;
    }
    if ((kx == VALUE_NULL && ky == VALUE_UNDEFINED) || (kx == VALUE_UNDEFINED && ky == VALUE_NULL)) {
      *out = 1.0;
      return 0;
    }
    // Equal kinds have returned above, so at most one of these two flags is true and only one side
    // changes per round.
    bool convertRight = (IsNumberKind(kx) && ky == VALUE_STRING) || ky == VALUE_BOOL;
    bool convertLeft = (kx == VALUE_STRING && IsNumberKind(ky)) || kx == VALUE_BOOL;
    if (convertRight || convertLeft) {
      RValue& side = convertLeft ? x.v : y.v;
      RValue n;
      n.ConstructUndefined();
      int code = RValue_ToNumber(&n, &side, false);
      if (code == 2) return 2;
      if (code == 1) {
        Error_Report(convertLeft ? "Failed to convert left-hand-side of == to a number."
                                 : "Failed to convert right-hand-side of == to a number.");
        return 1;
      }
      RValue::FreeIfOwning(side);
      // Ownership of the converted value moves with the bytes, so n is not freed.
      memcpy(static_cast<void*>(&side), &n, sizeof(RValue));
      continue;
    }
    // An object is converted only against a number or a string; against null or undefined it stays
    // as it is and ends up unequal.
    bool primRight = ky == VALUE_OBJECT && (IsNumberKind(kx) || kx == VALUE_STRING);
    bool primLeft = kx == VALUE_OBJECT && (IsNumberKind(ky) || ky == VALUE_STRING);
    if (primRight || primLeft) {
      RValue& side = primLeft ? x.v : y.v;
      RValue p;
      p.ConstructUndefined();
      int code = F_JS_ToPrimitive(&p, &side, 0);
      if (code == 1 && primLeft) code = F_JS_ToPrimitive(&p, &side, 0);
      if (code == 2) {
        RValue::FreeIfOwning(p);
        return 2;
      }
      if (code == 1) {
        RValue::FreeIfOwning(p);
        Error_Report(primLeft ? "Failed to convert left-hand-side of == to a primitive."
                              : "Failed to convert right-hand-side of == to a primitive.");
        return 1;
      }
      RValue::FreeIfOwning(side);
      memcpy(static_cast<void*>(&side), &p, sizeof(RValue));
      continue;
    }
    // No rule joins the two kinds, so they are unequal. This is where null and 0 end, although
    // null converts to 0 elsewhere.
    return 0;
  }
  return 0;
}

int JS_LessThan(RValue* out, RValue* x, RValue* y, bool leftFirst) {
  Operand px(*x), py(*y);
  int code;
  // Converting an object runs its script methods, whose effects show in the order of the calls;
  // the flag lets a caller that swapped its operands keep the order of evaluation.
  if (leftFirst) {
    code = F_JS_ToPrimitive(&px.v, x, 0);
    if (code == 0) code = F_JS_ToPrimitive(&py.v, y, 0);
  } else {
    code = F_JS_ToPrimitive(&py.v, y, 0);
    if (code == 0) code = F_JS_ToPrimitive(&px.v, x, 0);
  }
  if (code == 2) return 2;
  if (code == 1) {
    Error_Report("Comparison failed to convert left argument to primitive value.");
    return 1;
  }
  // Released only after both operands were converted into px and py, so out may be x or y.
  RValue::FreeIfOwning(*out);
  out->flags = 0;
  if (px.v.Kind() == VALUE_STRING && py.v.Kind() == VALUE_STRING) {
    const char* a = RValue::GetString(px.v);
    const char* b = RValue::GetString(py.v);
    a = a ? a : "";
    b = b ? b : "";
    size_t la = strlen(a), lb = strlen(b);
    bool less;
    // Settles the cases where one text begins with the other: "abc" is not less than "ab" or than
    // itself, and "ab" is less than "abc".
    if (lb <= la && strncmp(a, b, lb) == 0) less = false;
    else if (la < lb && strncmp(a, b, la) == 0) less = true;
    else {
      int ca = 0, cb = 0;
      // Neither text is a prefix of the other here, so a difference turns up before either ends.
      // Decoded characters are compared, not raw bytes, which could be negative as char.
      while (*a && *b) {
        ca = int(UTF8_DecodeChar(&a, Utf8Malformed::kByteAlone));
        cb = int(UTF8_DecodeChar(&b, Utf8Malformed::kByteAlone));
        if (ca != cb) break;
      }
      less = ca < cb;
    }
    out->ConstructFromDouble(less ? 1.0 : 0.0);
    return 0;
  }
  RValue nx, ny;
  nx.ConstructUndefined();
  ny.ConstructUndefined();
  if ((code = RValue_ToNumber(&nx, &px.v, false)) != 0) return code;
  if ((code = RValue_ToNumber(&ny, &py.v, false)) != 0) return code;
  double a = nx.val, b = ny.val;
  if (std::isnan(a) || std::isnan(b)) {
    // With a NaN there is no order, so the result is undefined, neither 1 nor 0; a caller that
    // negates it has to handle that separately.
    out->ConstructUndefined();
    return 0;
  }
  bool less;
  if (a == b) less = false;
  else if (a == INFINITY) less = false;
  else if (b == INFINITY) less = true;
  else if (b == -INFINITY) less = false;
  else if (a == -INFINITY) less = true;
  else less = a < b;
  out->ConstructFromDouble(less ? 1.0 : 0.0);
  return 0;
}

bool JS_StrictEquals(RValue* x, RValue* y) {
  uint32_t kx = x->Kind(), ky = y->Kind();
  auto numeric = [](uint32_t k) { return IsNumberKind(k) || k == VALUE_BOOL; };
  // Different storage does not make numbers differ: the 32-bit integer 5 equals the real 5.0, and
  // true equals 1. Any other mix of kinds is unequal.
  if (kx != ky) return numeric(kx) && numeric(ky) && NumberOf(*x) == NumberOf(*y);
  switch (kx) {
    case VALUE_REAL: case VALUE_INT32: case VALUE_INT64: case VALUE_BOOL: case VALUE_REF:
      return NumberOf(*x) == NumberOf(*y);
    case VALUE_STRING: return SameText(*x, *y);
    case VALUE_UNDEFINED: case VALUE_NULL: return true;
    case VALUE_OBJECT: return x->pObj == y->pObj;
    // Unset values and accessors are not equal to anything, not even to themselves.
    default: return false;
  }
}

bool JS_SameValue(RValue* x, RValue* y) {
  uint32_t k = x->Kind();
  if (k != y->Kind()) return false;
  switch (k) {
    // Compares raw bits, so a NaN equals one with the same bits while 0.0 and -0.0 differ. Kinds
    // must match as well: the integer 5 is not the same value as 5.0. The define rules use this to
    // tell whether a write would change anything.
    case VALUE_REAL: case VALUE_BOOL: case VALUE_INT64: return x->v64 == y->v64;
    // Only the low 32 bits belong to the value; the other half of the field may differ.
    case VALUE_INT32: return x->v32 == y->v32;
    case VALUE_REF: return x->v64 == y->v64;
    case VALUE_STRING: return SameText(*x, *y);
    case VALUE_UNDEFINED: case VALUE_NULL: return true;
    case VALUE_OBJECT: case VALUE_ACCESSOR: return x->pObj == y->pObj;
    default: return false;
  }
}

// ---- text routines ----------------------------------------------------------------------------------

bool Char_IsHexDigit(int c, int n) {
  static const char kLower[] = "0123456789abcdef";
  static const char kUpper[] = "0123456789ABCDEF";
  // n is the number base: 8 accepts 0 to 7, 16 accepts both cases of a to f. The limit keeps the
  // loop inside the tables.
  if (n > 16) n = 16;
  for (int i = 0; i < n; ++i)
    if (c == kLower[i] || c == kUpper[i]) return true;
  return false;
}

bool Char_IsWhitespace(int c) {
  if (c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x2028) return true;
  // The whitespace up to 0xA0 was accepted above, so the rest of that range, and anything beyond
  // the last code point, is refused without a search.
  if (c <= 0xA0 || c > 0x10FFFF) return false;
  // Separators, controls, format characters, surrogates, private use and spacing marks.
  const space_table::CodeRange* end = space_table::kSpaceRanges + space_table::kSpaceRangeCount;
  // Finds the first range that starts after c, so the range before it is the only one that can
  // hold c. This needs the table sorted and without overlaps. With ranges 10-20 and 30-40, c = 25
  // stops at the second, and 25 > 20 says no.
  const space_table::CodeRange* r = std::upper_bound(
      space_table::kSpaceRanges, end, uint32_t(c),
      [](uint32_t v, const space_table::CodeRange& range) { return v < range.first; });
  return r != space_table::kSpaceRanges && uint32_t(c) <= r[-1].last;
}

bool Real_IsNonFinite(double x) {
  uint64_t bits;
  memcpy(&bits, &x, sizeof bits);
  // Infinities and NaNs are the doubles whose 11 exponent bits are all ones; 1.0, with 0x3FF
  // there, is finite.
  return ((bits >> 52) & 0x7FF) == 0x7FF;
}
