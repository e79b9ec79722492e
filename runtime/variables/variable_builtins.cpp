// Variable and struct builtins over variable access by target.
#include "runtime/variables/variable_builtins.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/code/error.h"
#include "runtime/code/methods.h"
#include "runtime/core/array.h"
#include "runtime/core/convert.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/variable_ids.h"
#include "runtime/language/array_builtins.h"
#include "runtime/language/scoped_value.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/variables/builtin_variables.h"
#include "runtime/variables/variable_access.h"

namespace {

#define VAR_FN(name) \
  void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

constexpr int32_t kDefaultCloneDepth = 128;
// The visited map of a clone is reserved for its depth, up to this many entries.
constexpr int32_t kCloneReserveLimit = 4096;
// Prototype chains are walked at most this far (a chain made elsewhere could loop).
constexpr int32_t kMaxPrototypeSteps = 100000;
constexpr const char* kDisposeName = "@@Dispose@@";

inline TdObjectBase* Obj(CInstance* i) { return reinterpret_cast<TdObjectBase*>(i); }


// A target argument: an object value itself, or the object a target id names.
TdObjectBase* TargetArg(RValue* args, int i, CInstance* self, CInstance* other) {
  if (args[i].Kind() == VALUE_OBJECT) return args[i].pObj;
  return Variable_TargetObject(self, other, TdGI32(args, i));
}

// The id of a name for reading and testing (none: -1, nothing created) and for writing
// (created when new). A builtin variable's name gives its registry index.
int32_t ReadId(TdObjectBase* obj, const char* name) {
  int32_t builtin = BuiltinVariable_Find(name);
  return builtin >= 0 ? builtin : Variable_FindIdForObject(obj, name);
}
int32_t WriteId(const char* name) {
  int32_t builtin = BuiltinVariable_Find(name);
  return builtin >= 0 ? builtin : Variable_GetOrAddId(name);
}

// Ids whose member-map hash is 0 (-1, the hash of "@@Dispose@@", and INT32_MAX) cannot name a
// member: the map would take their entry for an empty one.
inline bool MemberId(int32_t id) { return MemberMap::HashOf(id) != 0; }

// The names struct_set and the set-with-result builtins refuse.
bool NameAllowed(const char* name, const char* emptyMessage) {
  if (name[0] == '@' && name[1] == '@') {
    Error_Report("illegal to use internal names (names that start with @@)");
    return false;
  }
  if (name[0] == '\0') {
    Error_Report("%s", emptyMessage);
    return false;
  }
  return true;
}

// result = the member's value, undefined when absent or unset.
void ReadMember(RValue& result, TdObjectBase* obj, int32_t id) {
  if (!MemberId(id)) return;
  Variable_GetOnObject(obj, id, kNoIndex, &result, false, false);
  if (result.Kind() == VALUE_UNSET) result.SetUndefined();
}

void WriteMember(TdObjectBase* obj, int32_t id, RValue* value) {
  if (MemberId(id)) obj->SetVariable(id, kNoIndex, value);
}

// An instance has the member when a read of it gives a value; any other object when it or one
// of its prototypes has a slot for the id (the value may be unset).
bool HasMember(TdObjectBase* obj, int32_t id) {
  if (!MemberId(id)) return false;
  if (obj->objectKind == OBJECT_KIND_INSTANCE) {
    ScopedValue v;
    return Variable_GetOnObject(obj, id, kNoIndex, &v.v, false, false) && v.v.Kind() != VALUE_UNSET;
  }
  int32_t steps = 0;
  for (TdObjectBase* p = obj; p && steps < kMaxPrototypeSteps; p = p->prototype, ++steps) {
    if (p->slots && id >= 0 && uint32_t(id) < p->slotCount) {
      if (p->slots[id].Kind() != VALUE_UNSET) return true;
    } else if (p->FindOwnMember(id)) {
      return true;
    }
  }
  return false;
}

// ---- members by name ------------------------------------------------------------------------------

VAR_FN(F_StructGet) {
  TdObjectBase* obj = TargetArg(args, 0, self, other);
  const char* name = TdGS(args, 1);
  if (!obj) return;
  int32_t id = ReadId(obj, name);
  if (id >= 0) ReadMember(result, obj, id);
}

VAR_FN(F_StructSet) {
  if (!NameAllowed(TdGS(args, 1), "variable_struct_set: illegal to use empty names")) return;
  TdObjectBase* obj = TargetArg(args, 0, self, other);
  if (!obj) return;
  WriteMember(obj, WriteId(TdGS(args, 1)), &args[2]);
}

VAR_FN(F_StructExists) {
  Builtin_ResultBool(result, false);
  const char* name = TdGS(args, 1);
  if (args[0].Kind() == VALUE_OBJECT) {
    TdObjectBase* obj = args[0].pObj;
    int32_t id = obj ? ReadId(obj, name) : -1;
    if (id >= 0) Builtin_ResultBool(result, HasMember(obj, id));
    return;
  }
  int32_t target = TdGI32(args, 0);
  int32_t id = ReadId(nullptr, name);
  if (id < 0) return;
  // Every instance of the target, skipping those that are gone or deactivated.
  CInstanceIterator it;
  it.Begin(target, self, other, WALK_CHANGES | WALK_ACTIVATIONS);
  for (CInstance* in; (in = it.Current()) != nullptr; it.Next()) {
    TdObjectBase* o = Obj(in);
    if (o->objectKind == OBJECT_KIND_INSTANCE && (in->instanceFlags & INSTANCE_INACTIVE_MASK)) continue;
    if (HasMember(o, id)) {
      Builtin_ResultBool(result, true);
      return;
    }
  }
}

// Removes the member: its value is released, its entry leaves the member map and its slot goes
// back to the pool.
VAR_FN(F_StructRemove) {
  TdObjectBase* obj = TargetArg(args, 0, self, other);
  const char* name = TdGS(args, 1);
  MemberMap* map = obj ? obj->Members() : nullptr;
  if (!map) return;
  int32_t id = ReadId(obj, name);
  if (id < 0) return;
  if (!MemberId(id) || !map->Find(id)) {
    id = Variable_FindIdForObject(obj, name);
    if (id < 0 || !MemberId(id)) return;
  }
  obj->RemoveOwnMember(id);
}

// The names of the member map's entries in slot order (ids without a name are left out).
VAR_FN(F_StructGetNames) {
  if (!Array_NewResult(result)) return;
  TdObjectBase* obj = TargetArg(args, 0, self, other);
  const MemberMap* map = obj ? obj->Members() : nullptr;
  if (!map) return;
  int32_t n = 0;
  for (int32_t i = 0; i < map->capacity; ++i) {
    const MemberMapEntry& e = map->entries[i];
    if (e.hash <= 0) continue;
    const char* memberName = Variable_GetName(e.key);
    if (!memberName || (memberName[0] == '<' && memberName[1] == 'u')) continue;
    ScopedValue text;
    RValue::SetString(text.v, memberName);
    Array_SetElement(&result, &text.v, nullptr, n++);
  }
}

VAR_FN(F_StructNamesCount) {
  TdObjectBase* obj = TargetArg(args, 0, self, other);
  const MemberMap* map = obj ? obj->Members() : nullptr;
  Builtin_ResultReal(result, !obj ? -1 : map ? map->count : 0);
}

// fn(name, value) for each member in slot order; the map is looked up again before each step,
// since the function may change the struct.
VAR_FN(F_StructForEach) {
  if (args[0].kind != VALUE_OBJECT) {
    Error_Report("struct_foreach :: argument 0 should be of type struct");
    return;
  }
  RValue* fn = Arg_GetCallable(args, 1, self, other);
  TdObjectBase* obj = args[0].pObj;
  if (!fn || !obj) return;
  ScopedValue ret;
  for (int32_t i = 0; obj->Members() && i < obj->Members()->capacity; ++i) {
    MemberMapEntry e = obj->Members()->entries[i];
    if (e.hash <= 0) continue;
    RValue argv[2];
    argv[0].ConstructUndefined();
    argv[1].ConstructUndefined();
    struct Release {
      RValue* v;
      ~Release() {
        RValue::FreeIfOwningNoThrow(v[0]);
        RValue::FreeIfOwningNoThrow(v[1]);
      }
    } release{argv};
    RValue::SetString(argv[0], Variable_GetName(e.key));
    RValue_GetWithProperty(&argv[1], e.slot, obj, kNoIndex);
    if (argv[1].Kind() == VALUE_UNSET) argv[1].SetUndefined();
    ret.v.SetUndefined();
    Code_CallValue(self, other, &ret.v, fn, 2, argv);
  }
}

VAR_FN(F_StructGetFromHash) {
  TdObjectBase* obj = TargetArg(args, 0, self, other);
  int32_t id = TdGI32(args, 1);
  if (obj) ReadMember(result, obj, id);
}

VAR_FN(F_StructSetFromHash) {
  TdObjectBase* obj = TargetArg(args, 0, self, other);
  int32_t id = TdGI32(args, 1);
  if (obj) WriteMember(obj, id, &args[2]);
}

VAR_FN(F_VariableGetHash) {
  const char* name = TdGS(args, 0);
  Builtin_ResultReal(result, strcmp(name, kDisposeName) == 0 ? -1 : WriteId(name));
}

// The set-with-result builtins write through the object's variable write for the global object
// and ids up to the instance builtin count, and straight into the object's own member otherwise.
enum class SetResult { Value, Previous };
void SetWithResult(SetResult want, const char* emptyMessage, RValue& result, CInstance* self,
                   CInstance* other, RValue* args) {
  if (!NameAllowed(TdGS(args, 1), emptyMessage)) return;
  TdObjectBase* obj = TargetArg(args, 0, self, other);
  if (!obj) return;
  int32_t id = WriteId(TdGS(args, 1));
  if (!MemberId(id)) return;
  if (obj == GC_GlobalObject() || id <= g_InstanceBuiltinCount) {
    if (want == SetResult::Previous) ReadMember(result, obj, id);
    obj->SetVariable(id, kNoIndex, &args[2]);
  } else {
    GCRootScope root(obj);
    RValue* slot = obj->FindOrAddOwnMember(id);
    if (!slot) return Error_Report("no memory for a member of a struct");
    if (want == SetResult::Previous) {
      RValue::Assign(result, *slot);
      if (result.Kind() == VALUE_UNSET) result.SetUndefined();
    }
    Variable_WriteIndexed(slot, &args[2], obj, kNoIndex);
  }
  if (want == SetResult::Value) RValue::Assign(result, args[2]);
}

VAR_FN(F_VariableStructSetPre) {
  SetWithResult(SetResult::Value, "illegal to use empty names", result, self, other, args);
}
VAR_FN(F_VariableStructSetPost) {
  SetWithResult(SetResult::Previous, "variable_struct_set: illegal to use empty names", result, self, other, args);
}

// ---- globals --------------------------------------------------------------------------------------

VAR_FN(F_VariableGlobalGet) {
  const char* name = TdGS(args, 0);
  int32_t builtin = BuiltinVariable_Find(name);
  if (builtin >= 0) {
    if (builtin < g_InstanceBuiltinCount) return;
    BuiltinVariable_Get(self, builtin, kNoIndex, &result);
    if (result.Kind() == VALUE_UNSET) result.SetUndefined();
    return;
  }
  TdObjectBase* global = GC_GlobalObject();
  int32_t id = Variable_FindIdForObject(global, name);
  if (global && id >= 0) ReadMember(result, global, id);
}

VAR_FN(F_VariableGlobalSet) {
  const char* name = TdGS(args, 0);
  int32_t builtin = BuiltinVariable_Find(name);
  if (builtin >= 0) {
    if (builtin >= g_InstanceBuiltinCount) BuiltinVariable_Set(self, builtin, kNoIndex, &args[1]);
    return;
  }
  int32_t id = Variable_GetOrAddId(name);
  if (MemberId(id)) GlobalVariable_Set(id, kNoIndex, &args[1]);
}

VAR_FN(F_VariableGlobalExists) {
  Builtin_ResultBool(result, false);
  TdObjectBase* global = GC_GlobalObject();
  const char* name = TdGS(args, 0);
  int32_t id = global ? ReadId(global, name) : -1;
  if (id < 0 || !MemberId(id)) return;
  ScopedValue v;
  Variable_GetOnObject(global, id, kNoIndex, &v.v, false, false);
  Builtin_ResultBool(result, v.v.Kind() != VALUE_UNSET);
}

// ---- static structs -------------------------------------------------------------------------------

VAR_FN(F_StaticGet) {
  if (args[0].Kind() == VALUE_OBJECT) {
    TdObjectBase* obj = args[0].pObj;
    if (obj && obj->objectKind != OBJECT_KIND_INSTANCE && obj->prototype) Builtin_ResultObject(result, obj->prototype);
    return;
  }
  if (TdObjectBase* statics = Script_GetStaticStruct(TdGI32(args, 0))) Builtin_ResultObject(result, statics);
}

VAR_FN(F_StaticSet) {
  TdObjectBase* target = Arg_GetStruct(args, 0);
  if (!target) return;
  TdObjectBase* statics = Arg_GetStruct(args, 1);
  if (!statics) return;
  int32_t steps = 0;
  for (TdObjectBase* p = statics; p && steps < kMaxPrototypeSteps; p = p->prototype, ++steps) {
    if (p == target) {
      Error_Report("static_set :: infinite loop detected, unable to set");
      return;
    }
  }
  target->SetPrototype(statics);
  GC_WriteBarrier(target, statics);
}

// ---- variable_clone -------------------------------------------------------------------------------

// A deep copy down to a depth. Containers are made as empty shells entered in the visited map
// and filled from a work list, so the copy never recurses: a graph of any depth and shape (cycles
// included, reproduced through the visited map) is copied with a flat native stack.
class Cloner {
 public:
  explicit Cloner(int32_t depth) { m_visited.reserve(size_t(std::min(depth, kCloneReserveLimit))); }

