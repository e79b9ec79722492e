// Array access builtins: creation and length, element get and set with the pre/post forms
// compiled code uses for ++/-- and compound assignments, the 2-D forms, push, pop, shift,
// insert, delete, resize, copy and deep equality.
//
// Builtins that change an array change the record the argument holds (no copy-on-write copy;
// the immutable flag is the only guard), so every value sharing the record sees the change.
#include "runtime/language/array_builtins.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/code/error.h"
#include "runtime/code/methods.h"
#include "runtime/core/convert.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/value_ops.h"
#include "runtime/language/scoped_value.h"

namespace {

#define ARRAY_FN(name) \
  void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)



// Array_CurrentOwner held at a scope for the length of a write, however the write ends.
struct CurrentOwnerScope {
  TdObjectBase* saved;
  explicit CurrentOwnerScope(TdObjectBase* scope) : saved(g_ArrayScope) { g_ArrayScope = scope; }
  ~CurrentOwnerScope() { g_ArrayScope = saved; }
  CurrentOwnerScope(const CurrentOwnerScope&) = delete;
  CurrentOwnerScope& operator=(const CurrentOwnerScope&) = delete;
};

// Argument 0 of the get and set builtins: a pointer value stands for the value it points at
// (what a by-reference array_get hands out).
RValue* Followed(RValue* v) {
  if (v->Kind() == VALUE_PTR && v->ptr) return static_cast<RValue*>(v->ptr);
  return v;
}

// Bytes left behind by a block move: cleared to real 0 without releasing (their references
// moved with the block).
inline void ClearMoved(RValue* from, int32_t n) {
  if (n > 0) memset(static_cast<void*>(from), 0, sizeof(RValue) * size_t(n));
}

// Gives storage back after elements were removed from an array of oldLength elements. Small
// removals keep the block (a loop of pops stays linear); the block shrinks once at most half of
// it is used, and goes when the array is empty.
void ShrinkStorage(ArrayRecord* rec, int32_t oldLength) {
  if (rec->length == 0) {
    MM_FREE(rec->items);
    rec->items = nullptr;
  } else if (rec->length <= oldLength / 2) {
    if (void* p = MM_REALLOC(rec->items, sizeof(RValue) * size_t(rec->length)))
      rec->items = static_cast<RValue*>(p);
  }
}

// Indices are int32; a write at INT32_MAX would need a length the record cannot hold.
inline bool IndexCanGrowTo(int64_t index) { return index < INT32_MAX; }

// ---- creation and measuring ------------------------------------------------------------------

ARRAY_FN(F_ArrayCreate) {
  ArrayRecord* rec = Array_NewResult(result);
  if (!rec) return;
  if (argc < 1) return;
  int32_t n = TdGI32(args, 0);
  if (n <= 0) return;
  Array_SetLength(rec, n);
  if (argc < 2 || rec->length != n) return;
  // Copies of the value: strings counted, arrays and structs shared.
  GCRootScope root(rec->owner);
  for (int32_t i = n - 1; i >= 0; --i) RValue::Assign(rec->items[i], args[1]);
}

ARRAY_FN(F_ArrayCreateExt) {
  if (!Array_NewResult(result)) return;
  if (argc < 2) return;
  RValue* fn = Arg_GetCallable(args, 1, self, other);
  if (!fn) return;
  int32_t n = TdGI32(args, 0);
  if (n <= 0) return;
  Array_SetLength(result.pArray, n);
  ScopedValue ret;
  for (int32_t i = 0; i < n && i < result.pArray->length; ++i) {
    RValue index;
    index.ConstructFromDouble(double(i));
    index.flags = 0;
    ret.v.SetUndefined();
    Code_CallValue(self, other, &ret.v, fn, 1, &index);
    Array_SetElement(&result, &ret.v, nullptr, i);
  }
}

ARRAY_FN(F_ArrayLength) {
  double n = 0;
  if (argc > 0 && args[0].Kind() == VALUE_ARRAY && args[0].pArray) n = args[0].pArray->length;
  Builtin_ResultReal(result, n);
}

