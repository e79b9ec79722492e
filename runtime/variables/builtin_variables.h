// The builtin variable registry: one entry per builtin variable in registration order (the index
// is the variable's builtin id). Instance builtins come first (below g_InstanceBuiltinCount),
// then the globals. The order is the registry's ordered name list; each area supplies its
// getters and setters as a table (runtime/code/builtin_variable_table.h). Main thread only.
#pragma once
#include <cstdint>

#include "runtime/code/builtin_variable_table.h"
#include "runtime/core/value.h"

struct BuiltinVariableEntry {
  const char* name;  // the name as entered in the builtin name table (variable_ids)
  TBuiltinGetter getter;
  TBuiltinSetter setter;
  bool writable;  // setter present
  BuiltinField field;  // as BuiltinVariableDef's
};

constexpr int32_t kMaxBuiltinVariables = 500;
extern BuiltinVariableEntry g_BuiltinVariables[kMaxBuiltinVariables];
extern int32_t g_BuiltinVariableCount;
extern int32_t g_InstanceBuiltinCount;

// Registers every builtin variable the tables supply, in the order of the ordered name list
// (builtin_variable_order.cpp): instance variables first, then the globals. A listed name that
// no table supplies is left out (its area is not part of this build); a supplied name that the
// list does not hold is left out with a line on the debug console. A registry holding entries is
// cleared first.
void BuiltinVariable_RegisterAll(const BuiltinVariableTable* tables, int32_t tableCount);

// Appends an entry; with 500 present shows "INTERNAL ERROR: Adding too many variables" and adds
// nothing.
void BuiltinVariable_Register(const char* name, TBuiltinGetter getter, TBuiltinSetter setter,
                              BuiltinField field = {});
// out is made unset first; false for an index without an entry.
bool BuiltinVariable_Get(CInstance* self, int32_t index, int32_t arrayIndex, RValue* out);
// False for an index without an entry; a read-only entry reports
// "unable to set built in variable %s\n" and gives false.
bool BuiltinVariable_Set(CInstance* self, int32_t index, int32_t arrayIndex, RValue* value);
// The game routines' reads and writes by builtin id, without an array index (false for an id
// outside the registry). On a holder that is no instance (a plain struct, the global object) an
// instance variable other than the id is an ordinary member, read (unset when absent) and
// written as any member.
bool BuiltinVariable_GetById(CInstance* self, int32_t id, RValue* out);
bool BuiltinVariable_SetById(CInstance* self, int32_t id, RValue* value);
// Where the entry of an id keeps the getter and setter those two call (the setter's place null
// when the variable is read-only); false for an id outside the registry.
bool BuiltinVariable_AccessById(int32_t id, const TBuiltinGetter** getter, const TBuiltinSetter** setter);
// What the getter of an id reads (BuiltinVariableDef::field); none for an id outside the
// registry or a getter that does more.
BuiltinField BuiltinVariable_FieldById(int32_t id);
// Shutdown: forgets the names, zeroes the entries and the count, frees the globalvar flags.
void BuiltinVariable_Clear();
