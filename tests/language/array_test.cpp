// Array builtins: the range rule, element access and reshaping, the walks with callbacks, search,
// reordering and set operations, with their messages.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <limits>
#include <set>

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/array.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/language/array_builtins.h"
#include "runtime/language/random.h"
#include "tests/language/lang_fixture.h"

namespace {

// Passed as both offset and length in RangeRule, where it has to come out as start 0 and count 0.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- callbacks ----------------------------------------------------------------------------------
std::vector<std::pair<double, double>> g_visits;  // (element, index)
// The Val whose array Shrink empties. A test must set it before it passes Shrink as a callback,
// and clear it again afterwards because it points at a local of that test.
Val* g_shrinkTarget = nullptr;
// The number of calls Chaotic has answered. Its answers depend on this alone, so SetUp sets it
// back to 0 and each test sees the same sequence.
int g_chaos = 0;

// Records each call, so a test can check which elements a walk reached and in what order. It reads
// val straight from the arguments, as the other callbacks here do, so it suits arrays of numbers.
RValue& Visit(CInstance*, CInstance*, RValue& result, int, RValue** argv) {
  g_visits.emplace_back(argv[0]->val, argv[1]->val);
  result.SetUndefined();
  return result;
}
RValue& Double(CInstance*, CInstance*, RValue& result, int, RValue** argv) {
  result = argv[0]->val * 2;
  return result;
}
RValue& IsEven(CInstance*, CInstance*, RValue& result, int, RValue** argv) {
  result = std::fmod(argv[0]->val, 2.0) == 0.0;
  return result;
}
RValue& Sum(CInstance*, CInstance*, RValue& result, int, RValue** argv) {
  result = argv[0]->val + argv[1]->val;
  return result;
}
// As a comparator, a positive answer puts the first argument after the second: for 1 and 3 it
// gives 3 - 1 = 2, so 3 goes first.
RValue& Descending(CInstance*, CInstance*, RValue& result, int, RValue** argv) {
  result = argv[1]->val - argv[0]->val;
  return result;
}
// Answers -1, 0, 1 in turn whatever it is asked: no ordering at all.
RValue& Chaotic(CInstance*, CInstance*, RValue& result, int, RValue**) {
  result = double(g_chaos++ % 3 - 1);
  return result;
}
// The error text is what SortSurvivesBadCallbacks expects to get back from array_sort.
RValue& Throws(CInstance*, CInstance*, RValue& result, int, RValue**) {
  Error_Report("callback failed");
  return result;
}
// Empties the array being walked on its first call.
RValue& Shrink(CInstance*, CInstance*, RValue& result, int, RValue** argv) {
  g_visits.emplace_back(argv[0]->val, argv[1]->val);
  Array_SetLength(g_shrinkTarget->v.pArray, 0);
  // The answer is true, so an array_filter using this callback is asked to keep an element that
  // the array no longer holds.
  result = true;
  return result;
}

}  // namespace

// Adds builders and readers for arrays of numbers to the language fixture. A Val passed as an
// argument shares its array with the caller's Val, so a test can call a builtin that works in
// place and then read the result from its own Val.
class ArrayTest : public LangTest {
 protected:
  void SetUp() override {
    LangTest::SetUp();
    // The callbacks can reach only globals, and these outlive a test, so they are cleared before
    // each one.
    g_visits.clear();
    g_chaos = 0;
  }
  // Wraps a native routine in a method value, the form the builtins accept as a callback. A plain
  // string in its place is refused, as the array_foreach case in Messages shows.
  static Val Fn(TScriptRoutine routine) {
    Val v;
    Objects().createMethod(&v.v, routine, nullptr);
    return v;
  }
  static Val Arr(std::vector<double> items) {
    Val a = Val::Array({});
    for (size_t i = 0; i < items.size(); ++i) a.SetElement(int32_t(i), Val(items[i]));
    return a;
  }
  // Fails the test for an element that is not a real. Comparing the numbers therefore also proves
  // that slots filled in by a growing array hold a real 0 and not undefined.
  static std::vector<double> Nums(const Val& a) {
    std::vector<double> out;
    for (const Val& e : a.Elements()) {
      EXPECT_EQ(e.Kind(), VALUE_REAL);
      out.push_back(e.Real());
    }
    return out;
  }
  // Also serves builtins that answer with a bool, which reads as 1 or 0. DeepEquality relies on
  // this for array_equals.
  double Num(const char* name, std::vector<Val> args) { return Call(name, std::move(args)).Real(); }
  // The arguments first, then rest.
  static std::vector<Val> With(Val first, const std::vector<Val>& rest) {
    std::vector<Val> args{std::move(first)};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
  }
};

