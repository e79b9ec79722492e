/*
 * Checks how the runtime compares script values and applies its arithmetic operators across pairs
 * of value kinds. Most cases are table rows that hold two factories and the expected outcome; a
 * loop builds fresh operands, runs the operation inside Reported to collect any error message,
 * then checks result and message. Comparison rows run a second time with errors suppressed, since
 * a reporting comparison still has a defined result. Separate tests cover what a table row cannot
 * show: array identity, the shared epsilon, increments, plain number operands, and what is left
 * behind when an operation reports.
 */
#include <climits>
#include <cmath>
#include <functional>

#include "tests/code/code_fixture.h"

namespace {

using Make = std::function<Value()>;

// These tests are of the core operators, which take plain values; on a Value the routine
// layer's operators (tested with the routines) are chosen.
const RValue& Core(const Value& v) { return v; }

// One comparison row. The operands are factories, so each pass of the loop owns newly made values.
struct CompareCase {
  const char* what;
  Make a, b;
  // 0 compares for equality and 1 for ordering. The mode decides whether unconvertible text is an
  // error: "abc" against 10 gives 1 quietly in mode 0 but reports in mode 1.
  int mode;
  // 0 for equal, negative for less, positive for greater, and -2 when undefined meets a number. It
  // also holds for rows with a report, as the result returned while errors are suppressed.
  int expected;
  const char* report;  // message in ordering mode, or null
};

class Compare : public CodeTest {};

// Reals are equal within the epsilon of 0.00001, so 1 and 1.00002 differ. An int32 against a real
// is compared in single precision, where 16777217 rounds to 16777216. Two int32 values are
// subtracted with wrapping: INT_MIN minus 1 becomes INT_MAX, which is positive and reads as
// greater. Null text equals empty text, but against other text it gives 1 from either side.
TEST_F(Compare, TableOfKindPairs) {
  // Two elements of one array have a guaranteed address order, and being static they can be named
  // in the lambdas without a capture.
  static char lowAddr[2];
  const CompareCase cases[] = {
      {"0.1+0.2 vs 0.3", [] { return Real(0.1 + 0.2); }, [] { return Real(0.3); }, 0, 0, nullptr},
      {"1 vs 1.00002", [] { return Real(1); }, [] { return Real(1.00002); }, 0, -1, nullptr},
      {"NaN vs NaN", [] { return Real(NAN); }, [] { return Real(NAN); }, 0, 1, nullptr},
      {"inf vs inf", [] { return Real(INFINITY); }, [] { return Real(INFINITY); }, 0, 0, nullptr},
      {"int32 16777217 vs 16777216.0 (single precision)", [] { return I32(16777217); },
       [] { return Real(16777216.0); }, 0, 0, nullptr},
      {"real vs int64", [] { return Real(5); }, [] { return I64(7); }, 1, -1, nullptr},
      {"\"10\" vs 10", [] { return Str("10"); }, [] { return Real(10); }, 0, 0, nullptr},
      {"\"abc\" vs 10 equality", [] { return Str("abc"); }, [] { return Real(10); }, 0, 1, nullptr},
      {"\"abc\" vs 10 ordering", [] { return Str("abc"); }, [] { return Real(10); }, 1, 1,
       "unable to convert string \"abc\" to float"},
      {"\"ref 5\" vs 5", [] { return Str("ref 5"); }, [] { return Real(5); }, 0, 0, nullptr},
      {"\"0b101\" vs int32 5", [] { return Str("0b101"); }, [] { return I32(5); }, 0, 0, nullptr},
      {"\"x\" vs int64 ordering", [] { return Str("x"); }, [] { return I64(1); }, 1, 1,
       "unable to convert string \"x\" to int64"},
      {"\"TRUE\" vs true", [] { return Str("TRUE"); }, [] { return Bool(true); }, 0, 0, nullptr},
      {"\"maybe\" vs true ordering", [] { return Str("maybe"); }, [] { return Bool(true); }, 1, 1,
       "unable to convert string \"maybe\" to bool"},
      {"\"abc\" vs \"abd\"", [] { return Str("abc"); }, [] { return Str("abd"); }, 1, -1, nullptr},
      {"bytes compare unsigned", [] { return Str("\xC3\xA9"); }, [] { return Str("z"); }, 1, 1, nullptr},
      {"null text vs empty", [] { return NullText(); }, [] { return Str(""); }, 0, 0, nullptr},
      {"null text vs text", [] { return NullText(); }, [] { return Str("x"); }, 1, 1, nullptr},
      {"text vs null text", [] { return Str("x"); }, [] { return NullText(); }, 1, 1, nullptr},
      {"int32 difference wraps", [] { return I32(INT_MIN); }, [] { return I32(1); }, 1, 1, nullptr},
      {"int32 vs int64 sign-extended", [] { return I32(-1); }, [] { return I64(0); }, 1, -1, nullptr},
      {"bool vs int32", [] { return Bool(true); }, [] { return I32(1); }, 0, 0, nullptr},
      {"ref vs ref whole payload", [] { return Ref(3, REFTYPE_SPRITE); },
       [] { return Ref(3, REFTYPE_SOUND); }, 0, -1, nullptr},
      {"ref vs real by index", [] { return Ref(3, REFTYPE_SPRITE); }, [] { return Real(3); }, 0, 0,
       nullptr},
      {"undefined vs 0", [] { return Undef(); }, [] { return Real(0); }, 1, -2, nullptr},
      {"0 vs undefined", [] { return Real(0); }, [] { return Undef(); }, 0, -2, nullptr},
      {"undefined vs undefined", [] { return Undef(); }, [] { return Undef(); }, 0, 0, nullptr},
      {"undefined vs string", [] { return Undef(); }, [] { return Str("a"); }, 0, 1, nullptr},
      {"real vs pointer", [] { return Real(0); }, [] { return Ptr(nullptr); }, 0, -1, nullptr},
      {"lower address compares greater", [] { return Ptr(&lowAddr[0]); },
       [] { return Ptr(&lowAddr[1]); }, 1, 1, nullptr},
      {"array vs number ordering", [] { return ArrayOf({}); }, [] { return Real(1); }, 1, 1,
       "Illegal array use"},
      {"array vs number equality", [] { return ArrayOf({}); }, [] { return Real(1); }, 0, 1, nullptr},
      {"unset vs number", [] { return Unset(); }, [] { return Real(1); }, 0, 0,
       "Cannot compare unset variables"},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(c.what);
    Value a = c.a(), b = c.b();
    // No row expects 99, so a call that never assigns got cannot pass the check below by chance.
    int got = 99;
    std::string msg = Reported([&] { got = RValue_Compare(&a, &b, 0.00001, c.mode); });
    EXPECT_EQ(msg, c.report ? c.report : "");
    // Rows with a report skip this check; their expected value is tested by the suppressed call
    // further down.
    if (!c.report) {
      EXPECT_EQ(got, c.expected);
    }
    // With errors suppressed the stated result comes back.
    Error_SetSuppressed(true);
    EXPECT_EQ(RValue_Compare(&a, &b, 0.00001, c.mode), c.expected);
    // Suppression hides the message but still records that an error occurred, and that must be
    // true for exactly the rows that have a report.
    EXPECT_EQ(Error_TakeErrorWhileSuppressed(), c.report != nullptr);
    // Suppression outlasts the call, so it is switched off before the next row, whose Reported
    // needs to see messages again.
    Error_SetSuppressed(false);
  }
}

TEST_F(Compare, ArraysCompareByRecordAndUndefinedIsNeverOrdered) {
  Value one = Real(1), two = Real(2);
  Value a = ArrayOf({&one, &two}), b = ArrayOf({&one, &two});
  Value a2 = a;
  // Equal contents are not enough: a and b hold the same elements in separate arrays. The copy a2
  // shares a's array and is equal.
  EXPECT_FALSE(Core(a) == Core(b));
  EXPECT_TRUE(Core(a) == Core(a2));
  Value u;
  Value nullArray;
  // An array kind with no array behind it counts as equal to undefined, unlike the real array
  // tested after it.
  nullArray.kind = VALUE_ARRAY;
  EXPECT_TRUE(Core(nullArray) == Core(u));
  EXPECT_FALSE(Core(a) == Core(u));

  // RValue_Compare returns -2 for undefined against a number, which a bare sign test would read as
  // less. The operators therefore have to treat it apart: every comparison is false except "not
  // equal". The named functions below follow the same rule.
  EXPECT_FALSE(Core(u) == 0);
  EXPECT_TRUE(Core(u) != 0);
  EXPECT_FALSE(Core(u) < 0);
  EXPECT_FALSE(Core(u) >= 0);
  EXPECT_FALSE(bdl::Less(u, 0.0));
  EXPECT_FALSE(bdl::GreaterEq(u, 0.0));
  EXPECT_TRUE(bdl::NotEqual(u, 0.0));
}

// 1 and 1.001 differ by 0.001, which exceeds the default epsilon but lies within 0.01. After the
// change they are equal to every operator, so "less" turns false and "less or equal" holds even
// with the larger value on the left.
TEST_F(Compare, EpsilonIsRuntimeWide) {
  Value a = Real(1), b = Real(1.001);
  EXPECT_FALSE(Core(a) == Core(b));
  Math_SetEpsilon(0.01);
  EXPECT_TRUE(Core(a) == Core(b));
  EXPECT_TRUE(bdl::Equal(a, b));
  EXPECT_FALSE(bdl::Less(a, b));
  EXPECT_TRUE(bdl::LessEq(b, a));
}

// ---- operators ----------------------------------------------------------------------------------

struct OpCase {
  const char* what;
  Make a, b;
  char op;  // * + - / %
  // Kind the left operand must have afterwards. For a row with a report this is the kind it
  // started with.
  uint32_t kind;
  double number;       // real and bool payloads, int32/int64 values
  const char* text;    // string results
  const char* report;  // the message when the operation reports
};

// Runs the compound operator in place on a. The plain reference types select the core operators
// even when the caller passes a Value. An unlisted character leaves a unchanged.
void Apply(RValue& a, const RValue& b, char op) {
  switch (op) {
    case '*': a *= b; break;
    case '+': a += b; break;
    case '-': a -= b; break;
    case '/': a /= b; break;
    case '%': a %= b; break;
  }
}

class Operators : public CodeTest {};

// The left operand takes the result. Two int32 values stay int32, so 7 / 2 is 3, while a real on
// the right makes it 3.5; an int64 on the right widens to int64. A bool keeps its kind even when
// true + 1 stores 2. Integer division by zero reports, real division gives infinity, and the
// remainder reports for both. Multiplying by text repeats it, with the number on the left only: 3
// * "ab" is "ababab".
TEST_F(Operators, TableOfPromotionsAndMessages) {
  const OpCase cases[] = {
      {"int32 7 / int32 2", [] { return I32(7); }, [] { return I32(2); }, '/', VALUE_INT32, 3, nullptr, nullptr},
      {"int32 7 / real 2", [] { return I32(7); }, [] { return Real(2); }, '/', VALUE_REAL, 3.5, nullptr, nullptr},
      {"int32 / int32 0", [] { return I32(7); }, [] { return I32(0); }, '/', VALUE_INT32, 7, nullptr, "divide by zero"},
      {"int64 / int32 0", [] { return I64(7); }, [] { return I32(0); }, '/', VALUE_INT64, 7, nullptr, "divide by zero"},
      {"INT32_MIN / -1 wraps", [] { return I32(INT_MIN); }, [] { return I32(-1); }, '/', VALUE_INT32, INT_MIN, nullptr, nullptr},
      {"INT32_MIN % -1 is 0", [] { return I32(INT_MIN); }, [] { return I32(-1); }, '%', VALUE_INT32, 0, nullptr, nullptr},
      {"INT64_MIN / -1 wraps", [] { return I64(INT64_MIN); }, [] { return I64(-1); }, '/', VALUE_INT64, double(INT64_MIN), nullptr, nullptr},
      {"INT64_MIN % int32 -1 is 0", [] { return I64(INT64_MIN); }, [] { return I32(-1); }, '%', VALUE_INT64, 0, nullptr, nullptr},
      {"int32 % int32 keeps dividend sign", [] { return I32(-7); }, [] { return I32(2); }, '%', VALUE_INT32, -1, nullptr, nullptr},
      {"int32 % int32 0", [] { return I32(7); }, [] { return I32(0); }, '%', VALUE_INT32, 7, nullptr, "unable to mod by 0"},
      {"real % 0", [] { return Real(5); }, [] { return Real(0); }, '%', VALUE_REAL, 5, nullptr, "unable to mod by 0"},
      {"real % NaN counts as 0", [] { return Real(5); }, [] { return Real(NAN); }, '%', VALUE_REAL, 5, nullptr, "unable to mod by 0"},
      {"real % real is fmod", [] { return Real(5.5); }, [] { return Real(2); }, '%', VALUE_REAL, 1.5, nullptr, nullptr},
      {"real / 0 is infinity", [] { return Real(1); }, [] { return Real(0); }, '/', VALUE_REAL, INFINITY, nullptr, nullptr},
      {"true + 1 stays bool", [] { return Bool(true); }, [] { return Real(1); }, '+', VALUE_BOOL, 2, nullptr, nullptr},
      {"int32 + int64", [] { return I32(5); }, [] { return I64(10); }, '+', VALUE_INT64, 15, nullptr, nullptr},
      {"int32 + int32 wraps", [] { return I32(INT_MAX); }, [] { return I32(1); }, '+', VALUE_INT32, INT_MIN, nullptr, nullptr},
      {"int32 + string parses", [] { return I32(1); }, [] { return Str("41"); }, '+', VALUE_INT32, 42, nullptr, nullptr},
      {"int64 + real", [] { return I64(5); }, [] { return Real(0.5); }, '+', VALUE_REAL, 5.5, nullptr, nullptr},
      {"int32 * real", [] { return I32(3); }, [] { return Real(0.5); }, '*', VALUE_REAL, 1.5, nullptr, nullptr},
      {"\"5\" - 2", [] { return Str("5"); }, [] { return Real(2); }, '-', VALUE_REAL, 3, nullptr, nullptr},
      {"\"9\" / 2", [] { return Str("9"); }, [] { return Real(2); }, '/', VALUE_REAL, 4.5, nullptr, nullptr},
      {"string + string", [] { return Str("ab"); }, [] { return Str("cd"); }, '+', VALUE_STRING, 0, "abcd", nullptr},
      {"null text + string", [] { return NullText(); }, [] { return Str("cd"); }, '+', VALUE_STRING, 0, "cd", nullptr},
      {"string + number", [] { return Str("a"); }, [] { return Real(1); }, '+', VALUE_STRING, 0, "a",
       "unable to add a number to string"},
      {"3 * \"ab\"", [] { return Real(3); }, [] { return Str("ab"); }, '*', VALUE_STRING, 0, "ababab", nullptr},
      {"0 * \"ab\"", [] { return Real(0); }, [] { return Str("ab"); }, '*', VALUE_STRING, 0, "", nullptr},
      {"int32 2 * \"xy\"", [] { return I32(2); }, [] { return Str("xy"); }, '*', VALUE_STRING, 0, "xyxy", nullptr},
      {"\"ab\" * 3", [] { return Str("ab"); }, [] { return Real(3); }, '*', VALUE_STRING, 0, "ab",
       "invalid type for *= lhs=ab (type=1), rhs=3 (type=0)"},
      {"undefined + 1", [] { return Undef(); }, [] { return Real(1); }, '+', VALUE_UNDEFINED, 0, nullptr,
       "invalid type for += lhs=undefined (type=5), rhs=1 (type=0)"},
      {"real / pointer", [] { return Real(1); }, [] { return Ptr(nullptr); }, '/', VALUE_REAL, 1, nullptr,
       "invalid type for /= lhs=1 (type=0), rhs=null (type=3)"},
      {"int32 % pointer", [] { return I32(1); }, [] { return Ptr(nullptr); }, '%', VALUE_INT32, 1, nullptr,
       "invalid type for %= lhs=1 (type=7), rhs=null (type=3)"},
      {"real - unparsable string", [] { return Real(1); }, [] { return Str("abc"); }, '-', VALUE_REAL, 1, nullptr,
       "unable to convert string \"abc\" to number"},
  };
  for (const OpCase& c : cases) {
    SCOPED_TRACE(c.what);
    // a is overwritten by the operation, so it cannot be shared between rows.
    Value a = c.a(), b = c.b();
    std::string msg = Reported([&] { Apply(a, b, c.op); });
    EXPECT_EQ(msg, c.report ? c.report : "");
    // A report leaves the destination as it was; the kind and payload are checked either way.
    EXPECT_EQ(a.Kind(), c.kind);
    // An undefined result has no payload to compare, so the kind check above is all it gets.
    switch (a.Kind()) {
      case VALUE_REAL:
      case VALUE_BOOL:
        if (std::isinf(c.number)) EXPECT_TRUE(std::isinf(a.val));
        else EXPECT_DOUBLE_EQ(a.val, c.number);
        break;
      case VALUE_INT32: EXPECT_EQ(a.v32, int32_t(c.number)); break;
      // The expected number is stored as a double. That is exact for the int64 rows, including
      // INT64_MIN, which is a power of two.
      case VALUE_INT64: EXPECT_EQ(a.v64, int64_t(c.number)); break;
      case VALUE_STRING: EXPECT_STREQ(RValue::GetString(a), c.text); break;
    }
  }
}

// Increment turns a bool into a real while decrement keeps it a bool. Numeric text is parsed and
// becomes a real, so "4" turns into 5. An int32 keeps its kind and wraps from INT_MAX to INT_MIN.
TEST_F(Operators, IncrementDecrementAndPlainNumberForms) {
  Value t = Bool(true);
  ++t;
  EXPECT_EQ(t.Kind(), VALUE_REAL);
  EXPECT_EQ(t.val, 2.0);
  Value f = Bool(true);
  --f;
  EXPECT_EQ(f.Kind(), VALUE_BOOL);
  EXPECT_EQ(f.val, 0.0);
  Value s = Str("4");
  ++s;
  EXPECT_EQ(s.Kind(), VALUE_REAL);
  EXPECT_EQ(s.val, 5.0);
  Value i = I32(INT_MAX);
  ++i;
  EXPECT_EQ(i.v32, INT_MIN);
  Value u;
  // Increment has a single operand, and the message prints it on both sides.
  EXPECT_EQ(Reported([&] { ++u; }), "invalid type for ++ lhs=undefined (type=5), rhs=undefined (type=5)");

  Value n = I32(5);
  // A whole C++ int keeps the int32 kind, giving 7; adding the double 0.5 afterwards promotes the
  // value to a real 7.5.
  n += 2;
  EXPECT_EQ(n.Kind(), VALUE_INT32);
  EXPECT_EQ(n.v32, 7);
  n += 0.5;
  EXPECT_EQ(n.Kind(), VALUE_REAL);
  EXPECT_EQ(n.val, 7.5);
  Value str = Str("a");
  EXPECT_EQ(Reported([&] { str += 1; }), "unable to add a number to string");
  EXPECT_EQ(Reported([&] { u += 2; }), "invalid type for += lhs=undefined (type=5), rhs=2 (type=0)");

  // Binary forms: a new value, the operands untouched.
  Value a = Real(2);
  Value sum = Value::Adopt(Core(a) + 3);
  EXPECT_EQ(sum.val, 5.0);
  EXPECT_EQ(a.val, 2.0);
  // With the plain number on the left the operand order must be kept: 10 - 2 is 8, and 1.0 / 2
  // below is 0.5.
  Value diff = Value::Adopt(10 - Core(a));
  EXPECT_EQ(diff.val, 8.0);
  Value q = Value::Adopt(1.0 / Core(a));
  EXPECT_EQ(q.val, 0.5);
  // Core returns a reference to a temporary here, which is valid because the temporary lives until
  // the end of the full expression.
  EXPECT_TRUE(Core(I64(3)) == int64_t(3));
  EXPECT_TRUE(1 < Core(a));
}

TEST_F(Operators, StringRepetitionSizeIsCheckedIn64Bits) {
  // 65536 x 65536 bytes wraps to 0 in 32-bit arithmetic; it must report instead.
  std::string chunk(65536, 'x');
  Value s = Str(chunk.c_str());
  // The repeat count is the left operand and also the destination, which lets the checks below
  // confirm that the size test comes before any write to it.
  Value n = I32(65536);
  std::string msg = Reported([&] { n *= s; });
  // Only a fragment of the message is matched, leaving the rest of its wording free to change.
  EXPECT_NE(msg.find("too long"), std::string::npos) << msg;
  EXPECT_EQ(n.Kind(), VALUE_INT32);
  EXPECT_EQ(n.v32, 65536);

  // The copy of a binary operator is released when the operator throws.
  Value left = Str("keep");
  // The binary operator works on a copy of left, which holds a second reference to the text when
  // the error is raised. If that copy were not released, the count below would be 2.
  EXPECT_EQ(Reported([&] { Value r = Value::Adopt(Core(left) * Core(Real(2))); }),
            "invalid type for *= lhs=keep (type=1), rhs=2 (type=0)");
  EXPECT_EQ(left.pString->refCount, 1);
}

}  // namespace
