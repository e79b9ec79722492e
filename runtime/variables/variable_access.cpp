// Variable access by target: the single road of generated code (and the interpreter) for reading
// and writing variables by id.
#include "runtime/variables/variable_access.h"

#include <cstring>

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/array.h"
#include "runtime/core/convert.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/variable_ids.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/value_binary.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/variables/variables_hooks.h"

// Turns a target (an object value, an instance id, an object index or a special negative number)
// into the objects it stands for, and reads or writes a variable on them. Reads narrow to a single
// object and meet in Variable_GetOnObject, while writes can reach many instances and mostly go
// through TdObjectBase::SetVariable. Both send instance builtins to the registry's getters and
// setters and everything else to member slots. Failed reads leave their cause in g_NoInstanceError
// and g_ArrayIndexError, which the reporting entry points clear beforehand and ReportReadFailure
// turns into a message. The last part handles globals and their saving and loading.
bool g_NoInstanceError = false;
TdObjectBase* g_VariableHolder = nullptr;
uint8_t* g_GlobalVarFlags = nullptr;
int32_t g_GlobalVarFlagsLength = 0;

namespace {

inline bool IsInstanceObject(const TdObjectBase* o) { return o->objectKind == OBJECT_KIND_INSTANCE; }
inline CInstance* AsInstance(TdObjectBase* o) { return static_cast<CInstance*>(o); }
inline bool IsGone(const CInstance* i) { return (i->instanceFlags & INSTANCE_GONE_MASK) != 0; }
inline bool IsInstanceBuiltin(int32_t varId) { return varId >= 0 && varId < g_InstanceBuiltinCount; }

// Restores g_VariableHolder on every exit of a read.
struct HolderScope {
  TdObjectBase* saved;
  explicit HolderScope(TdObjectBase* o) : saved(g_VariableHolder) { g_VariableHolder = o; }
  ~HolderScope() { g_VariableHolder = saved; }
};

// The object's own slot for an id (fixed slot or existing member), or null.
RValue* OwnSlot(TdObjectBase* o, int32_t id) {
  // Fixed slots win over the member map. The slot returned may exist and still be unset, which is
  // why reads pass it through Present.
  if (o->slots && id >= 0 && uint32_t(id) < o->slotCount) return &o->slots[id];
  return o->FindOwnMember(id);
}
inline bool Present(const RValue* s) { return s && s->Kind() != VALUE_UNSET; }

// slot = a new empty array, stored with the holder on the root stack (write barrier).
void MakeEmptyArraySlot(RValue* slot, TdObjectBase* holder) {
  RValue a;
  a.ConstructUndefined();
  Objects().createArray(&a, 0);
  GCRootScope root(holder);
  // The temporary gives up its own reference only after the slot has taken one; freeing it first
  // could destroy the array being stored.
  RValue::Assign(*slot, a);
  RValue::FreeIfOwning(a);
}

CInstance* FirstActiveInRoom() {
  return Instance_FirstOfTarget(TARGET_ALL, nullptr, nullptr, WALK_ACTIVE_ONLY);
}

// The first active instance of object k: its own list, then the instances created this phase
// and the deactivated list.
CInstance* FirstActiveOfObject(int32_t k) {
  return Instance_FirstOfTarget(k, nullptr, nullptr,
                                WALK_ACTIVE_ONLY | WALK_CREATED | WALK_DEACTIVATED);
}

int32_t TargetIdOf(const RValue* v) {
  switch (v->Kind()) {
    // A real loses its fraction toward zero, so 100003.7 addresses instance 100003.
    case VALUE_INT32:
    case VALUE_REF: return RValue_RefIndex(*v);
    case VALUE_REAL: return int32_t(v->val);
    default: return RValue_ToInt32(v);
  }
}

bool IsNumberKind(uint32_t k) {
  return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL || k == VALUE_REF;
}

// Used only for the text of a failure message; -1 stands for no current self or one that is a
// plain struct.
int32_t CurrentSelfId() {
  auto currentSelf = Variables_Hooks().currentSelf;
  CInstance* s = currentSelf ? currentSelf() : nullptr;
  if (s && IsInstanceObject(reinterpret_cast<TdObjectBase*>(s))) return s->id;
  return -1;
}

// The report of a failed read (array range, no instance, or the given fallback).
void ReportReadFailure(int32_t objectIndexForRange, int32_t noInstanceIndex, int32_t varId,
                       int32_t arrayIndex, const char* fallbackFormat, TdObjectBase* obj,
                       int32_t target) {
  // An index error takes precedence over a missing instance. It is copied first because clearing
  // resets the global, and it is cleared before reporting so that it cannot be blamed on a later
  // read.
  if (g_ArrayIndexError.pending) {
    ArrayIndexError e = g_ArrayIndexError;
    ArrayIndexError_Clear();
    Error_Report("Variable Index [%d] out of range [%d] - %d.%d(%d,%d)", e.index, e.length,
                 objectIndexForRange, varId, varId, arrayIndex);
  } else if (g_NoInstanceError) {
    Error_Report("Unable to find any instance for object index '%d' name '%s'", noInstanceIndex,
                 Object_GetName(noInstanceIndex));
  } else if (obj) {
    Error_Report(fallbackFormat, Variable_GetName(varId), static_cast<void*>(obj));
  } else {
    Error_Report(fallbackFormat, target == TARGET_SELF ? CurrentSelfId() : target, varId, arrayIndex);
  }
}

// Direct member write with the instance on the root stack (no builtin dispatch, no guard).
void WriteMember(TdObjectBase* o, int32_t varId, int32_t arrayIndex, RValue* value) {
  // A builtin id is stored here as an ordinary member, without its setter being called.
  GCRootScope root(o);
  Variable_WriteIndexed(o->GetOrAddSlot(varId), value, o, arrayIndex);
}
}  // namespace

