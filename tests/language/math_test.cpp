/*
 * Checks the number builtins through three routes: by name through the registry, through the
 * direct C++ entries, and through the real forms that compiled calls can take. The routes must
 * agree, so a change to one formula has to be made in each. Most results are compared exactly,
 * which fixes the rounding and the single-precision steps as well. The comparison tolerance is
 * shared state that several tests change, and the fixture restores it after each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/code/routine.h"
#include "runtime/core/value_ops.h"
#include "runtime/language/math_builtins.h"
#include "runtime/language/random.h"
#include "tests/language/lang_fixture.h"

namespace {
const double kMathNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
CInstance* g_noInstance = nullptr;

}  // namespace

class MathTest : public LangTest {
 protected:
  // Epsilon is process-wide and the tests here leave it changed, while the result table and the
  // first check in Epsilon depend on 1e-05.
  void TearDown() override {
    Math_SetEpsilon(1e-05);
    LangTest::TearDown();
  }
  double Num(const char* name, std::vector<Val> args) {
    Val r = Call(name, std::move(args));
    EXPECT_EQ(r.Kind(), VALUE_REAL) << name;
    return r.Real();
  }
};

namespace {

struct Case {
  const char* name;
  std::vector<double> args;
  double expected;
};
}  // namespace

// Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. An even-sized median takes
// the upper middle value, 3 of {1, 2, 3, 4}. Clamp with swapped bounds applies the lower bound
// first: 5 rises to 10, then drops to 0. Directions run counter-clockwise with y pointing down, so
// (0, 5) is 270. Angle differences wrap: 350 - 10 = 340 becomes -20, and a half turn is -180.
TEST_F(MathTest, ResultTable) {
  const Case cases[] = {
      {"round", {2.5}, 2},
      {"round", {3.5}, 4},
      {"round", {-2.5}, -2},
      {"round", {1e300}, 0},
      {"round", {-0.4}, 0},
      {"abs", {-3.25}, 3.25},
      {"floor", {-1.5}, -2},
      {"ceil", {-1.5}, -1},
      {"frac", {-1.25}, -0.25},
      {"frac", {3.75}, 0.75},
      {"sign", {-0.0}, 0},
      {"sign", {kMathNaN}, -1},
      {"sign", {-7}, -1},
      {"sign", {0.1}, 1},
      {"sqr", {-3}, 9},
      {"sqrt", {16}, 4},
      {"log2", {8}, 3},
      {"logn", {2, 8}, 3},
      {"power", {2, 10}, 1024},
      {"exp", {0}, 1},
      {"clamp", {5, 10, 0}, 0},
      {"clamp", {5, 0, 10}, 5},
      {"lerp", {10, 20, 0.25}, 12.5},
      {"mean", {}, 0},
      {"mean", {1, 2, 6}, 3},
      {"median", {1, 2, 3, 4}, 3},
      {"median", {5, 1, 3}, 3},
      {"median", {}, 0},
      {"degtorad", {180}, 3.141592653589793},
      {"radtodeg", {3.141592653589793}, 180},
      {"darctan2", {1, 1}, 45},
      {"dot_product", {1, 2, 3, 4}, 11},
      {"dot_product_3d", {1, 2, 3, 4, 5, 6}, 32},
      {"point_distance", {0, 0, 3, 4}, 5},
      {"point_distance_3d", {1, 1, 1, 3, 4, 7}, 7},
      {"point_direction", {0, 0, 0, 5}, 270},
      {"point_direction", {0, 0, 0, -5}, 90},
      {"point_direction", {1, 1, 1, 1}, 0},
      {"point_direction", {0, 0, -1, 0}, 180},
      {"point_direction", {0, 0, 1, -1}, 45},
      {"angle_difference", {10, 350}, 20},
      {"angle_difference", {350, 10}, -20},
      {"angle_difference", {0, 180}, -180},
      {"angle_difference", {10}, 10},  // called with its registered count
      {"lengthdir_x", {10, 90}, 0},
      {"lengthdir_x", {10, 120}, -5},
      {"lengthdir_y", {10, 90}, -10},
      {"lengthdir_x", {10, 60}, double(4.9999995f)},
      {"arccos", {1.000005}, 0},
      {"darcsin", {1}, 90},
      {"dot_product_normalised", {2, 0, 5, 0}, 1},
      {"dot_product_3d_normalized", {0, 3, 0, 0, 0, 2}, 0},
  };
  for (const Case& c : cases) {
    std::vector<Val> args(c.args.begin(), c.args.end());
    double got = Num(c.name, args);
    EXPECT_EQ(got, c.expected) << c.name << " " << (c.args.empty() ? 0 : c.args[0]);
  }
  // Single-precision results widen to the real exactly.
  EXPECT_EQ(Num("lengthdir_x", {10, 60}), 4.999999523162842);
  // A direction straight to the right is negative zero. The table can't show that, because -0.0 ==
  // 0.0.
  EXPECT_TRUE(std::signbit(Num("point_direction", {0, 0, 1, 0})));
  // Infinity passes through round unchanged, unlike 1e300, which gives 0 in the table.
  EXPECT_EQ(Num("round", {kInf}), kInf);
  EXPECT_TRUE(std::isnan(Num("round", {kMathNaN})));
  // A vector of length zero has no direction, so the normalised product is NaN and no error is
  // raised.
  EXPECT_TRUE(std::isnan(Num("dot_product_normalised", {0, 0, 1, 0})));
}

// These entries take plain numbers and skip the registry and argument conversion, yet must keep
// the same edge results, such as -1 for the sign of NaN and 0 for a clamp with swapped bounds.
TEST_F(MathTest, DirectEntriesMatchTheBuiltins) {
  EXPECT_EQ(Math_LengthDirX(10.0f, 90.0f), 0.0f);
  EXPECT_EQ(Math_LengthDirX(10.0f, 120.0f), -5.0f);
  EXPECT_EQ(Math_LengthDirX(10.0f, 60.0f), 4.9999995f);
  EXPECT_EQ(Math_LengthDirY(3.0f, 270.0f), 3.0f);
  EXPECT_EQ(Math_PointDirection(0, 0, 0, 5), 270.0f);
  EXPECT_EQ(Math_PointDirection(0, 0, -1, 0), 180.0f);
  EXPECT_EQ(Math_Sign(kMathNaN), -1.0);
  EXPECT_EQ(Math_Sign(-0.0), 0.0);
  EXPECT_TRUE(std::isnan(Math_Clamp(kMathNaN, 0, 1)));
  EXPECT_EQ(Math_Clamp(5, 10, 0), 0.0);
  EXPECT_EQ(Math_Abs(-2.0), 2.0);
  EXPECT_EQ(Math_DegToRad(90), 90 * 3.141592653589793 / 180);
  EXPECT_EQ(Math_Cos(0), 1.0);

  RValue a, b, c;
  a.ConstructFromDouble(3);
  b.ConstructFromDouble(9);
  c.ConstructFromDouble(9);
  RValue* list[] = {&a, &b, &c};
  Val r;
  Math_Max(r.v, 3, list);
  EXPECT_EQ(r.Real(), 9.0);
  Math_Min(r.v, 3, list);
  EXPECT_EQ(r.Real(), 3.0);
  // With a count of 0 the list isn't consulted and the result is 0, as for max called without
  // arguments.
  Math_Max(r.v, 0, list);
  EXPECT_EQ(r.Real(), 0.0);
}

// Every builtin with a real form gives through it what its routine gives for the same reals,
// bit for bit (the draws of the random ones from the same seed), over arguments that take the
// edges of each formula: zeros of both signs, halves, large and tiny magnitudes, NaN, infinities.
TEST_F(MathTest, RealFormsGiveWhatTheRoutinesGive) {
  const double pool[] = {0.0,  -0.0, 1.0,  -1.0,  0.5,     2.5,      -2.5,     3.75, 90.0, 359.5,
                         1e20, -1e300, 1e-310, 7.0, kMathNaN, kInf, -kInf, 2147483648.5, -45.0, 0.1};
  constexpr int kPool = int(sizeof pool / sizeof pool[0]);
  int withForm = 0;
  for (int id = 0; id < BuiltinFunction_Count(); ++id) {
    const BuiltinFunctionEntry* e = BuiltinFunction_Entry(id);
    if (e->real == nullptr) continue;
    ++withForm;
    ASSERT_GE(e->argc, 1) << e->name;
    for (int k = 0; k < 300; ++k) {
      std::vector<Val> args;
      // Room for eight arguments: a real form that takes more needs a larger array here.
      double reals[8];
      for (int i = 0; i < e->argc; ++i) {
        // Each argument walks the pool with its own stride: 7, 9 and 11 for the first three, which
        // share no factor with the pool size of 20 and so reach every entry. For k = 1 they pick
        // entries 7, 12 and 17. The k / kPool term shifts the start after each round, so that new
        // combinations come up.
        reals[i] = pool[(k * (7 + 2 * i) + i * 3 + k / kPool) % kPool];
        args.emplace_back(reals[i]);
      }
      Random_SetSeed(uint32_t(1234 + k));
      const Val routine = Call(e->name, args);
      // The seed is set again because the routine may have drawn from the generator. Without this
      // a random builtin's form would continue the sequence instead of repeating it.
      Random_SetSeed(uint32_t(1234 + k));
      const double form = e->real(reals);
      ASSERT_EQ(routine.Kind(), VALUE_REAL) << e->name;
      const double r = routine.Real();
      // The byte comparison tells -0.0 from 0.0, which == would not. NaN results are matched
      // separately, since their bits may differ.
      EXPECT_TRUE((std::isnan(r) && std::isnan(form)) || std::memcmp(&r, &form, sizeof r) == 0)
          << e->name << "(" << reals[0] << (e->argc > 1 ? ", ..." : "") << "): routine " << r << ", form " << form;
    }
  }
  // Keeps the loop from passing without testing anything if the forms are no longer registered.
  EXPECT_GE(withForm, 30) << "the number builtins and the draws have real forms";
}

// A compiled call takes the real form only for reals passed to a builtin that still has it: any
// other argument goes to the routine, and a replaced routine drops the form.
TEST_F(MathTest, CompiledCallsTakeTheRealFormOnlyWhereItStands) {
  // Each cell starts with index -1 and gets its table index when resolved, which must happen
  // before it is used in a call.
  bdl::BuiltinCell abs{"abs", -1}, round{"round", -1};
  ASSERT_TRUE(bdl::ResolveBuiltinCells(&abs, 1, nullptr));
  ASSERT_TRUE(bdl::ResolveBuiltinCells(&round, 1, nullptr));
  ASSERT_NE(BuiltinFunction_Entry(abs.index)->real, nullptr);
  const bdl::Ctx c{g_noInstance, g_noInstance};
  EXPECT_EQ(c.Call(abs, bdl::Value(-2.5)).val, 2.5);
  EXPECT_EQ(c.Call(round, bdl::Value(2.5)).val, 2.0) << "ties to even, as the routine";
  Val text("7");
  const bdl::Value fromText = c.Call(abs, text.v);
  EXPECT_EQ(fromText.kind, VALUE_REAL);
  EXPECT_EQ(fromText.val, 7.0) << "a string argument is the routine's to read";

  // A reference into the live table, so the checks below see what the replacement does to the
  // entry. Routine and form are saved first because the replacement overwrites both.
  BuiltinFunctionEntry& entry = g_BuiltinFunctions[abs.index];
  const TRoutine routine = entry.routine;
  const TRealForm form = entry.real;
  BuiltinFunction_Replace("abs", [](RValue& result, CInstance*, CInstance*, int, RValue*) {
    result.kind = VALUE_REAL;
    result.val = 42.0;
  });
  EXPECT_EQ(entry.real, nullptr);
  EXPECT_EQ(c.Call(abs, bdl::Value(-2.5)).val, 42.0) << "the replacement runs, not the old form";
  // Both fields are written back directly, since a replacement drops the real form. Without this,
  // later tests in the process would get 42 from abs.
  entry.routine = routine;
  entry.real = form;
}

// The comparison is numeric but the winner keeps its own kind: "7" beats 3 and comes back as a
// string, and an int64 stays an int64.
TEST_F(MathTest, MinAndMaxReturnTheWinningArgumentItself) {
  Val r = Call("max", {"7", 3});
  ASSERT_EQ(r.Kind(), VALUE_STRING);
  EXPECT_EQ(r.Str(), "7");
  r = Call("min", {"7", 3});
  EXPECT_EQ(r.Kind(), VALUE_REAL);
  EXPECT_EQ(r.Real(), 3.0);
  // Ties keep the earlier argument; NaN never replaces.
  r = Call("max", {"2", 2});
  EXPECT_EQ(r.Kind(), VALUE_STRING);
  // NaN doesn't displace the 1 already held, and the 0 after it is smaller, so 1 remains.
  r = Call("max", {1, kMathNaN, 0});
  EXPECT_EQ(r.Real(), 1.0);
  EXPECT_EQ(Call("max").Real(), 0.0);
  EXPECT_EQ(Call("min", {Val::Int64(-4), 2}).Kind(), VALUE_INT64);
}

TEST_F(MathTest, Epsilon) {
  EXPECT_EQ(Num("math_get_epsilon", {}), 1e-05);
  EXPECT_EQ(Call("math_set_epsilon", {0.5}).Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(Num("math_get_epsilon", {}), 0.5);
  Call("math_set_epsilon", {0});
  // Zero isn't stored as such: the tolerance stops at a floor of 1e-11.
  EXPECT_EQ(Num("math_get_epsilon", {}), 1e-11);
  Call("math_set_epsilon", {1});
  // Neither 1 nor a negative value is taken, so the floor set before is still in force.
  Call("math_set_epsilon", {-0.5});
  EXPECT_EQ(Num("math_get_epsilon", {}), 1e-11);
  // The tolerance widens the accepted range of the inverse functions.
  EXPECT_EQ(ErrorOf("arccos", {1.000005}), "Error in function arccos().");
}

// The two values are 0.3 apart, so 0.29 and 0.31 sit just on either side of the change. Values
// within the tolerance are equal and therefore not less, which is why each Less check is the
// opposite of the Equal one.
TEST_F(MathTest, EpsilonIsTheOneEveryComparisonUses) {
  RValue a, b;
  a.ConstructFromDouble(1.0);
  b.ConstructFromDouble(1.3);
  const struct {
    double epsilon;
    bool equal;
  } cases[] = {{0.5, true}, {0, false}, {0.29, false}, {0.31, true}};
  for (const auto& c : cases) {
    Call("math_set_epsilon", {c.epsilon});
    SCOPED_TRACE(c.epsilon);
    // The value operators and the routine helpers of game code, inline and general paths.
    EXPECT_EQ(a == b, c.equal);
    EXPECT_EQ(RValue_Compare(&a, &b, Math_GetEpsilon(), 0) == 0, c.equal);
    EXPECT_EQ(bdl::Equal(a, b), c.equal);
    EXPECT_EQ(bdl::Equal(a, 1.3), c.equal);
    EXPECT_EQ(bdl::Less(a, b), !c.equal);
    EXPECT_EQ(bdl::Less(a, 1.3), !c.equal);
  }
}

// The degree variants report under the radian names, so darccos gives the arccos message. For ln
// of a negative number and tan of infinity no error is expected at all.
TEST_F(MathTest, ErrorMessages) {
  EXPECT_EQ(ErrorOf("sqrt", {-1}), "Cannot apply sqrt to negative number.");
  EXPECT_EQ(ErrorOf("sqrt", {kMathNaN}), "Cannot apply sqrt to NaN");
  EXPECT_EQ(ErrorOf("arccos", {1.1}), "Error in function arccos().");
  EXPECT_EQ(ErrorOf("darccos", {-1.1}), "Error in function arccos().");
  EXPECT_EQ(ErrorOf("arcsin", {kMathNaN}), "Error in function arcsin().");
  EXPECT_EQ(ErrorOf("darcsin", {2}), "Error in function arcsin().");
  EXPECT_EQ(ErrorOf("ln", {-1}), "");
  EXPECT_EQ(ErrorOf("tan", {kInf}), "");
}

TEST_F(MathTest, NaNAndInfinityTests) {
  // Taking a Val lets the checks pass text, numbers and arrays alike. The result must be a bool
  // value, not a real.
  auto isNan = [&](Val v) {
    Val r = Call("is_nan", {v});
    EXPECT_EQ(r.Kind(), VALUE_BOOL);
    return r.Real() != 0;
  };
  EXPECT_TRUE(isNan("abc"));
  EXPECT_FALSE(isNan("12"));
  // A string counts as a number when it starts with one: leading spaces and the trailing x don't
  // matter.
  EXPECT_FALSE(isNan("  -1.5e3x"));
  EXPECT_FALSE(isNan("0b101"));
  EXPECT_TRUE(isNan(Val()));
  EXPECT_TRUE(isNan(Val::Array({})));
  EXPECT_TRUE(isNan(kMathNaN));
  EXPECT_FALSE(isNan(kInf));
  EXPECT_FALSE(isNan(Val::Bool(true)));

  Val r = Call("is_infinity", {"abc"});
  EXPECT_EQ(r.Kind(), VALUE_BOOL);
  EXPECT_EQ(r.Real(), 0.0);
  EXPECT_EQ(Call("is_infinity", {-kInf}).Real(), 1.0);
  // An array is reported as not a number above, but it isn't infinite either.
  EXPECT_EQ(Call("is_infinity", {Val::Array({})}).Real(), 0.0);
  // Quiet reads leave the error flags as they were.
  EXPECT_FALSE(Error_IsSuppressed());
  // Reading "abc" as a number fails quietly, and that failure must not remain pending for the next
  // caller.
  EXPECT_FALSE(Error_TakeErrorWhileSuppressed());
}

TEST_F(MathTest, Conversions) {
  Val r = Call("real", {"2.5"});
  EXPECT_EQ(r.Kind(), VALUE_REAL);
  EXPECT_EQ(r.Real(), 2.5);
  r = Call("bool", {0.7});
  EXPECT_EQ(r.Kind(), VALUE_BOOL);
  EXPECT_EQ(r.Real(), 1.0);
  r = Call("int64", {-3.9});
  EXPECT_EQ(r.Kind(), VALUE_INT64);
  // The fraction is cut toward zero, so -3.9 gives -3 and not -4.
  EXPECT_EQ(r.v.v64, -3);
  r = Call("ptr", {Val::Int64(0)});
  EXPECT_EQ(r.Kind(), VALUE_PTR);
}

// chr writes a code point as UTF-8, with one to four bytes in these cases, and gives an empty
// string for 0.
TEST_F(MathTest, CharacterConversions) {
  EXPECT_EQ(Text("chr", {0x20AC}), "\xE2\x82\xAC");
  EXPECT_EQ(Text("chr", {0}), "");
  EXPECT_EQ(Text("chr", {65}), "A");
  EXPECT_EQ(Text("chr", {0xE9}), "\xC3\xA9");
  EXPECT_EQ(Text("chr", {0x1F600}), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Text("ansi_char", {65}), "A");
  // Only the low byte counts: 0x141 & 0xFF is 0x41, the letter A.
  EXPECT_EQ(Text("ansi_char", {0x141}), "A");
  EXPECT_EQ(Text("ansi_char", {0}), "");
  EXPECT_EQ(Num("ord", {""}), 0);
  EXPECT_EQ(Num("ord", {"\xE2\x82\xAC!"}), 0x20AC);
  // A cut-off sequence decodes with its missing bytes as zero bits.
  EXPECT_EQ(Num("ord", {"\xE2"}), 0x2000);
}