// Array_Range turns a script's offset and length into a first index, a count and a direction. The
// builtins' optional range arguments show the same results in the later tests.
TEST_F(ArrayTest, RangeRule) {
  struct Case {
    double offset, length;
    int32_t arrayLength;
    int32_t start, count, step;
  };
  // A negative offset counts from the end: -2 in 5 elements starts at 3, and the length 5 is cut
  // to the 2 left. An offset past the end is first pulled back to the array's length, and that
  // empty position uses up one unit of a backward length: 9 with -2 in 3 elements covers positions
  // 3 and 2, so only index 2 remains and the count is 1. An offset of -1.5 in 5 elements gives 3,
  // not 4. Huge values are clipped and must not overflow the integers.
  const Case cases[] = {
      {0, 5, 5, 0, 5, 1},      {3, -2, 5, 3, 2, -1},    {-2, 5, 5, 3, 2, 1},
      {9, -2, 3, 2, 1, -1},    {-10, 2, 3, 0, 2, 1},    {1, -9, 3, 1, 2, -1},
      {0, 0, 3, 0, 0, 1},      {5, 1, 5, 5, 0, 1},      {1.7, 1, 5, 1, 1, 1},
      {-1.5, 1, 5, 3, 1, 1},   {kNaN, kNaN, 4, 0, 0, 1}, {0, -1, 0, 0, 0, -1},
      {2, 1e300, 4, 2, 2, 1},  {-1e300, -1e300, 4, 0, 1, -1},
  };
  for (const Case& c : cases) {
    ArrayRange r = Array_Range(c.offset, c.length, c.arrayLength);
    EXPECT_EQ(r.start, c.start) << c.offset << " " << c.length << " " << c.arrayLength;
    EXPECT_EQ(r.count, c.count) << c.offset << " " << c.length << " " << c.arrayLength;
    // With nothing to visit the direction has no effect, so step is compared only for a count
    // above 0.
    if (c.count > 0) {
      EXPECT_EQ(r.step, c.step) << c.offset << " " << c.length;
    }
  }
}

TEST_F(ArrayTest, CreateAndMeasure) {
  EXPECT_EQ(Nums(Call("array_create", {3})), (std::vector<double>{0, 0, 0}));
  // A size of zero, a negative size and a missing size all give an empty array without an error,
  // even when a fill value is passed.
  EXPECT_TRUE(Nums(Call("array_create", {0, 5})).empty());
  EXPECT_TRUE(Nums(Call("array_create", {-1})).empty());
  EXPECT_TRUE(Nums(Call("array_create")).empty());
  std::vector<Val> xs = Call("array_create", {2, "x"}).Elements();
  ASSERT_EQ(xs.size(), 2u);
  EXPECT_EQ(xs[1].Str(), "x");
  // The callback receives the index as its first argument, so doubling it gives 0, 2, 4.
  EXPECT_EQ(Nums(Call("array_create_ext", {3, Fn(Double)})), (std::vector<double>{0, 2, 4}));

  EXPECT_EQ(Num("array_length", {Arr({1, 2})}), 2);
  EXPECT_EQ(Num("array_length", {"abc"}), 0);
  EXPECT_EQ(Num("array_length_1d", {Arr({1})}), 1);
  // The second entry is a number and not a row. Its 2-D length is 0, as is that of row 2, which is
  // past the end; neither raises an error.
  Val grid = Val::Array({Arr({1, 2, 3}), 7});
  EXPECT_EQ(Num("array_length_2d", {grid, 0}), 3);
  EXPECT_EQ(Num("array_length_2d", {grid, 1}), 0);
  EXPECT_EQ(Num("array_length_2d", {grid, 2}), 0);
  EXPECT_EQ(Num("array_height_2d", {grid}), 2);
  EXPECT_EQ(Num("array_height_2d", {5}), 0);
}