ARRAY_FN(F_ArrayLength2D) {
  Builtin_ResultReal(result, 0);
  if (argc < 2 || args[0].Kind() != VALUE_ARRAY || !args[0].pArray) return;
  ArrayRecord* rec = args[0].pArray;
  int32_t n = TdGI32(args, 1);
  if (n < 0 || n >= rec->length) return;
  const RValue& row = rec->items[n];
  if (row.Kind() == VALUE_ARRAY && row.pArray) Builtin_ResultReal(result, row.pArray->length);
}

ARRAY_FN(F_ArrayHeight2D) {
  double n = 0;
  if (argc == 1 && args[0].Kind() == VALUE_ARRAY && args[0].pArray) n = args[0].pArray->length;
  Builtin_ResultReal(result, n);
}

// ---- element get and set -----------------------------------------------------------------------

// Reports the pending range error of the last element access with `format` (index, length).
bool ReportRangeError(const char* format) {
  if (!g_ArrayIndexError.pending) return false;
  ArrayIndexError e = g_ArrayIndexError;
  ArrayIndexError_Clear();
  Error_Report(format, e.index, e.length);
  return true;
}

ARRAY_FN(F_ArrayGet) {
  RValue* a = argc > 0 ? Followed(&args[0]) : nullptr;
  if (!a || a->Kind() != VALUE_ARRAY) {
    uint32_t k = a ? a->kind : VALUE_UNDEFINED;
    Error_Report("array_get :: argument 0 is not an array %d(%08x)", int32_t(k), k);
    return;
  }
  if (!a->pArray || argc < 2) {
    Error_Report("array_get :: takes 2 arguments");
    return;
  }
  int32_t index = TdGI32(args, 1);
  bool byReference = argc > 2 && TdGB(args, 2);
  ArrayIndexError_Clear();
  Variable_ReadIndexed(&result, a, nullptr, index, byReference, false);
  ReportRangeError("array_get :: Index [%d] out of range [%d]");
}

enum SetForm { SET_PLAIN, SET_PRE, SET_POST };

// array_set, array_set_pre, array_set_post.
void SetElement(const char* name, SetForm form, RValue& result, CInstance* self, int argc,
                RValue* args) {
  RValue* a = argc > 0 ? Followed(&args[0]) : nullptr;
  bool isArray = a && a->Kind() == VALUE_ARRAY;
  if (argc != 3 || !isArray || !a->pArray) {
    if (isArray) Error_Report("%s :: takes 3 arguments", name);
    else Error_Report("%s :: argument 0 is not an array", name);
    return;
  }
  int32_t index = TdGI32(args, 1);
  char rangeFormat[96];
  snprintf(rangeFormat, sizeof rangeFormat, "%s :: variable Index [%%d] out of range [%%d]", name);
  if (!IndexCanGrowTo(index)) {
    Error_Report(rangeFormat, index, a->pArray->length);
    return;
  }
  if (form == SET_POST) {
    ArrayIndexError_Clear();
    Variable_ReadIndexed(&result, a, nullptr, index, false, false);
    if (ReportRangeError(rangeFormat)) return;
  }
  ArrayIndexError_Clear();
  Array_SetElement(a, &args[2], Array_SelfScope(self), index);
  if (ReportRangeError(rangeFormat)) return;
  if (form == SET_PRE) RValue::Assign(result, args[2]);
}

ARRAY_FN(F_ArraySet) { SetElement("array_set", SET_PLAIN, result, self, argc, args); }
ARRAY_FN(F_ArraySetPre) { SetElement("array_set_pre", SET_PRE, result, self, argc, args); }
ARRAY_FN(F_ArraySetPost) { SetElement("array_set_post", SET_POST, result, self, argc, args); }

