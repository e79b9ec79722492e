// Script arrays: records, their collected holders, element access with growth and copy-on-write.
#include "runtime/core/array.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "runtime/core/error_report.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"

bool g_ArrayCopyOnWrite = true;
TdObjectBase* g_ArrayScope = nullptr;
ArrayIndexError g_ArrayIndexError = {};

namespace {
TdObjectBase* g_pendingWriteHolder = nullptr;

// Holder for a barrier when no object is being written into: the root-stack top, else the
// global object.
TdObjectBase* BarrierHolder() {
  TdObjectBase* h = GC_TopRoot();
  return h ? h : GC_GlobalObject();
}


// Makes `v` (already released) a new empty array value, with the barrier from `holder`; null,
// reported and with v undefined, when there is no memory for it.
ArrayRecord* MakeEmptyArray(RValue* v, TdObjectBase* holder) {
  ArrayRecord* rec = Array_CreateValue(*v);
  if (rec) GC_WriteBarrier(holder, rec->owner);
  return rec;
}

// Copy-on-write: a write through `value` from another array scope works on a private copy.
// False, reported and with the value as it was, when there is no memory for the copy.
bool CopyOnWrite(RValue* value, bool onlyWhenShared) {
  ArrayRecord* rec = value->pArray;
  if (!g_ArrayCopyOnWrite || !rec || rec->cowScope == g_ArrayScope) return true;
  if (onlyWhenShared && rec->refCount == 1) return true;
  ArrayRecord* copy = Array_CopyRange(rec, g_ArrayScope, 0, 0x7FFFFFFF);
  if (!copy) {
    Error_Report("no memory for a copy of an array of %d elements", rec->length);
    return false;
  }
  value->pArray = copy;
  GC_WriteBarrier(BarrierHolder(), copy->owner);
  return true;
}
}  // namespace

bool Array_Grow(ArrayRecord* rec, int64_t newLength) {
  const int32_t old = rec->length;
  if (newLength <= old) return true;
  if (newLength > INT32_MAX) return false;
  const size_t need = sizeof(RValue) * size_t(newLength);
  if (MemoryManager_BlockSize(rec->items) < need) {
    // Room for half as many again as the array holds, so a run of appends reallocates a
    // logarithmic number of times instead of once per element.
    int64_t capacity = std::max<int64_t>(newLength, std::min<int64_t>(int64_t(old) + old / 2, INT32_MAX));
    void* p = MM_REALLOC(rec->items, sizeof(RValue) * size_t(capacity));
    if (!p) return false;
    rec->items = static_cast<RValue*>(p);
  }
  // Grown elements read as real 0 (the block may hold old bytes past the length).
  memset(static_cast<void*>(rec->items + old), 0, sizeof(RValue) * size_t(newLength - old));
  rec->length = int32_t(newLength);
  return true;
}

void ArrayIndexError_Set(int32_t index, int32_t length) {
  g_ArrayIndexError = ArrayIndexError{true, index, 0, length, -1};
}
void ArrayIndexError_Clear() { g_ArrayIndexError = ArrayIndexError{}; }
TdObjectBase* Array_PendingWriteHolder() { return g_pendingWriteHolder; }

// ---- GCArrayThing ----------------------------------------------------------------------------------
GCArrayThing::GCArrayThing() : TdObjectBase(0, VALUE_UNSET) {
  record = new ArrayRecord;
  GC_RegisterNewObject(this);
  objectKind = OBJECT_KIND_ARRAY;
}

GCArrayThing::~GCArrayThing() {
  if (record) {
    for (int32_t i = 0; i < record->length; ++i) {
      RValue::FreeIfOwning(record->items[i]);
      record->items[i].ConstructUndefined();
    }
    MM_FREE(record->items);
    delete record;
    record = nullptr;
  }
}

void GCArrayThing::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  if (record)
    for (int32_t i = 0; i < record->length; ++i) visitor.Value(record->items[i]);
}

bool GCArrayThing::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  if (record)
    for (int32_t i = 0; i < record->length; ++i) GC_MarkValue(&record->items[i], this);
  return true;
}

void GCArrayThing::Free(bool recycle) {
  PreFree();
  FreeMembers(recycle, nullptr);
  delete this;
}

void GCArrayThing::FreeOnGCThread(bool recycle, GCDeferralList* list) {
  FreeMembers(recycle, list);
  if (record) {
    for (int32_t i = 0; i < record->length; ++i) {
      RValue& e = record->items[i];
      uint32_t k = e.Kind();
      if (list && (k == VALUE_STRING || k == VALUE_ARRAY)) {
        list->PushValue(&e, 0);  // the items stay allocated until the holder is deleted
      } else {
        RValue::FreeIfOwning(e);
        e.ConstructUndefined();
      }
    }
    record->length = 0;
  }
  if (list) list->PushObject(this);
  else delete this;
}

