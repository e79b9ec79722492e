/*
 * Keeps the builtins in one growable array and turns names into code numbers. Registration
 * appends, so its order fixes each id, and a replaced routine keeps its place. Name lookups scan
 * from the front, while lookups by id index the array directly. The array pointer is global but
 * the count and capacity are private here, so changes of size go through these functions.
 */
#include "runtime/code/builtins.h"

#include <cstring>

#include "runtime/code/code_hooks.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"

BuiltinFunctionEntry* g_BuiltinFunctions = nullptr;

namespace {
BuiltinFunctionEntry*& g_entries = g_BuiltinFunctions;
int g_count = 0;
int g_capacity = 0;

// The first match wins: a name registered twice keeps both entries, but only the earlier id is
// found.
int FindBuiltin(const char* name) {
  for (int i = 0; i < g_count; ++i)
    if (strcmp(g_entries[i].name, name) == 0) return i;
  return -1;
}
}  // namespace


// Without memory for the table's growth the builtin is left out (a call to it finds no builtin).
bool BuiltinFunction_Register(const char* name, TRoutine routine, int argc, int /*mode*/) {
  if (g_count >= g_capacity && !MM_GrowArray(g_entries, g_capacity, g_capacity + 500)) return false;
  g_entries[g_count++] = BuiltinFunctionEntry{name, routine, argc};
  return true;
}

// BuiltinFunction_Register takes no real form, so it is set afterwards on the entry just appended,
// which exists only when registration succeeded.
void BuiltinFunction_RegisterEntry(const BuiltinFunctionEntry& entry) {
  // A real form stands for its routine called with exactly argc reals.
  if (BuiltinFunction_Register(entry.name, entry.routine, entry.argc, 0) && entry.argc >= 1)
    g_entries[g_count - 1].real = entry.real;
}

void BuiltinFunction_RegisterTable(const BuiltinFunctionEntry* table, int count) {
  for (int i = 0; i < count; ++i) BuiltinFunction_RegisterEntry(table[i]);
}

const BuiltinFunctionEntry* BuiltinTable_Find(BuiltinTable table, const char* name) {
  for (int i = 0; i < table.count; ++i)
    if (strcmp(table.entries[i].name, name) == 0) return &table.entries[i];
  return nullptr;
}

bool BuiltinFunction_Find(const char* name, int* outId) {
  *outId = -1;
  if (name == nullptr || name[0] == '\0') return false;
  // The offset ids must stay within int32; a miss (-1) fails the unsigned comparison.
  const CodeHooks& hooks = Code_Hooks();
  if (hooks.scriptLookup) {
    int i = hooks.scriptLookup(name);
    // Script index 7 gives 100007, while -1 becomes 4294967295 and falls through to the next
    // lookup.
    if (uint32_t(i) <= 2147383647u) {
      *outId = kScriptIdBase + i;
      return true;
    }
  }
  if (hooks.extensionLookup) {
    const int32_t e = hooks.extensionLookup(name);
    if (e >= 0 && e <= INT32_MAX - kExtensionIdBase) {
      *outId = kExtensionIdBase + e;
      return true;
    }
  }
  int k = FindBuiltin(name);
  if (k >= 0) {
    *outId = k;
    return true;
  }
  return false;
}

void BuiltinFunction_Get(int index, const char** outName, TRoutine* outRoutine, int* outArgc) {
  // An index out of range leaves all three outputs untouched, so a caller must set them beforehand
  // to notice it.
  if (index < 0 || index >= g_count) return;
  *outName = g_entries[index].name;
  *outRoutine = g_entries[index].routine;
  *outArgc = g_entries[index].argc;
}

void BuiltinFunction_Replace(const char* name, TRoutine routine) {
  int k = name ? FindBuiltin(name) : -1;
  if (k >= 0) {
    g_entries[k].routine = routine;
    g_entries[k].real = nullptr;  // the form was the replaced routine's
  }
}

void BuiltinFunction_Clear() {
  MM_FREE(g_entries);
  g_entries = nullptr;
  g_count = 0;
  // Capacity must fall with the pointer: a stale one would let the next registration skip growth
  // and write through null.
  g_capacity = 0;
}

int BuiltinFunction_Count() { return g_count; }
const BuiltinFunctionEntry* BuiltinFunction_Entry(int index) {
  return (index >= 0 && index < g_count) ? &g_entries[index] : nullptr;
}
const char* Function_GetName(const BuiltinFunctionEntry* entry) {
  return entry ? entry->name : "Unknown Function";
}
