/*
 * Walks a family's static table from front to back, either handing each entry to the builtin
 * registry or finding one by its exact name.
 */
#include "runtime/language/builtin_table.h"

#include <cstring>

void Builtins_RegisterTable(BuiltinTable table) {
  for (int i = 0; i < table.count; ++i) {
    const BuiltinFunctionEntry& e = table.entries[i];
    BuiltinFunction_Register(e.name, e.routine, e.argc, 0);
  }
}

const BuiltinFunctionEntry* Builtins_FindInTable(BuiltinTable table, const char* name) {
  for (int i = 0; i < table.count; ++i)
    if (strcmp(table.entries[i].name, name) == 0) return &table.entries[i];
  return nullptr;
}