// ---- creation and copying --------------------------------------------------------------------------
ArrayRecord* Array_Create() {
  auto* holder = new GCArrayThing();
  // Without its record the holder is garbage the collector frees (its code allows for none).
  if (!holder || !holder->record) return nullptr;
  ArrayRecord* rec = holder->record;
  rec->owner = holder;
  rec->length = 0;
  if (g_ArrayCopyOnWrite) {
    rec->refCount = 1;
    rec->cowScope = nullptr;
  }
  return rec;
}

ArrayRecord* Array_CreateValue(RValue& v) {
  RValue::FreeIfOwning(v);
  ArrayRecord* rec = Array_Create();
  if (!rec) {
    v.ConstructUndefined();
    Error_Report("no memory for an array");
    return nullptr;
  }
  RValue_InitArray(v, rec);
  return rec;
}

ArrayRecord* Array_CopyRange(ArrayRecord* source, TdObjectBase* scope, int32_t start, int32_t count) {
  if (!source) return nullptr;
  ArrayRecord* rec = Array_Create();
  if (!rec) return nullptr;
  rec->cowScope = scope;
  if (count == 0x7FFFFFFF) count = source->length;
  // The range is clamped to the source so that a bad start or count never reads past it.
  if (start < 0) start = 0;
  if (start > source->length) start = source->length;
  if (count < 0) count = 0;
  if (count > source->length - start) count = source->length - start;
  if (count > 0) {
    rec->items = static_cast<RValue*>(MM_ALLOC(sizeof(RValue) * size_t(count), true));
    if (!rec->items) return nullptr;  // the new holder is garbage; the source is as it was
    rec->length = count;
    GC_PushRoot(rec->owner);
    for (int32_t i = 0; i < count; ++i) rec->items[i].CopyConstruct(source->items[start + i]);
    GC_PopRoots(1);
  }
  if (g_ArrayCopyOnWrite) --source->refCount;
  return rec;
}

// ---- element access --------------------------------------------------------------------------------
RValue* Array_WriteRef(RValue* value, int32_t index) {
  ArrayRecord* rec;
  if (value->Kind() != VALUE_ARRAY || !value->pArray) {
    RValue::FreeIfOwning(*value);
    rec = MakeEmptyArray(value, BarrierHolder());
    if (!rec) return nullptr;
    rec->cowScope = g_ArrayScope;
  } else {
    if (!CopyOnWrite(value, true)) return nullptr;
    rec = value->pArray;
  }
  if (rec->flags & ARRAY_FLAG_IMMUTABLE) {
    Error_Report("Unable to write to immutable array");
    return nullptr;
  }
  if (index >= rec->length && !Array_Grow(rec, int64_t(index) + 1)) {
    Error_Report("no memory for an array of %lld elements", (long long)index + 1);
    return nullptr;
  }
  if (index < 0) return nullptr;
  return &rec->items[index];
}

RValue* RValue_ArrayWriteRefSlow(RValue* value, int32_t index) {
  RValue* e = Array_WriteRef(value, index);
  if (!e) {
    // A negative index gives no element; storing through it would write outside the array.
    if (index < 0) {
      int32_t len = (value->Kind() == VALUE_ARRAY && value->pArray) ? value->pArray->length : 0;
      Error_Report("Variable Index [%d] out of range [%d]", index, len);
    }
    return nullptr;
  }
  GC_PushRoot(value->pArray->owner);
  return e;
}

void RValue_ArrayStore(RValue* value, int32_t index, const RValue& newValue) {
  // The new value may live inside this very array, whose items can move when it grows.
  RValue copy;
  copy.ConstructUndefined();
  copy.CopyConstruct(newValue);
  RValue* e = RValue_ArrayWriteRef(value, index);
  if (!e) {
    RValue::FreeIfOwning(copy);
    return;
  }
  RValue::Assign(*e, copy);
  GC_PopRoots(1);
  RValue::FreeIfOwning(copy);
}

RValue* Array_ReadRef(RValue* value, int32_t index) {
  if (value->Kind() != VALUE_ARRAY) {
    if (value->Kind() == VALUE_UNSET) Error_Report("ARRAY argument is unset");
    return nullptr;
  }
  ArrayRecord* rec = value->pArray;
  if (!rec || index < 0 || index >= rec->length) return nullptr;
  return &rec->items[index];
}

RValue* RValue_ArrayElementRefSlow(RValue* value, int32_t index) {
  if (value->Kind() == VALUE_ARRAY && value->pArray) {
    ArrayRecord* rec = value->pArray;
    if (index >= 0 && index < rec->length) return &rec->items[index];
    Error_Report("index out of bounds request %d maximum size is %d", index, rec->length);
    return nullptr;
  }
  Error_Report("trying to index variable that is not an array");
  return value;
}

