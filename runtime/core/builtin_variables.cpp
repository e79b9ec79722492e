// The builtin variable registry and its name map.
#include "runtime/core/builtin_variables.h"

#include <cstring>

#include "runtime/code/code_call.h"
#include "runtime/code/error.h"
#include "runtime/core/memory.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_ids.h"

BuiltinVariableEntry g_BuiltinVariables[kMaxBuiltinVariables];
int32_t g_BuiltinVariableCount = 0;
int32_t g_InstanceBuiltinCount = 0;

void BuiltinVariable_Register(const char* name, TBuiltinGetter getter, TBuiltinSetter setter) {
  if (g_BuiltinVariableCount >= kMaxBuiltinVariables) {
    Error_MessageBox("INTERNAL ERROR: Adding too many variables");
    return;
  }
  // The first registration makes the map, so BuiltinVariable_Find must cope with a null one.
  if (!g_BuiltinVariableNameMap) g_BuiltinVariableNameMap = NameMap::Create();
  BuiltinVariableEntry& e = g_BuiltinVariables[g_BuiltinVariableCount];
  e.name = String_Duplicate(name);
  e.getter = getter;
  e.setter = setter;
  e.writable = setter != nullptr;
  // The map is given the caller's pointer, not the entry's copy, and the count before it is
  // raised: the first name gets id 0, its own slot in g_BuiltinVariables.
  g_BuiltinVariableNameMap->Insert(name, g_BuiltinVariableCount);
  ++g_BuiltinVariableCount;
}

int32_t BuiltinVariable_Find(const char* name) {
  if (!name || !g_BuiltinVariableNameMap) return -1;
  // The text is compared, not only the 31-bit hash: two names sharing a hash stay apart.
  const NameMapEntry* e = g_BuiltinVariableNameMap->Find(name);
  // Once BuiltinVariable_Clear has zeroed the count no id passes this test, so a name still in the
  // map gives -1 rather than an emptied entry.
  return e && e->id < g_BuiltinVariableCount ? e->id : -1;
}

const char* BuiltinVariable_GetName(int32_t index) {
  if (index < 0 || index >= g_BuiltinVariableCount) return "<unknown built-in variable>";
  return g_BuiltinVariables[index].name;
}

bool BuiltinVariable_Get(CInstance* self, int32_t index, int32_t arrayIndex, RValue* out) {
  // What out held is released before it is overwritten, and a bad index or missing getter
  // therefore leaves it unset, not with its old value.
  RValue::FreeIfOwning(*out);
  out->ConstructUnset();
  out->flags = 0;
  if (index < 0 || index >= g_BuiltinVariableCount || !g_BuiltinVariables[index].getter) return false;
  return g_BuiltinVariables[index].getter(self, arrayIndex, out);
}

bool BuiltinVariable_Set(CInstance* self, int32_t index, int32_t arrayIndex, RValue* value) {
  if (index < 0 || index >= g_BuiltinVariableCount) return false;
  const BuiltinVariableEntry& e = g_BuiltinVariables[index];
  if (!e.writable) {
    Error_Report("unable to set built in variable %s\n", e.name);
    return false;
  }
  // Registration sets writable only for a non-null setter, so the check above also guards this
  // call.
  return e.setter(self, arrayIndex, value);
}

void BuiltinVariable_Clear() {
  // Names are freed first because the memset wipes the entries' pointers to them.
  for (int32_t i = 0; i < g_BuiltinVariableCount; ++i) MM_FREE(g_BuiltinVariables[i].name);
  memset(g_BuiltinVariables, 0, sizeof g_BuiltinVariables);
  g_BuiltinVariableCount = 0;
  GlobalVariable_FreeFlags();
}