TEST_F(ArrayTest, GetAndSetForms) {
  Val a = Arr({1, 2});
  // Writing past the end grows the array: index 4 in an array of 2 fills slots 2 and 3 with 0.
  Call("array_set", {a, 4, 9});
  EXPECT_EQ(Nums(a), (std::vector<double>{1, 2, 0, 0, 9}));
  // The pre form returns the value just written and the post form the value it replaced. That is
  // why both calls give 5 although the second one stores 6.
  EXPECT_EQ(Num("array_set_pre", {a, 0, 5}), 5);
  EXPECT_EQ(Num("array_set_post", {a, 0, 6}), 5);
  EXPECT_EQ(Num("array_get", {a, 0}), 6);
  EXPECT_EQ(Num("array_first", {a}), 6);
  EXPECT_EQ(Num("array_last", {a}), 9);
  EXPECT_EQ(Call("array_first", {Arr({})}).Kind(), VALUE_UNDEFINED);

  // By reference: the element becomes an array and the pointer writes into it.
  Val ref = Call("array_get", {a, 1, Val::Bool(true)});
  // The calls below write through this pointer, so the test stops here if it is anything else.
  ASSERT_EQ(ref.Kind(), VALUE_PTR);
  Call("array_set", {ref, 1, 7});
  // The 2 that stood in the element is gone: it was replaced by an array, and writing index 1 of
  // that filled index 0 with 0.
  EXPECT_EQ(Nums(a.Elements()[1]), (std::vector<double>{0, 7}));

  // 2-D: the row is made as needed and the outer array grows.
  Val g = Arr({});
  // Row 1 does not exist yet. The outer array grows to two entries and only row 1 becomes an
  // array; entry 0 gets the plain filler 0, which the check of its kind below confirms.
  Call("array_set_2D", {g, 1, 2, 9});
  std::vector<Val> rows = g.Elements();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Kind(), VALUE_REAL);
  EXPECT_EQ(Nums(rows[1]), (std::vector<double>{0, 0, 9}));
  EXPECT_EQ(Num("array_get_2D", {g, 1, 2}), 9);
  // The post form returns the old 9 and leaves 4 in its place, then the pre form stores 3 in
  // column 0. Row 1 goes from 0, 0, 9 to 3, 0, 4.
  EXPECT_EQ(Num("array_set_2D_post", {g, 1, 2, 4}), 9);
  EXPECT_EQ(Num("array_set_2D_pre", {g, 1, 0, 3}), 3);
  EXPECT_EQ(Nums(g.Elements()[1]), (std::vector<double>{3, 0, 4}));
}

TEST_F(ArrayTest, Messages) {
  struct Case {
    const char* name;
    std::vector<Val> args;
    const char* message;
  };
  // The texts are compared exactly, down to 2D or 2d in the name. The number of arguments is
  // checked before their types: array_set_2D with 5, 0, 0 complains of the count and not of the 5.
  // Index 2147483647 is the largest 32-bit integer, so the length it needs would not fit, and it
  // is refused instead of growing the array. The post form does not grow either: index 2 in an
  // array of 2 is an error there, while array_set would extend the array.
  const Case cases[] = {
      {"array_get", {Arr({1, 2}), 5}, "array_get :: Index [5] out of range [2]"},
      {"array_get", {7, 0}, "array_get :: argument 0 is not an array 0(00000000)"},
      {"array_set", {Arr({1, 2}), -1, 0}, "array_set :: variable Index [-1] out of range [2]"},
      {"array_set_pre", {Arr({1, 2}), -1, 0}, "array_set_pre :: variable Index [-1] out of range [2]"},
      {"array_set_post", {Arr({1, 2}), 2, 0}, "array_set_post :: variable Index [2] out of range [2]"},
      {"array_set", {Arr({1}), 0}, "array_set :: takes 3 arguments"},
      {"array_set", {5, 0, 0}, "array_set :: argument 0 is not an array"},
      {"array_get_2D", {Arr({1}), 0}, "array_get_2D :: takes 3 arguments"},
      {"array_get_2D", {Arr({1}), 0, 0}, "array_get_2D :: first referenced entry is not an array"},
      {"array_get_2D", {Val::Array({Arr({1})}), 0, 3}, "array_get_2d :: variable Index [3] out of range [1]"},
      {"array_set_2D", {5, 0, 0}, "array_set_2d :: takes 4 arguments"},
      {"array_set_2D_pre", {5, 0, 0, 0}, "array_set_2d_pre :: argument 0 is not an array"},
      {"array_set_2D_post", {Arr({1}), 0, 0}, "array_set_2d_post :: takes 4 arguments"},
      {"array_set_2D_post", {Val::Array({Arr({1})}), 0, 1, 0}, "array_set_2d_post :: variable Index [1] out of range [1]"},
      {"array_set_2D", {Arr({}), 0, -1, 0}, "array_set_2d :: variable Index [-1] out of range [0]"},
      {"array_set_2D", {Arr({}), -1, 0, 0}, "array_set_2D :: first referenced entry is not an array"},
      {"array_insert", {Arr({1}), 0}, "array_insert :: takes at least 3 arguments."},
      {"array_delete", {Arr({1}), 0}, "array_delete :: takes 3 arguments."},
      {"array_copy", {Arr({1})}, "array_copy :: takes 5 arguments"},
      {"array_equals", {Arr({1})}, "array_equals :: takes 2 arguments"},
      {"array_push", {5, 1}, "array_push :: argument 0 is not an array"},
      {"array_reduce", {Arr({}), Fn(Sum)}, "array_reduce :: called with both empty array and no initial value"},
      {"array_union", {Arr({1})}, "array_union :: needs at least 2 arguments to operate on"},
      {"array_intersection", {Arr({1})}, "array_intersection :: needs at least 2 arguments to operate on"},
      {"array_concat", {Arr({1})}, "array_concat :: needs at least 2 arguments to operate on"},
      {"array_concat", {Arr({1}), 2}, "array_concat :: argument 1 is not an array"},
      {"array_foreach", {Arr({1}), "x"}, "array_foreach :: argument 1 is neither a method or a function"},
      {"array_set", {Arr({1}), 2147483647, 0}, "array_set :: variable Index [2147483647] out of range [1]"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.name, c.args), c.message) << c.name;
}

