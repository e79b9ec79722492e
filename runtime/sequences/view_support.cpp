/*
 * Builds and checks the array values that struct-view getters and setters exchange with scripts.
 * On reads, ArrayProperty picks between a whole array and one element.
 */
#include "runtime/sequences/view_support.h"

namespace seqview {

void ObjectArray(RValue& r, TdObjectBase* const* items, int32_t n) {
  BuildArray(r, n, [items](int32_t i, RValue* v) {
    // A null entry becomes the real -1, as Object gives for a single element, so both read forms
    // agree.
    if (items[i]) v->ConstructFromObject(items[i]);
    else v->ConstructFromDouble(-1);
    v->flags = 0;
  });
}

RValue& ArrayProperty(RValue& r, int32_t index, TdObjectBase* const* items, int32_t n) {
  if (index == INT_MIN) {
    ObjectArray(r, items, n);
    return r;
  }
  if (index < 0 || index >= n) {
    Error_Report("trying to access index %d from an array with %d elements", index, n);
    return r;
  }
  return Object(r, items[index]);
}

ArrayRecord* ListWrite(RValue** args, const char* property, bool checkStorage) {
  if (SetIndex(args) != INT_MIN) {
    Error_Report("Can't currently set an individual element of the %s property", property);
    return nullptr;
  }
  const RValue& v = *args[0];
  if (v.Kind() != VALUE_ARRAY || !v.pArray) return nullptr;
  ArrayRecord* a = v.pArray;
  // An empty array passes even without storage, since there is no element to read.
  if (a->length > 0 && !a->items) {
    if (checkStorage) Error_Report("Invalid array passed to %s property", property);
    return nullptr;
  }
  return a;
}

// The caller keeps i inside the record ListWrite returned; nothing here checks it.
TdObjectBase* ElementOfKind(ArrayRecord* a, int32_t i, int32_t kind) {
  const RValue& e = a->items[i];
  if (e.Kind() != VALUE_OBJECT || !e.pObj || e.pObj->objectKind != kind) return nullptr;
  return e.pObj;
}

}  // namespace seqview
