// Script-array builtins: creation, measuring, element get and set, push/pop/insert/delete,
// resizing, copying and deep equality (array_builtins.cpp), and the walks over a range that call
// a function per element, search, reorder and combine arrays as sets (array_higher_order.cpp).
#pragma once
#include <cstdint>

#include "runtime/code/builtins.h"
#include "runtime/core/array.h"

// The offset/signed-length range rule over an array of `arrayLength` elements. A negative
// length walks backward from the start. Only indices inside the array are counted, so a
// backward walk from one past the end starts on the last element with one index fewer.
struct ArrayRange {
  int32_t start;  // first index visited
  int32_t count;  // indices visited, all inside the array (0 when none)
  int32_t step;   // +1 forward, -1 backward
  // The lowest index of the range.
  int32_t Lowest() const { return step > 0 ? start : start - count + 1; }
};
ArrayRange Array_Range(double offset, double length, int32_t arrayLength);

// Sets the length: a negative n counts as 0; elements past the new length are released and the
// storage shrinks; growth adds elements that read as real 0.
void Array_SetLength(ArrayRecord* rec, int32_t n);

// The scope an element write from a builtin records: the calling instance, as an object.
inline TdObjectBase* Array_SelfScope(CInstance* self) { return reinterpret_cast<TdObjectBase*>(self); }

// result = a new empty array owned by the current array scope; returns its record (null,
// reported, with result undefined, when there is no memory for it).
ArrayRecord* Array_NewResult(RValue& result);

// Deep equality: equal lengths and, index by index, both elements arrays that are deeply equal
// or values equal under the comparison tolerance. A pair of arrays already being compared
// further up counts as equal, so arrays that contain themselves compare without end.
bool Array_DeepEquals(ArrayRecord* a, ArrayRecord* b);

BuiltinTable Array_AccessBuiltins();
BuiltinTable Array_HigherOrderBuiltins();
