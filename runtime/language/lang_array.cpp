// Stand-in arrays until the runtime core's arrays are merged: records with the core's field
// layout (owner, items, scope, reference count, flags, length), kept until process exit
// because there is no collector to free them.
#include "runtime/language/lang_array.h"

#include <vector>

#include "runtime/core/memory.h"

namespace {
struct StandInArray {
  void* owner;
  RValue* items;
  void* cowScope;
  int32_t refCount;
  int32_t flags;
  int32_t length;
};

struct StandInHeap {
  std::vector<StandInArray*> all;
  ~StandInHeap() {
    for (StandInArray* a : all) {
      for (int32_t i = 0; i < a->length; ++i) RValue::FreeIfOwning(a->items[i]);
      MM_FREE(a->items);
      MM_FREE(a);
    }
  }
};
StandInHeap& Heap() {
  static StandInHeap heap;
  return heap;
}
inline StandInArray* Rec(const ArrayRecord* a) {
  return reinterpret_cast<StandInArray*>(const_cast<ArrayRecord*>(a));
}
}  // namespace

int32_t LangArray_Length(const ArrayRecord* a) { return a ? Rec(a)->length : 0; }

RValue* LangArray_At(ArrayRecord* a, int32_t i) { return &Rec(a)->items[i]; }

ArrayRecord* LangArray_New(RValue& out, int32_t length) {
  auto* a = static_cast<StandInArray*>(MM_ALLOC(sizeof(StandInArray), true));
  a->refCount = 1;
  a->length = length;
  if (length > 0) {
    a->items = static_cast<RValue*>(MM_ALLOC(sizeof(RValue) * uint64_t(length), true));
    for (int32_t i = 0; i < length; ++i) a->items[i].ConstructUndefined();
  }
  Heap().all.push_back(a);
  RValue::FreeIfOwning(out);
  out.pArray = reinterpret_cast<ArrayRecord*>(a);
  out.flags = 0;
  out.kind = VALUE_ARRAY;
  return reinterpret_cast<ArrayRecord*>(a);
}