  // out = the copy of v at `depth` levels.
  void Copy(RValue& out, const RValue& v, int32_t depth) {
    switch (v.Kind()) {
      case VALUE_UNSET:
        Error_Report("STRING argument is unset");
        return;
      case VALUE_ARRAY:
        if (!v.pArray) break;
        if (Seen(out, v.pArray)) return;
        if (depth <= 0) break;
        CopyArrayShell(out, v.pArray, depth);
        return;
      case VALUE_OBJECT:
        if (!v.pObj) break;
        if (v.pObj->objectKind == OBJECT_KIND_PROTOTYPE) {
          Error_Report("Unable to clone a static structure");
          return;
        }
        // Plain structs are copied; instances, methods, weak references and engine objects are
        // shared, as a copy of them would be a struct that only looks like them.
        if (v.pObj->objectKind != OBJECT_KIND_STRUCT) break;
        if (Seen(out, v.pObj)) return;
        if (depth <= 0) break;
        CopyStructShell(out, v.pObj, depth);
        return;
      default:
        break;
    }
    RValue::Assign(out, v);
  }

  // Fills the shells until none is left.
  void Run() {
    while (!m_work.empty()) {
      Work w = m_work.back();
      m_work.pop_back();
      if (w.isArray) FillArray(static_cast<ArrayRecord*>(w.source), static_cast<ArrayRecord*>(w.copy), w.depth);
      else FillStruct(static_cast<TdObjectBase*>(w.source), static_cast<TdObjectBase*>(w.copy), w.depth);
    }
  }

