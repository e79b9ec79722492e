// The few array operations the string and text builtins need, over the runtime core's arrays.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

// Elements of an array record (0 for null).
int32_t LangArray_Length(const ArrayRecord* a);
// Element i, unchecked (0 <= i < length).
RValue* LangArray_At(ArrayRecord* a, int32_t i);
// Makes out (any old payload released) a new array of length elements, each undefined, and
// returns its record.
ArrayRecord* LangArray_New(RValue& out, int32_t length);
