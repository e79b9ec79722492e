// Array builtins that walk a range and call a function per element, search by value, reorder,
// and combine arrays as sets. The plain forms return a new array and leave their argument
// alone; the _ext forms work in place on a changeable array and return a count.
//
// Callbacks get a counted copy of the element (the same string or array record, one reference
// more) and its index, so a callback that shrinks the array cannot pull the value from under
// its own argument. Each step reads its element again; a walk ends early when the array has
// shrunk below the next index.
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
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
#include "runtime/language/array_builtins.h"
#include "runtime/language/random.h"
#include "runtime/language/scoped_value.h"

namespace {

#define ARRAY_FN(name) \
  void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

inline int32_t LengthOf(const ArrayRecord* rec) { return rec ? rec->length : 0; }
inline bool Inside(const ArrayRecord* rec, int32_t i) { return i >= 0 && i < LengthOf(rec); }


inline bool ValuesEqual(const RValue& a, const RValue& b) {
  return RValue_Compare(&a, &b, Math_GetEpsilon(), 0) == 0;
}

// The range of the optional offset and length arguments at `at` and `at` + 1 (defaults: the
// whole array, forward).
ArrayRange RangeArgs(int argc, RValue* args, int at, const ArrayRecord* rec) {
  int32_t n = LengthOf(rec);
  double offset = argc > at ? TdGR(args, at) : 0.0;
  double length = argc > at + 1 ? TdGR(args, at + 1) : double(n);
  return Array_Range(offset, length, n);
}

// Reads argument 0 as an array (changeable when asked) and the range of the offset and length
// arguments from index 1. False when the array cannot be read (after the reader's report).
bool ArrayAndRange(int argc, RValue* args, bool forWrite, ArrayRecord** rec, ArrayRange* range) {
  if (argc < 1) return false;
  *rec = Arg_GetArray(args, 0, forWrite);
  if (args[0].Kind() != VALUE_ARRAY || (forWrite && !*rec)) return false;
  *range = RangeArgs(argc, args, 1, *rec);
  return true;
}

// Two elements of one array trade places: their bytes move, no reference changes hands.
inline void SwapElements(RValue& a, RValue& b) {
  RValue t;
  memcpy(static_cast<void*>(&t), &a, sizeof(RValue));
  memcpy(static_cast<void*>(&a), &b, sizeof(RValue));
  memcpy(static_cast<void*>(&b), &t, sizeof(RValue));
}

// A script callback called with counted copies of its arguments; one result slot is reused for
// every call and released at the end.
class Callback {
 public:
  Callback(RValue* fn, CInstance* self, CInstance* other) : m_fn(fn), m_self(self), m_other(other) {}

  // fn(element, index)
  RValue& Call(const RValue& element, int32_t index) {
    RValue i;
    IndexValue(i, index);
    return Invoke(&element, &i, nullptr);
  }
  // fn(accumulator, element, index)
  RValue& Call(const RValue& accumulator, const RValue& element, int32_t index) {
    RValue i;
    IndexValue(i, index);
    return Invoke(&accumulator, &element, &i);
  }
  // fn(a, b)
  RValue& CallPair(const RValue& a, const RValue& b) { return Invoke(&a, &b, nullptr); }
  bool Truth(const RValue& element, int32_t index) { return RValue_ToBool(&Call(element, index)); }

 private:
  static void IndexValue(RValue& i, int32_t index) {
    i.ConstructFromDouble(double(index));
    i.flags = 0;
  }
  RValue& Invoke(const RValue* a, const RValue* b, const RValue* c) {
    RValue argv[3];
    struct Release {
      RValue* v;
      int n = 0;
      ~Release() {
        for (int k = 0; k < n; ++k) RValue::FreeIfOwningNoThrow(v[k]);
      }
    } release{argv};
    argv[0].CopyConstruct(*a);
    release.n = 1;
    argv[1].CopyConstruct(*b);
    release.n = 2;
    if (c) {
      argv[2].CopyConstruct(*c);
      release.n = 3;
    }
    m_result.v.SetUndefined();
    Code_CallValue(m_self, m_other, &m_result.v, m_fn, release.n, argv);
    return m_result.v;
  }

