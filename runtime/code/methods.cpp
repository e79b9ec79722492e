// Method values, calls of methods, `new`, static structs, arguments objects, accessors.
#include "runtime/code/methods.h"

#include <alloca.h>

#include <cstring>
#include <unordered_map>

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/code_unit.h"
#include "runtime/code/error.h"
#include "runtime/code/object_model.h"
#include "runtime/core/convert.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/variable_ids.h"

namespace {
// Number of slots given to the locals object of each bytecode call; Code_InvokeMethod reads it
// when the call starts.
int32_t g_localsCount = 0;
// Static structs by code index - 100000. The structs themselves are kept alive by their
// script record or code unit (and the global container); this only finds them again. It holds
// the structs of one object world (GC_WorldEpoch) and starts over in the next.
std::unordered_map<int32_t, TdObjectBase*>* g_staticCache = nullptr;
// The GC_WorldEpoch value the cache was created under. A different epoch means the cached pointers
// belong to an earlier world.
uint32_t g_staticCacheWorld = 0;

// An object kind with a null pointer counts as unbound, so such a method runs with the caller's
// self.
inline bool HasBoundSelf(const CScriptRef* m) {
  return m->boundSelf.Kind() == VALUE_OBJECT && m->boundSelf.pObj;
}
inline TdObjectBase* Obj(CInstance* i) { return reinterpret_cast<TdObjectBase*>(i); }
inline CInstance* Inst(TdObjectBase* o) { return reinterpret_cast<CInstance*>(o); }
// The kinds Code_CallMethod accepts as a function index in place of a method value.
inline bool IsNumberish(uint32_t k) {
  return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}
// Builtins take the indices from 0 up to their count and scripts those from kScriptIdBase up. An
// index between the two ranges is invalid.
bool ValidFunctionIndex(int32_t index) {
  if (index < 0) return false;
  if (index < BuiltinFunction_Count()) return true;
  ScriptRecordView s{};
  return index >= kScriptIdBase && Method_ScriptByIndex(index - kScriptIdBase, &s);
}
}  // namespace

// Takes the script index with kScriptIdBase already subtracted. It answers false for a negative
// index or when no lookup hook is installed.
bool Method_ScriptByIndex(int32_t scriptIndex, ScriptRecordView* out) {
  auto byIndex = Code_Hooks().scriptByIndex;
  return byIndex && scriptIndex >= 0 && byIndex(scriptIndex, out);
}
void Method_SetLocalsCount(int32_t count) { g_localsCount = count; }
int32_t Method_LocalsCount() { return g_localsCount; }

// dynamic_cast gives null both for a null object and for one that is not a function, so callers
// may pass either and need to test only the result.
THasInstanceRoutine Method_HasInstanceRoutine(TdObjectBase* m) {
  auto* f = dynamic_cast<CFunctionObject*>(m);
  return f ? f->hasInstance : nullptr;
}
TConstructRoutine Method_ConstructRoutine(TdObjectBase* m) {
  auto* f = dynamic_cast<CFunctionObject*>(m);
  return f ? f->construct : nullptr;
}

// ---- creation -----------------------------------------------------------------------------------

bool Method_CreateEmptyValue(RValue* out) { return Objects().createMethod(out, nullptr, nullptr); }

// Allocates before releasing the old value of `out`. If that fails, `out` is made undefined before
// the report, because Error_Report need not return.
TdObjectBase* Struct_CreateValue(RValue* out) {
  TdObjectBase* o = Struct_Allocate(g_InstanceVariableCount, VALUE_UNSET, OBJECT_KIND_STRUCT);
  RValue::FreeIfOwning(*out);
  if (!o) {
    out->ConstructUndefined();
    Error_Report("no memory for a struct");
    return nullptr;
  }
  out->ConstructFromObject(o);
  out->flags = 0;
  return o;
}

