// Script arrays: growable arrays of values held by a collected GCArrayThing, with an optional
// copy-on-write rule between array scopes.
#pragma once
#include <climits>
#include <cstdint>

#include "runtime/core/objects/object.h"

class GCArrayThing;

struct ArrayRecord {
  GCArrayThing* owner;
  RValue* items;
  TdObjectBase* cowScope;
  int32_t refCount;
  int32_t flags;  // bit 0: immutable
  int32_t length;

  SW_ENGINE_ALLOC

  RValue* ElementAt(int32_t i) { return &items[i]; }
  int32_t Length() const { return length; }
};

constexpr int32_t ARRAY_FLAG_IMMUTABLE = 1;
constexpr int32_t kNoIndex = INT_MIN;  // "the whole variable"

class GCArrayThing : public TdObjectBase {
 public:
  ArrayRecord* record = nullptr;

  GCArrayThing();
  ~GCArrayThing() override;
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
  void Free(bool recycle) override;
  void FreeOnGCThread(bool recycle, GCDeferralList* list) override;
};

// Copy-on-write switch (on until the game's options say otherwise) and the current array scope.
extern bool g_ArrayCopyOnWrite;
extern TdObjectBase* g_ArrayScope;

// The deferred index error that the caller knowing the variable reports.
struct ArrayIndexError {
  bool pending;
  int32_t index;
  int32_t index2;
  int32_t length;
  int32_t length2;
};
extern ArrayIndexError g_ArrayIndexError;
void ArrayIndexError_Set(int32_t index, int32_t length);
void ArrayIndexError_Clear();

// A new empty array; null when the memory manager has no block for it (as Array_CopyRange).
ArrayRecord* Array_Create();
// Makes v (what it held released) a new empty array value; null, reported ("no memory for an
// array") and with v undefined, when there is no memory for it.
ArrayRecord* Array_CreateValue(RValue& v);
// Lengthens the array to newLength elements, the new ones real 0. The storage grows to half as
// many again as the array held when it must grow at all. False, with nothing changed, when the
// length cannot be held (past INT32_MAX elements, or no memory).
bool Array_Grow(ArrayRecord* rec, int64_t newLength);
ArrayRecord* Array_CopyRange(ArrayRecord* source, TdObjectBase* scope, int32_t start, int32_t count);
// The element to write (the array made, copied or grown as needed); null, reported, when it
// cannot be had (an immutable array, no memory).
RValue* Array_WriteRef(RValue* value, int32_t index);
RValue* Array_ReadRef(RValue* value, int32_t index);
void Array_SetElement(RValue* arrayValue, RValue* newValue, TdObjectBase* self, int32_t index);
// (A null slot or value, a member that could not be made, reports "no memory for a variable".)
bool Variable_ReadIndexed(RValue* out, RValue* value, TdObjectBase* self, int32_t index,
                          bool forWrite, bool grow);
void Variable_WriteIndexed(RValue* slot, RValue* newValue, TdObjectBase* self, int32_t index);
// Holder of the element pointer handed out by the last write-mode Variable_ReadIndexed.
TdObjectBase* Array_PendingWriteHolder();

// Element access of generated code. ArrayWriteRef pushes the array's holder on the root stack
// (the caller pops it after the store); a negative index reports
// "Variable Index [%d] out of range [%d]" and returns null with nothing pushed.
RValue* RValue_ArrayWriteRefSlow(RValue* value, int32_t index);
RValue* RValue_ArrayElementRefSlow(RValue* value, int32_t index);
void GC_PushRoot(TdObjectBase* obj);

// Fast paths: an element inside an array that needs no copy, growth or error.
inline RValue* RValue_ArrayWriteRef(RValue* value, int32_t index) {
  if (value->kind == VALUE_ARRAY) {
    ArrayRecord* rec = value->pArray;
    if (rec && uint32_t(index) < uint32_t(rec->length) && !(rec->flags & ARRAY_FLAG_IMMUTABLE) &&
        (!g_ArrayCopyOnWrite || rec->cowScope == g_ArrayScope || rec->refCount == 1)) {
      GC_PushRoot(reinterpret_cast<TdObjectBase*>(rec->owner));
      return &rec->items[index];
    }
  }
  return RValue_ArrayWriteRefSlow(value, index);
}
inline RValue* RValue_ArrayElementRef(RValue* value, int32_t index) {
  if (value->kind == VALUE_ARRAY) {
    ArrayRecord* rec = value->pArray;
    if (rec && uint32_t(index) < uint32_t(rec->length)) return &rec->items[index];
  }
  return RValue_ArrayElementRefSlow(value, index);
}
// Stores `newValue` at value[index] the way generated code does (write ref, store, pop).
void RValue_ArrayStore(RValue* value, int32_t index, const RValue& newValue);

// Makes `v` an array value over `record` (the caller has released what v held).
inline void RValue_InitArray(RValue& v, ArrayRecord* record) {
  v.pArray = record;
  v.flags = 0;
  v.kind = VALUE_ARRAY;
}
