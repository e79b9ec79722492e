// The builtin function registry: one growable table; an entry's index is the builtin's id.
#pragma once
#include <cstdint>

#include "runtime/core/routine_types.h"
#include "runtime/core/value.h"

void BuiltinFunction_Register(const char* name, TRoutine routine, int argc, int mode);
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

// The builtin being executed (named by argument messages); null when none.
extern const BuiltinFunctionEntry* g_CurrentBuiltin;
// Its argument array and length, set with it by the call paths. The argument readers read a
// slot of this array at or past the length as an unset value (so a builtin called with too
// few arguments gets the reader's type error, never memory past the array).
extern RValue* g_CurrentBuiltinArgs;
extern int32_t g_CurrentBuiltinArgc;
const char* Function_GetName(const BuiltinFunctionEntry* entry);

namespace bdl {
// Records a builtin and its arguments as the current ones for a call and puts the previous ones
// back however the call ends; the call paths open one around the builtin's routine.
struct CurrentBuiltinScope {
  const BuiltinFunctionEntry* saved;
  RValue* savedArgs;
  int32_t savedArgc;
  CurrentBuiltinScope(const BuiltinFunctionEntry* e, RValue* args, int argc)
      : saved(g_CurrentBuiltin), savedArgs(g_CurrentBuiltinArgs), savedArgc(g_CurrentBuiltinArgc) {
    g_CurrentBuiltin = e;
    g_CurrentBuiltinArgs = args;
    g_CurrentBuiltinArgc = argc;
  }
  ~CurrentBuiltinScope() {
    g_CurrentBuiltin = saved;
    g_CurrentBuiltinArgs = savedArgs;
    g_CurrentBuiltinArgc = savedArgc;
  }
};
}  // namespace bdl

// BuiltinFunction_Find consults the script names first (Code_Hooks().scriptLookup), then the
// extension functions (Code_Hooks().extensionLookup), then the builtins.

constexpr int kScriptIdBase = 100000;
constexpr int kExtensionIdBase = 500000;