// Turns a function index into a method value in `out`, or undefined if the index names nothing. A
// registered "method" builtin does the work when there is one; the code after it is the fallback.
void Method_CreateFromIndex(RValue* out, int32_t index) {
  int methodBuiltin = -1;
  if (BuiltinFunction_Find("method", &methodBuiltin) && methodBuiltin >= 0 &&
      methodBuiltin < BuiltinFunction_Count()) {
    RValue args[2];
    // The builtin gets undefined as the self to bind and the index as a number, so the result is a
    // method without a bound self.
    args[0].ConstructUndefined();
    args[1].ConstructFromDouble(double(index));
    args[1].flags = 0;
    RValue::FreeIfOwning(*out);
    out->ConstructUndefined();
    g_BuiltinFunctions[methodBuiltin].routine(*out, nullptr, nullptr, 2, args);
    return;
  }
  if (index >= 0 && index < BuiltinFunction_Count()) {
    // `out` holds a method only if creation succeeded, and the cast below relies on that.
    if (!Method_CreateEmptyValue(out)) return;
    auto* m = static_cast<CScriptRef*>(out->pObj);
    m->builtinRoutine = g_BuiltinFunctions[index].routine;
    m->methodName = g_BuiltinFunctions[index].name;
    return;
  }
  ScriptRecordView s{};
  if (index >= kScriptIdBase && Method_ScriptByIndex(index - kScriptIdBase, &s)) {
    // A script with a native routine is wrapped around that routine; one without gets its bytecode
    // record instead. Code_InvokeMethod later picks the way to run it from these same fields.
    if (s.routine) {
      Method_CreateValue(out, s.routine, nullptr);
      // Creation may fail, and the name below may be written only into a real method object.
      if (!Object_IsMethodValue(*out)) return;
    } else {
      if (!Method_CreateEmptyValue(out)) return;
      static_cast<CScriptRef*>(out->pObj)->codeRecord = s.code;
    }
    static_cast<CScriptRef*>(out->pObj)->methodName = s.name;
    return;
  }
  RValue::FreeIfOwning(*out);
  out->ConstructUndefined();
}

// ---- calls ----------------------------------------------------------------------------------------

RValue* Code_CallMethod(CInstance* self, CInstance* other, RValue* result, int argc,
                        RValue* method, RValue** argv) {
  // Accepts a method value, a script reference or a plain function index. Errors are reported and
  // `result` is returned as it was, since it is cleared only once a callable method has been
  // found.
  uint32_t k = method->Kind();
  // Holds the temporary method built for an index. It has to outlive the call because `target`
  // points at it.
  RValue made;
  made.ConstructUndefined();
  struct Release {
    RValue& v;
    ~Release() { RValue::FreeIfOwningNoThrow(v); }
  } releaseMade{made};
  RValue* target = method;
  if (k == VALUE_REF && RValue_RefType(*method) != REFTYPE_SCRIPT) {
    Error_Report("argument is not a method, unable to call");
    return result;
  }
  if (IsNumberish(k) || k == VALUE_REF) {
    int32_t index = RValue_ToInt32(method);
    if (!ValidFunctionIndex(index)) {
      // The second report follows when errors are suppressed and the first one returns.
      Error_Report("attempting to call invalid function with script index %d", index);
      Error_Report("argument is not a method, unable to call");
      return result;
    }
    Method_CreateFromIndex(&made, index);
    target = &made;
  }
  if (!Object_IsMethodValue(*target)) {
    Error_Report("argument is not a method, unable to call");
    return result;
  }
  auto* m = static_cast<CScriptRef*>(target->pObj);
  result->SetUndefined();
  if (m->scriptRoutine) {
    // A bound self takes precedence over the self the caller passes; `other` is passed on
    // unchanged.
    CInstance* s = HasBoundSelf(m) ? Inst(m->boundSelf.pObj) : self;
    // A native script routine gets the caller's argument pointers directly, so what it writes to
    // an argument reaches the caller's value.
    m->scriptRoutine(s, other, *result, argc, argv);
    return result;
  }
  // The remaining kinds of method need their arguments side by side in one array, so the
  // pointed-to values are copied. The stack memory goes away on return, but the references in the
  // copies must be dropped by FreeCopies.
  RValue* copies = argc > 0 ? static_cast<RValue*>(alloca(sizeof(RValue) * size_t(argc))) : nullptr;
  for (int i = 0; i < argc; ++i) copies[i].CopyConstruct(*argv[i]);
  struct FreeCopies {
    RValue* v;
    int n;
    ~FreeCopies() {
      for (int i = 0; i < n; ++i) RValue::FreeIfOwningNoThrow(v[i]);
    }
  } freeCopies{copies, argc};
  Code_InvokeMethod(self, other, result, m, argc, copies);
  return result;
}