  RValue* m_fn;
  CInstance* m_self;
  CInstance* m_other;
  ScopedValue m_result;
};

// A walk with a callback: argument 0 as an array (changeable for the in-place forms), argument
// 1 as the callback, the range of the offset and length arguments that follow.
class Walk {
 public:
  // False when a read fails (after the reader's report).
  bool Begin(int argc, RValue* args, bool forWrite, CInstance* self, CInstance* other,
             int rangeAt = 2) {
    if (argc < 2) return false;
    m_rec = Arg_GetArray(args, 0, forWrite);
    if (args[0].Kind() != VALUE_ARRAY) return false;
    RValue* fn = Arg_GetCallable(args, 1, self, other);
    if (!fn) return false;
    m_range = RangeArgs(argc, args, rangeAt, m_rec);
    m_callback.emplace(fn, self, other);
    return true;
  }
  ArrayRecord* Array() const { return m_rec; }
  const ArrayRange& Range() const { return m_range; }
  Callback& Fn() { return *m_callback; }
  // The element at index i (read again at every step).
  RValue& At(int32_t i) const { return m_rec->items[i]; }
  bool Inside(int32_t i) const { return ::Inside(m_rec, i); }
  // visit(index) for the indices from the `skip`-th of the range on, in walking order, while
  // they lie inside the array and visit returns true.
  template <typename F>
  void ForEach(F visit, int32_t skip = 0) {
    for (int32_t k = skip, i = m_range.start + skip * m_range.step; k < m_range.count && Inside(i);
         ++k, i += m_range.step)
      if (!visit(i)) return;
  }

