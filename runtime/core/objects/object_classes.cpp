// Plain structs, Property objects, method values, weak references, object containers and the
// shared prototype of instances.
#include "runtime/core/objects/object_classes.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "runtime/core/core_hooks.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/variable_ids.h"

// Creates and frees the special kinds of collected object built on TdObjectBase, and routes member
// reads and writes through the getters and setters of Property objects. Shared prototypes and the
// global container are made on first request and held in static pointers; GC_KeepAlive enters the
// prototypes in the container, whose Mark pushes them to the collector. A weak reference is itself
// a plain struct whose "ref" member is a Property bound to it, so reading the target takes the
// ordinary property path. Methods, weak references and containers are freed either by Free on the
// main thread or by FreeOnGCThread, which passes strings and arrays back through a deferral list.
uint32_t g_InstanceVariableCount = 0;
uint64_t g_InstanceActivityEpoch = 0;

namespace {
// Null means "not made yet" for these pointers: the accessors below build the object on the next
// request. They must therefore be cleared when their object goes, singly in ObjectClasses_OnFree
// or together in ObjectClasses_ForgetGlobals.
TdObjectBase* g_rootPrototype = nullptr;
TdObjectBase* g_structPrototype = nullptr;
TdObjectBase* g_methodPrototype = nullptr;
TdObjectBase* g_instancePrototype = nullptr;
GCObjectContainer* g_globalContainer = nullptr;

// Overwrites the slot without releasing what it held, so it suits only members that are new or
// hold plain values. When no slot can be had, nothing is stored and nothing is reported; a caller
// that must know reads the member back.
void SetPtrMember(TdObjectBase* o, int32_t id, void* p) {
  RValue* s = o->FindOrAddOwnMember(id);
  if (!s) return;
  s->ptr = p;
  s->flags = 0;
  s->kind = VALUE_PTR;
}

// Null stands for three cases: no such member, a member of another kind, or a stored null pointer.
// Where a null pointer is a legal value, test with FindOwnMember instead.
void* PtrMember(TdObjectBase* o, int32_t id) {
  RValue* s = o->FindOwnMember(id);
  return (s && s->kind == VALUE_PTR) ? s->ptr : nullptr;
}

// A value held inline by an object that the collector's thread deletes: strings and arrays move
// to a pool slot released later on the main thread; everything else is released here.
void DeferOrRelease(RValue& v, GCDeferralList* list) {
  uint32_t k = v.Kind();
  if (list && (k == VALUE_STRING || k == VALUE_ARRAY)) {
    // The cell comes from the shared slabs because the recycled slot list belongs to the main
    // thread. The payload is moved as it stands, so ownership passes to the cell and then to the
    // list.
    RValue* cell = RValueSlot_AllocShared();
    cell->v64 = v.v64;
    cell->flags = v.flags;
    cell->kind = v.kind;
    list->PushValue(cell, 1);
  } else {
    RValue::FreeIfOwning(v);
  }
  // The owner's destructor still runs after this and releases the same field; leaving it unset is
  // what stops a second release.
  v.ConstructUnset();
}
}  // namespace

// ---- plain structs -------------------------------------------------------------------------------
TdObjectBase* Struct_Allocate(uint32_t slotCount, uint32_t defaultKind, int32_t objectKind) {
  // A recycled object does not go through its constructor again, so the fields that describe its
  // new life are assigned by hand on that path. The free list is linked both ways, hence the new
  // head loses its prevFree.
  TdObjectBase* o = nullptr;
  if (objectKind >= 0 && objectKind < OBJECT_KIND_COUNT && g_FreeLists[objectKind]) {
    o = g_FreeLists[objectKind];
    g_FreeLists[objectKind] = o->nextFree;
    if (o->nextFree) o->nextFree->prevFree = nullptr;
    // Capacity only grows here: an object recycled with capacity 3 and asked for 5 slots gets 5,
    // while one asked for 2 keeps 3 and has only its slotCount set to 2.
    if (o->slotCapacity < slotCount) o->slotCapacity = slotCount;
    o->slotCount = slotCount;
    o->defaultKind = defaultKind;
    o->objectKind = objectKind;
    o->nextFree = nullptr;
    o->prevFree = nullptr;
    o->prototype = nullptr;
  } else {
    o = new TdObjectBase(slotCount, defaultKind);
    if (!o) return nullptr;
    o->objectKind = objectKind;
  }
  // The table slot has to be given first, since the generation's slot range below is extended by
  // o->slot.
  ObjectTable_AllocSlot(&g_ObjectTable, o);
  o->generation = g_GCAllocGeneration;
  o->creationEpoch = g_GCEpoch;
  // A plain assignment rather than an "or", so that bits of an earlier life, such as
  // OBJECT_FLAG_PROTOTYPE, do not carry over to a recycled object.
  o->flags = OBJECT_FLAG_EXTENSIBLE;
  if (g_GCGenerational) g_GCGenerations[o->generation].ExtendSlotRange(o->slot);
  return o;
}