int Code_InvokeMethod(CInstance* self, CInstance* other, RValue* result, CScriptRef* method,
                      int argc, RValue* args) {
  // Runs a method by one of three routes: bytecode, builtin or native script. Bytecode is used
  // only if the method has no native routine at all. The return value is 0 on every path, so it
  // does not tell the caller whether anything ran.
  if (!method) return 0;
  if (HasBoundSelf(method)) self = Inst(method->boundSelf.pObj);
  if (method->codeRecord && !method->scriptRoutine && !method->builtinRoutine) {
    CCode* code = method->codeRecord;
    const CodeHooks& hooks = Code_Hooks();
    // Bytecode needs the interpreter's hook; without it the call does nothing and `result` keeps
    // its value.
    if (!hooks.vmExecute) return 0;
    TdObjectBase* locals = Locals_Create(g_localsCount);
    if (!locals) return 0;
    bool usesArguments = (code->codeFlags & 1) != 0;
    {
      // The inner block ends the root scopes before the locals are freed further down.
      GCRootScope localsRoot(locals);
      // With callValue as prototype, names not found in the locals are looked up there.
      if (method->callValue.Kind() == VALUE_OBJECT && method->callValue.pObj) {
        locals->SetPrototype(method->callValue.pObj);
        GC_WriteBarrier(locals, locals->prototype);
      }
      static int32_t lengthId = Variable_GetOrAddId("length");
      RValue len;
      len.ConstructUndefined();
      int n = argc;
      if (Objects().getMemberById(method, lengthId, &len)) {
        int32_t want = RValue_ToInt32(&len);
        // Missing arguments are filled up to the function's "length": a function of length 3
        // called with 1 argument runs with n = 3. A length above 65535 is ignored, which bounds
        // the allocation.
        if (want > argc && want <= 0xFFFF) n = want;
      }
      RValue::FreeIfOwning(len);
      RValue* padded = args;
      if (n > argc) {
        padded = static_cast<RValue*>(Code_Alloc(sizeof(RValue) * size_t(n)));
        if (!padded) {
          Error_Report("no memory for a call's arguments");
          return 0;
        }
        // The values are moved over bit by bit without new references, so the caller still owns
        // them. Only the added undefined values are constructed here.
        if (argc > 0) memcpy(static_cast<void*>(padded), args, sizeof(RValue) * size_t(argc));
        for (int i = argc; i < n; ++i) padded[i].ConstructUndefined();
      }
      // Frees only the buffer and no values: releasing those would drop references that belong to
      // the caller. When nothing was padded, `p` equals `a` and there is nothing to free.
      struct FreePadded {
        RValue* p;
        RValue* a;
        ~FreePadded() {
          if (p != a) Code_Free(p);
        }
      } freePadded{padded, args};
      RValue argumentsObject;
      argumentsObject.ConstructUndefined();
      // Built from the padded list, so in the example above the arguments object reports a length
      // of 3.
      if (usesArguments) Arguments_Create(&argumentsObject, method, n, padded, false);
      GCRootScope argsRoot(usesArguments ? argumentsObject.pObj : nullptr);
      // Keeps self alive during the call, as the running code may drop the last other reference to
      // it.
      GCRootScope selfRoot(Obj(self));
      hooks.vmExecute(self, other, result, code, locals, n, padded,
                   usesArguments ? &argumentsObject : nullptr);
    }
    // Locals are released early only when bit 2 of codeFlags is clear and no arguments object was
    // made; otherwise they are left to the collector.
    if (!(code->codeFlags & 2) && !usesArguments) {
      // Nothing can reach the locals any more: release them now rather than at collection.
      if (locals->flags & OBJECT_FLAG_REMEMBERED) GC_ForgetObject(locals);
      GC_FreeObject(locals, true);
    }
    return 0;
  }
  // Tested before the script routine, so a method that has both runs as a builtin.
  if (method->builtinRoutine) {
    GCRootScope root(Obj(self));
    // A caller passing fewer arguments than the builtin reads gets unset values for the rest.
    bdl::CurrentBuiltinScope named(g_CurrentBuiltin, args, argc);
    method->builtinRoutine(*result, self, other, argc, args);
  } else if (method->scriptRoutine) {
    GCRootScope root(Obj(self));
    // Up to 8 argument pointers fit in this array, so usual calls need no extra stack allocation;
    // a ninth argument switches to alloca.
    RValue* small[8];
    RValue** ptrs =
        argc <= 8 ? small : static_cast<RValue**>(alloca(sizeof(RValue*) * size_t(argc)));
    // The pointers lead into `args` itself, so a routine that writes to an argument changes the
    // caller's array.
    for (int i = 0; i < argc; ++i) ptrs[i] = &args[i];
    method->scriptRoutine(self, other, *result, argc, ptrs);
  }
  return 0;
}