 private:
  ArrayRecord* m_rec = nullptr;
  ArrayRange m_range{};
  std::optional<Callback> m_callback;
};

// ---- walks with a callback ------------------------------------------------------------------------

ARRAY_FN(F_ArrayForEach) {
  Walk w;
  if (!w.Begin(argc, args, false, self, other)) return;
  w.ForEach([&](int32_t i) {
    w.Fn().Call(w.At(i), i);
    return true;
  });
}

// array_map, array_filter and array_copy_while: a new array sized once for the range and cut to
// what was written. The filters keep the elements whose call is true; array_copy_while stops at
// the first false call.
enum class Collect { Results, Kept, KeptWhile };
void CollectInto(Collect what, RValue& result, CInstance* self, CInstance* other, int argc,
                 RValue* args) {
  ArrayRecord* out = Array_NewResult(result);
  if (!out) return;
  Walk w;
  if (!w.Begin(argc, args, false, self, other) || w.Range().count == 0) return;
  Array_SetLength(out, w.Range().count);
  int32_t written = 0;
  w.ForEach([&](int32_t i) {
    if (what == Collect::Results) {
      Array_SetElement(&result, &w.Fn().Call(w.At(i), i), nullptr, written++);
      return true;
    }
    if (w.Fn().Truth(w.At(i), i) && w.Inside(i)) {
      Array_SetElement(&result, &w.At(i), nullptr, written++);
      return true;
    }
    return what != Collect::KeptWhile;
  });
  Array_SetLength(out, written);
}
ARRAY_FN(F_ArrayMap) { CollectInto(Collect::Results, result, self, other, argc, args); }
ARRAY_FN(F_ArrayFilter) { CollectInto(Collect::Kept, result, self, other, argc, args); }
ARRAY_FN(F_ArrayCopyWhile) { CollectInto(Collect::KeptWhile, result, self, other, argc, args); }

ARRAY_FN(F_ArrayMapExt) {
  Builtin_ResultReal(result, 0);
  Walk w;
  if (!w.Begin(argc, args, true, self, other)) return;
  int32_t done = 0;
  w.ForEach([&](int32_t i) {
    Array_SetElement(&args[0], &w.Fn().Call(w.At(i), i), Array_SelfScope(self), i);
    ++done;
    return true;
  });
  Builtin_ResultReal(result, done);
}

// The kept elements are written one after another from the range start in the walking
// direction; elements past them keep their values.
ARRAY_FN(F_ArrayFilterExt) {
  Builtin_ResultReal(result, 0);
  Walk w;
  if (!w.Begin(argc, args, true, self, other)) return;
  int32_t kept = 0;
  w.ForEach([&](int32_t i) {
    if (!w.Fn().Truth(w.At(i), i) || !w.Inside(i)) return true;
    int32_t to = w.Range().start + kept * w.Range().step;
    if (w.Inside(to)) Array_SetElement(&args[0], &w.At(i), Array_SelfScope(self), to);
    ++kept;
    return true;
  });
  Builtin_ResultReal(result, kept);
}

// (array, function [, initial, offset, length])
ARRAY_FN(F_ArrayReduce) {
  Walk w;
  if (!w.Begin(argc, args, false, self, other, 3)) return;
  ScopedValue accumulator;
  int32_t skip = 0;
  if (argc > 2) {
    accumulator.v.CopyConstruct(args[2]);
  } else {
    if (w.Range().count == 0) {
      Error_Report("array_reduce :: called with both empty array and no initial value");
      return;
    }
    accumulator.v.CopyConstruct(w.At(w.Range().start));
    skip = 1;
  }
  w.ForEach([&](int32_t i) {
    RValue::Assign(accumulator.v, w.Fn().Call(accumulator.v, w.At(i), i));
    return true;
  }, skip);
  RValue::Assign(result, accumulator.v);
}

ARRAY_FN(F_ArrayFindIndex) {
  Builtin_ResultReal(result, -1);
  Walk w;
  if (!w.Begin(argc, args, false, self, other)) return;
  w.ForEach([&](int32_t i) {
    if (!w.Fn().Truth(w.At(i), i)) return true;
    Builtin_ResultReal(result, i);
    return false;
  });
}

// array_any stops at the first true call, array_all at the first false one.
void AnyOrAll(bool all, RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  Builtin_ResultBool(result, false);
  Walk w;
  if (!w.Begin(argc, args, false, self, other)) return;
  bool answer = all;
  w.ForEach([&](int32_t i) {
    if (w.Fn().Truth(w.At(i), i) == all) return true;
    answer = !all;
    return false;
  });
  Builtin_ResultBool(result, answer);
}
ARRAY_FN(F_ArrayAny) { AnyOrAll(false, result, self, other, argc, args); }
ARRAY_FN(F_ArrayAll) { AnyOrAll(true, result, self, other, argc, args); }

// ---- search by value ------------------------------------------------------------------------------

// (array, value [, offset, length]): the first index of the range, in walking order, whose
// element equals the value; -1 when none does.
int32_t FirstEqualIndex(int argc, RValue* args) {
  if (argc < 2) return -1;
  ArrayRecord* rec = Arg_GetArray(args, 0, false);
  ArrayRange r = RangeArgs(argc, args, 2, rec);
  for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step)
    if (ValuesEqual(rec->items[i], args[1])) return i;
  return -1;
}

ARRAY_FN(F_ArrayContains) {
  Builtin_ResultBool(result, false);
  Builtin_ResultBool(result, FirstEqualIndex(argc, args) >= 0);
}

ARRAY_FN(F_ArrayGetIndex) {
  Builtin_ResultReal(result, -1);
  Builtin_ResultReal(result, FirstEqualIndex(argc, args));
}

// (array, values [, all, offset, length]): without `all`, true at the first element equal to
// any value; with it, true when the number of elements equal to some value (duplicates counted
// each time) equals the number of values.
ARRAY_FN(F_ArrayContainsExt) {
  Builtin_ResultBool(result, false);
  if (argc < 2) return;
  ArrayRecord* rec = Arg_GetArray(args, 0, false);
  if (args[0].Kind() != VALUE_ARRAY) return;
  ArrayRecord* values = Arg_GetArray(args, 1, false);
  if (args[1].Kind() != VALUE_ARRAY) return;
  int32_t valueCount = LengthOf(values);
  if (valueCount == 0) {
    Builtin_ResultBool(result, true);
    return;
  }
  bool all = argc > 2 && TdGB(args, 2);
  ArrayRange r = RangeArgs(argc, args, 3, rec);
  int64_t matched = 0;
  for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) {
    bool equal = false;
    for (int32_t v = 0; v < valueCount && !equal; ++v) equal = ValuesEqual(rec->items[i], values->items[v]);
    if (!equal) continue;
    if (!all) {
      Builtin_ResultBool(result, true);
      return;
    }
    ++matched;
  }
  Builtin_ResultBool(result, all && matched == valueCount);
}