// The shared prototypes are the run's own, made once whatever bound the allocation meter holds.
TdObjectBase* ObjectModel_RootPrototype() {
  if (!g_rootPrototype) {
    MemoryMeterGrant grant;
    TdObjectBase* p = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    // Allocated as a struct, so it may come from the struct free list, then given the prototype
    // kind. Object_IsRecycledKind is false for that kind, so the object does not count as one to
    // return to a free list.
    p->objectKind = OBJECT_KIND_PROTOTYPE;
    p->className = "Object";
    p->getOwnPropertyHook = Core_Hooks().getOwnProperty;
    g_rootPrototype = p;
    GC_KeepAlive(p);
  }
  return g_rootPrototype;
}

// Nothing holds the new method yet: the caller has to store it in an object that is kept alive.
// Only the name's pointer is stored, so the text must outlive the method; the callers here pass
// literals.
static CScriptRef* MakeNativeMethod(TRoutine routine, const char* name) {
  auto* m = new CScriptRef();
  m->builtinRoutine = routine;
  m->methodName = name;
  return m;
}

TdObjectBase* Struct_SharedPrototype() {
  if (!g_structPrototype) {
    MemoryMeterGrant grant;
    TdObjectBase* p = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    // Published and entered in the container before the toString method is made, so the prototype
    // is already held during the allocations that follow. It is given no prototype of its own, so
    // a struct's chain ends here and does not reach the root "Object" prototype.
    g_structPrototype = p;
    GC_KeepAlive(p);
    p->flags |= OBJECT_FLAG_EXTENSIBLE;
    p->className = "___struct___";
    p->objectKind = OBJECT_KIND_PROTOTYPE;
    p->getOwnPropertyHook = Core_Hooks().getOwnProperty;
    CScriptRef* ts = MakeNativeMethod(Core_Hooks().structToString, "toString");
    RValue v;
    v.ConstructFromObject(ts);
    v.flags = 0;
    // MEMBER_ATTR_HIDDEN is 6, that is configurable (2) plus writable (4) without enumerable (1):
    // scripts can replace toString, but it does not show up as an enumerable member.
    p->SetMemberValue("toString", v, MEMBER_ATTR_HIDDEN);
  }
  return g_structPrototype;
}

void Struct_InitPlain(RValue* objectValue) {
  // Anything but a non-null object value is ignored without a report. The object must already be
  // allocated; this only gives it the class name, hooks and prototype of a plain struct, and the
  // CWeakRef constructor replaces the class name afterwards.
  if (!objectValue || objectValue->Kind() != VALUE_OBJECT || !objectValue->pObj) return;
  TdObjectBase* o = objectValue->pObj;
  const CoreHooks& hooks = Core_Hooks();
  o->flags |= OBJECT_FLAG_EXTENSIBLE;
  o->className = "Object";
  o->getOwnPropertyHook = hooks.getOwnProperty;
  o->deletePropertyHook = hooks.deleteProperty;
  o->defineOwnPropertyHook = hooks.defineOwnProperty;
  o->SetPrototype(Struct_SharedPrototype());
  GC_WriteBarrier(o, o->prototype);
}

// ---- Property objects ----------------------------------------------------------------------------
// A property's members: its owner (a bound property's object, else null), its getter and setter,
// and for a class's property the class name and object kind of the objects it serves.
enum { kPropertyOwner, kPropertyGetter, kPropertySetter, kPropertyClassName, kPropertyClassKind, kPropertyMembers };