int Code_CallValue(CInstance* self, CInstance* other, RValue* result, RValue* value, int argc,
                   RValue* args) {
  // Returns 1 without reporting an error when the value is not a method, which leaves the reaction
  // to the caller. Unlike Code_CallMethod it does not accept an index.
  if (!Object_IsMethodValue(*value)) return 1;
  return Code_InvokeMethod(self, other, result, static_cast<CScriptRef*>(value->pObj), argc, args);
}

int Code_CallValueSelf(CInstance* self, RValue* result, RValue* value, int argc, RValue* args) {
  return Code_CallValue(self, self, result, value, argc, args);
}

// ---- arguments, locals, static structs --------------------------------------------------------------

void Arguments_Create(RValue* out, CScriptRef* function, int argc, RValue* args, bool noCallee) {
  // Builds the arguments object: the count in "length", the values in a separate struct in slot 1,
  // and the function in "callee" unless noCallee is set.
  TdObjectBase* obj = Struct_CreateNew(out);
  if (!obj) return;
  // The allocations below can start a collection, so the object is rooted until it is complete.
  GCRootScope root(obj);
  obj->flags |= OBJECT_FLAG_EXTENSIBLE;
  // Property reads on the object go through Arguments_Get.
  obj->getOwnPropertyHook = reinterpret_cast<TObjectPropertyHook>(&Arguments_Get);
  obj->className = "Arguments";
  obj->SetMemberReal("length", double(argc), MEMBER_ATTR_HIDDEN);
  RValue len;
  Struct_GetProperty(function, &len, "length");
  int32_t n = argc;
  // The element struct gets room for whichever is larger, the arguments passed or the function's
  // own length. With 1 argument and a length of 3 there are 3 elements, the last two undefined,
  // while "length" stays 1. A missing length or one that owns memory is ignored.
  if (len.Kind() != VALUE_UNSET && len.Kind() != VALUE_UNDEFINED && !len.IsOwning()) {
    int32_t l = RValue_ToInt32(&len);
    if (l > n && l <= 0xFFFF) n = l;
  }
  TdObjectBase* el = Struct_Allocate(0, VALUE_UNDEFINED, OBJECT_KIND_STRUCT);
  if (!el) {
    Error_Report("no memory for a struct");
    return;
  }
  el->className = "Object";
  if (!Object_EnsureSlots(el, uint32_t(n))) return;
  // Every slot is constructed before slotCount announces it, so no reader meets an uninitialised
  // value.
  for (int32_t i = 0; i < n; ++i) el->slots[i].ConstructUndefined();
  el->slotCount = uint32_t(n);
  if (!Object_EnsureSlots(obj, 2)) return;
  if (obj->slotCount < 2) obj->slotCount = 2;
  obj->slots[1].ConstructFromObject(el);
  obj->slots[1].flags = 0;
  // Storing a reference to one collected object inside another must be followed by a write barrier
  // so that the collector learns of it.
  GC_WriteBarrier(obj, el);
  for (int i = argc - 1; i >= 0; --i) {
    // Assign takes a reference of its own, so the object may outlive the call and the caller's
    // arguments.
    RValue::Assign(el->slots[i], args[i]);
    el->slots[i].flags = MEMBER_ATTR_ALL;
  }
  if (!noCallee) {
    RValue callee;
    callee.ConstructFromObject(function);
    callee.flags = MEMBER_ATTR_HIDDEN;
    Struct_DefineThroughHooks(obj, "callee", &callee, false);
  }
}