 private:
  struct Work {
    bool isArray;
    void* source;
    void* copy;
    int32_t depth;  // of the elements or members
  };

  bool Seen(RValue& out, const void* source) {
    auto it = m_visited.find(source);
    if (it == m_visited.end()) return false;
    RValue v;
    if (it->second.isArray) RValue_InitArray(v, static_cast<ArrayRecord*>(it->second.copy));
    else {
      v.ConstructFromObject(static_cast<TdObjectBase*>(it->second.copy));
      v.flags = 0;
    }
    RValue::Assign(out, v);
    return true;
  }

  void CopyArrayShell(RValue& out, ArrayRecord* source, int32_t depth) {
    ArrayRecord* copy = Array_NewResult(out);
    if (!copy) return;
    Array_SetLength(copy, source->length);
    m_visited[source] = {true, copy};
    m_work.push_back({true, source, copy, depth - 1});
  }

  void CopyStructShell(RValue& out, TdObjectBase* source, int32_t depth) {
    TdObjectBase* copy = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    out.SetUndefined();
    if (!copy) {
      Error_Report("no memory for a struct");
      return;
    }
    out.ConstructFromObject(copy);
    out.flags = 0;
    Struct_InitPlain(&out);
    copy->className = source->className;
    copy->SetPrototype(source->prototype);
    if (copy->prototype) GC_WriteBarrier(copy, copy->prototype);
    m_visited[source] = {false, copy};
    m_work.push_back({false, source, copy, depth - 1});
  }

