// The builtin variable registry.
#include "runtime/variables/builtin_variables.h"

#include <cstring>

#include "runtime/code/error.h"
#include "runtime/core/array.h"
#include "runtime/core/variable_ids.h"
#include "runtime/variables/variable_access.h"

// Stores the getter, setter and field description of each builtin variable in a fixed array
// indexed by builtin id, in step with the separate name table. Entries are appended by
// BuiltinVariable_Register and reached either with an array index (Get, Set) or by id alone (the
// ById functions). The ById reads and writes first ask MemberHolder whether the holder is a true
// instance, and go to the object's own members when it is not. BuiltinVariable_Clear empties both
// tables together, after which ids have to be assigned again.
BuiltinVariableEntry g_BuiltinVariables[kMaxBuiltinVariables];
int32_t g_BuiltinVariableCount = 0;
int32_t g_InstanceBuiltinCount = 0;

void BuiltinVariable_Register(const char* name, TBuiltinGetter getter, TBuiltinSetter setter,
                              BuiltinField field) {
  // Tested before the name is added, so a refused variable leaves no name without an entry.
  if (g_BuiltinVariableCount >= kMaxBuiltinVariables) {
    Error_MessageBox("INTERNAL ERROR: Adding too many variables");
    return;
  }
  BuiltinVariable_AddName(name);
  BuiltinVariableEntry& e = g_BuiltinVariables[g_BuiltinVariableCount];
  // The name is read back at the entry's own index, which works only while the name table and
  // g_BuiltinVariableCount agree.
  e.name = BuiltinVariable_GetName(g_BuiltinVariableCount);
  e.getter = getter;
  e.setter = setter;
  e.writable = setter != nullptr;
  e.field = field;
  ++g_BuiltinVariableCount;
}

bool BuiltinVariable_Get(CInstance* self, int32_t index, int32_t arrayIndex, RValue* out) {
  // The old value is released before out is overwritten, so a failed lookup leaves out unset and
  // not holding a stale result.
  RValue::FreeIfOwning(*out);
  out->ConstructUnset();
  out->flags = 0;
  if (index < 0 || index >= g_BuiltinVariableCount || !g_BuiltinVariables[index].getter) return false;
  return g_BuiltinVariables[index].getter(self, arrayIndex, out);
}

bool BuiltinVariable_Set(CInstance* self, int32_t index, int32_t arrayIndex, RValue* value) {
  if (index < 0 || index >= g_BuiltinVariableCount) return false;
  const BuiltinVariableEntry& e = g_BuiltinVariables[index];
  // writable is false exactly when the setter is null, so this test also keeps the call below from
  // going through a null pointer.
  if (!e.writable) {
    Error_Report("unable to set built in variable %s\n", e.name);
    return false;
  }
  return e.setter(self, arrayIndex, value);
}

void BuiltinVariable_Clear() {
  BuiltinVariable_ClearNames();
  for (BuiltinVariableEntry& e : g_BuiltinVariables) e = BuiltinVariableEntry{};
  g_BuiltinVariableCount = 0;
  g_InstanceBuiltinCount = 0;
  GlobalVariable_FreeFlags();
}

namespace {
// An instance variable's name on a holder that is no instance (a plain struct, the global
// object): an ordinary member of it, which the getters and setters, reading and writing the
// fields of a CInstance, must never be given. Only the id answers for such a holder (-1).
TdObjectBase* MemberHolder(CInstance* self, int32_t id) {
  auto* o = reinterpret_cast<TdObjectBase*>(self);
  // Null tells the caller to use the registry entry: for a null holder, a global builtin or a real
  // instance. The id indexes the array unchecked below, so callers test its range first.
  if (o == nullptr || id >= g_InstanceBuiltinCount || o->objectKind == OBJECT_KIND_INSTANCE) return nullptr;
  return g_BuiltinVariables[id].field.kind == BuiltinField::kInstanceId ? nullptr : o;
}
}  // namespace

bool BuiltinVariable_GetById(CInstance* self, int32_t id, RValue* out) {
  if (id < 0 || id >= g_BuiltinVariableCount) return false;
  if (TdObjectBase* holder = MemberHolder(self, id)) {
    // The result is dropped on purpose: an absent member still counts as a successful read.
    Variable_GetOnObject(holder, id, kNoIndex, out, false, false);  // an absent member stays unset
    return true;
  }
  return BuiltinVariable_Get(self, id, kNoIndex, out);
}
bool BuiltinVariable_SetById(CInstance* self, int32_t id, RValue* value) {
  if (id < 0 || id >= g_BuiltinVariableCount) return false;
  if (TdObjectBase* holder = MemberHolder(self, id)) return holder->SetVariable(id, kNoIndex, value);
  return BuiltinVariable_Set(self, id, kNoIndex, value);
}
bool BuiltinVariable_AccessById(int32_t id, const TBuiltinGetter** getter, const TBuiltinSetter** setter) {
  if (id < 0 || id >= g_BuiltinVariableCount) return false;
  // Has to be a reference: the addresses handed out point into the global array and outlive this
  // call, which those of a local copy would not.
  const BuiltinVariableEntry& e = g_BuiltinVariables[id];
  *getter = &e.getter;
  *setter = e.writable ? &e.setter : nullptr;
  return true;
}

BuiltinField BuiltinVariable_FieldById(int32_t id) {
  if (id < 0 || id >= g_BuiltinVariableCount || !g_BuiltinVariables[id].getter) return {};
  return g_BuiltinVariables[id].field;
}