TdObjectBase* Locals_Create(int slots) {
  // The struct is returned unrooted: the caller has to root it before anything that may collect,
  // as Code_InvokeMethod does.
  TdObjectBase* o = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  if (!o) {
    Error_Report("no memory for a call's locals");
    return nullptr;
  }
  o->className = "Locals";
  // Starts without a prototype, so a lookup in the locals goes no further unless the caller sets
  // one.
  o->prototype = nullptr;
  if (slots > 0) {
    // (Without its slots the struct is garbage the collector frees.)
    if (!Object_EnsureSlots(o, uint32_t(slots))) return nullptr;
    o->slotCount = uint32_t(slots);
  }
  return o;
}

TdObjectBase* Script_GetStaticStruct(int codeIndex) {
  // Expects the full function index including kScriptIdBase; builtins have no static struct and
  // get nullptr.
  if (codeIndex < kScriptIdBase) return nullptr;
  int32_t i = codeIndex - kScriptIdBase;
  // Must run before the lookup, because pointers from an earlier object world may no longer be
  // valid.
  if (g_staticCache && g_staticCacheWorld != GC_WorldEpoch()) Script_ClearStaticStructCache();
  if (!g_staticCache) {
    g_staticCache = new std::unordered_map<int32_t, TdObjectBase*>();
    g_staticCacheWorld = GC_WorldEpoch();
  }
  auto it = g_staticCache->find(i);
  if (it != g_staticCache->end()) return it->second;
  TdObjectBase* st = nullptr;
  ScriptRecordView s{};
  if (Method_ScriptByIndex(i, &s) && s.staticStruct) {
    // staticStruct points at the place where the record keeps its struct. The struct is created on
    // first request and stored there, so later requests and the record share one object.
    if (!*s.staticStruct) {
      TdObjectBase* p = Method_CreatePrototype();
      if (!p) return nullptr;
      p->className = s.name;
      *s.staticStruct = p;
    }
    st = *s.staticStruct;
  } else if (CCode* code = Code_GetCode(i)) {
    st = code->GetMethodPrototype();
  }
  // Only a struct that was found is remembered, so an index that has none yet is looked up again
  // next time.
  if (st) (*g_staticCache)[i] = st;
  return st;
}

void Script_ClearStaticStructCache() {
  // Deletes the map alone; the structs belong to their records or code units.
  delete g_staticCache;
  g_staticCache = nullptr;
}

// ---- accessors --------------------------------------------------------------------------------------