  // Elements from the last to the first; method values are shared as they are.
  void FillArray(ArrayRecord* source, ArrayRecord* copy, int32_t depth) {
    RValue copyValue;
    RValue_InitArray(copyValue, copy);
    for (int32_t i = std::min(source->length, copy->length) - 1; i >= 0; --i) {
      ScopedValue element;
      const RValue& e = source->items[i];
      if (Object_IsMethodValue(e)) RValue::Assign(element.v, e);
      else Copy(element.v, e, depth);
      Array_SetElement(&copyValue, &element.v, nullptr, i);
    }
  }

  // Members in member-map order. A method bound to the source struct is bound to the copy;
  // other methods are shared. Unset members (deleted ones) are not members and are left out.
  void FillStruct(TdObjectBase* source, TdObjectBase* copy, int32_t depth) {
    const MemberMap* map = source->Members();
    for (int32_t i = 0; map && i < map->capacity; ++i) {
      const MemberMapEntry& e = map->entries[i];
      if (e.hash <= 0 || e.slot->Kind() == VALUE_UNSET) continue;
      ScopedValue member;
      if (Object_IsMethodValue(*e.slot)) {
        auto* m = static_cast<CScriptRef*>(e.slot->pObj);
        if (m->boundSelf.Kind() == VALUE_OBJECT && m->boundSelf.pObj == source) Rebind(member.v, m, copy);
        else RValue::Assign(member.v, *e.slot);
      } else {
        Copy(member.v, *e.slot, depth);
      }
      copy->SetVariable(e.key, kNoIndex, &member.v);
    }
  }