void Array_SetElement(RValue* arrayValue, RValue* newValue, TdObjectBase* self, int32_t index) {
  ArrayRecord* rec = arrayValue->pArray;
  if (!rec) return;
  if (rec->flags & ARRAY_FLAG_IMMUTABLE) {
    Error_Report("Unable to write to immutable array");
    return;
  }
  if (index >= rec->length) {
    RValue* oldItems = rec->items;
    int32_t oldLength = rec->length;
    if (!Array_Grow(rec, int64_t(index) + 1)) {
      Error_Report("no memory for an array of %lld elements", (long long)index + 1);
      return;
    }
    if (oldItems && newValue >= oldItems && newValue < oldItems + oldLength)
      newValue = rec->items + (newValue - oldItems);
  }
  if (index < 0) {
    ArrayIndexError_Set(index, rec->length);
    return;
  }
  GC_PushRoot(rec->owner);
  RValue_SetWithProperty(&rec->items[index], newValue, self, index);
  GC_PopRoots(1);
}

void Variable_WriteIndexed(RValue* slot, RValue* newValue, TdObjectBase* self, int32_t index) {
  if (!slot) {
    Error_Report("no memory for a variable");
    return;
  }
  const bool isArray = slot->Kind() == VALUE_ARRAY;
  if ((!isArray && index == kNoIndex) || Property_Is(*slot)) {
    RValue_SetWithProperty(slot, newValue, self, index);
    return;
  }
  if (isArray && index == kNoIndex) {
    if (newValue->Kind() == VALUE_ARRAY && newValue->pArray && !newValue->pArray->cowScope)
      newValue->pArray->cowScope = g_ArrayScope;
    if (slot != newValue) RValue::Assign(*slot, *newValue);
    return;
  }
  // The new value may be the slot itself, which is about to be replaced by an array.
  RValue held;
  held.ConstructUndefined();
  if (newValue == slot) {
    held.CopyConstruct(*slot);
    newValue = &held;
  }
  bool made;
  if (isArray) {
    made = slot->pArray ? CopyOnWrite(slot, true) : MakeEmptyArray(slot, GC_TopRoot()) != nullptr;
  } else {
    RValue::FreeIfOwning(*slot);
    made = MakeEmptyArray(slot, GC_TopRoot()) != nullptr;
  }
  if (!made) {
    RValue::FreeIfOwning(held);
    return;
  }
  ArrayRecord* rec = slot->pArray;
  if (!rec->cowScope) rec->cowScope = g_ArrayScope;
  Array_SetElement(slot, newValue, self, index);
  RValue::FreeIfOwning(held);
}

bool Variable_ReadIndexed(RValue* out, RValue* value, TdObjectBase* self, int32_t index,
                          bool forWrite, bool grow) {
  if (!value) {
    Error_Report("no memory for a variable");
    return false;
  }
  if (index == kNoIndex) {
    if (Property_Is(*value)) {
      RValue_GetWithProperty(out, value, self, kNoIndex);
    } else {
      if (g_ArrayCopyOnWrite && value->Kind() == VALUE_ARRAY && value->pArray && !value->pArray->cowScope)
        value->pArray->cowScope = g_ArrayScope;
      RValue::Assign(*out, *value);
    }
    return true;
  }
  if (value->Kind() != VALUE_ARRAY) {
    if (!forWrite) {
      if (Property_Is(*value)) {
        RValue_GetWithProperty(out, value, self, index);
      } else {
        Error_Report("trying to index a variable which is not an array");
        RValue::Assign(*out, *value);
      }
      return true;
    }
    RValue::FreeIfOwning(*value);
    if (!MakeEmptyArray(value, GC_TopRoot())) return false;
  }
  ArrayRecord* rec = value->pArray;
  if (!rec) {
    if (!forWrite) {
      ArrayIndexError_Set(index, 0);
      RValue::FreeIfOwning(*out);
      out->ConstructFromDouble(0.0);
      out->flags = 0;
      return false;
    }
    rec = MakeEmptyArray(value, GC_TopRoot());
    if (!rec) return false;
  }
  if (!rec->cowScope) rec->cowScope = g_ArrayScope;
  if (index >= 0 && forWrite && grow) {
    if (index >= rec->length && !Array_Grow(rec, int64_t(index) + 1)) {
      Error_Report("no memory for an array of %lld elements", (long long)index + 1);
      return false;
    }
    if (!CopyOnWrite(value, false)) return false;
    rec = value->pArray;
  }
  if (index >= 0 && index < rec->length) {
    RValue* e = &rec->items[index];
    if (!forWrite) {
      if (Property_Is(*e)) RValue_GetWithProperty(out, e, self, index);
      else RValue::Assign(*out, *e);
      return true;
    }
    if (e->Kind() != VALUE_ARRAY) {
      RValue::FreeIfOwning(*e);
      if (!MakeEmptyArray(e, rec->owner)) return false;
    }
    RValue::FreeIfOwning(*out);
    out->ptr = e;
    out->flags = 0;
    out->kind = VALUE_PTR;
    g_pendingWriteHolder = rec->owner;
    return true;
  }
  ArrayIndexError_Set(index, rec->length);
  RValue::FreeIfOwning(*out);
  out->ConstructFromDouble(0.0);
  out->flags = 0;
  return false;
}
