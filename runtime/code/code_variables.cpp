// The builtin variables of the code area: the running script's arguments, the constant values
// and the error state.
#include "runtime/code/code_variables.h"

#include <cmath>
#include <limits>

#include "runtime/code/variable_conventions.h"
#include "runtime/core/array.h"
#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/core/game_resets.h"

// Backs script reads and writes of the running script's arguments, a few fixed values and the
// error state through a table of getter and setter functions. The argument accessors work directly
// on the array in g_ArgumentContext, so its pointer and count must describe the running script
// before any of them is called. Getters fill the caller's value and setters read from it; false is
// returned only after an error has been reported. The error text is a counted string shared by the
// setter, the game reset and the exit clean-up.
ArgumentContext g_ArgumentContext = {nullptr, 0};
uint8_t g_ErrorOccurred = 0;
// Owns one reference to its string, or is null when no error text is held; whoever replaces or
// clears it must release that reference.
SharedString* g_ErrorLast = nullptr;

namespace {
// error_occurred and error_last: a game starts with no error recorded.
const GameReset kNoErrorRecorded("last error", [] {
  g_ErrorOccurred = 0;
  if (g_ErrorLast) SharedString::Release(g_ErrorLast);
  g_ErrorLast = nullptr;
});
}  // namespace

// Puts the value's text in the slot: a string value is shared by adding a reference, anything else
// is first converted to text. A string value with a null pointer leaves the slot null.
void bv::StoreRecord(SharedString*& slot, const RValue* value) {
  SharedString* s;
  if (value->Kind() == VALUE_STRING) {
    s = value->pString;
    if (s) s->AddRef();
  } else {
    TextBuilder tb{};
    tb.AppendValue(value);
    s = SharedString::Create(tb.Text());
    // Freed only once the new string has been created from the builder's text.
    tb.Free();
  }
  // The new reference is already held here, so storing the very string the slot holds cannot
  // destroy it in between.
  if (slot) SharedString::Release(slot);
  slot = s;
}