  // out = a new method value over the same function as m, bound to self.
  static void Rebind(RValue& out, CScriptRef* m, TdObjectBase* self) {
    if (!Method_CreateEmptyValue(&out)) return;
    auto* c = static_cast<CScriptRef*>(out.pObj);
    GCRootScope root(c);
    c->codeRecord = m->codeRecord;
    c->builtinRoutine = m->builtinRoutine;
    c->scriptRoutine = m->scriptRoutine;
    c->methodName = m->methodName;
    c->className = m->className;
    c->flags |= m->flags & OBJECT_FLAG_CONSTRUCTOR;
    RValue::Assign(c->callValue, m->callValue);
    c->staticStruct = m->staticStruct;
    if (c->staticStruct) GC_WriteBarrier(c, c->staticStruct);
    c->SetPrototype(m->prototype);
    if (c->prototype) GC_WriteBarrier(c, c->prototype);
    c->boundSelf.ConstructFromObject(self);
    c->boundSelf.flags = 0;
    GC_WriteBarrier(c, self);
  }

  struct Visit {
    bool isArray;
    void* copy;
  };
  std::unordered_map<const void*, Visit> m_visited;
  std::vector<Work> m_work;
};

VAR_FN(F_VariableClone) {
  if (argc < 1) return;
  int32_t depth = kDefaultCloneDepth;
  if (argc > 1) depth = std::max(TdGI32(args, 1), 0);
  Cloner cloner(depth);
  cloner.Copy(result, args[0], depth);
  cloner.Run();
}

const BuiltinFunctionEntry kVariableBuiltins[] = {
    {"variable_global_exists", F_VariableGlobalExists, 1},
    {"variable_global_get", F_VariableGlobalGet, 1},
    {"variable_global_set", F_VariableGlobalSet, 2},
    {"variable_instance_exists", F_StructExists, 2},
    {"variable_instance_get", F_StructGet, 2},
    {"variable_instance_set", F_StructSet, 3},
    {"variable_instance_get_names", F_StructGetNames, 1},
    {"variable_instance_names_count", F_StructNamesCount, 1},
    {"variable_struct_exists", F_StructExists, 2},
    {"variable_struct_get", F_StructGet, 2},
    {"variable_struct_set", F_StructSet, 3},
    {"variable_struct_set_pre", F_VariableStructSetPre, 3},
    {"variable_struct_set_post", F_VariableStructSetPost, 3},
    {"variable_struct_get_names", F_StructGetNames, 1},
    {"variable_struct_names_count", F_StructNamesCount, 1},
    {"variable_struct_remove", F_StructRemove, 2},
    {"variable_clone", F_VariableClone, -1},
    {"variable_get_hash", F_VariableGetHash, 1},
    {"struct_exists", F_StructExists, 2},
    {"struct_get", F_StructGet, 2},
    {"struct_get_from_hash", F_StructGetFromHash, 2},
    {"struct_set", F_StructSet, 3},
    {"struct_set_from_hash", F_StructSetFromHash, 3},
    {"struct_get_names", F_StructGetNames, 1},
    {"struct_names_count", F_StructNamesCount, 1},
    {"struct_remove", F_StructRemove, 2},
    {"struct_foreach", F_StructForEach, 2},
    {"static_get", F_StaticGet, 1},
    {"static_set", F_StaticSet, 2},
};

}  // namespace