// The kProperty values serve directly as member ids, 0 to 4. The owner is stored as a raw pointer,
// not as an object value; a null owner makes PropertyTarget fall back to the object being read or
// written.
TdObjectBase* Property_Create(TdObjectBase* owner, TScriptRoutine getter, TScriptRoutine setter) {
  TdObjectBase* p = Struct_Allocate(kPropertyMembers, VALUE_UNSET, OBJECT_KIND_PROPERTY);
  if (!p) return nullptr;
  const CoreHooks& hooks = Core_Hooks();
  p->prototype = nullptr;
  p->flags |= OBJECT_FLAG_EXTENSIBLE;
  p->className = "Property";
  p->getOwnPropertyHook = hooks.getOwnProperty;
  p->deletePropertyHook = hooks.deleteProperty;
  p->defineOwnPropertyHook = hooks.defineOwnProperty;
  SetPtrMember(p, kPropertyOwner, owner);
  SetPtrMember(p, kPropertyGetter, reinterpret_cast<void*>(getter));
  SetPtrMember(p, kPropertySetter, reinterpret_cast<void*>(setter));
  return p;
}

TdObjectBase* Property_CreateForClass(TScriptRoutine getter, TScriptRoutine setter, int32_t objectKind,
                                      const char* className) {
  TdObjectBase* p = Property_Create(nullptr, getter, setter);
  if (!p) return nullptr;
  // A null class name is replaced by a non-null string, because PropertyTarget takes a null name
  // to mean a property that serves no particular class. The pointer is kept, not the text, so the
  // name must outlive the property.
  SetPtrMember(p, kPropertyClassName, const_cast<char*>(className ? className : ""));
  // The kind travels as a pointer, so OBJECT_KIND_STRUCT (0) is stored as null. That is why the
  // check below asks FindOwnMember whether this member exists, while the name can be tested
  // through PtrMember.
  SetPtrMember(p, kPropertyClassKind, reinterpret_cast<void*>(intptr_t(objectKind)));
  // (Without memory for what it serves, there is no property: it could not tell.)
  return PtrMember(p, kPropertyClassName) && p->FindOwnMember(kPropertyClassKind) ? p : nullptr;
}

bool Property_Is(const RValue& v) {
  return v.kind == VALUE_OBJECT && v.pObj && v.pObj->objectKind == OBJECT_KIND_PROPERTY;
}

// The object a property's getter or setter runs on: its owner, else the object read or written,
// which must be one of the class a class's property serves; null (reported) when there is none.
static TdObjectBase* PropertyTarget(TdObjectBase* prop, TdObjectBase* self) {
  // The owner wins over self when both are there, so a bound property runs on its own object
  // whichever object it was read through.
  auto* owner = static_cast<TdObjectBase*>(PtrMember(prop, kPropertyOwner));
  TdObjectBase* target = owner ? owner : self;
  if (!target) {
    Error_Report("Dynamically bound property called with NULL self");
    return nullptr;
  }
  const char* className = static_cast<const char*>(PtrMember(prop, kPropertyClassName));
  // Prototypes pass whatever their class. The get and set functions then return without calling
  // the routine, so touching a class property on a prototype is silent rather than an error.
  if (className && target->objectKind != OBJECT_KIND_PROTOTYPE &&
      (target->objectKind != int32_t(intptr_t(PtrMember(prop, kPropertyClassKind))) || !target->className ||
       strcmp(target->className, className) != 0)) {
    Error_Report("Property of %s used on an object that is not a %s", className, className);
    return nullptr;
  }
  return target;
}