namespace {
// Shared by reads and writes of a property: slot 0 holds the getter and slot 1 the setter. A value
// that is not an accessor is ignored and leaves `result` untouched.
void CallAccessor(CInstance* self, RValue* result, RValue* accessor, int slot, RValue* value) {
  if (accessor->Kind() != VALUE_OBJECT || !accessor->pObj ||
      accessor->pObj->objectKind != OBJECT_KIND_ACCESSOR)
    return;
  TdObjectBase* acc = accessor->pObj;
  RValue* fnSlot = (acc->slots && acc->slotCount > uint32_t(slot)) ? &acc->slots[slot] : nullptr;
  if (!fnSlot || fnSlot->Kind() == VALUE_UNSET) {
    if (slot == 0) {
      // Reading a property that has no getter gives undefined.
      RValue::FreeIfOwning(*result);
      result->ConstructUndefined();
    } else {
      accessor->kind = VALUE_UNDEFINED;
    }
    return;
  }
  // The slot's kind is not compared with VALUE_OBJECT, because F_NewProperty stores functions here
  // as VALUE_ACCESSOR.
  TdObjectBase* fn = fnSlot->pObj;
  if (!fn) return;
  int argc = slot == 0 ? 0 : 1;
  RValue scratch;
  scratch.ConstructUndefined();
  // A write has no result (`result` is null then), so whatever the setter returns goes into
  // scratch and is released.
  RValue* out = slot == 0 ? result : &scratch;
  struct Release {
    RValue& v;
    ~Release() { RValue::FreeIfOwningNoThrow(v); }
  } releaseScratch{scratch};
  auto* m = fn->objectKind == OBJECT_KIND_METHOD ? static_cast<CScriptRef*>(fn) : nullptr;
  if (m && (m->codeRecord || m->scriptRoutine) && !m->builtinRoutine) {
    // A getter is called without arguments and a setter with one, the value. The object whose
    // property it is serves as both self and other unless the method has a bound self.
    Code_InvokeMethod(self, self, out, m, argc, value);
    return;
  }
  if (m && m->builtinRoutine) {
    GCRootScope root(Obj(self));
    // Builtins are called directly, so a self bound to the method plays no part here.
    m->builtinRoutine(*out, self, self, argc, value);
    return;
  }
  // A function that is not a callable method may carry a raw native pointer in this member. Such
  // an accessor takes a single value, which it fills on a read and takes as input on a write.
  RValue* raw = fn->FindOwnMember(Variable_GetOrAddId("[[Call_Cpp_Builtin]]"));
  if (!raw || raw->Kind() != VALUE_PTR || !raw->ptr) return;
  typedef void (*TRawAccessor)(CInstance* self, CInstance* other, RValue* v);
  GCRootScope root(Obj(self));
  reinterpret_cast<TRawAccessor>(raw->ptr)(self, nullptr, slot == 0 ? result : value);
}
}  // namespace

void Accessor_Get(CInstance* self, RValue* result, RValue* accessor) {
  CallAccessor(self, result, accessor, 0, nullptr);
}
// Passing null for the result is allowed because the paths for slot 1 never touch it.
void Accessor_Set(CInstance* self, RValue* value, RValue* accessor) {
  CallAccessor(self, nullptr, accessor, 1, value);
}

int Function_HasInstance(TdObjectBase* function, RValue* value) {
  // Returns 1 for an instance, 0 for none, and 2 when the function has no prototype object in slot
  // 0 to compare with. F_InstanceOf turns the 2 into an error.
  if (value->Kind() != VALUE_OBJECT || !value->pObj) return 0;
  if (!function->slots || function->slotCount < 1) return 2;
  RValue& protoProp = function->slots[0];
  if (protoProp.Kind() != VALUE_OBJECT || !protoProp.pObj) return 2;
  // Starts at the value's prototype, so a function's prototype object is not an instance of that
  // function itself.
  for (TdObjectBase* p = value->pObj->prototype; p; p = p->prototype)
    if (p == protoProp.pObj) return 1;
  return 0;
}

// ---- internal builtins of methods ------------------------------------------------------------------

