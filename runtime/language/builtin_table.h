// A builtin family's static table: {name, routine, registered argument count} per builtin, in
// registration order.
#pragma once
#include <cstddef>

#include "runtime/code/builtins.h"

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
