// What the struct views' getters and setters share: the element index they are called with,
// results, whole-array reads, and the checks of whole-list writes. A getter is called with
// args[0] the element index; a setter with args[0] the value and args[1] the index; the index
// is an int64 value, INT_MIN when the member is read or written whole. Internal to the
// sequences area.
#pragma once
#include <climits>
#include <cstdint>

#include "runtime/code/arguments.h"
#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/sequences/sequence_object.h"

namespace seqview {

#define SEQ_GETTER(fn) RValue& fn(CInstance* selfInstance, CInstance*, RValue& result, int, RValue** args)
#define SEQ_SETTER(fn) RValue& fn(CInstance* selfInstance, CInstance*, RValue& result, int, RValue** args)

template <class T>
T* Self(CInstance* self) {
  return static_cast<T*>(reinterpret_cast<TdObjectBase*>(self));
}

inline int32_t GetIndex(RValue** args) { return int32_t(args[0]->v64); }
inline int32_t SetIndex(RValue** args) { return int32_t(args[1]->v64); }

// A scalar property reached with an index: reported, true.
inline bool Indexed(int32_t index) {
  if (index == INT_MIN) return false;
  Error_Report("trying to index a property which is not an array");
  return true;
}

inline RValue& Real(RValue& r, double v) {
  RValue::FreeIfOwning(r);
  r.ConstructFromDouble(v);
  r.flags = 0;
  return r;
}
inline RValue& Int32(RValue& r, int32_t v) {
  RValue::FreeIfOwning(r);
  r.v64 = 0;
  r.v32 = v;
  r.flags = 0;
  r.kind = VALUE_INT32;
  return r;
}
inline RValue& Text(RValue& r, const char* text) {
  RValue::FreeIfOwning(r);
  RValue::InitString(r, text ? text : "");
  return r;
}
// The object, or the real -1 for none.
inline RValue& Object(RValue& r, TdObjectBase* obj) {
  if (!obj) return Real(r, -1);
  RValue::FreeIfOwning(r);
  r.ConstructFromObject(obj);
  r.flags = 0;
  return r;
}

// Replaces an owned text with a copy of the written value's (any kind converted); false,
// reported, with the old text kept, without memory for the copy.
inline bool ReplaceText(char*& field, RValue** args) {
  char* text = String_Duplicate(TdGS(args[0], 0));
  if (!text) {
    Error_Report("no memory for the text");
    return false;
  }
  MM_FREE(field);
  field = text;
  return true;
}

// A new array of n values, element i being what `element(i, &value)` constructs.
template <class F>
void BuildArray(RValue& r, int32_t n, F element) {
  ArrayRecord* rec = Array_CreateValue(r);
  if (!rec) return;
  ++rec->refCount;
  for (int32_t i = n - 1; i >= 0; --i) {
    RValue v;
    v.ConstructUndefined();
    element(i, &v);
    Array_SetElement(&r, &v, nullptr, i);
    RValue::FreeIfOwning(v);
  }
  --rec->refCount;
}
// A new array of n objects (null entries read as -1).
void ObjectArray(RValue& r, TdObjectBase* const* items, int32_t n);
// Reads an array-like property: the whole array (index INT_MIN) or element `index`, reporting
// "trying to access index %d from an array with %d elements" past its ends.
RValue& ArrayProperty(RValue& r, int32_t index, TdObjectBase* const* items, int32_t n);

// The array of a whole-list write to `property` ("tracks", "channels" ...): null when there is
// nothing to do (the value is no array, or has no record) or an error was reported (the write
// has an index; the array has elements but no storage, when `checkStorage`).
ArrayRecord* ListWrite(RValue** args, const char* property, bool checkStorage = true);
// The object of element i when it is one of `kind`, else null.
TdObjectBase* ElementOfKind(ArrayRecord* a, int32_t i, int32_t kind);

}  // namespace seqview