// ---- reordering -----------------------------------------------------------------------------------

ARRAY_FN(F_ArrayReverse) {
  ArrayRecord* out = Array_NewResult(result);
  if (!out) return;
  ArrayRecord* rec;
  ArrayRange r;
  if (!ArrayAndRange(argc, args, false, &rec, &r) || r.count == 0) return;
  Array_SetLength(out, r.count);
  GCRootScope root(out->owner);
  for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step)
    RValue::Assign(out->items[r.count - 1 - k], rec->items[i]);
}

ARRAY_FN(F_ArrayReverseExt) {
  Builtin_ResultReal(result, 0);
  ArrayRecord* rec;
  ArrayRange r;
  if (!ArrayAndRange(argc, args, true, &rec, &r)) return;
  for (int32_t lo = r.Lowest(), hi = lo + r.count - 1; lo < hi; ++lo, --hi) SwapElements(rec->items[lo], rec->items[hi]);
  Builtin_ResultReal(result, r.count);
}

// 8 x count swaps, each drawing i, then j, below the count.
void Shuffle(RValue* block, int32_t count) {
  MeteredWorkPoll poll;
  for (int64_t s = 0; s < int64_t(count) * 8 && !poll.Stopped(); ++s) {
    uint32_t i = Random_IntBelow(count);
    uint32_t j = Random_IntBelow(count);
    SwapElements(block[j], block[i]);
  }
}

ARRAY_FN(F_ArrayShuffle) {
  ArrayRecord* out = Array_NewResult(result);
  if (!out) return;
  ArrayRecord* rec;
  ArrayRange r;
  if (!ArrayAndRange(argc, args, false, &rec, &r) || r.count == 0) return;
  Array_SetLength(out, r.count);
  {
    GCRootScope root(out->owner);
    int32_t lowest = r.Lowest();
    for (int32_t k = 0; k < r.count; ++k) RValue::Assign(out->items[k], rec->items[lowest + k]);
  }
  Shuffle(out->items, r.count);
}

ARRAY_FN(F_ArrayShuffleExt) {
  ArrayRecord* rec;
  ArrayRange r;
  if (ArrayAndRange(argc, args, true, &rec, &r) && r.count > 0) Shuffle(rec->items + r.Lowest(), r.count);
}

// A bottom-up merge sort over counted copies of the elements. Every index stays inside its run
// whatever the comparison answers, so an inconsistent callback cannot read out of bounds; the
// copies keep their values alive while callbacks run and may change the array. Its second
// buffer is charged to the allocation meter first, and the meter is asked whether metered code
// is stopped before each pass and every kMovesPerPoll elements of a longer merge (the short
// merges stay a tight loop): false when it was refused or stopped (the values are then in no
// order).
template <typename T, typename Less>
bool SortValues(std::vector<T>& values, Less less) {
  size_t n = values.size();
  if (!MeteredWork_ChargeElements<T>(n)) return false;
  std::vector<T> other(n);
  constexpr size_t kMovesPerPoll = MeteredWorkPoll::kStepsPerPoll;
  std::vector<T>* from = &values;
  std::vector<T>* to = &other;
  // Whichever buffer holds every element is in `values` at the end; on an exception the owner
  // of the elements is `*from` (a pass fills `to` only with byte copies).
  struct Settle {
    std::vector<T>& values;
    std::vector<T>*& from;
    ~Settle() {
      if (from != &values) values.swap(*from);
    }
  } settle{values, from};
  for (size_t width = 1; width < n; width *= 2) {
    if (MeteredWork_Stopped()) return false;
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t a = lo, b = mid, w = lo;
      auto move = [&](size_t i) { memcpy(static_cast<void*>(&(*to)[w++]), &(*from)[i], sizeof(T)); };
      // Take from the right run only when it is strictly first: equal elements keep order.
      auto step = [&] {
        if (less((*from)[b], (*from)[a])) move(b++);
        else move(a++);
      };
      if (hi - lo <= kMovesPerPoll) {
        while (a < mid && b < hi) step();
      } else {
        while (a < mid && b < hi) {
          // So many moves that neither run can run out before their end.
          for (size_t k = std::min(kMovesPerPoll, std::min(mid - a, hi - b)); k > 0; --k) step();
          if (MeteredWork_Stopped()) return false;
        }
      }
      while (a < mid) move(a++);
      while (b < hi) move(b++);
    }
    std::swap(from, to);
  }
  return true;
}

