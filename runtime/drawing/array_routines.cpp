/*
 * Creates script arrays and appends to them, checking each growth or creation before any slot is
 * written. The value form of append passes its record on to the record form, and both filling
 * routines start from Array_CreateOfLength and leave the result undefined when that fails.
 */
#include "runtime/drawing/array_routines.h"

#include "runtime/core/objects/object_services.h"

void Array_AppendValueToRecord(ArrayRecord* record, const RValue& value) {
  if (!record) return;
  // The old length is the index of the new slot: a record of 3 items grows to 4 and items[3] is
  // filled.
  const int32_t n = record->length;
  // The sum is widened to 64 bits first, so a length at the int32 limit cannot overflow before
  // Array_Grow sees it.
  if (!Array_Grow(record, int64_t(n) + 1)) return;
  RValue& slot = record->items[n];
  slot.ConstructUndefined();
  GCRootScope holder(reinterpret_cast<TdObjectBase*>(record->owner));
  slot.CopyConstruct(value);
}

void Array_AppendValue(RValue* array, const RValue& value) {
  if (array && array->Kind() == VALUE_ARRAY) Array_AppendValueToRecord(array->pArray, value);
}

int32_t Array_GetLengthOrMinusOne(const RValue& value) {
  return value.Kind() == VALUE_ARRAY && value.pArray ? value.pArray->length : -1;
}

bool Array_CreateOfLength(RValue& result, int32_t n) {
  RValue::FreeIfOwning(result);
  result.ConstructUndefined();
  Objects().createArray(&result, n);
  // Success is judged by the length that is really there. Even n = 0 needs an array, because
  // anything else gives -1, which is below 0.
  if (Array_GetLengthOrMinusOne(result) >= n) return true;
  RValue::FreeIfOwning(result);
  result.ConstructUndefined();
  return false;
}

void Array_CreateReals(RValue& result, int32_t n, const double* values) {
  if (!Array_CreateOfLength(result, n)) return;
  for (int32_t i = 0; i < n; ++i) result.pArray->items[i].SetReal(values[i]);
}

void Array_CreateMixed(RValue& result, int32_t n, const double* reals, const char* const* texts) {
  if (!Array_CreateOfLength(result, n)) return;
  for (int32_t i = 0; i < n; ++i) {
    RValue& item = result.pArray->items[i];
    if (texts[i]) RValue::SetString(item, texts[i]);
    else item.SetReal(reals[i]);
  }
}
