// Small array routines the drawing builtins use to hand results back (corner lists, texture
// coordinates, kerning pairs): new arrays of reals or of reals and strings, appending a value,
// and the length of a value that may not be an array.
#pragma once
#include <cstdint>

#include "runtime/core/array.h"
#include "runtime/core/value.h"

// Nothing unless `array` is an array value with a record: the array grows by one slot, which
// becomes a copy of `value` (a string gains a reference; an array or struct passes the write
// barrier with the array's holder on the collector's root stack).
void Array_AppendValue(RValue* array, const RValue& value);
void Array_AppendValueToRecord(ArrayRecord* record, const RValue& value);
// The length of an array value, -1 for anything else.
int32_t Array_GetLengthOrMinusOne(const RValue& value);
// result = a new array of n undefined elements; false, with result undefined, without memory for
// it (the array routines report that).
bool Array_CreateOfLength(RValue& result, int32_t n);
// result = a new array of the n reals.
void Array_CreateReals(RValue& result, int32_t n, const double* values);
// result = a new array of n items, item i the string `texts[i]` when it is not null, else the
// real `reals[i]`.
void Array_CreateMixed(RValue& result, int32_t n, const double* reals, const char* const* texts);
