// The typed argument readers of builtins. A mismatch is reported through Error_Report with a
// message that names the builtin being called (g_CurrentBuiltin) and counts arguments from 1.
// Binding files (<area>/<topic>_builtins.cpp) read their arguments with these; engine files
// never include this header.
#pragma once
#include <cstdint>

#include "runtime/core/convert.h"
#include "runtime/core/routine_types.h"
#include "runtime/core/value.h"

bool TdGB(RValue* args, int i);
// A real argument (what nearly every call passes) is read in line; any other kind, and a slot at
// or past the current builtin's count, by the general reader.
float SlowTdGF(RValue* args, int i);
inline float TdGF(RValue* args, int i) {
  const bool held = args != g_CurrentBuiltinArgs || (i >= 0 && i < g_CurrentBuiltinArgc);
  if (held && args[i].kind == VALUE_REAL) [[likely]] return float(args[i].val);
  return SlowTdGF(args, i);
}
double TdGR(RValue* args, int i);
// The same for a whole number: a real in line, truncated as the general reader truncates it, and
// a whole number or a reference (an object's or instance's index, as the game passes them) in
// line as its low word.
int32_t SlowTdGI32(RValue* args, int i);
inline int32_t TdGI32(RValue* args, int i) {
  const bool held = args != g_CurrentBuiltinArgs || (i >= 0 && i < g_CurrentBuiltinArgc);
  if (held) [[likely]] {
    const uint32_t kind = args[i].Kind();
    if (kind == VALUE_REAL) [[likely]] return int32_t(uint32_t(uint64_t(Real_TruncInt64(args[i].val))));
    if (kind == VALUE_REF || kind == VALUE_INT32 || kind == VALUE_INT64) return int32_t(uint32_t(args[i].v64));
  }
  return SlowTdGI32(args, i);
}
uint32_t TdGU32(RValue* args, int i);
int64_t Arg_GetInt64(RValue* args, int i);
void* Arg_GetPointer(RValue* args, int i);
int64_t Arg_GetNumberOrPointer(RValue* args, int i);
// Text of a string argument, or the text form of other kinds (valid until the frame ends).
const char* TdGS(RValue* args, int i);
TdObjectBase* Arg_GetStruct(RValue* args, int i);
ArrayRecord* Arg_GetArray(RValue* args, int i, bool forWrite);
int32_t Arg_GetRef(RValue* args, int i, int32_t refType, bool quiet);
// The ref or number index, checked against 0..count-1 and, with a table, a non-null entry.
// The index is returned even after a report.
int32_t Arg_GetAssetIndex(RValue* args, int i, int32_t refType, int32_t count, void* const* table,
                          bool quiet);
typedef bool (*AssetIndexValidator)(int32_t index);
int32_t Arg_GetAssetIndexChecked(RValue* args, int i, int32_t refType,
                                 AssetIndexValidator validator, bool quiet);
// A method value, or a builtin/script number made into a temporary unbound method value
// (through Code_Hooks().makeMethodFromIndex, the `method` builtin of the language).
RValue* Arg_GetCallable(RValue* args, int i, CInstance* self, CInstance* other);
void Arg_RequireInstanceContext(CInstance* self);