// Whenever no getter runs (none set, no valid target, or a prototype target), out is left as it
// was, so the caller should have it initialised beforehand. For a value that is not a Property,
// index is not used.
void RValue_GetWithProperty(RValue* out, RValue* slotValue, TdObjectBase* self, int32_t index) {
  if (Property_Is(*slotValue)) {
    TdObjectBase* prop = slotValue->pObj;
    auto getter = reinterpret_cast<TScriptRoutine>(PtrMember(prop, kPropertyGetter));
    if (!getter) {
      Error_Report("Unable to get property");
      return;
    }
    TdObjectBase* target = PropertyTarget(prop, self);
    if (!target || target->objectKind == OBJECT_KIND_PROTOTYPE) return;
    RValue arg;
    arg.ConstructFromInt64(index);
    arg.flags = 0;
    RValue* argp = &arg;
    auto* t = reinterpret_cast<CInstance*>(target);
    getter(t, t, *out, 1, &argp);
    // The getter wrote straight into out, so an object or array it returned is reported to the
    // collector here.
    if (out->Kind() == VALUE_OBJECT && out->pObj) GC_WriteBarrier(GC_TopRoot(), out->pObj);
    if (out->Kind() == VALUE_ARRAY && out->pArray) GC_BarrierArray(out->pArray);
    return;
  }
  RValue::Assign(*out, *slotValue);
}

void RValue_SetWithProperty(RValue* slot, RValue* newValue, TdObjectBase* self, int32_t index) {
  if (Property_Is(*slot)) {
    TdObjectBase* prop = slot->pObj;
    auto setter = reinterpret_cast<TScriptRoutine>(PtrMember(prop, kPropertySetter));
    if (!setter) {
      Error_Report("Unable to set property");
      return;
    }
    TdObjectBase* target = PropertyTarget(prop, self);
    if (!target || target->objectKind == OBJECT_KIND_PROTOTYPE) return;
    RValue scratch;
    scratch.ConstructUndefined();
    RValue idx;
    idx.ConstructFromInt64(index);
    idx.flags = 0;
    // The argument count passed to the setter covers the value alone; the index lies behind it in
    // args[1]. The routine is called with the target as both self and other.
    RValue* args[2] = {newValue, &idx};
    auto* t = reinterpret_cast<CInstance*>(target);
    setter(t, t, scratch, 1, args);
    // Setters share the getter signature and may leave something in the result, which nobody
    // reads; it is released here so that an owned value does not leak.
    RValue::FreeIfOwning(scratch);
    return;
  }
  if (slot == newValue) return;
  RValue::Assign(*slot, *newValue);
}

// ---- method values -------------------------------------------------------------------------------
TdObjectBase* Method_CreatePrototype() {
  MemoryMeterGrant grant;  // made once, by the method model's start
  // Each call makes a new object and caches nothing; Instance_SharedPrototype uses it as well and
  // renames the result. The kind stays OBJECT_KIND_STRUCT, so tests for OBJECT_KIND_PROTOTYPE do
  // not match it.
  TdObjectBase* root = ObjectModel_RootPrototype();
  TdObjectBase* p = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  if (!p) return nullptr;
  GC_KeepAlive(p);
  p->flags |= OBJECT_FLAG_EXTENSIBLE;
  p->className = "[[Method]]";
  p->SetPrototype(root);
  GC_WriteBarrier(p, root);
  p->getOwnPropertyHook = Core_Hooks().getOwnProperty;
  return p;
}

void Method_GetTypeName(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  // The method is taken from the first argument, not from self. One named "foo" gives "function
  // foo"; a missing argument, another kind of value or an unnamed method gives just "function".
  const TdObjectBase* m = (argc > 0 && Object_IsMethodValue(args[0])) ? args[0].pObj : nullptr;
  const char* name = m ? static_cast<const CScriptRef*>(m)->methodName : nullptr;
  std::string text = "function";
  if (name && *name) {
    text += ' ';
    text += name;
  }
  RValue::SetString(result, text.c_str());
}

TdObjectBase* Method_SharedPrototype() {
  if (!g_methodPrototype) {
    MemoryMeterGrant grant;
    TdObjectBase* p = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    // Must be set before toString is made below: the CScriptRef constructor then finds the pointer
    // and links the new method to this object, instead of asking for the shared prototype again.
    g_methodPrototype = p;
    GC_KeepAlive(p);
    p->flags |= OBJECT_FLAG_EXTENSIBLE;
    p->className = "[[Method]]";
    p->objectKind = OBJECT_KIND_PROTOTYPE;
    p->getOwnPropertyHook = Core_Hooks().getOwnProperty;
    CScriptRef* ts = MakeNativeMethod(Method_GetTypeName, "toString");
    RValue v;
    v.ConstructFromObject(ts);
    v.flags = 0;
    p->SetMemberValue("toString", v, MEMBER_ATTR_HIDDEN);
  }
  return g_methodPrototype;
}