ARRAY_FN(F_ArrayGet2D) {
  RValue* a = argc > 0 ? Followed(&args[0]) : nullptr;
  if (!a || a->Kind() != VALUE_ARRAY) {
    Error_Report("array_get_2D :: argument 0 is not an array");
    return;
  }
  if (argc != 3) {
    Error_Report("array_get_2D :: takes 3 arguments");
    return;
  }
  int32_t row = TdGI32(args, 1);
  int32_t column = TdGI32(args, 2);
  CurrentOwnerScope owner(a->pArray ? a->pArray->cowScope : g_ArrayScope);
  ScopedValue rowValue;
  ArrayIndexError_Clear();
  Variable_ReadIndexed(&rowValue.v, a, nullptr, row, false, false);
  ArrayIndexError_Clear();
  if (rowValue.v.Kind() != VALUE_ARRAY) {
    Error_Report("array_get_2D :: first referenced entry is not an array");
    return;
  }
  Variable_ReadIndexed(&result, &rowValue.v, nullptr, column, false, false);
  ReportRangeError("array_get_2d :: variable Index [%d] out of range [%d]");
}

struct Set2DNames {
  const char* countOrType;  // prefix of the argument-count and argument-type messages
  const char* entry;        // prefix of the row message
};

// array_set_2D, array_set_2D_pre, array_set_2D_post.
void SetElement2D(const Set2DNames& names, SetForm form, RValue& result, CInstance* self,
                  int argc, RValue* args) {
  RValue* a = argc > 0 ? Followed(&args[0]) : nullptr;
  bool isArray = a && a->Kind() == VALUE_ARRAY;
  // The plain form checks the count first, whatever argument 0 is.
  if (form == SET_PLAIN && argc != 4) {
    Error_Report("%s :: takes 4 arguments", names.countOrType);
    return;
  }
  if (!isArray) {
    Error_Report("%s :: argument 0 is not an array", names.countOrType);
    return;
  }
  if (argc != 4) {
    Error_Report("%s :: takes 4 arguments", names.countOrType);
    return;
  }
  int32_t row = TdGI32(args, 1);
  int32_t column = TdGI32(args, 2);
  char rangeFormat[96];
  snprintf(rangeFormat, sizeof rangeFormat, "%s :: variable Index [%%d] out of range [%%d]",
           names.countOrType);
  if (a->pArray && (a->pArray->flags & ARRAY_FLAG_IMMUTABLE)) {
    Error_Report("Unable to write to immutable array");
    return;
  }
  if (!IndexCanGrowTo(row) || !IndexCanGrowTo(column)) {
    Error_Report(rangeFormat, IndexCanGrowTo(row) ? column : row, 0);
    return;
  }
  CurrentOwnerScope owner(a->pArray ? a->pArray->cowScope : g_ArrayScope);
  // The row by reference: a missing or non-array row becomes a new array, the outer array
  // grows as needed.
  ScopedValue reference;
  ArrayIndexError_Clear();
  Variable_ReadIndexed(&reference.v, a, nullptr, row, true, true);
  ArrayIndexError_Clear();
  RValue* rowValue = reference.v.Kind() == VALUE_PTR ? static_cast<RValue*>(reference.v.ptr) : nullptr;
  if (!rowValue || rowValue->Kind() != VALUE_ARRAY) {
    Error_Report("%s :: first referenced entry is not an array", names.entry);
    return;
  }
  if (form == SET_POST) {
    Variable_ReadIndexed(&result, rowValue, nullptr, column, false, false);
    if (ReportRangeError(rangeFormat)) return;
  }
  Array_SetElement(rowValue, &args[3], Array_SelfScope(self), column);
  if (ReportRangeError(rangeFormat)) return;
  if (form == SET_PRE) RValue::Assign(result, args[3]);
}

ARRAY_FN(F_ArraySet2D) {
  SetElement2D({"array_set_2d", "array_set_2D"}, SET_PLAIN, result, self, argc, args);
}
ARRAY_FN(F_ArraySet2DPre) {
  SetElement2D({"array_set_2d_pre", "array_set_2D_pre"}, SET_PRE, result, self, argc, args);
}
ARRAY_FN(F_ArraySet2DPost) {
  SetElement2D({"array_set_2d_post", "array_set_2D_post"}, SET_POST, result, self, argc, args);
}

// ---- reshaping --------------------------------------------------------------------------------

ARRAY_FN(F_ArrayPush) {
  if (argc < 1) return;
  ArrayRecord* rec = Arg_GetArray(args, 0, true);
  if (!rec || argc < 2) return;
  int32_t length = rec->length;
  if (!IndexCanGrowTo(int64_t(length) + argc - 2)) {
    Error_Report("array_push :: variable Index [%d] out of range [%d]", length, length);
    return;
  }
  CurrentOwnerScope owner(rec->cowScope);
  // The last value first, so the storage grows once.
  for (int i = argc - 1; i >= 1; --i) Array_SetElement(&args[0], &args[i], Array_SelfScope(self), length + i - 1);
}

