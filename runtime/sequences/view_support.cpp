#include "runtime/sequences/view_support.h"

namespace seqview {

void ObjectArray(RValue& r, TdObjectBase* const* items, int32_t n) {
  RValue::FreeIfOwning(r);
  ArrayRecord* rec = Array_Create();
  ++rec->refCount;
  RValue_InitArray(r, rec);
  for (int32_t i = n - 1; i >= 0; --i) {
    RValue v;
    if (items[i]) v.ConstructFromObject(items[i]);
    else v.ConstructFromDouble(-1);
    v.flags = 0;
    Array_SetElement(&r, &v, nullptr, i);
  }
  --rec->refCount;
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

ArrayRecord* ListArray(const RValue& v, const char* invalidArray, bool* ok) {
  *ok = true;
  if (v.Kind() != VALUE_ARRAY || !v.pArray) return nullptr;
  ArrayRecord* a = v.pArray;
  if (a->length > 0 && !a->items) {
    if (invalidArray) {
      *ok = false;
      Error_Report("%s", invalidArray);
    }
    return nullptr;
  }
  return a;
}

TdObjectBase* ElementOfKind(ArrayRecord* a, int32_t i, int32_t kind) {
  const RValue& e = a->items[i];
  if (e.Kind() != VALUE_OBJECT || !e.pObj || e.pObj->objectKind != kind) return nullptr;
  return e.pObj;
}

}  // namespace seqview
