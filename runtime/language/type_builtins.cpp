// Type tests, method values and weak references.
#include "runtime/language/type_builtins.h"

#include <cstring>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/code/callable.h"
#include "runtime/code/code_unit.h"
#include "runtime/code/error.h"
#include "runtime/code/methods.h"
#include "runtime/code/object_model.h"
#include "runtime/core/array.h"
#include "runtime/core/convert.h"
#include "runtime/core/hash_map.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/language/language_hooks.h"

namespace {

#define TYPE_FN(name) \
  void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

constexpr uint32_t kScriptConstructorFlag = 0x80000000u;
constexpr int32_t kUnboundTarget = -16;  // a context id that gives an unbound method

inline bool IsObjectValue(const RValue& v) { return v.Kind() == VALUE_OBJECT && v.pObj; }
inline CScriptRef* AsMethod(const RValue& v) {
  return Object_IsMethodValue(v) ? static_cast<CScriptRef*>(v.pObj) : nullptr;
}
inline bool HasBoundSelf(const CScriptRef* m) {
  return m->boundSelf.Kind() == VALUE_OBJECT && m->boundSelf.pObj;
}
void Bind(CScriptRef* m, TdObjectBase* self) {
  RValue::FreeIfOwning(m->boundSelf);
  m->boundSelf.ConstructFromObject(self);
  m->boundSelf.flags = 0;
  GC_WriteBarrier(m, self);
}

// ---- scripts ----------------------------------------------------------------------------------

// The script a method object runs: the one whose code unit it refers to or whose generated
// routine it calls (the last such script). -1 when none.
int32_t ScriptOfMethod(const CScriptRef* m, ScriptRecordView* out) {
  int32_t found = -1;
  ScriptRecordView s{};
  for (int32_t i = 0; Method_ScriptByIndex(i, &s); ++i) {
    bool same = (m->codeRecord && s.code == m->codeRecord) ||
                (m->scriptRoutine && s.routine == m->scriptRoutine);
    if (same) {
      found = i;
      *out = s;
    }
  }
  return found;
}

// The script whose code unit has this code index. -1 when none.
int32_t ScriptOfCodeIndex(int32_t codeIndex, ScriptRecordView* out) {
  ScriptRecordView s{};
  for (int32_t i = 0; Method_ScriptByIndex(i, &s); ++i)
    if (s.code && s.code->index == codeIndex) {
      *out = s;
      return i;
    }
  return -1;
}

// result = a new method over a script: its static struct (made and stored on first need), its
// name, its constructor flag, its code unit and generated routine.
bool MakeScriptMethod(RValue& result, const ScriptRecordView& s) {
  if (!Method_CreateEmptyValue(&result)) return false;
  auto* m = static_cast<CScriptRef*>(result.pObj);
  GCRootScope root(m);
  m->className = "method";
  m->SetPrototype(Method_SharedPrototype());
  GC_WriteBarrier(m, m->prototype);
  TdObjectBase* statics = s.staticStruct ? *s.staticStruct : nullptr;
  if (!statics && s.code) statics = s.code->methodPrototype;
  if (!statics) {
    statics = Method_CreatePrototype();
    if (!statics) {
      Error_Report("no memory for a method");
      return false;
    }
    statics->className = s.name;
  }
  if (s.staticStruct) *s.staticStruct = statics;
  if (s.code) s.code->methodPrototype = statics;
  m->staticStruct = statics;
  GC_WriteBarrier(m, statics);
  m->methodName = s.name;
  if (s.flags & kScriptConstructorFlag) m->flags |= OBJECT_FLAG_CONSTRUCTOR;
  m->codeRecord = s.code;
  m->scriptRoutine = s.routine;
  return true;
}

// ---- the unbound-method cache -------------------------------------------------------------------

// Function index -> the unbound method `method` made for it. Its methods are kept alive in the
// global object container; an entry counts only while that container still holds its method,
// so a method of an earlier object world is never handed out.
CHashMap<int32_t, TdObjectBase*>* g_unboundCache = nullptr;

TdObjectBase* CachedUnbound(int32_t index) {
  if (!g_unboundCache) return nullptr;
  auto* e = g_unboundCache->Find(index);
  if (!e) return nullptr;
  GCObjectContainer* keep = GC_GlobalContainer();
  if (keep && keep->Contains(e->value) && e->value->objectKind == OBJECT_KIND_METHOD) return e->value;
  g_unboundCache->Remove(index);
  return nullptr;
}

void CacheUnbound(int32_t index, TdObjectBase* method) {
  MemoryMeterGrant grant;  // a cache of one method a function at most
  if (!g_unboundCache) g_unboundCache = new CHashMap<int32_t, TdObjectBase*>();
  GC_KeepAlive(method);
  g_unboundCache->Insert(index, method);
}

// The bound self of `method(context, ...)`: false (after the report) when a target id names
// nothing.
bool ContextObject(RValue& context, CInstance* self, CInstance* other, TdObjectBase** out) {
  *out = nullptr;
  if (context.Kind() == VALUE_UNDEFINED) return true;
  if (context.Kind() == VALUE_OBJECT) {
    *out = context.pObj;
    return true;
  }
  int32_t id = TdGI32(&context, 0);
  *out = Language_Hooks().targetObject(self, other, id);
  if (*out || id == kUnboundTarget) return true;
  Error_Report("Unable to find instance for id %d", id);
  return false;
}

// ---- type tests --------------------------------------------------------------------------------

// The plain tests compare the whole kind word.
template <uint32_t kKind>
TYPE_FN(F_IsKind) {
  Builtin_ResultBool(result, argc > 0 && args[0].kind == kKind);
}

TYPE_FN(F_IsHandle) { Builtin_ResultBool(result, argc > 0 && args[0].Kind() == VALUE_REF); }

TYPE_FN(F_IsNumeric) {
  bool numeric = false;
  if (argc > 0) {
    uint32_t k = args[0].Kind();
    numeric = k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL || k == VALUE_REF;
  }
  Builtin_ResultBool(result, numeric);
}

// Any object that is not an instance: method values and weak references count.
TYPE_FN(F_IsStruct) {
  Builtin_ResultBool(result, argc > 0 && args[0].kind == VALUE_OBJECT && args[0].pObj &&
                         args[0].pObj->objectKind != OBJECT_KIND_INSTANCE);
}

TYPE_FN(F_IsMethod) { Builtin_ResultBool(result, argc > 0 && args[0].kind == VALUE_OBJECT && JS_IsCallable(&args[0])); }

TYPE_FN(F_IsCallable) { Builtin_ResultBool(result, argc > 0 && Code_IsCallable(&args[0])); }

TYPE_FN(F_TypeOf) {
  if (argc < 1) return;
  if (args[0].Kind() == VALUE_UNSET) {
    Error_Report("typeof : argument is unset");
    return;
  }
  RValue::SetString(result, RValue_KindName(&args[0]));
}

TYPE_FN(F_InstanceOf) {
  if (argc != 1) {
    Error_Report("too many arguments to instanceof");
    return;
  }
  if (!IsObjectValue(args[0])) return;
  TdObjectBase* o = args[0].pObj;
  const char* name = nullptr;
  switch (o->objectKind) {
    case OBJECT_KIND_INSTANCE: name = "instance"; break;
    case OBJECT_KIND_ACCESSOR: name = "accessor"; break;
    case OBJECT_KIND_METHOD: name = "function"; break;
    case OBJECT_KIND_WEAKREF: name = "weakref"; break;
    case OBJECT_KIND_STRUCT:
    case OBJECT_KIND_PROTOTYPE: {
      name = o->prototype ? o->prototype->className : o->className;
      if (!name) name = o == GC_GlobalObject() ? "global" : "<unknown>";
      else if (strncmp(name, "bdl_Script", 10) == 0) name += strlen(name) >= 11 ? 11 : strlen(name);
      else if (strcmp(name, "___struct___") == 0) name = "struct";
      break;
    }
    default: return;
  }
  RValue::SetString(result, name);
}

// The name is_instanceof compares with: a method's script name, a builtin's name, or a script's
// name found by code or script index. Null when there is none.
const char* FunctionName(RValue& function) {
  if (function.Kind() == VALUE_OBJECT) {
    CScriptRef* m = AsMethod(function);
    ScriptRecordView s{};
    return m && ScriptOfMethod(m, &s) >= 0 ? s.name : nullptr;
  }
  int32_t i = TdGI32(&function, 0);
  if (i == -1) return nullptr;
  if (i >= 0 && (i & 0xFFFFFF) < BuiltinFunction_Count()) return BuiltinFunction_Entry(i & 0xFFFFFF)->name;
  if (i & 0x1000000) return nullptr;
  ScriptRecordView s{};
  bool found = i < kScriptIdBase ? ScriptOfCodeIndex(i, &s) >= 0 : Method_ScriptByIndex(i - kScriptIdBase, &s);
  return found ? s.name : nullptr;
}

TYPE_FN(F_IsInstanceOf) {
  Builtin_ResultBool(result, false);
  if (argc < 2) return;
  const char* fname = FunctionName(args[1]);
  if (!fname || !IsObjectValue(args[0])) return;
  TdObjectBase* o = args[0].pObj;
  bool is = false;
  switch (o->objectKind) {
    case OBJECT_KIND_STRUCT:
    case OBJECT_KIND_PROTOTYPE:
      for (TdObjectBase* p = o->prototype; p && !is; p = p->prototype)
        is = p->className && strcmp(p->className, fname) == 0;
      break;
    case OBJECT_KIND_INSTANCE: {
      const char* objectName = Language_Hooks().instanceObjectName(o);
      is = objectName && strcmp(objectName, fname) == 0;
      break;
    }
    case OBJECT_KIND_ACCESSOR: is = strcmp(fname, "accessor") == 0; break;
    case OBJECT_KIND_METHOD: is = strcmp(fname, "function") == 0; break;
    case OBJECT_KIND_WEAKREF: is = strcmp(fname, "weakref") == 0; break;
    default: break;
  }
  Builtin_ResultBool(result, is);
}

TYPE_FN(F_TdAsm) {
  if (argc > 0) TdGS(args, 0);
}

// ---- methods ----------------------------------------------------------------------------------

TYPE_FN(F_Method) {
  if (argc < 2) return;
  Method_Make(result, self, other, args[0], args[1]);
}

TYPE_FN(F_MethodGetIndex) {
  if (argc < 1 || !AsMethod(args[0])) return;
  Builtin_ResultReal(result, Method_GetIndex(args[0]));
}

TYPE_FN(F_MethodGetSelf) {
  CScriptRef* m = argc > 0 ? AsMethod(args[0]) : nullptr;
  if (!m || !HasBoundSelf(m)) return;
  TdObjectBase* bound = m->boundSelf.pObj;
  if (bound->objectKind == OBJECT_KIND_INSTANCE) Builtin_ResultReal(result, Language_Hooks().instanceId(bound));
  else Builtin_ResultObject(result, bound);
}

// (method, array [, offset, count]): the chosen elements, in walking order, as the arguments.
// They are passed as counted copies, so the call cannot pull them from under itself by changing
// the array.
TYPE_FN(F_MethodCall) {
  if (argc < 2) return;
  if (args[1].Kind() != VALUE_ARRAY) {
    Error_Report("method_call : argument 1 must be an array");
    return;
  }
  ArrayRecord* rec = args[1].pArray;
  int32_t length = rec ? rec->length : 0;
  int32_t start = argc > 2 ? TdGI32(args, 2) : 0;
  if (start < 0) start += length;
  if (start < 0) start = 0;
  if (start > length) start = length;
  int32_t count = argc > 3 ? TdGI32(args, 3) : length;
  int32_t step = 1;
  if (count >= 0) {
    if (count > length - start) count = length - start;
  } else {
    step = -1;
    if (start >= length) start = length - 1;  // never from an index past the last element
    count = int32_t(-int64_t(count) < int64_t(start) + 1 ? -int64_t(count) : int64_t(start) + 1);
    if (count < 0) count = 0;
  }
  RValue* copies = count > 0 ? static_cast<RValue*>(Code_Alloc(sizeof(RValue) * size_t(count))) : nullptr;
  RValue** argv = count > 0 ? static_cast<RValue**>(Code_Alloc(sizeof(RValue*) * size_t(count))) : nullptr;
  struct Release {
    RValue* copies;
    RValue** argv;
    int32_t n = 0;
    ~Release() {
      for (int32_t k = 0; k < n; ++k) RValue::FreeIfOwningNoThrow(copies[k]);
      Code_Free(copies);
      Code_Free(argv);
    }
  } release{copies, argv};
  // (Under a debugger's bound either block may be refused: the call then fails before it starts.)
  if (count > 0 && (!copies || !argv)) {
    Error_Report("method_call : no memory for %d arguments", count);
    return;
  }
  for (int32_t k = 0; k < count; ++k) {
    copies[k].CopyConstruct(rec->items[start + k * step]);
    argv[k] = &copies[k];
    release.n = k + 1;
  }
  Code_CallMethod(self, other, &result, count, &args[0], argv);
}

// ---- weak references ----------------------------------------------------------------------------

TYPE_FN(F_WeakRefCreateChecked) {
  if (argc != 1) {
    Error_Report("incorrect number of arguments to weak_ref_create");
    return;
  }
  if (!IsObjectValue(args[0])) {
    Error_Report("invalid argument passed to weak_ref_create");
    return;
  }
  F_WeakRefCreate(result, self, other, argc, args);
}

inline CWeakRef* AsWeakRef(const RValue& v) {
  return IsObjectValue(v) && v.pObj->objectKind == OBJECT_KIND_WEAKREF ? static_cast<CWeakRef*>(v.pObj) : nullptr;
}

TYPE_FN(F_WeakRefAlive) {
  if (argc != 1) {
    Error_Report("incorrect number of arguments to weak_ref_alive");
    return;
  }
  if (CWeakRef* ref = AsWeakRef(args[0])) Builtin_ResultBool(result, ref->LiveTarget() != nullptr);
}

// (array [, offset, count]): true when some element of the range is a live weak reference,
// false when none is; undefined for an empty range or when any element is not a weak reference.
TYPE_FN(F_WeakRefAnyAlive) {
  if (argc < 1 || argc > 3) {
    Error_Report("incorrect number of arguments to weak_ref_any_alive");
    return;
  }
  if (args[0].Kind() != VALUE_ARRAY) {
    Error_Report("first argument to weak_ref_any_alive is not an array");
    return;
  }
  ArrayRecord* rec = args[0].pArray;
  if (!rec) {
    Error_Report("array passed to weak_ref_any_alive is invalid");
    return;
  }
  int64_t offset = argc > 1 ? TdGI32(args, 1) : 0;
  int64_t count = argc > 2 ? TdGI32(args, 2) : rec->length;
  int64_t start = offset > 0 ? offset : 0;
  if (offset < 0) count += offset;
  if (count > rec->length - start) count = rec->length - start;
  if (start >= rec->length || count <= 0) return;
  bool anyAlive = false;
  for (int64_t i = start; i < start + count; ++i) {
    CWeakRef* ref = AsWeakRef(rec->items[i]);
    if (!ref) return;
    anyAlive = anyAlive || ref->LiveTarget() != nullptr;
  }
  Builtin_ResultBool(result, anyAlive);
}

const BuiltinFunctionEntry kTypeBuiltins[] = {
    {"is_bool", F_IsKind<VALUE_BOOL>, 1},
    {"is_real", F_IsKind<VALUE_REAL>, 1},
    {"is_numeric", F_IsNumeric, 1},
    {"is_string", F_IsKind<VALUE_STRING>, 1},
    {"is_array", F_IsKind<VALUE_ARRAY>, 1},
    {"is_undefined", F_IsKind<VALUE_UNDEFINED>, 1},
    {"is_int32", F_IsKind<VALUE_INT32>, 1},
    {"is_int64", F_IsKind<VALUE_INT64>, 1},
    {"is_ptr", F_IsKind<VALUE_PTR>, 1},
    {"is_struct", F_IsStruct, 1},
    {"is_callable", F_IsCallable, 1},
    {"is_handle", F_IsHandle, 1},
    {"tdAsm", F_TdAsm, 1},
    {"method", F_Method, 2},
    {"method_get_index", F_MethodGetIndex, 1},
    {"method_get_self", F_MethodGetSelf, 1},
    {"method_call", F_MethodCall, -1},
    {"is_method", F_IsMethod, 1},
    {"typeof", F_TypeOf, 1},
    {"instanceof", F_InstanceOf, 1},
    {"is_instanceof", F_IsInstanceOf, 2},
    {"weak_ref_create", F_WeakRefCreateChecked, 1},
    {"weak_ref_alive", F_WeakRefAlive, 1},
    {"weak_ref_any_alive", F_WeakRefAnyAlive, -1},
};

}  // namespace

