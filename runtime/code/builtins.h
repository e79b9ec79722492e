// The builtin function registry: one growable table; an entry's index is the builtin's id.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

typedef void (*TRoutine)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

struct BuiltinFunctionEntry {
  const char* name;  // kept, not copied: registrations pass literals
  TRoutine routine;
  int32_t argc;      // -1 = any number
};

void BuiltinFunction_Register(const char* name, TRoutine routine, int argc, int mode);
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

// Name lookups of other registries that Find consults first (scripts, then extension
// functions). Each returns an index >= 0 or -1; unset hooks find nothing.
typedef int (*NameLookupHook)(const char* name);
void BuiltinFunction_SetScriptLookup(NameLookupHook hook);
void BuiltinFunction_SetExtensionLookup(NameLookupHook hook);

constexpr int kScriptIdBase = 100000;
constexpr int kExtensionIdBase = 500000;