// Moves the element out of its slot into result (the reference goes with it).
void MoveOut(RValue& result, RValue& slot) {
  RValue::FreeIfOwning(result);
  memcpy(static_cast<void*>(&result), &slot, sizeof(RValue));
  slot.ConstructUndefined();
}

ARRAY_FN(F_ArrayPop) {
  if (argc < 1) return;
  ArrayRecord* rec = Arg_GetArray(args, 0, true);
  if (!rec || rec->length == 0) return;
  int32_t length = rec->length;
  MoveOut(result, rec->items[length - 1]);
  rec->length = length - 1;
  ShrinkStorage(rec, length);
}

ARRAY_FN(F_ArrayShift) {
  if (argc < 1) return;
  ArrayRecord* rec = Arg_GetArray(args, 0, true);
  if (!rec || rec->length == 0) return;
  int32_t length = rec->length;
  MoveOut(result, rec->items[0]);
  memmove(static_cast<void*>(rec->items), rec->items + 1, sizeof(RValue) * size_t(length - 1));
  ClearMoved(rec->items + length - 1, 1);
  rec->length = length - 1;
  ShrinkStorage(rec, length);
}

ARRAY_FN(F_ArrayInsert) {
  if (argc < 1) return;
  ArrayRecord* rec = Arg_GetArray(args, 0, true);
  if (!rec) return;
  if (argc < 3) {
    Error_Report("array_insert :: takes at least 3 arguments.");
    return;
  }
  int32_t length = rec->length;
  int32_t at = TdGI32(args, 1);
  if (at < -length) at = -length;
  if (at < 0) at += length;
  int32_t k = argc - 2;
  if (!IndexCanGrowTo(int64_t(at) + k - 1) || !IndexCanGrowTo(int64_t(length) + k - 1)) {
    Error_Report("array_insert :: variable Index [%d] out of range [%d]", at, length);
    return;
  }
  if (at < length) {
    Array_SetLength(rec, length + k);
    if (rec->length != length + k) return;
    RValue* items = rec->items;
    memmove(static_cast<void*>(items + at + k), items + at, sizeof(RValue) * size_t(length - at));
    ClearMoved(items + at, k);
  }
  CurrentOwnerScope owner(rec->cowScope);
  // The last value first; an insertion point past the end leaves a gap of reals 0.
  for (int32_t j = k - 1; j >= 0; --j) Array_SetElement(&args[0], &args[2 + j], Array_SelfScope(self), at + j);
}

ARRAY_FN(F_ArrayDelete) {
  if (argc < 1) return;
  ArrayRecord* rec = Arg_GetArray(args, 0, true);
  if (!rec) return;
  if (argc < 3) {
    Error_Report("array_delete :: takes 3 arguments.");
    return;
  }
  int32_t length = rec->length;
  ArrayRange range = Array_Range(TdGR(args, 1), TdGR(args, 2), length);
  if (range.count <= 0) return;
  int32_t first = range.Lowest();
  int32_t count = range.count;
  for (int32_t i = first; i < first + count; ++i) RValue::FreeIfOwning(rec->items[i]);
  memmove(static_cast<void*>(rec->items + first), rec->items + first + count,
          sizeof(RValue) * size_t(length - first - count));
  ClearMoved(rec->items + length - count, count);
  rec->length = length - count;
  ShrinkStorage(rec, length);
}

ARRAY_FN(F_ArrayResize) {
  if (argc < 2) return;
  ArrayRecord* rec = Arg_GetArray(args, 0, true);
  if (!rec) return;
  Array_SetLength(rec, TdGI32(args, 1));
}

