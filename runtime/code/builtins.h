// The builtin function registry: one growable table; an entry's index is the builtin's id.
#pragma once
#include <cstdint>

#include "runtime/core/routine_types.h"
#include "runtime/core/value.h"

// False, with the table as it was, without memory for its growth.
bool BuiltinFunction_Register(const char* name, TRoutine routine, int argc, int mode);
// Registers a table's entry as it stands (its real form included).
void BuiltinFunction_RegisterEntry(const BuiltinFunctionEntry& entry);
// Registers a builtin family from its one static table, in the table's order.
void BuiltinFunction_RegisterTable(const BuiltinFunctionEntry* table, int count);
template <int N>
inline void BuiltinFunction_RegisterTable(const BuiltinFunctionEntry (&table)[N]) {
  BuiltinFunction_RegisterTable(table, N);
}
// A family's table as a value, for a registration that orders the entries of several tables.
struct BuiltinTable {
  const BuiltinFunctionEntry* entries;
  int count;
};
template <int N>
constexpr BuiltinTable BuiltinTable_Of(const BuiltinFunctionEntry (&table)[N]) {
  return BuiltinTable{table, N};
}
inline void BuiltinFunction_RegisterTable(BuiltinTable table) {
  BuiltinFunction_RegisterTable(table.entries, table.count);
}
// The entry of the table named `name`, or null.
const BuiltinFunctionEntry* BuiltinTable_Find(BuiltinTable table, const char* name);

bool BuiltinFunction_Find(const char* name, int* outId);
void BuiltinFunction_Get(int index, const char** outName, TRoutine* outRoutine, int* outArgc);
void BuiltinFunction_Replace(const char* name, TRoutine routine);
void BuiltinFunction_Clear();
int BuiltinFunction_Count();
const BuiltinFunctionEntry* BuiltinFunction_Entry(int index);

// The table itself: generated code calls entries by index without a range check.
extern BuiltinFunctionEntry* g_BuiltinFunctions;

// The builtin being executed and its arguments (g_CurrentBuiltin, g_CurrentBuiltinArgs,
// g_CurrentBuiltinArgc, bdl::CurrentBuiltinScope) are runtime/core/routine_types.h's.
const char* Function_GetName(const BuiltinFunctionEntry* entry);

// BuiltinFunction_Find consults the script names first (Code_Hooks().scriptLookup), then the
// extension functions (Code_Hooks().extensionLookup), then the builtins.

constexpr int kScriptIdBase = 100000;
constexpr int kExtensionIdBase = 500000;
