// How an area hands its builtin variables to the registry (runtime/variables): one static table
// of {name, getter, setter} per area and topic, in any order. The shell's start-up passes every
// table to BuiltinVariable_RegisterAll, which gives each name its index from the registry's
// ordered name list.
#pragma once
#include <cstdint>
#include <iterator>

struct RValue;
class CInstance;

// self is the instance a variable is read on (null for globals); arrayIndex the index the
// script gave (INT_MIN for none). A getter leaves the value in out.
typedef bool (*TBuiltinGetter)(CInstance* self, int32_t arrayIndex, RValue* out);
typedef bool (*TBuiltinSetter)(CInstance* self, int32_t arrayIndex, RValue* value);

// What a getter gives when all it does is read the instance, so that compiled routines can read
// it in place: a float field as a real (x, y), or the instance's id as a reference to it (-1 for
// a struct or the global scope running code).
struct BuiltinField {
  enum Kind : int32_t { kNone, kFloat, kInstanceId };
  Kind kind = kNone;
  int32_t offset = 0;  // the float field's byte offset in the instance
};

struct BuiltinVariableDef {
  const char* name;
  TBuiltinGetter getter;
  TBuiltinSetter setter;  // null: read-only
  BuiltinField field{};
};

struct BuiltinVariableTable {
  const BuiltinVariableDef* entries;
  int32_t count;
};

template <size_t N>
constexpr BuiltinVariableTable BuiltinVariable_Table(const BuiltinVariableDef (&entries)[N]) {
  return BuiltinVariableTable{entries, int32_t(N)};
}