void Method_Make(RValue& result, CInstance* self, CInstance* other, RValue& context,
                 RValue& function) {
  TdObjectBase* bound;
  if (!ContextObject(context, self, other, &bound)) return;
  ScriptRecordView s{};
  if (function.Kind() == VALUE_OBJECT) {
    CScriptRef* m = AsMethod(function);
    if (!m) return;
    // A method without a script (a builtin's function object) comes back as it is.
    if (ScriptOfMethod(m, &s) < 0) {
      Builtin_ResultObject(result, m);
      return;
    }
    if (MakeScriptMethod(result, s) && bound) Bind(static_cast<CScriptRef*>(result.pObj), bound);
    return;
  }
  int32_t index = TdGI32(&function, 0);
  if (!bound) {
    if (TdObjectBase* cached = CachedUnbound(index)) {
      Builtin_ResultObject(result, cached);
      return;
    }
  }
  if (index == -1) return;
  int32_t builtin = index & 0xFFFFFF;
  if (index >= 0 && builtin < BuiltinFunction_Count()) {
    const BuiltinFunctionEntry* e = BuiltinFunction_Entry(builtin);
    TdObjectBase* fn = Function_CreateNative(e->routine, e->argc, false);
    if (!fn) {
      Error_Report("no memory for a method");
      return;
    }
    static_cast<CScriptRef*>(fn)->methodName = e->name;
    Builtin_ResultObject(result, fn);
    if (bound) Bind(static_cast<CScriptRef*>(fn), bound);
    else CacheUnbound(index, fn);
    return;
  }
  if (index & 0x1000000) return;
  bool found = index < kScriptIdBase ? ScriptOfCodeIndex(index, &s) >= 0
                                     : Method_ScriptByIndex(index - kScriptIdBase, &s);
  if (!found) {
    Builtin_ResultObject(result, nullptr);
    return;
  }
  if (!MakeScriptMethod(result, s)) return;
  auto* m = static_cast<CScriptRef*>(result.pObj);
  if (bound) Bind(m, bound);
  else CacheUnbound(index, m);
}

int32_t Method_GetIndex(const RValue& method) {
  CScriptRef* m = AsMethod(method);
  if (!m) return -1;
  if (m->codeRecord || m->scriptRoutine) {
    ScriptRecordView s{};
    int32_t i = ScriptOfMethod(m, &s);
    return i < 0 ? -1 : kScriptIdBase + i;
  }
  if (m->builtinRoutine)
    for (int32_t i = BuiltinFunction_Count() - 1; i >= 0; --i)
      if (BuiltinFunction_Entry(i)->routine == m->builtinRoutine) return i;
  return -1;
}

void Method_ClearUnboundCache() {
  delete g_unboundCache;
  g_unboundCache = nullptr;
}

BuiltinTable Type_Builtins() { return BuiltinTable_Of(kTypeBuiltins); }