void F_NewBDLObject(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  // args[0] names the constructor and the rest are its arguments. The new struct is put in
  // `result` first, so it is already there if a check below reports an error and returns.
  TdObjectBase* created = Struct_CreateNew(&result);
  if (!created) return;
  GCRootScope createdRoot(created);
  RValue c;
  // Holds its own copy of the constructor, which keeps the method value in place while it runs.
  c.ConstructUndefined();
  struct Release {
    RValue& v;
    ~Release() { RValue::FreeIfOwningNoThrow(v); }
  } releaseC{c};
  if (argc > 0 && args[0].Kind() == VALUE_OBJECT) {
    c.CopyConstruct(args[0]);
  } else if (argc <= 0 || args[0].Kind() == VALUE_UNSET) {
    Error_Report("Trying to find a constructor which does not exist");
    return;
  } else {
    // A constructor given as an index is found through its script's name: "bdl_Script_Foo" leads
    // to the global member "Foo". If any step fails, `c` stays undefined and the method test below
    // reports it.
    int32_t index = RValue_ToInt32(&args[0]);
    ScriptRecordView s{};
    if (index >= kScriptIdBase && Method_ScriptByIndex(index - kScriptIdBase, &s) && s.name) {
      // The constructor is the global of the script's name, "bdl_Script_" left off where the
      // record carries it.
      const char* name = strncmp(s.name, "bdl_Script_", 11) == 0 ? s.name + 11 : s.name;
      TdObjectBase* global = GC_GlobalObject();
      if (global && *name) Objects().getMember(global, name, &c);
    }
  }
  if (!Object_IsMethodValue(c)) {
    Error_Report("Trying to construct something that isn't a function");
    return;
  }
  auto* m = static_cast<CScriptRef*>(c.pObj);
  if (!(m->flags & OBJECT_FLAG_CONSTRUCTOR)) {
    Error_Report("target function for 'new' must be a constructor");
    return;
  }
  // The constructor's static struct becomes the prototype before the constructor runs, so its code
  // can already use inherited members.
  created->SetPrototype(m->staticStruct);
  if (m->staticStruct) GC_WriteBarrier(created, m->staticStruct);
  // The constructor runs bound to the new struct; the method's own bound self is put back
  // afterwards (however the call ends) so the shared method value keeps its binding.
  struct RestoreBound {
    CScriptRef* m;
    uint64_t payload;
    ~RestoreBound() { m->boundSelf.v64 = int64_t(payload); }
  } restore{m, uint64_t(m->boundSelf.v64)};
  // Only the payload is swapped and the kind stays. For a method without a bound self this has no
  // effect on the call, and the new struct arrives as the self passed to Code_CallMethod instead.
  m->boundSelf.pObj = created;
  GC_WriteBarrier(m, created);
  // Both the new struct and its static struct take the constructor's name as their class name.
  if (m->codeRecord && m->codeRecord->name) {
    created->className = m->codeRecord->name;
    if (m->staticStruct) m->staticStruct->className = m->codeRecord->name;
  }
  int n = argc > 1 ? argc - 1 : 0;
  RValue** ptrs = n > 0 ? static_cast<RValue**>(alloca(sizeof(RValue*) * size_t(n))) : nullptr;
  // Skips the constructor itself: with argc 3 the two pointers lead to args[1] and args[2].
  for (int i = 0; i < n; ++i) ptrs[i] = &args[i + 1];
  RValue scratch;
  scratch.ConstructUndefined();
  // Whatever the constructor returns is discarded, so `result` keeps the new struct.
  Release releaseScratch{scratch};
  Code_CallMethod(Inst(created), self, &scratch, n, &c, ptrs);
}

// Unlike F_NewBDLObject, this leaves creating the object to the function's own construct routine,
// and a method without one cannot be used.
void F_New(RValue& result, CInstance*, CInstance* other, int argc, RValue* args) {
  if (argc <= 0 || args[0].Kind() == VALUE_UNSET) {
    Error_Report("Trying to find a constructor which does not exist");
    return;
  }
  if (args[0].Kind() != VALUE_OBJECT || !args[0].pObj) {
    Error_Report("Trying to construct something which isn't an object");
    return;
  }
  TdObjectBase* fn = args[0].pObj;
  if (fn->objectKind != OBJECT_KIND_METHOD) {
    Error_Report("Trying to construct something that isn't a function");
    return;
  }
  TConstructRoutine construct = Method_ConstructRoutine(fn);
  if (!construct) {
    Error_Report("Trying to construct something that does not have a constructor");
    return;
  }
  // The function is rooted because the construct routine allocates while it still uses it.
  GCRootScope root(fn);
  construct(&result, fn, other, argc - 1, args + 1);
}