void GC_PopOneRoot() { GC_PopRoots(1); }

// ---- names ----------------------------------------------------------------------------------------

const char* Code_GetTargetName(CInstance* self, CInstance* other, int32_t target) {
  TdObjectBase* o = nullptr;
  if (target == TARGET_SELF) o = reinterpret_cast<TdObjectBase*>(self);
  else if (target == TARGET_OTHER) o = reinterpret_cast<TdObjectBase*>(other);
  else if (target == TARGET_ALL) o = FirstActiveInRoom();
  else if (target == TARGET_GLOBAL) o = GC_GlobalObject();
  else if (target >= kVariableIdBase) {
    // Ids from kVariableIdBase (100000) up name single instances and smaller ones name objects:
    // 100005 is one instance, while 5 means the first active instance of object 5.
    CInstance* in = CInstance_FindById(target);
    if (in && !IsGone(in)) o = in;
  } else if (target >= 0) {
    o = FirstActiveOfObject(target);
  }
  if (o) {
    if (IsInstanceObject(o)) return Object_GetName(AsInstance(o)->objectIndex);
    if (o->objectKind == OBJECT_KIND_ACCESSOR) return "accessor";
    if (o->objectKind == OBJECT_KIND_METHOD) return "function";
    const char* name = Objects().className(o);
    if (name && *name) {
      // The two prefixes are tested in turn on what remains. "bdl_Script_Vec" gives "Vec", and a
      // name that still begins with "___struct___" after the first cut is shown simply as
      // "struct".
      if (strncmp(name, "bdl_Script_", 11) == 0) name += 11;
      if (strncmp(name, "___struct___", 12) == 0) return "struct";
      return name;
    }
  }
  // Also reached when an object was found but its class has no name.
  g_NoInstanceError = true;
  return "<unknown_object>";
}

// ---- reads ----------------------------------------------------------------------------------------