// The same order as the value comparison of two reals: within the tolerance they are equal.
inline int CompareRealsWithin(double a, double b, double eps) {
  double d = a - b;
  if (std::isnan(d)) {
    d = Real_CompareDifference(a, b, eps);
    if (std::isnan(d)) d = 2.0 * eps;
  }
  if (std::fabs(d) <= eps) return 0;
  return d < 0 ? -1 : 1;
}

// An array of nothing but reals sorts as plain numbers, by the same merge and the same
// comparison as the general path, so the order is the one that path gives. False (nothing
// done) when any element is of another kind.
bool SortRealsInPlace(RValue* args, ArrayRecord* rec, CInstance* self, bool ascending, double eps) {
  const int32_t n = rec->length;
  // Refused or stopped: done, the array as it was.
  if (!MeteredWork_ChargeElements<double>(size_t(n))) return true;
  std::vector<double> values(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    if (rec->items[i].Kind() != VALUE_REAL) return false;
    values[size_t(i)] = rec->items[i].val;
  }
  const bool sorted = SortValues(values, [&](double a, double b) {
    int c = CompareRealsWithin(a, b, eps);
    return ascending ? c < 0 : c > 0;
  });
  if (!sorted) return true;
  for (int32_t i = 0; i < n && i < rec->length; ++i) {
    RValue v;
    v.ConstructFromDouble(values[size_t(i)]);
    Array_SetElement(&args[0], &v, Array_SelfScope(self), i);
  }
  return true;
}

ARRAY_FN(F_ArraySort) {
  if (argc < 2) return;
  ArrayRecord* rec = Arg_GetArray(args, 0, true);
  if (args[0].Kind() != VALUE_ARRAY || !rec) return;
  RValue* fn = nullptr;
  bool ascending = true;
  if (args[1].kind == VALUE_BOOL) {
    ascending = args[1].val != 0.0;
  } else {
    fn = Arg_GetCallable(args, 1, self, other);
    if (!fn) return;
  }
  int32_t n = rec->length;
  if (n < 2) return;
  const double eps = Math_GetEpsilon();
  if (!fn && SortRealsInPlace(args, rec, self, ascending, eps)) return;
  // Counted copies out of the array: the sort works on raw value bytes (no assignment), and the
  // copies hold their references until they are written back.
  if (!MeteredWork_ChargeElements<RValue>(size_t(n))) return;
  std::vector<RValue> values(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) values[size_t(i)].CopyConstruct(rec->items[i]);
  struct Release {
    std::vector<RValue>& v;
    ~Release() {
      for (RValue& e : v) RValue::FreeIfOwningNoThrow(e);
    }
  } release{values};
  bool sorted;
  if (fn) {
    Callback cb(fn, self, other);
    sorted = SortValues(values, [&](const RValue& a, const RValue& b) {
      return RValue_ToInt32(&cb.CallPair(a, b)) < 0;
    });
  } else {
    sorted = SortValues(values, [&](const RValue& a, const RValue& b) {
      int c = RValue_Compare(&a, &b, eps, 0);
      return ascending ? c < 0 : c > 0;
    });
  }
  if (!sorted) return;  // refused or stopped: the array as it was
  for (int32_t i = 0; i < n && i < rec->length; ++i)
    Array_SetElement(&args[0], &values[size_t(i)], Array_SelfScope(self), i);
}