CScriptRef::CScriptRef() : TdObjectBase(g_InstanceVariableCount, VALUE_UNSET) {
  objectKind = OBJECT_KIND_METHOD;
  // Both values live outside the member map, so FreeMembers does not reach them; the destructor
  // and FreeOnGCThread have to release them.
  callValue.ConstructUnset();
  boundSelf.ConstructUnset();
  GC_RegisterNewObject(this);
  // The shared prototype's own toString method is built before the prototype exists.
  if (g_methodPrototype) {
    SetPrototype(g_methodPrototype);
    GC_WriteBarrier(this, prototype);
  } else {
    // The first method made without a shared prototype builds it here. Should another method be
    // constructed during that call while g_methodPrototype is still null, the flag stops endless
    // recursion and that method stays without a prototype.
    static bool building = false;
    if (!building) {
      building = true;
      SetPrototype(Method_SharedPrototype());
      building = false;
      GC_WriteBarrier(this, prototype);
    }
  }
}

CScriptRef::~CScriptRef() {
  // After Free these still hold their values and are released here; after FreeOnGCThread both are
  // already unset and nothing is left to do.
  RValue::FreeIfOwning(callValue);
  RValue::FreeIfOwning(boundSelf);
}

void CScriptRef::Free(bool recycle) {
  PreFree();
  FreeMembers(recycle, nullptr);
  delete this;
}

void CScriptRef::FreeOnGCThread(bool recycle, GCDeferralList* list) {
  // PreFree is not called on this path, unlike in Free. The two values must be handed over before
  // the delete, because the destructor would otherwise release a string or array on this thread.
  FreeMembers(recycle, list);
  DeferOrRelease(callValue, list);
  DeferOrRelease(boundSelf, list);
  delete this;
}

// ---- weak references -----------------------------------------------------------------------------
RValue& CWeakRef_RefGetter(CInstance* self, CInstance* other, RValue& result, int argc,
                           RValue** args) {
  // self is the weak reference because its constructor makes the property with itself as owner,
  // and PropertyTarget passes the owner on.
  auto* ref = reinterpret_cast<CWeakRef*>(self);
  // RValue_GetWithProperty always sends the index as an int64, and INT_MIN is the only one
  // accepted: ref[0] is reported as indexing something that is not an array, and the result stays
  // untouched.
  if (argc > 0 && args && args[0] && args[0]->kind == VALUE_INT64 && args[0]->v64 != INT_MIN) {
    Error_Report("trying to index a property which is not an array");
    return result;
  }
  RValue::FreeIfOwning(result);
  if (TdObjectBase* target = ref ? ref->LiveTarget() : nullptr) {
    result.ConstructFromObject(target);
    result.flags = 0;
  } else {
    result.ConstructUndefined();
  }
  return result;
}

CWeakRef::CWeakRef() : TdObjectBase(0, VALUE_UNSET) {
  GC_RegisterNewObject(this);
  objectKind = OBJECT_KIND_WEAKREF;
  RValue self;
  self.ConstructFromObject(this);
  Struct_InitPlain(&self);
  className = "WeakRef";
  // There is no setter, so a script that assigns to "ref" gets "Unable to set property" from
  // RValue_SetWithProperty.
  TdObjectBase* prop = Property_Create(this, CWeakRef_RefGetter, nullptr);
  RValue* s = prop ? FindOrAddOwnMember(Variable_GetOrAddId("ref")) : nullptr;
  if (!s) return;
  s->pObj = prop;
  s->flags = 0;
  s->kind = VALUE_OBJECT;
  GC_WriteBarrier(this, prop);
  // Reached only with the "ref" member in place. F_WeakRefCreate tests for this and drops a
  // reference whose construction stopped early.
  m_whole = true;
}

CWeakRef::~CWeakRef() {
  if (target) SetTarget(nullptr);
}

// A condemned target still has its memory but is about to be freed, so it already counts as gone;
// handing it out would revive a dying object.
TdObjectBase* CWeakRef::LiveTarget() const { return target && !GC_IsCondemned(target) ? target : nullptr; }