bool Variable_GetOnObject(TdObjectBase* obj, int32_t varId, int32_t arrayIndex, RValue* out,
                          bool forWrite, bool grow) {
  // The getter fills out by itself; forWrite and grow do not reach it, and g_VariableHolder is not
  // changed.
  if (IsInstanceBuiltin(varId) && IsInstanceObject(obj))
    return g_BuiltinVariables[varId].getter(AsInstance(obj), arrayIndex, out);
  HolderScope holder(obj);
  RValue* slot = OwnSlot(obj, varId);
  // An own slot that exists but is unset does not hide an inherited value, so the prototypes are
  // still searched.
  if (!Present(slot)) {
    TdObjectBase* p = obj->prototype;
    // The current static struct is used only when the object has no prototype of its own.
    if (!p && Variables_Hooks().currentStaticStruct) p = Variables_Hooks().currentStaticStruct();
    // The step limit ends the walk even if the prototype links form a loop.
    for (int32_t steps = 0; p && steps < 10000; p = p->prototype, ++steps) {
      RValue* s = OwnSlot(p, varId);
      if (Present(s)) {
        // The holder becomes the prototype that owns the slot, so that later array work is tied to
        // the object actually storing the value. HolderScope puts the old holder back on return.
        g_VariableHolder = p;
        slot = s;
        break;
      }
    }
  }
  if (!Present(slot)) {
    if (!forWrite) {
      RValue::FreeIfOwning(*out);
      out->ConstructUnset();
      out->flags = 0;
      return false;
    }
    // A read made for writing needs an array to work on, so a missing variable gets an empty one
    // on the object itself, never on a prototype.
    slot = obj->GetOrAddSlot(varId);
    g_VariableHolder = obj;
    if (slot) MakeEmptyArraySlot(slot, obj);
  }
  // Arrays the read creates take the holder as their write-barrier holder.
  GCRootScope root(forWrite ? g_VariableHolder : nullptr);
  return Variable_ReadIndexed(out, slot, g_VariableHolder, arrayIndex, forWrite, grow);
}

bool Variable_GetOnObjectIndex(int32_t k, int32_t varId, int32_t arrayIndex, RValue* out,
                               bool forWrite, bool grow) {
  CInstance* in = FirstActiveOfObject(k);
  if (!in) {
    g_NoInstanceError = true;
    return false;
  }
  return Variable_GetOnObject(in, varId, arrayIndex, out, forWrite, grow);
}

bool Variable_GetOnObjectIndex2(int32_t k, int32_t varId, int32_t arrayIndex, RValue* out,
                                bool forWrite, bool grow) {
  CInstance* in = FirstActiveOfObject(k);
  // Here a missing instance counts as success and out is left alone, where
  // Variable_GetOnObjectIndex sets g_NoInstanceError and fails.
  if (!in) return true;
  return Variable_GetOnObject(in, varId, arrayIndex, out, forWrite, grow);
}

bool Variable_GetById(int32_t target, int32_t varId, int32_t arrayIndex, RValue* out,
                      bool forWrite, bool grow) {
  g_NoInstanceError = false;
  CInstance* in = nullptr;
  // Negative targets other than TARGET_ALL have no branch and end as a missing instance, so a
  // caller has to turn self and other into instance ids first.
  if (target == TARGET_ALL) {
    in = FirstActiveInRoom();
  } else if (target >= 0 && target < kVariableIdBase) {
    return Variable_GetOnObjectIndex(target, varId, arrayIndex, out, forWrite, grow);
  } else if (target >= kVariableIdBase) {
    in = CInstance_FindById(target);
    if (in && IsGone(in)) in = nullptr;
  }
  if (!in) {
    g_NoInstanceError = true;
    return false;
  }
  return Variable_GetOnObject(in, varId, arrayIndex, out, forWrite, grow);
}

bool Variable_GetOnTarget(const RValue* target, int32_t varId, int32_t arrayIndex, RValue* out,
                          bool forWrite, bool grow) {
  if (target->Kind() != VALUE_OBJECT)
    return Variable_GetByIdChecked(TargetIdOf(target), varId, arrayIndex, out, forWrite, grow);
  TdObjectBase* obj = target->pObj;
  // Both error notes are cleared so that a failure reported below belongs to this read and not to
  // an earlier one.
  g_NoInstanceError = false;
  ArrayIndexError_Clear();
  if (obj && Variable_GetOnObject(obj, varId, arrayIndex, out, forWrite, grow)) return true;
  int32_t objectIndex = obj && IsInstanceObject(obj) ? AsInstance(obj)->objectIndex : -1;
  ReportReadFailure(objectIndex, objectIndex, varId, arrayIndex, "Unable to get variable %s from object %p\n",
                    obj, 0);
  return false;
}

