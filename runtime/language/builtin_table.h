// A builtin family's static table: {name, routine, registered argument count} per builtin, in
// registration order.
#pragma once
#include <cstddef>

#include "runtime/code/builtins.h"
#include "runtime/core/value.h"

struct BuiltinTable {
  const BuiltinFunctionEntry* entries;
  int count;
};

template <size_t N>
constexpr BuiltinTable Builtins_Table(const BuiltinFunctionEntry (&entries)[N]) {
  return BuiltinTable{entries, int(N)};
}

// Registers every entry of the table, in table order.
void Builtins_RegisterTable(BuiltinTable table);
// The entry of the table named `name`, or null.
const BuiltinFunctionEntry* Builtins_FindInTable(BuiltinTable table, const char* name);

// Result setters of builtins: the value with its kind, the flags word cleared, anything the
// result held before released.
inline void Builtin_ResultReal(RValue& result, double d) {
  result.SetReal(d);
  result.flags = 0;
}
inline void Builtin_ResultBool(RValue& result, bool b) {
  RValue::FreeIfOwning(result);
  result.ConstructFromBool(b);
  result.flags = 0;
}
inline void Builtin_ResultObject(RValue& result, TdObjectBase* obj) {
  RValue::FreeIfOwning(result);
  result.ConstructFromObject(obj);
  result.flags = 0;
}