void F_InstanceOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // The operands arrive in reverse: args[0] is the function on the right of instanceof and args[1]
  // the value being tested.
  if (argc < 2 || args[1].Kind() == VALUE_UNSET) {
    Error_Report("lhs of instanceof does not exist");
    return;
  }
  if (args[0].Kind() == VALUE_UNSET) {
    Error_Report("rhs of instanceof does not exist");
    return;
  }
  RValue::FreeIfOwning(result);
  // Set to false before the remaining checks, so errors reported from here on leave a proper bool
  // behind, and a null right side simply gives false.
  result.ConstructFromBool(false);
  result.flags = 0;
  RValue& rhs = args[0];
  if (rhs.Kind() != VALUE_OBJECT) {
    Error_Report("Trying to look for instances of something which isn't an object");
    return;
  }
  if (!rhs.pObj) return;
  if (rhs.pObj->objectKind != OBJECT_KIND_METHOD) {
    Error_Report("Trying to find instances of something which isn't a function (2)");
    return;
  }
  THasInstanceRoutine has = Method_HasInstanceRoutine(rhs.pObj);
  if (!has) {
    Error_Report("Trying to find instances of something which isn't a function (1)");
    return;
  }
  int r = has(rhs.pObj, &args[1]);
  if (r == 2) {
    Error_Report("Left-hand side of instanceof is not an object");
    return;
  }
  // Only the payload is written; the kind is still the bool set above.
  result.val = r == 1 ? 1.0 : 0.0;
}

void F_CopyStatic(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
  if (argc < 1) return;
  int32_t i = RValue_ToInt32(&args[0]);
  // Accepts an index with or without the base: 100005 and 5 both mean script 5.
  if (i >= kScriptIdBase) i -= kScriptIdBase;
  ScriptRecordView s{};
  if (!Method_ScriptByIndex(i, &s) || !s.code) return;
  // Reads the field directly, so nothing is created here; a script without a method prototype yet
  // leaves the struct unchanged.
  TdObjectBase* st = s.code->methodPrototype;
  TdObjectBase* me = Obj(self);
  if (!st || !me || !me->prototype) return;
  // The link is made on self's prototype and not on self. The chain becomes self, its own static
  // struct, then the static struct of the given script, so the nearer statics win.
  me->prototype->SetPrototype(st);
  GC_WriteBarrier(me->prototype, st);
}

void F_NewObject(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  TdObjectBase* obj = Struct_CreateNew(&result);
  if (!obj) return;
  GCRootScope root(obj);
  // Arguments come as name and value pairs. The bound ignores a trailing name without a value:
  // with argc 5 two pairs are stored and args[4] is skipped.
  for (int i = 0; i + 1 < argc; i += 2) {
    const char* name = RValue::GetString(args[i]);
    // A name that is not a string is converted to text first.
    if (!name) name = TdGS(args, i);
    // A name given twice finds the same slot again, so the later value replaces the earlier one.
    RValue* s = obj->FindOrAddOwnMember(Variable_GetOrAddId(name));
    if (!s) {
      Error_Report("no memory for a member of a struct");
      return;
    }
    RValue::Assign(*s, args[i + 1]);
    s->flags = MEMBER_ATTR_ALL;
  }
}

void F_NewProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  TdObjectBase* acc = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_ACCESSOR);
  RValue::FreeIfOwning(result);
  if (!acc) {
    result.ConstructUndefined();
    Error_Report("no memory for a property");
    return;
  }
  // The accessor is stored in `result` before its slots exist, so a failure to get them leaves an
  // accessor with no functions, which CallAccessor handles through its slotCount test.
  result.ConstructFromObject(acc);
  result.flags = 0;
  if (!Object_EnsureSlots(acc, 2)) return;
  acc->slotCount = 2;
  for (int slot = 0; slot < 2; ++slot) {
    // The arguments come setter first, while the slots are getter first: args[1] goes to slot 0
    // and args[0] to slot 1. CallAccessor depends on this slot order.
    const RValue* src = argc > (slot == 0 ? 1 : 0) ? &args[slot == 0 ? 1 : 0] : nullptr;
    // An argument that is absent or not an object is skipped, which is how a property gets only a
    // getter or only a setter.
    if (!src || src->Kind() != VALUE_OBJECT) continue;
    acc->slots[slot].pObj = src->pObj;
    acc->slots[slot].flags = 0;
    acc->slots[slot].kind = VALUE_ACCESSOR;
    if (src->pObj) GC_WriteBarrier(acc, src->pObj);
  }
}