bool Variable_GetByIdChecked(int32_t target, int32_t varId, int32_t arrayIndex, RValue* out,
                             bool forWrite, bool grow) {
  g_NoInstanceError = false;
  ArrayIndexError_Clear();
  TdObjectBase* read = nullptr;
  bool ok = false;
  if (target >= kVariableIdBase) {
    CInstance* in = CInstance_FindById(target);
    // A missing or gone instance is not an error on this path: it returns true and leaves out
    // untouched, so the caller must have given out a usable value. The object index case below
    // does the same.
    if (!in || IsGone(in)) return true;
    read = in;
  } else if (target >= 0) {
    CInstance* in = FirstActiveOfObject(target);
    if (!in) return true;
    read = in;
  } else if (target == TARGET_GLOBAL) {
    read = GC_GlobalObject();
  } else if (target == TARGET_NOONE) {
    // Reading from noone succeeds with undefined, after releasing whatever out held.
    RValue::FreeIfOwning(*out);
    out->ConstructUndefined();
    return true;
  } else if (target == TARGET_ALL) {
    if (!g_RunRoom) return false;
    read = FirstActiveInRoom();
    // Returned directly, so a failed read on TARGET_ALL gives false without the report the other
    // targets get. Only the case of no active instance goes on to it.
    if (read) return Variable_GetOnObject(read, varId, arrayIndex, out, forWrite, grow);
    g_NoInstanceError = true;
  }
  // Targets with no branch above, such as self, leave read null and go straight to the failure
  // report.
  if (read) ok = Variable_GetOnObject(read, varId, arrayIndex, out, forWrite, grow);
  if (ok) return true;
  int32_t objectIndex = read && IsInstanceObject(read) ? AsInstance(read)->objectIndex : -1;
  ReportReadFailure(objectIndex, target, varId, arrayIndex, "Variable Get %d (%d, %d)", nullptr, target);
  return false;
}

bool Variable_GetByIdOrReport(int32_t target, int32_t varId, int32_t arrayIndex, RValue* out) {
  // Only the index error is cleared here because Variable_GetById resets g_NoInstanceError itself.
  ArrayIndexError_Clear();
  if (Variable_GetById(target, varId, arrayIndex, out, false, false)) return true;
  ReportReadFailure(target, target, varId, arrayIndex, "Variable Get %d (%d, %d)", nullptr, target);
  return false;
}

bool Variable_GetOnTargetSelfOther(const RValue* target, int32_t varId, int32_t arrayIndex,
                                   RValue* out, CInstance* self, CInstance* other) {
  uint32_t kind = target->Kind();
  if (kind == VALUE_OBJECT)
    return target->pObj && Variable_GetOnObject(target->pObj, varId, arrayIndex, out, false, false);
  if (!IsNumberKind(kind)) return false;
  int32_t id = TargetIdOf(target);
  auto idOf = [](CInstance* i) {
    // A CInstance pointer may really be a plain struct, so the kind is checked before id is read;
    // anything that is not an instance becomes -1.
    TdObjectBase* o = reinterpret_cast<TdObjectBase*>(i);
    return o && IsInstanceObject(o) ? i->id : -1;
  };
  if (id == TARGET_SELF) id = idOf(self);
  else if (id == TARGET_OTHER) id = idOf(other);
  return Variable_GetByIdOrReport(id, varId, arrayIndex, out);
}

// ---- writes ---------------------------------------------------------------------------------------

bool Variable_SetOnInstance(CInstance* inst, int32_t varId, RValue* value) {
  return inst->SetVariable(varId, kNoIndex, value);
}