TEST_F(ArrayTest, ReshapingInPlace) {
  struct Case {
    const char* name;
    std::vector<double> start;
    std::vector<Val> rest;
    std::vector<double> after;
  };
  // The range arguments follow the same rule as in RangeRule. Deleting with 4, -2 from four
  // elements covers positions 4 and 3, so only the last element goes. array_filter_ext with 3, -4
  // visits 3, 4, 1, 2, keeps 4 and 2 and writes them back along the same path, to indices 3 and 2,
  // which gives 2, 1, 2, 4. The _ext forms of filter and unique leave the array's length alone, so
  // old values remain behind the packed ones.
  const Case cases[] = {
      {"array_insert", {1, 2, 3}, {-1, 9}, {1, 2, 9, 3}},
      {"array_insert", {1, 2, 3}, {-10, 9}, {9, 1, 2, 3}},
      {"array_insert", {1, 2, 3}, {1, 7, 8}, {1, 7, 8, 2, 3}},
      {"array_insert", {1, 2, 3}, {5, 9}, {1, 2, 3, 0, 0, 9}},
      {"array_delete", {1, 2, 3, 4}, {4, -2}, {1, 2, 3}},
      {"array_delete", {1, 2, 3, 4}, {1, 10}, {1}},
      {"array_delete", {1, 2, 3, 4}, {-1, -2}, {1, 2}},
      {"array_delete", {1, 2, 3, 4}, {0, 0}, {1, 2, 3, 4}},
      {"array_resize", {1, 2, 3}, {1}, {1}},
      {"array_resize", {1}, {3}, {1, 0, 0}},
      {"array_resize", {1, 2}, {-4}, {}},
      {"array_push", {1}, {2, 3}, {1, 2, 3}},
      {"array_reverse_ext", {0, 1, 2, 3, 4}, {4, -3}, {0, 1, 4, 3, 2}},
      {"array_reverse_ext", {0, 1, 2, 3}, {}, {3, 2, 1, 0}},
      {"array_map_ext", {1, 2, 3}, {Fn(Double), -1, -2}, {1, 4, 6}},
      {"array_filter_ext", {1, 2, 3, 4}, {Fn(IsEven)}, {2, 4, 3, 4}},
      {"array_filter_ext", {2, 1, 4, 3}, {Fn(IsEven), 3, -4}, {2, 1, 2, 4}},
      {"array_unique_ext", {1, 1, 2, 1, 3}, {}, {1, 2, 3, 1, 3}},
      {"array_sort", {3, 1, 2}, {Val::Bool(true)}, {1, 2, 3}},
      {"array_sort", {3, 1, 2}, {Val::Bool(false)}, {3, 2, 1}},
      {"array_sort", {1, 3, 2}, {Fn(Descending)}, {3, 2, 1}},
      // Numbers within the comparison tolerance are equal and keep their order either way.
      {"array_sort", {2, 1.000001, 1, 1.000002, 0.5}, {Val::Bool(true)}, {0.5, 1.000001, 1, 1.000002, 2}},
      {"array_sort", {0.5, 1.000001, 1, 2, 1.000002}, {Val::Bool(false)}, {2, 1.000001, 1, 1.000002, 0.5}},
  };
  for (const Case& c : cases) {
    // Held in a local because the builtin changes this array and the check reads it back. The
    // builtin's own result is not looked at here.
    Val a = Arr(c.start);
    std::vector<Val> args = With(a, c.rest);
    Call(c.name, args);
    EXPECT_EQ(Nums(a), c.after) << c.name;
  }

  Val a = Arr({1, 2, 3});
  // pop takes from the end and shift from the front, which leaves only the middle element.
  EXPECT_EQ(Num("array_pop", {a}), 3);
  EXPECT_EQ(Num("array_shift", {a}), 1);
  EXPECT_EQ(Nums(a), (std::vector<double>{2}));
  Val empty = Arr({});
  // Taking from an empty array gives undefined without an error, and the array stays empty.
  EXPECT_EQ(Call("array_pop", {empty}).Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(Call("array_shift", {empty}).Kind(), VALUE_UNDEFINED);
  EXPECT_TRUE(Nums(empty).empty());
}

TEST_F(ArrayTest, CopyRanges) {
  struct Case {
    std::vector<double> dest;
    int destIndex;
    std::vector<double> src;
    double srcIndex, length;
    std::vector<double> after;
  };
  // A source offset of -2 in three elements starts at index 1, and the length 5 is cut to the two
  // elements left. A destination of -1 in three elements is index 2, so the 7 is overwritten and
  // the 2 is appended.
  const Case cases[] = {
      {{}, 0, {1, 2, 3, 4}, 3, -3, {4, 3, 2}},        // a negative length copies reversed
      {{9}, 0, {1, 2}, 10, 2, {9}},                   // source start past the end: nothing
      {{9}, 3, {1, 2}, 0, 2, {9, 0, 0, 1, 2}},        // destination past the end grows
      {{9, 8, 7}, -1, {1, 2}, 0, 2, {9, 8, 1, 2}},    // negative destination counts from the end
      {{9, 8}, 0, {1, 2, 3}, -2, 5, {2, 3}},
  };
  for (const Case& c : cases) {
    Val dest = Arr(c.dest);
    Call("array_copy", {dest, c.destIndex, Arr(c.src), c.srcIndex, c.length});
    EXPECT_EQ(Nums(dest), c.after) << c.destIndex << " " << c.srcIndex << " " << c.length;
  }
  // Within one array the block arrives intact in either direction.
  Val a = Arr({1, 2, 3, 4});
  Call("array_copy", {a, 0, a, 1, 3});
  EXPECT_EQ(Nums(a), (std::vector<double>{2, 3, 4, 4}));
  Val b = Arr({1, 2, 3, 4});
  // Copying upwards one element at a time within the array would read slots already overwritten
  // and give 1, 1, 1, 1.
  Call("array_copy", {b, 1, b, 0, 3});
  EXPECT_EQ(Nums(b), (std::vector<double>{1, 1, 2, 3}));
  Val c = Arr({1, 2, 3});
  // Source and destination overlap and the copy runs backwards. It must take 3, 2, 1 from the
  // original contents; writing as it reads would overwrite index 1 with 3 before reading it and
  // give 1, 3, 3, 1.
  Call("array_copy", {c, 1, c, 2, -3});
  EXPECT_EQ(Nums(c), (std::vector<double>{1, 3, 2, 1}));
}

TEST_F(ArrayTest, ImmutableArraysRefuseEveryChange) {
  struct Case {
    const char* name;
    std::vector<Val> rest;
    const char* message;
  };
  // The reshaping builtins name themselves and the argument, while the element writes share one
  // general text. Calls that would change little or nothing in practice are not exempt: the flag
  // alone decides.
  const Case cases[] = {
      {"array_push", {4}, "array_push :: argument 0 cannot be an immutable array"},
      {"array_pop", {}, "array_pop :: argument 0 cannot be an immutable array"},
      {"array_shift", {}, "array_shift :: argument 0 cannot be an immutable array"},
      {"array_insert", {0, 4}, "array_insert :: argument 0 cannot be an immutable array"},
      {"array_delete", {0, 1}, "array_delete :: argument 0 cannot be an immutable array"},
      {"array_resize", {0}, "array_resize :: argument 0 cannot be an immutable array"},
      {"array_sort", {Val::Bool(true)}, "array_sort :: argument 0 cannot be an immutable array"},
      {"array_reverse_ext", {}, "array_reverse_ext :: argument 0 cannot be an immutable array"},
      {"array_set", {0, 4}, "Unable to write to immutable array"},
      {"array_set_2D", {0, 0, 4}, "Unable to write to immutable array"},
  };
  for (const Case& c : cases) {
    // A fresh array for each case, marked directly on its record. The check after the call proves
    // that the refusal comes before any element has moved.
    Val a = Arr({3, 1, 2});
    a.v.pArray->flags |= ARRAY_FLAG_IMMUTABLE;
    std::vector<Val> args = With(a, c.rest);
    EXPECT_EQ(ErrorOf(c.name, args), c.message) << c.name;
    EXPECT_EQ(Nums(a), (std::vector<double>{3, 1, 2})) << c.name;
  }
}

TEST_F(ArrayTest, DeepEquality) {
  // The result has to be a real bool. The checks below read it through Num, which would accept a
  // number as well.
  EXPECT_EQ(Call("array_equals", {Val::Array({1, Arr({2})}), Val::Array({1, Arr({2})})}).Kind(), VALUE_BOOL);
  EXPECT_EQ(Num("array_equals", {Val::Array({1, Arr({2})}), Val::Array({1, Arr({2})})}), 1);
  EXPECT_EQ(Num("array_equals", {Arr({1}), Arr({1, 2})}), 0);
  EXPECT_EQ(Num("array_equals", {Arr({0.1}), Arr({0.100001})}), 1);  // within the tolerance
  // A difference of 0.0001 is outside the tolerance, while the 0.000001 above is within it.
  EXPECT_EQ(Num("array_equals", {Arr({0.1}), Arr({0.1001})}), 0);
  // An array holding 1 does not equal the number 1, although the outer lengths match.
  EXPECT_EQ(Num("array_equals", {Val::Array({Arr({1})}), Arr({1})}), 0);

  // Arrays that contain themselves: a pair already being compared counts as equal.
  Val a = Arr({1}), b = Arr({1});
  // a now holds 1 and itself, and b likewise. Comparing their second elements leads back to the
  // pair a and b, so without the rule for pairs in progress the comparison would never end.
  a.SetElement(1, a);
  b.SetElement(1, b);
  EXPECT_EQ(Num("array_equals", {a, b}), 1);
  Val c = Arr({2});
  c.SetElement(1, c);
  // The cycle must not hide a real difference: the first elements, 1 and 2, still decide.
  EXPECT_EQ(Num("array_equals", {a, c}), 0);
  // Two arrays holding each other.
  Val p = Arr({}), q = Arr({});
  p.SetElement(0, q);
  // Here the pair comes back only after a detour: p and q lead to q and p, and those lead to p and
  // q again.
  q.SetElement(0, p);
  EXPECT_EQ(Num("array_equals", {p, q}), 1);

  // Nesting deeper than a small native stack could follow: the comparison runs on a thread with
  // 64 KiB of stack, where recursing 4,000 levels would overflow.
  Val x = Arr({1}), y = Arr({1}), z = Arr({2});
  // Each pass wraps the chain in one more array. x and y end in 1 and z in 2, so the comparison
  // must reach the innermost level to tell them apart. With 64 KiB for 4,000 levels there would be
  // only about 16 bytes of stack for each.
  for (Val* chain : {&x, &y, &z})
    for (int i = 0; i < 4000; ++i) *chain = Val::Array({*chain});
  // Both jobs start with the opposite of the expected answer, so a thread that never stored its
  // result would fail the checks.
  struct Job {
    ArrayRecord* a;
    ArrayRecord* b;
    bool equal;
  } same{x.v.pArray, y.v.pArray, false}, differ{x.v.pArray, z.v.pArray, true};
  for (Job* job : {&same, &differ}) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 64 * 1024);
    pthread_t t;
    // The lambda captures nothing, so that it converts to the plain function pointer
    // pthread_create takes; the job travels through the void pointer.
    ASSERT_EQ(pthread_create(&t, &attr, [](void* p) -> void* {
      auto* j = static_cast<Job*>(p);
      j->equal = Array_DeepEquals(j->a, j->b);
      return nullptr;
    }, job), 0);
    // The job's result is written by the thread, so it may be read only after the join.
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
  }
  EXPECT_TRUE(same.equal);
  EXPECT_FALSE(differ.equal);
}