TdObjectBase* Variable_TargetObject(CInstance* self, CInstance* other, int32_t target) {
  // Self and other are taken as they are; an id or an object index skips instances that are
  // gone, an object index and all also deactivated ones.
  uint32_t skip = 0;
  if (target >= kVariableIdBase) skip = INSTANCE_GONE_MASK;
  else if (target >= 0 || target == TARGET_ALL) skip = INSTANCE_INACTIVE_MASK;
  CInstanceIterator it;
  it.Begin(target, self, other, WALK_CHANGES | WALK_ACTIVATIONS);
  for (CInstance* in; (in = it.Current()) != nullptr; it.Next()) {
    TdObjectBase* o = Obj(in);
    if (o->objectKind != OBJECT_KIND_INSTANCE || !(in->instanceFlags & skip)) return o;
  }
  return nullptr;
}

int32_t Variable_InstanceId(TdObjectBase* instance) {
  return instance && instance->objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(instance)->id : -1;
}

const char* Variable_InstanceObjectName(TdObjectBase* instance) {
  if (!instance || instance->objectKind != OBJECT_KIND_INSTANCE) return nullptr;
  return Object_GetName(static_cast<CInstance*>(instance)->objectIndex);
}

BuiltinTable Variable_Builtins() { return BuiltinTable_Of(kVariableBuiltins); }
void Variable_RegisterBuiltins() { BuiltinFunction_RegisterTable(Variable_Builtins()); }