ARRAY_FN(F_ArrayCopy) {
  if (argc != 5) {
    Error_Report("array_copy :: takes 5 arguments");
    return;
  }
  ArrayRecord* dest = Arg_GetArray(args, 0, true);
  if (!dest) return;
  ArrayRecord* src = Arg_GetArray(args, 2, false);
  if (!src) return;
  int32_t destIndex = TdGI32(args, 1);
  ArrayRange range = Array_Range(TdGR(args, 3), TdGR(args, 4), src->length);
  if (range.count == 0) return;
  int32_t destLength = dest->length;
  int32_t t = std::max(destIndex, -destLength);
  if (t < 0) t += destLength;
  if (!IndexCanGrowTo(int64_t(t) + range.count - 1)) {
    Error_Report("array_copy :: variable Index [%d] out of range [%d]", t, destLength);
    return;
  }
  // A copy within one array reads the whole source block before the first write, so an
  // overlapping block arrives intact whichever way it moves.
  ValueList block;
  if (dest == src) {
    if (!block.Reserve(size_t(range.count))) return;
    for (int32_t k = 0; k < range.count; ++k)
      block.Add().CopyConstruct(src->items[range.start + k * range.step]);
  }
  // The last element first, so the destination grows once.
  for (int32_t k = range.count - 1; k >= 0; --k) {
    RValue* from = dest == src ? &block[size_t(k)] : &src->items[range.start + k * range.step];
    Array_SetElement(&args[0], from, Array_SelfScope(self), t + k);
  }
}

ARRAY_FN(F_ArrayEquals) {
  RValue::FreeIfOwning(result);
  result.ConstructFromBool(false);
  result.flags = 0;
  if (argc != 2) {
    Error_Report("array_equals :: takes 2 arguments");
    return;
  }
  ArrayRecord* a = Arg_GetArray(args, 0, false);
  ArrayRecord* b = Arg_GetArray(args, 1, false);
  if (args[0].Kind() != VALUE_ARRAY || args[1].Kind() != VALUE_ARRAY) return;
  result.val = Array_DeepEquals(a, b) ? 1.0 : 0.0;
}

ARRAY_FN(F_ArrayFirst) {
  if (argc < 1) return;
  ArrayRecord* rec = Arg_GetArray(args, 0, false);
  if (rec && rec->length > 0) RValue::Assign(result, rec->items[0]);
}

ARRAY_FN(F_ArrayLast) {
  if (argc < 1) return;
  ArrayRecord* rec = Arg_GetArray(args, 0, false);
  if (rec && rec->length > 0) RValue::Assign(result, rec->items[rec->length - 1]);
}

// Compiled code passes the address of the scope object as a 64-bit integer.
ARRAY_FN(F_ArraySetOwner) {
  if (argc < 1) return;
  g_ArrayScope = reinterpret_cast<TdObjectBase*>(intptr_t(Arg_GetInt64(args, 0)));
}

const BuiltinFunctionEntry kArrayAccessBuiltins[] = {
    {"array_length", F_ArrayLength, 1},
    {"array_length_1d", F_ArrayLength, 1},
    {"array_length_2d", F_ArrayLength2D, 2},
    {"array_height_2d", F_ArrayHeight2D, 1},
    {"array_get", F_ArrayGet, 2},
    {"array_set", F_ArraySet, 3},
    {"array_set_pre", F_ArraySetPre, 3},
    {"array_set_post", F_ArraySetPost, 3},
    // The 2-D forms are registered with one argument fewer than they need and check the count.
    {"array_get_2D", F_ArrayGet2D, 2},
    {"array_set_2D", F_ArraySet2D, 3},
    {"array_set_2D_pre", F_ArraySet2DPre, 3},
    {"array_set_2D_post", F_ArraySet2DPost, 3},
    {"array_equals", F_ArrayEquals, 2},
    {"array_create", F_ArrayCreate, -1},
    {"array_copy", F_ArrayCopy, 5},
    {"array_resize", F_ArrayResize, 2},
    {"array_push", F_ArrayPush, -1},
    {"array_pop", F_ArrayPop, 1},
    {"array_shift", F_ArrayShift, 1},
    {"array_insert", F_ArrayInsert, -1},
    {"array_delete", F_ArrayDelete, 3},
    {"array_first", F_ArrayFirst, 1},
    {"array_last", F_ArrayLast, 1},
    {"array_create_ext", F_ArrayCreateExt, 2},
    {"@@array_set_owner@@", F_ArraySetOwner, 1},
};

}  // namespace