// ---- sets of values by hash ------------------------------------------------------------------------

// The hash sets and maps below live outside the memory manager: what they can take for n
// elements (a node of the standard library's and its bucket, at most kHashEntryBytes each) is
// charged to the allocation meter before they are filled, and each element is a step of the
// meter's poll. A refused or stopped call gives up with the result it has (the call then has no
// answer).
constexpr uint64_t kHashEntryBytes = 48;
bool ChargeHashEntries(int64_t n, size_t extraPerEntry = 0) {
  return n <= 0 || MemoryManager_ChargeMeter(uint64_t(n) * (kHashEntryBytes + extraPerEntry));
}

ARRAY_FN(F_ArrayUnique) {
  ArrayRecord* out = Array_NewResult(result);
  if (!out) return;
  ArrayRecord* rec;
  ArrayRange r;
  if (!ArrayAndRange(argc, args, false, &rec, &r) || r.count == 0) return;
  if (!ChargeHashEntries(r.count, sizeof(int32_t))) return;
  std::unordered_set<uint32_t> seen;
  std::vector<int32_t> firsts;
  MeteredWorkPoll poll;
  for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) {
    if (poll.Stopped()) return;
    if (seen.insert(RValue_ToHash(&rec->items[i])).second) firsts.push_back(i);
  }
  Array_SetLength(out, int32_t(firsts.size()));
  GCRootScope root(out->owner);
  for (size_t k = 0; k < firsts.size(); ++k) RValue::Assign(out->items[k], rec->items[firsts[k]]);
}

ARRAY_FN(F_ArrayUniqueExt) {
  Builtin_ResultReal(result, 0);
  ArrayRecord* rec;
  ArrayRange r;
  if (!ArrayAndRange(argc, args, true, &rec, &r) || !ChargeHashEntries(r.count)) return;
  std::unordered_set<uint32_t> seen;
  int32_t kept = 0;
  MeteredWorkPoll poll;
  for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) {
    if (poll.Stopped()) return;
    if (!seen.insert(RValue_ToHash(&rec->items[i])).second) continue;
    Array_SetElement(&args[0], &rec->items[i], Array_SelfScope(self), r.start + kept * r.step);
    ++kept;
  }
  Builtin_ResultReal(result, kept);
}

// Reads arguments 0..argc-1 as arrays for the set builtins; false (result left an empty array)
// when fewer than two are given or one is not an array.
bool ReadArrayList(const char* name, int argc, RValue* args, std::vector<ArrayRecord*>* out) {
  if (argc < 2) {
    Error_Report("%s :: needs at least 2 arguments to operate on", name);
    return false;
  }
  for (int i = 0; i < argc; ++i) {
    ArrayRecord* rec = Arg_GetArray(args, i, false);
    if (args[i].Kind() != VALUE_ARRAY) return false;
    out->push_back(rec);
  }
  return true;
}

// Writes the values into the (empty) result array, the last first so it is sized once.
void FillResult(RValue& result, const std::vector<const RValue*>& values) {
  if (values.empty()) return;
  Array_SetLength(result.pArray, int32_t(values.size()));
  GCRootScope root(result.pArray->owner);
  for (size_t k = values.size(); k-- > 0;) RValue::Assign(result.pArray->items[k], *values[k]);
}

ARRAY_FN(F_ArrayUnion) {
  if (!Array_NewResult(result)) return;
  std::vector<ArrayRecord*> arrays;
  if (!ReadArrayList("array_union", argc, args, &arrays)) return;
  int64_t total = 0;
  for (ArrayRecord* rec : arrays) total += LengthOf(rec);
  if (!ChargeHashEntries(total, sizeof(const RValue*))) return;
  std::unordered_set<uint32_t> seen;
  std::vector<const RValue*> kept;
  MeteredWorkPoll poll;
  for (ArrayRecord* rec : arrays)
    for (int32_t i = 0; i < LengthOf(rec); ++i) {
      if (poll.Stopped()) return;
      if (seen.insert(RValue_ToHash(&rec->items[i])).second) kept.push_back(&rec->items[i]);
    }
  FillResult(result, kept);
}