void CWeakRef::SetTarget(TdObjectBase* obj) {
  // Only the old target's list is changed. Linking to the new target is a separate AddWeakRef
  // call, which the caller must make. Removal moves the last entry into the gap, so order is not
  // kept: taking a out of [a, b, c] leaves [c, b].
  if (target && target != obj) {
    for (uint32_t i = 0; i < target->weakRefCount; ++i) {
      if (target->weakRefs[i] == this) {
        target->weakRefs[i] = target->weakRefs[--target->weakRefCount];
        break;
      }
    }
  }
  target = obj;
}

void CWeakRef::PreFree() {
  // Leaves the target's list while the target can still be reached on the main thread, so that no
  // pointer to this reference stays behind in it.
  SetTarget(nullptr);
  TdObjectBase::PreFree();
}

void CWeakRef::Free(bool recycle) {
  PreFree();
  FreeMembers(recycle, nullptr);
  delete this;
}

void CWeakRef::FreeOnGCThread(bool recycle, GCDeferralList* list) {
  FreeMembers(recycle, list);
  // With the target null, the destructor skips SetTarget and does not touch another object's list
  // from the collector's thread.
  target = nullptr;  // PreFree ran on the main thread before the hand-over
  delete this;
}

void F_WeakRefCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  if (argc < 1 || args[0].Kind() != VALUE_OBJECT || !args[0].pObj) {
    Error_Report("weak_ref_create: argument should be a struct or instance");
    return;
  }
  TdObjectBase* target = args[0].pObj;
  auto* ref = new CWeakRef();
  // (A part-made reference is garbage the collector frees.)
  if (!ref || !ref->Whole()) return Error_Report("weak_ref_create: no memory for a weak reference");
  // The target is set before the list entry is made; if AddWeakRef fails, SetTarget(nullptr) finds
  // no entry to remove and simply clears the pointer. On each failure the result is left
  // unchanged.
  ref->SetTarget(target);
  if (!target->AddWeakRef(ref)) {
    ref->SetTarget(nullptr);  // (the reference is garbage the collector frees)
    return Error_Report("weak_ref_create: no memory for a weak reference");
  }
  // A target keeps its weak references alive: one a failed bounded run (a debugger's watch) made
  // leaves its target's list when nothing the game holds names it, so that watches that fail
  // again and again do not grow a long-lived object's list without end.
  Metered_NoteCreated([](int64_t made) { reinterpret_cast<CWeakRef*>(intptr_t(made))->SetTarget(nullptr); },
                      int64_t(reinterpret_cast<intptr_t>(ref)), MeteredName{0, -1, false, ref});
  RValue::FreeIfOwning(result);
  result.ConstructFromObject(ref);
  result.flags = 0;
  GC_WriteBarrier(GC_TopRoot(), ref);
}

// ---- object containers ---------------------------------------------------------------------------
GCObjectContainer::GCObjectContainer() : TdObjectBase(g_InstanceVariableCount, VALUE_UNSET) {
  // The set has to exist before the object is registered, since Mark reads it without a null test.
  set = new GCPointerSet(8);
  GC_RegisterNewObject(this);
  objectKind = OBJECT_KIND_CONTAINER;
}

GCObjectContainer::~GCObjectContainer() {
  delete set;
  set = nullptr;
}

bool GCObjectContainer::Mark(uint32_t* bitmap, int32_t bitCount) {
  // When the base call returns false the entries are not pushed. Otherwise every occupied entry is
  // pushed, which is how membership alone keeps an object alive.
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  for (int32_t i = 0; i < set->capacity; ++i)
    if (set->entries[i].hash > 0) GC_PushMark(set->entries[i].key, false);
  return true;
}

void GCObjectContainer::Free(bool recycle) {
  PreFree();
  FreeMembers(recycle, nullptr);
  if (this == g_globalContainer) g_globalContainer = nullptr;
  delete this;
}

void GCObjectContainer::FreeOnGCThread(bool recycle, GCDeferralList* list) {
  FreeMembers(recycle, list);
  delete this;
}