bool TdObjectBase::SetVariable(int32_t varId, int32_t arrayIndex, RValue* value) {
  // The managed-object rules apply only while rollback is active and only to instances whose
  // object has the managed flag.
  if (g_RollbackActive && IsInstanceObject(this)) {
    CInstance* self = AsInstance(this);
    CObject* object = Object_FindByIndex(self->objectIndex);
    if (object && (object->flags & OBJECT_MANAGED)) {
      if (g_ManagedReadOnlyDepth > 0) {
        Error_Report("Writing to variable '%s' in managed object '%s' which is read-only. %s",
                     Variable_GetName(varId), Object_GetName(self->objectIndex), g_ManagedReadOnlyReason);
        // Returns true although nothing was stored: the error has been reported, so true here
        // means handled, not written.
        return true;
      }
      // Only instance references are checked. One whose instance can no longer be found passes,
      // since there is nothing to test.
      if (value->Kind() == VALUE_REF && RValue_RefType(*value) == REFTYPE_INSTANCE) {
        CInstance* ref = CInstance_FindById(RValue_RefIndex(*value));
        if (ref && !(ref->instanceFlags & INSTANCE_FLAG_MANAGED)) {
          Error_Report("Writing reference to unmanaged object '%s' to variable '%s' in managed object '%s'.",
                       Object_GetName(ref->objectIndex), Variable_GetName(varId),
                       Object_GetName(self->objectIndex));
          return true;
        }
      }
    }
  }
  if (IsInstanceBuiltin(varId) && IsInstanceObject(this)) {
    const BuiltinVariableEntry& e = g_BuiltinVariables[varId];
    if (e.writable) return e.setter(AsInstance(this), arrayIndex, value);
    Error_Report("unable to set built in variable %s\n", e.name);
    return false;
  }
  GCRootScope root(this);
  // Any existing own slot is used, even an unset one, unlike a read, which looks further.
  RValue* slot = OwnSlot(this, varId);
  // Only the direct prototype is examined, and only for a property. An inherited plain value is
  // not changed: the write makes the object's own member, which then hides it.
  if (!slot && prototype) {
    RValue* inherited = OwnSlot(prototype, varId);
    if (inherited && Property_Is(*inherited)) slot = inherited;  // the property's setter runs
  }
  if (!slot) slot = GetOrAddSlot(varId);
  Variable_WriteIndexed(slot, value, this, arrayIndex);
  return true;
}

bool Variable_SetOnTarget(const RValue* target, int32_t varId, int32_t arrayIndex, RValue* value) {
  uint32_t kind = target->Kind();
  if (kind == VALUE_OBJECT) return target->pObj && target->pObj->SetVariable(varId, arrayIndex, value);
  // Strings and other kinds that are not numbers are refused without a message.
  if (!IsNumberKind(kind)) return false;
  return Variable_SetById(TargetIdOf(target), varId, arrayIndex, value);
}

bool Variable_SetById(int32_t target, int32_t varId, int32_t arrayIndex, RValue* value) {
  bool result = false;
  if (target == TARGET_ALL) {
    if (!g_RunRoom) return false;
    bool any = false;
    CInstanceIterator it;  // a setter may take the instance off the list
    for (it.Begin(TARGET_ALL, nullptr, nullptr, WALK_ACTIVE_ONLY); it.Current(); it.Next()) {
      any = true;
      // The result is that of the last instance written, so an earlier failure can be followed by
      // true.
      result = it.Current()->SetVariable(varId, arrayIndex, value);
    }
    if (!any) Error_Report("Unable to find any instance for object index '%d'", target);
    return result;
  }
  if (target >= kVariableIdBase) {
    CInstance* in = CInstance_FindById(target);
    if (!in) {
      Error_Report("Unable to find any instance for object index '%d'", target);
      return false;
    }
    if (IsGone(in)) return false;
    return in->SetVariable(varId, arrayIndex, value);
  }
  // The remaining negative targets, including self, other and the global one, are not resolved
  // here and fail quietly.
  if (target < 0) return false;
  CObject* object = Object_FindByIndex(target);
  // Every active instance of the object's own list, of those created this phase and of the
  // deactivated list; inactive ones in the last two still count as instances of the object.
  bool wroteFromObjectList = false;
  // These flags decide only whether to report. One inactive instance in the object's own list
  // gives the message, while one inactive instance among the created or deactivated ones gives
  // neither a write nor a message.
  bool anyOfObjectElsewhere = false;
  CInstanceIterator it;  // a setter may change the lists
  for (it.Begin(target, nullptr, nullptr, WALK_CREATED | WALK_DEACTIVATED); it.Current(); it.Next()) {
    CInstance* in = it.Current();
    if (it.InOwnList()) wroteFromObjectList |= Instance_IsActive(in);
    else anyOfObjectElsewhere = true;
    if (Instance_IsActive(in)) result = in->SetVariable(varId, arrayIndex, value);
  }
  if (!wroteFromObjectList && !anyOfObjectElsewhere)
    Error_Report("Unable to find any instance for object index '%d' name '%s'", target,
                 object && object->name ? object->name : "(null)");
  return result;
}