// ---- shared pieces ------------------------------------------------------------------------------

ArrayRange Array_Range(double offset, double length, int32_t arrayLength) {
  const double n = double(arrayLength);
  double s = offset >= 0 ? std::min(offset, n) : std::max(offset + n, 0.0);
  if (!(s >= 0)) s = 0;  // NaN
  ArrayRange r{int32_t(s), 0, 1};
  if (std::isnan(length)) length = 0;
  if (length >= 0) {
    r.count = int32_t(std::min(length, n - r.start));
  } else {
    r.step = -1;
    r.count = int32_t(std::min(-length, double(r.start) + 1));
    // A backward walk from one past the end covers one index fewer.
    if (r.start == arrayLength) {
      if (r.count > 0) --r.count;
      r.start = arrayLength > 0 ? arrayLength - 1 : 0;
    }
  }
  return r;
}

void Array_SetLength(ArrayRecord* rec, int32_t n) {
  if (n < 0) n = 0;
  int32_t old = rec->length;
  if (n == old) return;
  if (n < old) {
    for (int32_t i = n; i < old; ++i) {
      RValue::FreeIfOwning(rec->items[i]);
      rec->items[i].ConstructUndefined();
    }
    rec->length = n;
    if (n == 0) {
      MM_FREE(rec->items);
      rec->items = nullptr;
    } else if (void* p = MM_REALLOC(rec->items, sizeof(RValue) * size_t(n))) {
      rec->items = static_cast<RValue*>(p);
    }
    return;
  }
  if (!Array_Grow(rec, n)) Error_Report("Out of memory: unable to grow an array to %d elements", n);
}

ArrayRecord* Array_NewResult(RValue& result) {
  ArrayRecord* rec = Array_CreateValue(result);
  if (rec) rec->cowScope = g_ArrayScope;
  return rec;
}

bool Array_DeepEquals(ArrayRecord* a, ArrayRecord* b) {
  auto lengthOf = [](ArrayRecord* r) { return r ? r->length : 0; };
  if (a == b) return true;
  if (lengthOf(a) != lengthOf(b)) return false;
  // An explicit stack instead of recursion, so deep nesting cannot overflow the native stack;
  // `open` holds the pairs on it. Both grow with the nesting, outside the memory manager: each
  // pair is charged to the allocation meter before it is taken (kOpenPairBytes for its tree
  // node), and each step of the walk is a step of the meter's poll. A refused or stopped walk
  // answers false (the call then has no answer).
  struct Pending {
    ArrayRecord* a;
    ArrayRecord* b;
    int32_t next;
  };
  constexpr uint64_t kOpenPairBytes = 64;
  std::vector<Pending> stack{{a, b, 0}};
  std::set<std::pair<ArrayRecord*, ArrayRecord*>> open{{a, b}};
  MeteredWorkPoll poll;
  while (!stack.empty()) {
    if (poll.Stopped()) return false;
    Pending& top = stack.back();
    if (top.next >= lengthOf(top.a)) {
      open.erase({top.a, top.b});
      stack.pop_back();
      continue;
    }
    const RValue& x = top.a->items[top.next];
    const RValue& y = top.b->items[top.next];
    ++top.next;
    if (x.Kind() == VALUE_ARRAY && y.Kind() == VALUE_ARRAY) {
      ArrayRecord* p = x.pArray;
      ArrayRecord* q = y.pArray;
      if (p == q || open.count({p, q})) continue;  // the same array, or a pair already open
      if (lengthOf(p) != lengthOf(q)) return false;
      const uint64_t grown = stack.size() == stack.capacity() ? 2 * stack.capacity() * sizeof(Pending) : 0;
      if (!MemoryManager_ChargeMeter(kOpenPairBytes + grown)) return false;
      open.insert({p, q});
      stack.push_back({p, q, 0});
      continue;
    }
    if (RValue_Compare(&x, &y, Math_GetEpsilon(), 0) != 0) return false;
  }
  return true;
}

BuiltinTable Array_AccessBuiltins() { return BuiltinTable_Of(kArrayAccessBuiltins); }
