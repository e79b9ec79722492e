// Conventions shared by the builtin variable getters and setters: numeric input through the
// real conversion, integers rounded half to even, the flag rule, slot indices and the value
// makers. Included by the <area>/<topic>_variables.cpp files only.
#pragma once
#include <cmath>
#include <cstdint>

#include "runtime/code/builtin_variable_table.h"
#include "runtime/core/value.h"

namespace bv {

inline bool Real(RValue* out, double d) {
  RValue::FreeIfOwning(*out);
  out->val = d;
  out->flags = 0;
  out->kind = VALUE_REAL;
  return true;
}
inline bool Ref(RValue* out, int32_t index, int32_t refType) {
  RValue::FreeIfOwning(*out);
  out->ConstructRefTyped(index, refType);
  out->flags = 0;
  return true;
}
inline bool Undefined(RValue* out) {
  RValue::FreeIfOwning(*out);
  out->ConstructUndefined();
  return true;
}
inline bool Text(RValue* out, const char* text) {
  RValue::SetString(*out, text ? text : "");
  return true;
}
inline double Num(const RValue* v) { return v->Kind() == VALUE_REAL ? v->val : RValue_ToReal(v); }
// A double to int32 without undefined behaviour: out of range and NaN give INT32_MIN.
inline int32_t ToInt32(double d) {
  return (d >= -2147483648.0 && d < 2147483648.0) ? int32_t(d) : INT32_MIN;
}
// Integer targets: rounded half to even, then int32.
inline int32_t Int(const RValue* v) { return ToInt32(std::rint(Num(v))); }
// Truncated toward zero.
inline int32_t Trunc(const RValue* v) { return ToInt32(Num(v)); }
// Flag targets: the rounded integer must be greater than 0.5.
inline bool Flag(const RValue* v) { return Int(v) > 0.5; }
// Background and view slots: 0..7, anything else slot 0.
inline int Slot(int32_t arrayIndex) { return arrayIndex >= 0 && arrayIndex < 8 ? arrayIndex : 0; }
inline uint8_t FlagByte(const RValue* v) { return Flag(v) ? 1 : 0; }
inline float Float(const RValue* v) { return float(Num(v)); }

// Text state kept as a string record (captions, the last error): a string value's record is kept
// (one more reference), any other kind's text form is made into a new record.
void StoreRecord(SharedString*& slot, const RValue* value);
inline bool RecordValue(RValue* out, const SharedString* s) {
  RValue::SetStringRecord(*out, s);
  return true;
}

}  // namespace bv