bool Variable_SetMemberOnTarget(const RValue* target, int32_t varId, int32_t arrayIndex,
                                RValue* value) {
  if (target->Kind() == VALUE_OBJECT)
    return target->pObj && target->pObj->SetVariable(varId, arrayIndex, value);
  // Only numeric targets skip the builtin setters and the managed-object checks; an object value
  // above still goes through SetVariable.
  return Variable_SetMemberById(RValue_ToInt32(target), varId, arrayIndex, value);
}

bool Variable_SetMemberById(int32_t target, int32_t varId, int32_t arrayIndex, RValue* value) {
  if (target == TARGET_ALL) {
    // Reports success with no room, where Variable_SetById gives false. A missing or gone instance
    // below is likewise ignored and still gives true.
    if (!g_RunRoom) return true;
    CInstanceIterator it;
    for (it.Begin(TARGET_ALL, nullptr, nullptr, WALK_ACTIVE_ONLY); it.Current(); it.Next())
      WriteMember(it.Current(), varId, arrayIndex, value);
    return true;
  }
  if (target >= kVariableIdBase) {
    CInstance* in = CInstance_FindById(target);
    if (in && !IsGone(in)) WriteMember(in, varId, arrayIndex, value);
    return true;
  }
  if (target < 0) return false;
  CInstanceIterator it;
  // Covers the object's own list and the instances created this phase, but not the deactivated
  // list that Variable_SetById also visits.
  for (it.Begin(target, nullptr, nullptr, WALK_ACTIVE_ONLY | WALK_CREATED); it.Current(); it.Next())
    WriteMember(it.Current(), varId, arrayIndex, value);
  return true;
}

// ---- globals --------------------------------------------------------------------------------------

bool GlobalVariable_Get(int32_t id, int32_t arrayIndex, RValue* out, bool forWrite, bool grow) {
  TdObjectBase* global = GC_GlobalObject();
  if (!global) return false;
  // Even a plain read adds the slot if the global has none yet.
  RValue* slot = global->GetOrAddSlot(id);
  // Any value that is not an array is replaced by an empty one, so indexing into a global that
  // holds 5 discards the 5.
  if (forWrite && slot && slot->Kind() != VALUE_ARRAY) MakeEmptyArraySlot(slot, global);
  bool ok;
  {
    // The inner block restores the previous holder and drops the root before the function-name
    // lookup below.
    HolderScope holder(global);
    GCRootScope root(forWrite ? global : nullptr);
    ok = Variable_ReadIndexed(out, slot, global, arrayIndex, forWrite, grow);
  }
  if (out->Kind() == VALUE_UNSET) {
    // An unset global named like a builtin function or a script reads as a method for it.
    int fn = -1;
    const char* name = Variable_GetName(id);
    if (name && BuiltinFunction_Find(name, &fn) && fn >= 0) {
      // Only indices below the builtin count get a method here; with any other, out stays unset
      // and the read's own result is returned. When a method is made the result is true even if
      // the read failed.
      if (fn < BuiltinFunction_Count()) {
        Objects().createMethod(out, nullptr, nullptr);
        auto* m = static_cast<CScriptRef*>(out->pObj);
        m->builtinRoutine = g_BuiltinFunctions[fn].routine;
        m->methodName = g_BuiltinFunctions[fn].name;
        return true;
      }
    }
  }
  return ok;
}

void GlobalVariable_Set(int32_t id, int32_t arrayIndex, RValue* value) {
  TdObjectBase* global = GC_GlobalObject();
  if (!global) return;
  GCRootScope root(global);
  RValue* slot = global->GetOrAddSlot(id);
  if (!slot) {
    Error_Report("no memory for a global variable");
    return;
  }
  // The attributes are kept aside because the write may replace the slot's flags. An existing
  // global gets its own back, while one that was unset starts with MEMBER_ATTR_ALL.
  uint32_t attributes = slot->flags;
  bool wasUnset = slot->Kind() == VALUE_UNSET;
  Variable_WriteIndexed(slot, value, global, arrayIndex);
  slot->flags = wasUnset ? MEMBER_ATTR_ALL : attributes;
}

void GlobalVariable_FreeFlags() {
  MM_FREE(g_GlobalVarFlags);
  // With the pointer null and the length 0, Variable_IsGlobalVar answers false for every id until
  // the flags are set up again.
  g_GlobalVarFlags = nullptr;
  g_GlobalVarFlagsLength = 0;
}