TEST_F(ArrayTest, WalkOrder) {
  struct Case {
    std::vector<Val> range;
    std::vector<double> indices;
  };
  // With the length left out the walk runs to the end of the array: -2 alone visits 3 and 4. The
  // offset 9 with -2 spends one unit on the position just past the end and visits only 4.
  const Case cases[] = {
      {{}, {0, 1, 2, 3, 4}},    {{3, -2}, {3, 2}},  {{-1, -10}, {4, 3, 2, 1, 0}},
      {{9, -2}, {4}},           {{1, 2}, {1, 2}},   {{-2}, {3, 4}},
      {{0, 0}, {}},
  };
  for (const Case& c : cases) {
    g_visits.clear();
    std::vector<Val> args{Arr({10, 11, 12, 13, 14}), Fn(Visit)};
    args.insert(args.end(), c.range.begin(), c.range.end());
    EXPECT_EQ(Call("array_foreach", args).Kind(), VALUE_UNDEFINED);
    std::vector<double> seen;
    for (auto& v : g_visits) {
      // The elements are 10 plus their index, so a callback handed a wrong element or a wrong
      // index shows up here.
      EXPECT_EQ(v.first, 10 + v.second);  // the element and its index
      seen.push_back(v.second);
    }
    EXPECT_EQ(seen, c.indices);
  }
  // A walk stops when the callback shrinks the array under it.
  Val a = Arr({1, 2, 3, 4, 5});
  g_shrinkTarget = &a;
  g_visits.clear();
  Call("array_foreach", {a, Fn(Shrink)});
  EXPECT_EQ(g_visits.size(), 1u);
  a = Arr({1, 2, 3, 4, 5});
  // g_shrinkTarget still points at a, which now holds the new array. Shrink answers true for the
  // first element, but the array is empty by then, so nothing is added to the result.
  EXPECT_TRUE(Nums(Call("array_filter", {a, Fn(Shrink)})).empty());
  g_shrinkTarget = nullptr;
}