ARRAY_FN(F_ArrayIntersection) {
  if (!Array_NewResult(result)) return;
  std::vector<ArrayRecord*> arrays;
  if (!ReadArrayList("array_intersection", argc, args, &arrays)) return;
  // hash -> the last argument number that held the member in an unbroken run from argument 1.
  int32_t n = int32_t(arrays.size());
  if (!ChargeHashEntries(LengthOf(arrays[1])) || !MeteredWork_ChargeElements<const RValue*>(size_t(LengthOf(arrays[0]))))
    return;
  std::unordered_map<uint32_t, int32_t> lastSeen;
  MeteredWorkPoll poll;
  for (int32_t a = 1; a < n; ++a)
    for (int32_t i = 0; i < LengthOf(arrays[size_t(a)]); ++i) {
      if (poll.Stopped()) return;
      uint32_t h = RValue_ToHash(&arrays[size_t(a)]->items[i]);
      auto it = lastSeen.find(h);
      if (a == 1) lastSeen[h] = 1;
      else if (it != lastSeen.end() && it->second == a - 1) it->second = a;
    }
  std::vector<const RValue*> kept;
  ArrayRecord* first = arrays[0];
  for (int32_t i = 0; i < LengthOf(first); ++i) {
    if (poll.Stopped()) return;
    auto it = lastSeen.find(RValue_ToHash(&first->items[i]));
    if (it == lastSeen.end() || it->second != n - 1) continue;
    kept.push_back(&first->items[i]);
    it->second = -1;  // repeats in the first array are skipped
  }
  FillResult(result, kept);
}

ARRAY_FN(F_ArrayConcat) {
  if (!Array_NewResult(result)) return;
  std::vector<ArrayRecord*> arrays;
  if (!ReadArrayList("array_concat", argc, args, &arrays)) return;
  int64_t total = 0;
  for (ArrayRecord* rec : arrays) total += LengthOf(rec);
  if (total >= INT32_MAX) {
    Error_Report("array_concat :: variable Index [%lld] out of range [%d]", (long long)total, INT32_MAX);
    return;
  }
  if (!MeteredWork_ChargeElements<const RValue*>(size_t(total))) return;
  std::vector<const RValue*> all;
  all.reserve(size_t(total));
  for (ArrayRecord* rec : arrays)
    for (int32_t i = 0; i < LengthOf(rec); ++i) all.push_back(&rec->items[i]);
  FillResult(result, all);
}

const BuiltinFunctionEntry kArrayHigherOrderBuiltins[] = {
    {"array_sort", F_ArraySort, 2},
    {"array_shuffle", F_ArrayShuffle, -1},
    {"array_shuffle_ext", F_ArrayShuffleExt, -1},
    {"array_find_index", F_ArrayFindIndex, -1},
    {"array_get_index", F_ArrayGetIndex, -1},
    {"array_contains", F_ArrayContains, -1},
    {"array_contains_ext", F_ArrayContainsExt, -1},
    {"array_any", F_ArrayAny, -1},
    {"array_all", F_ArrayAll, -1},
    {"array_foreach", F_ArrayForEach, -1},
    {"array_reduce", F_ArrayReduce, -1},
    {"array_filter", F_ArrayFilter, -1},
    {"array_filter_ext", F_ArrayFilterExt, -1},
    {"array_map", F_ArrayMap, -1},
    {"array_map_ext", F_ArrayMapExt, -1},
    {"array_copy_while", F_ArrayCopyWhile, -1},
    {"array_unique", F_ArrayUnique, -1},
    {"array_unique_ext", F_ArrayUniqueExt, -1},
    {"array_reverse", F_ArrayReverse, -1},
    {"array_reverse_ext", F_ArrayReverseExt, -1},
    {"array_concat", F_ArrayConcat, -1},
    {"array_union", F_ArrayUnion, -1},
    {"array_intersection", F_ArrayIntersection, -1},
};

}  // namespace

BuiltinTable Array_HigherOrderBuiltins() { return BuiltinTable_Of(kArrayHigherOrderBuiltins); }