void GlobalVariable_InitFlags() {
  GlobalVariable_FreeFlags();
  // One byte per variable, covering ids 100000 to 109999.
  g_GlobalVarFlags = static_cast<uint8_t*>(MM_ALLOC(10000, true));
  g_GlobalVarFlagsLength = 10000;
}

bool Variable_IsGlobalVar(int32_t id) {
  // Id 100007 uses byte 7. Ids below the base give a negative index and ids past the table fail
  // the length test, so both answer false.
  int32_t i = id - kVariableIdBase;
  return i >= 0 && i < g_GlobalVarFlagsLength && g_GlobalVarFlags[i] != 0;
}

int32_t Variable_GlobalCount() { return g_GlobalSlotNames.count; }

// Global slot k is the variable with id 100000 + k (start-up resolution gives the first G names
// those ids), so saves address it by that id. The global object's other members (globals a game
// made by name as it ran, which have no slot) follow as id and value pairs.
//   s32 G | G values | s32 M | M x (s32 id, value) | s32 flag count | flags as s32
namespace {
// With 3 global slots this holds for 100000, 100001 and 100002.
bool IsGlobalSlot(int32_t id, int32_t g) { return id >= kVariableIdBase && id < kVariableIdBase + g; }
}  // namespace

void Variable_SaveGlobals(IBuffer* buffer) {
  TdObjectBase* global = GC_GlobalObject();
  int32_t g = Variable_GlobalCount();
  buffer->Write(eBuffer_S32, &g);
  for (int32_t k = 0; k < g; ++k) {
    // An unset slot or a missing global object is written as undefined, so exactly g values follow
    // the count and the loader stays aligned.
    RValue* slot = global ? global->GetOrAddSlot(kVariableIdBase + k) : nullptr;
    RValue undefined;
    undefined.ConstructUndefined();
    RValue_WriteToBuffer(slot && slot->Kind() != VALUE_UNSET ? slot : &undefined, buffer);
  }
  const MemberMap* members = global ? global->Members() : nullptr;
  int32_t others = 0;
  for (int32_t i = 0; members && i < members->capacity; ++i) {
    const MemberMapEntry& e = members->entries[i];
    // Counts what the loop below writes. Both must apply the same conditions, or the saved count
    // would not match the pairs after it. A zero hash marks an empty place in the map.
    others += e.hash != 0 && !IsGlobalSlot(e.key, g) && e.slot->Kind() != VALUE_UNSET;
  }
  buffer->Write(eBuffer_S32, &others);
  for (int32_t i = 0; members && i < members->capacity; ++i) {
    const MemberMapEntry& e = members->entries[i];
    if (e.hash == 0 || IsGlobalSlot(e.key, g) || e.slot->Kind() == VALUE_UNSET) continue;
    int32_t id = e.key;
    buffer->Write(eBuffer_S32, &id);
    RValue_WriteToBuffer(e.slot, buffer);
  }
  int32_t length = g_GlobalVarFlagsLength;
  buffer->Write(eBuffer_S32, &length);
  // Each one-byte flag is written as four bytes, so 10000 flags take 40000.
  for (int32_t i = 0; i < length; ++i) {
    int32_t f = g_GlobalVarFlags[i];
    buffer->Write(eBuffer_S32, &f);
  }
}