TEST_F(ArrayTest, NewArrayResults) {
  struct Case {
    const char* name;
    std::vector<double> start;
    std::vector<Val> rest;
    std::vector<double> expected;
  };
  // The results come in the order visited, not by index: mapping from 2 with length -5 visits 3,
  // 2, 1 and gives 6, 4, 2. Of equal elements the first one met stays: walking 3, 2, 3, 1 from the
  // end gives 1, 3, 2. array_copy_while stops at the first refusal, so the 6 after the 5 is not
  // copied.
  const Case cases[] = {
      {"array_map", {1, 2, 3, 4, 5}, {Fn(Double), -2}, {8, 10}},
      {"array_map", {1, 2, 3}, {Fn(Double), 2, -5}, {6, 4, 2}},
      {"array_filter", {1, 2, 3, 4}, {Fn(IsEven)}, {2, 4}},
      {"array_filter", {1, 2, 3, 4, 5}, {Fn(IsEven), 4, -5}, {4, 2}},
      {"array_copy_while", {2, 4, 5, 6}, {Fn(IsEven)}, {2, 4}},
      {"array_reverse", {1, 2, 3, 4}, {}, {4, 3, 2, 1}},
      {"array_reverse", {1, 2, 3, 4}, {1, -2}, {1, 2}},
      {"array_unique", {1, 1.5, 2}, {}, {1, 2}},  // 1.5 hashes like 1
      {"array_unique", {3, 2, 3, 1}, {-1, -4}, {1, 3, 2}},
      {"array_intersection", {1, 2, 2, 3}, {Arr({2, 3, 4})}, {2, 3}},
      {"array_intersection", {1, 2, 3}, {Arr({2, 3}), Arr({3, 1})}, {3}},
      {"array_intersection", {1, 2}, {Arr({3}), Arr({1, 2})}, {}},
      {"array_union", {1, 2}, {Arr({2, 3})}, {1, 2, 3}},
      {"array_concat", {1}, {Arr({2, 3}), Arr({})}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<Val> args = With(Arr(c.start), c.rest);
    EXPECT_EQ(Nums(Call(c.name, args)), c.expected) << c.name;
  }
  std::vector<Val> bools = Call("array_unique", {Val::Array({Val::Bool(true), Val::Bool(false)})}).Elements();
  ASSERT_EQ(bools.size(), 1u);  // both bools hash to 0
  EXPECT_EQ(bools[0].Kind(), VALUE_BOOL);
  // The first of the two is kept, so the survivor is true, and it is still a bool.
  EXPECT_EQ(bools[0].Real(), 1);
}

TEST_F(ArrayTest, SearchAndCountResults) {
  struct Case {
    const char* name;
    std::vector<double> start;
    std::vector<Val> rest;
    double expected;
  };
  // A backward search still answers with the index in the array: from -1 over 2, 1, 4 the 4 is
  // found at 2, not at step 0. array_reduce over 1, 2, 3, 4 with 100, offset 3 and length -2 adds
  // 4 and 3 to give 107. On an empty array array_any gives 0 and array_all gives 1. The _ext forms
  // of map, filter, unique and reverse answer with a count: the elements visited for map and
  // reverse, those kept for filter and unique.
  const Case cases[] = {
      {"array_find_index", {1, 3, 4, 6}, {Fn(IsEven)}, 2},
      {"array_find_index", {1, 3}, {Fn(IsEven)}, -1},
      {"array_find_index", {2, 1, 4}, {Fn(IsEven), -1, -3}, 2},
      {"array_get_index", {0.1, 0.30000000000000004}, {0.3}, 1},
      {"array_get_index", {5, 6, 5}, {5, -1, -3}, 2},
      {"array_get_index", {5, 6}, {7}, -1},
      {"array_reduce", {1, 2, 3}, {Fn(Sum)}, 6},
      {"array_reduce", {}, {Fn(Sum), 10}, 10},
      {"array_reduce", {1, 2, 3, 4}, {Fn(Sum), 100, 3, -2}, 107},
      {"array_map_ext", {1, 2, 3}, {Fn(Double), 1}, 2},
      {"array_filter_ext", {1, 2, 3, 4}, {Fn(IsEven)}, 2},
      {"array_unique_ext", {1, 1, 2}, {}, 2},
      {"array_reverse_ext", {1, 2, 3}, {0, -1}, 1},
      {"array_any", {}, {Fn(IsEven)}, 0},
      {"array_any", {1, 2}, {Fn(IsEven)}, 1},
      {"array_all", {}, {Fn(IsEven)}, 1},
      {"array_all", {2, 3}, {Fn(IsEven)}, 0},
      {"array_contains", {1, 2, 3}, {3}, 1},
      {"array_contains", {1, 2, 3}, {3, 0, 2}, 0},
      {"array_contains_ext", {1, 1}, {Arr({1, 5}), Val::Bool(true)}, 1},
      {"array_contains_ext", {1, 1, 2}, {Arr({1, 2}), Val::Bool(true)}, 0},
      {"array_contains_ext", {3, 4}, {Arr({5, 4})}, 1},
      {"array_contains_ext", {3}, {Arr({})}, 1},
      {"array_contains_ext", {3, 4}, {Arr({4}), Val::Bool(false), 0, 1}, 0},
  };
  for (const Case& c : cases) {
    std::vector<Val> args = With(Arr(c.start), c.rest);
    EXPECT_EQ(Num(c.name, args), c.expected) << c.name;
  }
  // The initial value is returned without a call.
  g_visits.clear();
  Call("array_reduce", {Arr({}), Fn(Visit), 3});
  EXPECT_TRUE(g_visits.empty());
}

TEST_F(ArrayTest, ShuffleDrawCounts) {
  // Gives the number the generator returns after the given count of draws from a seed. If a
  // builtin leaves the generator at that same number, it made that many draws.
  auto drawAfter = [](uint32_t seed, int draws) {
    Random_SetSeed(seed);
    for (int i = 0; i < draws; ++i) Random_Next();
    return Random_Next();
  };
  Call("random_set_seed", {7});
  EXPECT_TRUE(Nums(Call("array_shuffle", {Arr({})})).empty());
  // Taken into a variable first because drawAfter reseeds the generator. As two arguments of one
  // check the calls could run in either order.
  uint32_t next = Random_Next();
  EXPECT_EQ(next, drawAfter(7, 0));  // nothing drawn

  Call("random_set_seed", {7});
  EXPECT_EQ(Nums(Call("array_shuffle", {Arr({5})})), (std::vector<double>{5}));
  next = Random_Next();
  EXPECT_EQ(next, drawAfter(7, 16));  // 8 swaps of two draws

  Call("random_set_seed", {7});
  Val a = Arr({1, 2, 3, 4, 5});
  // Offset 3 with length -3 selects indices 3, 2 and 1, which hold 4, 3 and 2. The multisets
  // compare the contents without fixing an order.
  std::vector<double> part = Nums(Call("array_shuffle", {a, 3, -3}));
  EXPECT_EQ(std::multiset<double>(part.begin(), part.end()), (std::multiset<double>{2, 3, 4}));
  next = Random_Next();
  // Three elements cost 3 * 8 swaps of two draws each, 48 in all.
  EXPECT_EQ(next, drawAfter(7, 48));
  EXPECT_EQ(Nums(a), (std::vector<double>{1, 2, 3, 4, 5}));  // the plain form copies

  Call("array_shuffle_ext", {a, 1, 3});
  std::vector<double> after = Nums(a);
  // The in-place form must leave the elements outside its range, at indices 0 and 4, where they
  // were.
  EXPECT_EQ(after[0], 1);
  EXPECT_EQ(after[4], 5);
  EXPECT_EQ(std::multiset<double>(after.begin() + 1, after.begin() + 4), (std::multiset<double>{2, 3, 4}));
}

TEST_F(ArrayTest, SortSurvivesBadCallbacks) {
  std::vector<double> items;
  // The values repeat: 300 items share the 101 remainders 0 to 100, each of them two or three
  // times. An element that is lost or doubled therefore shows only when the copies are counted,
  // hence the multisets below.
  for (int i = 0; i < 300; ++i) items.push_back(double((i * 37) % 101));
  Val a = Arr(items);
  // A comparator without a consistent order breaks the precondition of std::sort, whose behaviour
  // is then undefined, so array_sort has to cope with it by other means.
  Call("array_sort", {a, Fn(Chaotic)});  // no ordering: every element still there once
  std::vector<double> after = Nums(a);
  EXPECT_EQ(std::multiset<double>(after.begin(), after.end()), std::multiset<double>(items.begin(), items.end()));

  // A callback that raises an error leaves the array as it was.
  Val b = Arr({3, 1, 2});
  EXPECT_EQ(ErrorOf("array_sort", {b, Fn(Throws)}), "callback failed");
  EXPECT_EQ(Nums(b), (std::vector<double>{3, 1, 2}));

  Val s = Val::Array({"pear", "apple", "fig"});
  Call("array_sort", {s, Val::Bool(true)});
  std::vector<std::string> names;
  for (const Val& e : s.Elements()) names.push_back(e.Str());
  EXPECT_EQ(names, (std::vector<std::string>{"apple", "fig", "pear"}));
}

TEST_F(ArrayTest, SetOwnerIsTheCurrentScope) {
  // The scope is a global shared with later tests, so it is put back at the end.
  TdObjectBase* saved = g_ArrayScope;
  // A made-up address that is only compared, never read through. The builtin receives it as a
  // 64-bit integer.
  TdObjectBase* scope = reinterpret_cast<TdObjectBase*>(uintptr_t(0x1000));
  Call("@@array_set_owner@@", {Val::Int64(int64_t(uintptr_t(scope)))});
  // A failed EXPECT carries on, so the line that restores the scope still runs; an ASSERT would
  // return first and leave the made-up pointer in place.
  EXPECT_EQ(g_ArrayScope, scope);
  g_ArrayScope = saved;
}