namespace {
using namespace bv;

const char kArgumentMessage[] = "illegal access of argument, argument is not provided to script";

// ---- arguments ----
bool GV_ArgumentCount(CInstance*, int32_t, RValue* out) { return Real(out, g_ArgumentContext.count); }

// The argument number is fixed at compile time because the integer passed in is already taken by
// the array index, as in argument2[5].
template <int N>
bool GV_ArgumentN(CInstance*, int32_t arrayIndex, RValue* out) {
  // Set first so that a missing argument reads as undefined without an error: with count 2,
  // argument2 stops at the next test.
  Undefined(out);
  if (g_ArgumentContext.count <= N || !g_ArgumentContext.args) return true;
  return Variable_ReadIndexed(out, &g_ArgumentContext.args[N], nullptr, arrayIndex, false, false);
}
// Only arguments the script was given are written; the argument array has no room past them.
template <int N>
bool SV_ArgumentN(CInstance*, int32_t arrayIndex, RValue* value) {
  if (N >= g_ArgumentContext.count || !g_ArgumentContext.args) {
    Error_Report(kArgumentMessage);
    return false;
  }
  Variable_WriteIndexed(&g_ArgumentContext.args[N], value, nullptr, arrayIndex);
  return true;
}
// Here the integer is the argument number itself. With count 3, 0 to 2 are read, while -1 and 3
// report the error and leave the output untouched.
bool GV_Argument(CInstance*, int32_t n, RValue* out) {
  if (n < 0 || n >= g_ArgumentContext.count || !g_ArgumentContext.args) {
    Error_Report(kArgumentMessage);
    return false;
  }
  RValue::Assign(*out, g_ArgumentContext.args[n]);
  return true;
}
bool SV_Argument(CInstance*, int32_t arrayIndex, RValue* value) {
  // An index outside 0 to 15 selects argument 0, so -1 and 16 both write the first argument; 5
  // with count 3 is kept and reported below.
  int32_t n = arrayIndex >= 0 && arrayIndex <= 15 ? arrayIndex : 0;
  if (n >= g_ArgumentContext.count || !g_ArgumentContext.args) {
    Error_Report(kArgumentMessage);
    return false;
  }
  RValue::Assign(g_ArgumentContext.args[n], *value);
  return true;
}

// ---- constants ----
bool GV_PointerInvalid(CInstance*, int32_t, RValue* out) {
  // The fields are overwritten directly, so whatever the output owned has to be let go first.
  RValue::FreeIfOwning(*out);
  out->v64 = -1;
  out->flags = 0;
  out->kind = VALUE_PTR;
  return true;
}
bool GV_PointerNull(CInstance*, int32_t, RValue* out) {
  RValue::FreeIfOwning(*out);
  out->v64 = 0;
  out->flags = 0;
  out->kind = VALUE_PTR;
  return true;
}
bool GV_Undefined(CInstance*, int32_t, RValue* out) { return Undefined(out); }
bool GV_NaN(CInstance*, int32_t, RValue* out) { return Real(out, std::numeric_limits<double>::quiet_NaN()); }
bool GV_Infinity(CInstance*, int32_t, RValue* out) { return Real(out, std::numeric_limits<double>::infinity()); }

// ---- errors ----
bool GV_ErrorOccurred(CInstance*, int32_t, RValue* out) { return Real(out, g_ErrorOccurred); }
// Stores only 0 or 1: 0.5 gives 1, 0.49 gives 0.
bool SV_ErrorOccurred(CInstance*, int32_t, RValue* value) {
  // The payload read as a real, without conversion.
  g_ErrorOccurred = value->val >= 0.5 ? 1 : 0;
  return true;
}
bool GV_ErrorLast(CInstance*, int32_t, RValue* out) { return RecordValue(out, g_ErrorLast); }
bool SV_ErrorLast(CInstance*, int32_t, RValue* value) {
  StoreRecord(g_ErrorLast, value);
  return true;
}

// Each row is name, getter, setter; a null setter marks a variable that has none.
const BuiltinVariableDef kCodeVariables[] = {
    {"argument", GV_Argument, SV_Argument},
    {"argument_count", GV_ArgumentCount, nullptr},
    {"pointer_invalid", GV_PointerInvalid, nullptr},
    {"pointer_null", GV_PointerNull, nullptr},
    {"undefined", GV_Undefined, nullptr},
    {"NaN", GV_NaN, nullptr},
    {"infinity", GV_Infinity, nullptr},
    {"error_occurred", GV_ErrorOccurred, SV_ErrorOccurred},
    {"error_last", GV_ErrorLast, SV_ErrorLast},
    {"argument0", GV_ArgumentN<0>, SV_ArgumentN<0>},
    {"argument1", GV_ArgumentN<1>, SV_ArgumentN<1>},
    {"argument2", GV_ArgumentN<2>, SV_ArgumentN<2>},
    {"argument3", GV_ArgumentN<3>, SV_ArgumentN<3>},
    {"argument4", GV_ArgumentN<4>, SV_ArgumentN<4>},
    {"argument5", GV_ArgumentN<5>, SV_ArgumentN<5>},
    {"argument6", GV_ArgumentN<6>, SV_ArgumentN<6>},
    {"argument7", GV_ArgumentN<7>, SV_ArgumentN<7>},
    {"argument8", GV_ArgumentN<8>, SV_ArgumentN<8>},
    {"argument9", GV_ArgumentN<9>, SV_ArgumentN<9>},
    {"argument10", GV_ArgumentN<10>, SV_ArgumentN<10>},
    {"argument11", GV_ArgumentN<11>, SV_ArgumentN<11>},
    {"argument12", GV_ArgumentN<12>, SV_ArgumentN<12>},
    {"argument13", GV_ArgumentN<13>, SV_ArgumentN<13>},
    {"argument14", GV_ArgumentN<14>, SV_ArgumentN<14>},
    {"argument15", GV_ArgumentN<15>, SV_ArgumentN<15>},
};

}  // namespace

BuiltinVariableTable Code_BuiltinVariables() { return BuiltinVariable_Table(kCodeVariables); }

void CodeVariables_Free() {
  if (g_ErrorLast) SharedString::Release(g_ErrorLast);
  // Cleared so that a later reset, store or second call does not release the same reference again.
  g_ErrorLast = nullptr;
}