bool GCObjectContainer::Contains(TdObjectBase* obj) const { return set->Find(obj); }
int GCObjectContainer::Count() const { return set->count; }
int GCObjectContainer::Capacity() const { return set->capacity; }

// May return null: unlike GC_CreateGlobalContainer, it makes nothing.
GCObjectContainer* GC_GlobalContainer() { return g_globalContainer; }

GCObjectContainer* GC_CreateGlobalContainer() {
  if (!g_globalContainer) {
    // Made with the game data (generation 4) whenever it is first needed, so that passes over
    // younger generations never collect it.
    int32_t savedGeneration = g_GCAllocGeneration;
    // Raised before the constructor runs, because the object is registered inside it, and put back
    // straight after so that later allocations keep their own generation.
    g_GCAllocGeneration = kGCGenerations - 1;
    g_globalContainer = new GCObjectContainer();
    g_GCAllocGeneration = savedGeneration;
    // The container is an engine root, which every pass starts from (MarkPhase).
    g_globalContainer->className = "@@ObjectContainer@@";
  }
  return g_globalContainer;
}

void GC_KeepAlive(TdObjectBase* obj) {
  // Shared prototypes are kept only through the container; without one they would be collected
  // while still referenced by a static pointer, so the container is made on first need.
  if (!obj) return;
  GCObjectContainer* c = GC_CreateGlobalContainer();
  c->set->Insert(obj);
  GC_RootBarrier(c, obj);
}

void GCObjectContainer_Remove(TdObjectBase* obj) {
  GCObjectContainer* c = g_globalContainer;
  if (!c || !obj) return;
  GCPointerSet* s = c->set;
  s->Remove(obj);
  // Shrinks once less than a quarter is used, to a power of two from 8 up with room to spare. With
  // 12 of 64 entries, 48 < 64 holds, about 20 places are wanted, and cap goes 8, 16, 32.
  if (s->count * 4 < s->capacity) {
    int32_t want = int32_t(float(s->count) * 1.6666666f);
    int32_t cap = 8;
    while (cap < want) cap *= 2;
    if (cap <= s->capacity) s->Rebuild(cap);
  }
}

// ---- pointer lists -------------------------------------------------------------------------------
int32_t PtrList::IndexOfOrAdd(void* p) {
  // A linear search, so suited to short lists. Adding a, b, a gives 0, 1, 0; an index stays valid
  // until Free, as single entries are not removed. Capacity goes 1, 2, 4, 8, and -1 means there
  // was no memory and the list is unchanged.
  for (int32_t i = 0; i < count; ++i)
    if (items[i] == p) return i;
  if (count >= capacity && !MM_GrowArray(items, capacity, capacity ? capacity * 2 : 1)) return -1;
  items[count] = p;
  return count++;
}

void PtrList::Free() {
  // Frees the array only, not what its entries point to. The list can be used again afterwards and
  // grows from 1.
  MM_FREE(items);
  items = nullptr;
  count = capacity = 0;
}

// ---- instances -----------------------------------------------------------------------------------
TdObjectBase* Instance_SharedPrototype() {
  if (!g_instancePrototype) {
    g_instancePrototype = Method_CreatePrototype();
    // Replaces the "[[Method]]" name given by Method_CreatePrototype, which has also linked the
    // object to the root prototype and entered it in the container.
    g_instancePrototype->className = "[[Instance]]";
  }
  return g_instancePrototype;
}

void ObjectClasses_OnFree(TdObjectBase* obj) {
  // Without this, the accessors would go on returning a freed object, or one recycled for another
  // use at the same address.
  if (obj == g_rootPrototype) g_rootPrototype = nullptr;
  if (obj == g_structPrototype) g_structPrototype = nullptr;
  if (obj == g_methodPrototype) g_methodPrototype = nullptr;
  if (obj == g_instancePrototype) g_instancePrototype = nullptr;
  if (obj == g_globalContainer) g_globalContainer = nullptr;
}

void ObjectClasses_ForgetGlobals() {
  // Frees nothing and leaves the container's contents alone; it only makes the next request build
  // each object anew.
  g_rootPrototype = nullptr;
  g_structPrototype = nullptr;
  g_methodPrototype = nullptr;
  g_instancePrototype = nullptr;
  g_globalContainer = nullptr;
}