bool Variable_LoadGlobals(IBuffer* buffer) {
  int32_t g = Variable_GlobalCount();
  int32_t saved = 0;
  // The count must match exactly, since values are matched to globals by position alone.
  if (!buffer->Read(eBuffer_S32, &saved) || saved != g) {
    Error_Report("Save game format has changed");
    return false;
  }
  // Everything is read and checked before anything is stored, so a refused save changes nothing.
  auto* values = static_cast<RValue*>(MM_ALLOC(sizeof(RValue) * size_t(g > 0 ? g : 1), true));
  if (!values) {
    Error_Report("no memory to load the saved globals");
    return false;
  }
  // read and othersRead tell discard how many elements have been constructed. A failed read still
  // passes the loop's increment, so the element it was filling is counted and released too.
  int32_t read = 0;
  int32_t others = 0, othersRead = 0;
  int32_t* otherIds = nullptr;
  RValue* otherValues = nullptr;
  int32_t length = 0;
  uint8_t* flags = nullptr;
  auto discard = [&] {
    for (int32_t i = 0; i < read; ++i) RValue::FreeIfOwningNoThrow(values[i]);
    for (int32_t i = 0; i < othersRead; ++i) RValue::FreeIfOwningNoThrow(otherValues[i]);
    MM_FREE(values);
    MM_FREE(otherIds);
    MM_FREE(otherValues);
    MM_FREE(flags);
  };
  bool ok = true, noMemory = false;
  try {
    for (; read < g && ok; ++read) {
      values[read].ConstructUndefined();
      ok = RValue_ReadFromBuffer(&values[read], buffer);
    }
    // Each member takes at least its id and its value's kind.
    if (ok)
      ok = buffer->Read(eBuffer_S32, &others) && others >= 0 && uint64_t(others) * 8 <= buffer->BytesLeft();
    // By now the count is bounded by the data left, at 8 bytes a pair: 5 members need at least 40
    // bytes. The product is taken in 64 bits, so a huge count cannot wrap to a small size and
    // pass, and the allocations below stay in proportion to the save.
    if (ok && others > 0) {
      otherIds = static_cast<int32_t*>(MM_ALLOC(sizeof(int32_t) * size_t(others), true));
      otherValues = static_cast<RValue*>(MM_ALLOC(sizeof(RValue) * size_t(others), true));
      noMemory = !otherIds || !otherValues;
      ok = !noMemory;
    }
    for (; ok && othersRead < others; ++othersRead) {
      otherValues[othersRead].ConstructUndefined();
      // An id inside the global slot range is refused because those values were already read by
      // position, and accepting it would overwrite one of them.
      ok = buffer->Read(eBuffer_S32, &otherIds[othersRead]) && otherIds[othersRead] != -1 &&
           otherIds[othersRead] != INT32_MAX && !IsGlobalSlot(otherIds[othersRead], g) &&
           RValue_ReadFromBuffer(&otherValues[othersRead], buffer);
    }
    // Each flag takes 4 bytes in the save, so a length of 10000 is accepted only with at least
    // 40000 bytes left.
    if (ok)
      ok = buffer->Read(eBuffer_S32, &length) && length >= 0 &&
           uint64_t(length) * 4 <= buffer->BytesLeft();
    if (ok && length > 0) {
      flags = static_cast<uint8_t*>(MM_ALLOC(size_t(length), true));
      noMemory = !flags;
      ok = !noMemory;
      for (int32_t i = 0; i < length && ok; ++i) {
        int32_t f = 0;
        ok = buffer->Read(eBuffer_S32, &f);
        // Only the low byte is kept, which is all that saving put there.
        flags[i] = uint8_t(f);
      }
    }
  } catch (...) {
    // Reading can throw, and these buffers have no owner that would release them, so they are
    // freed before the exception goes on.
    discard();
    throw;
  }
  if (!ok) {
    discard();
    Error_Report(noMemory ? "no memory to load the saved globals" : "Save game format has changed");
    return false;
  }
  TdObjectBase* global = GC_GlobalObject();
  {
    // From here the load is no longer refused. The global object stays on the root stack while its
    // slots take over the values.
    GCRootScope root(global);
    // (A member the global struct has no memory for keeps no value.)
    for (int32_t k = 0; k < g; ++k) {
      if (RValue* slot = global ? global->GetOrAddSlot(kVariableIdBase + k) : nullptr) RValue::Assign(*slot, values[k]);
      // Frees the temporary's own reference whether or not a slot took the value.
      RValue::FreeIfOwning(values[k]);
    }
    // Members of the global object that the save does not mention keep their present values,
    // because nothing is cleared first.
    for (int32_t i = 0; i < others; ++i) {
      if (RValue* slot = global ? global->GetOrAddSlot(otherIds[i]) : nullptr) RValue::Assign(*slot, otherValues[i]);
      RValue::FreeIfOwning(otherValues[i]);
    }
  }
  // Only the arrays are freed here, as their elements were released in the loops above.
  MM_FREE(otherIds);
  MM_FREE(otherValues);
  MM_FREE(values);
  MM_FREE(g_GlobalVarFlags);
  // Ownership of the new flags passes to the global pointer, so they must not be freed here. A
  // saved length of 0 leaves it null, with a length that keeps it from being read.
  g_GlobalVarFlags = flags;
  g_GlobalVarFlagsLength = length;
  return true;
}
